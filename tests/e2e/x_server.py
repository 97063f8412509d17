"""A private Xvfb server for a test: started on a free display number,
ready once it accepts connections, and stopped again; screen areas grabbed
through Xlib (fast enough to follow the animation). Optionally at a higher
density, published as Xft.dpi."""

import os
import random
import select
import subprocess
import time

from processes import end_process
from window_look import SCREEN_SIZE
from xlib import Xlib


def _read_line(fd, deadline):
    """One line from a pipe, without its newline; what came before the pipe
    closed or the deadline passed if no whole line came."""
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            break
        chunk = os.read(fd, 64)
        if not chunk:
            break
        data += chunk
    return data.decode(errors="replace").strip()


class XServer:
    """A private Xvfb server; use as a context manager."""

    def __init__(self, screen=SCREEN_SIZE, dpi=None, depth=24, server_args=()):
        """dpi: the density the desktop publishes as Xft.dpi (as GNOME and KDE
        do on X11), or None for an ordinary screen with no such resource.
        depth: the screen's colour depth. server_args: further Xvfb options
        (such as "-extension MIT-SHM", a server that shares no memory)."""
        self.screen = screen
        self.dpi = dpi
        self.depth = depth
        self.server_args = list(server_args)
        self.display = None
        self._process = None
        self._xlib = None

    def __enter__(self):
        # Display numbers are tried from a random start so that tests running
        # side by side rarely meet; when they do, the later Xvfb finds the
        # number's socket taken and ends, and the next number is tried.
        first = random.randrange(100, 900)
        for number in range(first, first + 50):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(
                    f"/tmp/.X11-unix/X{number}"):
                continue
            if self._start(number):
                if self.dpi:
                    # Kept for the server's life by this harness's own
                    # connection: the server forgets its resources when the
                    # last client leaves.
                    self.run("xrdb", "-nocpp", "-merge", input=f"Xft.dpi: {self.dpi}\n")
                return self
        raise RuntimeError("no free display number for Xvfb")

    def _start(self, number):
        """Starts Xvfb on display `number`; whether it came up there. Xvfb
        writes the number to the -displayfd pipe once it accepts connections,
        and ends (closing the pipe) when the number is taken."""
        display = f":{number}"
        density = ["-dpi", str(self.dpi)] if self.dpi else []
        ready, write_end = os.pipe()
        try:
            process = subprocess.Popen(
                ["Xvfb", display, "-displayfd", str(write_end), "-screen", "0",
                 f"{self.screen[0]}x{self.screen[1]}x{self.depth}", *density, "-nolisten", "tcp",
                 *self.server_args], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        try:
            announced = _read_line(ready, deadline=time.monotonic() + 30)
        finally:
            os.close(ready)
        if announced == str(number):
            self._process, self.display = process, display
            self._xlib = Xlib(display)
            return True
        running = process.poll() is None
        if running:
            process.kill()
        process.wait()
        if running:
            raise RuntimeError(f"Xvfb on {display} did not become ready within 30 s")
        return False

    @property
    def pid(self):
        """The Xvfb process's id."""
        return self._process.pid

    def wait_ended(self, timeout=10):
        """Waits for the Xvfb process to end (after it was signalled)."""
        self._process.wait(timeout)

    def __exit__(self, *exc):
        # Closing a connection to a server that has gone is a fatal I/O error
        # that Xlib answers by ending this process; such a connection is left.
        if self._xlib and self._process and self._process.poll() is None:
            self._xlib.close()
        end_process(self._process)
        return False

    def close_connection(self):
        """Closes this harness's own connection (screen grabs end here).
        Call it before ending the server on purpose: closing a connection to a
        server that has gone is a fatal I/O error that Xlib answers by ending
        this process."""
        if self._xlib:
            self._xlib.close()
            self._xlib = None

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def run(self, *command, timeout=10, input=None):
        """Runs an X client (xdotool, xprop, ...) on this server; its stdout."""
        done = subprocess.run(command, env=self.env(), capture_output=True, text=True,
                              timeout=timeout, check=True, input=input)
        return done.stdout

    def xlib(self):
        """This harness's own connection to the server."""
        return self._xlib

    def grab_root(self, x, y, width, height):
        return self._xlib.grab(self._xlib.root, x, y, width, height)

    def grab_window(self, window, width, height, x=0, y=0):
        """The area of a window that begins at (x, y) within it."""
        return self._xlib.grab(window, x, y, width, height)
