"""The X server going away under the running animation, shut down in order
(SIGTERM) or crashing (SIGKILL): the viewer ends promptly by itself, with
status 1 and one line of its own, instead of running on without a screen. The
status and the seconds to the end are printed for the record."""

import os
import signal
import sys
import unittest

from user_view import PROMPTLY, ReferenceFrames, UserView
from x_server import XServer


def remove_left_socket(server):
    """Removes the socket file that a killed Xvfb had no chance to remove,
    once that Xvfb has ended."""
    server.wait_ended()
    try:
        os.remove(f"/tmp/.X11-unix/X{server.display.lstrip(':')}")
    except FileNotFoundError:
        pass


class ServerGone(unittest.TestCase):
    def test_viewer_ends_when_the_server_goes(self):
        frames = ReferenceFrames()
        for how in (signal.SIGTERM, signal.SIGKILL):
            name = f"X server ended by {signal.Signals(how).name}"
            with self.subTest(name), XServer() as server:
                user = UserView(self, server, frames)
                user.animating()
                pid = server.pid
                server.close_connection()
                ended = user.ended(lambda: os.kill(pid, how), timeout=PROMPTLY)
                if how == signal.SIGKILL:
                    remove_left_socket(server)
                stderr = user.viewer.process.stderr.read() if ended.status is not None else ""
                print(f"{name}: status {ended.status} after {ended.seconds:.3f} s; "
                      f"stderr: {stderr.strip()[:200]!r}", file=sys.stderr)
                self.assertIsNotNone(ended.status, f"ended within {PROMPTLY} s")
                self.assertEqual(ended.status, 1, "a failure status of its own, no crash")
                self.assertRegex(stderr, r"^bimodulift-viewer: lost the display: the connection "
                                 r"to X server :\d+ was closed\n$", "one line of its own")


if __name__ == "__main__":
    unittest.main()
