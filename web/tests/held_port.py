"""WebDriver servers on ports they hold from the start.

Selenium's own services look up a free port, let it go and start the driver
on it: in between, any other program that binds a free port (the tests' own
servers, started side by side, or anything else on a busy machine) may take
it, and the session request then reaches that program instead. Here each
driver is started on port 0, so that the kernel hands it a free port as it
binds, and the port is read from what the driver prints once it serves, or
else from the kernel's table of the driver's own listening sockets: no
moment in which the port is nobody's."""
import os
import re
import subprocess
import tempfile
import time
from pathlib import Path

from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.webkitgtk.service import Service as WebKitGTKService

WAIT_SECONDS = 20
# Starts of a driver whose port the kernel gave out on one side only.
TRIES = 5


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


def start_held(argv, environment=None, started=None):
    """Starts ARGV, a driver given --port=0, and waits until it listens:
    the process, its port and the file of what it prints (and what the
    browsers it starts print), told if it ends before it listens. STARTED, if
    given, is a pattern the driver prints once it serves, with the port as its
    group; else the port is read from the kernel."""
    for _ in range(TRIES):
        output = tempfile.TemporaryFile()
        process = subprocess.Popen([*argv, "--port=0"], stdout=output, stderr=subprocess.STDOUT, env=environment)
        deadline = time.monotonic() + WAIT_SECONDS
        while process.poll() is None:
            if started:
                output.seek(0)
                line = re.search(started, output.read())
                port = line and int(line[1])
            else:
                port = listening_port(process.pid)
            if port:
                return process, port, output
            if time.monotonic() > deadline:
                process.kill()
                raise RuntimeError(f"{argv[0]} did not listen within {WAIT_SECONDS} s")
            time.sleep(0.05)
        output.seek(0)
        said = output.read().decode(errors="replace")
        output.close()
        # chromedriver listens on 127.0.0.1 and ::1 on one port, the one the
        # kernel gave it for whichever it bound first, and ends when that
        # port is taken for the other ("IPv6 port not available" or "IPv4
        # port not available"; any connection may hold it as its own end):
        # another port from the kernel is the way out, not a fault of the page.
        if not re.search("IPv[46] port not available", said):
            break
    raise RuntimeError(f"{argv[0]} ended with status {process.returncode} before it listened:\n{said}")


class HeldPort:
    """A Selenium service whose driver holds its port from the start."""

    started = None

    def start(self):
        self.process, self.port, self.output = start_held([self._path, *self.service_args], self.env, self.started)

    def said(self):
        """What the driver and its browser have printed so far."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    @property
    def service_url(self):
        # The address the port was read for, never "localhost", which may
        # lead to ::1 first.
        return f"http://127.0.0.1:{self.port}"


class ChromeDriver(HeldPort, ChromeService):
    # Printed once it listens on both 127.0.0.1 and ::1: before that, it may
    # still end for want of the second.
    started = rb"started successfully on port (\d+)"


class WebKitWebDriver(HeldPort, WebKitGTKService):
    pass
