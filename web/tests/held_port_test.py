"""held_port against stand-in drivers: the port it reports is the one the
driver serves on, a driver that lost its port on ::1 or on 127.0.0.1 is
started again on another, and any other early end is told with what the driver printed."""
import re
import socket
import sys
import tempfile
import unittest
from pathlib import Path

from held_port import start_held

# A driver in a few lines: the first START_FAILURES starts print FAILURE and
# end with status 1; the next listens on 127.0.0.1 on the port the kernel
# gives (--port=0) and, if it is told to, says so.
STAND_IN = '''
import socket, sys, time
from pathlib import Path
count, failures, failure, say = Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4] == "say"
starts = int(count.read_text() or 0) + 1 if count.exists() else 1
count.write_text(str(starts))
if starts <= failures:
    print(failure, flush=True)
    sys.exit(1)
server = socket.create_server(("127.0.0.1", 0))
if say:
    print(f"Driver was started successfully on port {server.getsockname()[1]}.", flush=True)
time.sleep(60)
'''
STARTED = rb"started successfully on port (\d+)"


class StartHeld(unittest.TestCase):
    def start(self, failures, failure, said):
        folder = Path(tempfile.mkdtemp())
        script = folder / "driver.py"
        script.write_text(STAND_IN)
        count = folder / "starts"
        argv = [sys.executable, str(script), str(count), str(failures), failure, "say" if said else "quiet"]
        # The stand-in ignores its last argument, the --port=0 start_held adds.
        return count, lambda: start_held(argv, started=STARTED if said else None)

    # What chromedriver prints as it ends when the kernel's port for the
    # family it bound first is taken for the other.
    PORT_LOST = ["IPv6 port not available. Exiting...", "bind() failed: Address already in use (98)\nIPv4 port not available. Exiting..."]

    def test_serves_on_the_port_it_reports(self):
        for said in (True, False):
            for failures, failure in ((0, ""), (2, self.PORT_LOST[0]), (2, self.PORT_LOST[1])):
                with self.subTest(said=said, failures=failures, failure=failure):
                    count, start = self.start(failures, failure, said)
                    process, port, _ = start()
                    try:
                        socket.create_connection(("127.0.0.1", port), timeout=5).close()
                        self.assertEqual(count.read_text(), str(failures + 1))
                    finally:
                        process.kill()
                        process.wait()

    def test_other_early_ends_are_told(self):
        cases = [
            ("a failure it cannot get past", 1, "bind() failed: Permission denied"),
            ("the port lost on ::1 at every start", 99, self.PORT_LOST[0]),
            ("the port lost on 127.0.0.1 at every start", 99, self.PORT_LOST[1]),
        ]
        for what, failures, failure in cases:
            with self.subTest(what):
                count, start = self.start(failures, failure, True)
                with self.assertRaisesRegex(RuntimeError, re.escape("ended with status 1 before it listened:\n" + failure)):
                    start()
                self.assertLessEqual(int(count.read_text()), 5)


if __name__ == "__main__":
    unittest.main()
