"""WebDriver servers on ports they hold from the start.

Selenium's own services look up a free port, let it go and start the driver
on it: in between, any other program that binds a free port (the tests' own
servers, started side by side, or anything else on a busy machine) may take
it, and the session request then reaches that program instead. Here each
driver is started on port 0, so that the kernel hands it a free port as it
binds, and the port is read back from the kernel's table of the driver's own
listening sockets: no moment in which the port is nobody's."""
import os
import re
import subprocess
import time
from pathlib import Path

from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.webkitgtk.service import Service as WebKitGTKService

WAIT_SECONDS = 20


def listening_port(pid):
    """The port PID listens on at 127.0.0.1 (IPv4), or None while it has none."""
    inodes = set()
    for fd in Path(f"/proc/{pid}/fd").iterdir():
        # The driver opens and closes files meanwhile: one may be gone.
        try:
            with_target = re.fullmatch(r"socket:\[(\d+)\]", os.readlink(fd))
        except FileNotFoundError:
            continue
        if with_target:
            inodes.add(with_target[1])
    for line in Path("/proc/net/tcp").read_text().splitlines()[1:]:
        fields = line.split()
        address, port = fields[1].split(":")
        # 0A: listening; 0100007F: 127.0.0.1, in the kernel's byte order.
        if fields[3] == "0A" and fields[9] in inodes and address in ("0100007F", "00000000"):
            return int(port, 16)
    return None


def start_held(argv, log, environment=None):
    """Starts ARGV, a driver given --port=0, and waits until it listens:
    the process and its port."""
    process = subprocess.Popen([*argv, "--port=0"], stdout=log, stderr=subprocess.STDOUT, env=environment)
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        if process.poll() is not None:
            raise RuntimeError(f"{argv[0]} ended with status {process.returncode} before it listened")
        port = listening_port(process.pid)
        if port:
            return process, port
        if time.monotonic() > deadline:
            process.kill()
            raise RuntimeError(f"{argv[0]} did not listen within {WAIT_SECONDS} s")
        time.sleep(0.05)


class HeldPort:
    """A Selenium service whose driver holds its port from the start."""

    def start(self):
        self.process, self.port = start_held([self._path, *self.service_args], self.log_output, self.env)

    @property
    def service_url(self):
        # The address the port was read for, never "localhost", which may
        # lead to ::1 first.
        return f"http://127.0.0.1:{self.port}"


class ChromeDriver(HeldPort, ChromeService):
    pass


class WebKitWebDriver(HeldPort, WebKitGTKService):
    pass
