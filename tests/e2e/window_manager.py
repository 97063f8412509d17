"""A window manager (Openbox by default) on a test's X server, ready once it
manages windows."""

import subprocess
import time

from processes import end_process


class WindowManager:
    """A window manager (Openbox by default) on an XServer; use as a context
    manager. Ready once it manages windows: a window manager claims the screen
    (and sets _NET_SUPPORTING_WM_CHECK) before it handles its first map
    request, and a window mapped in between is one it may fail to manage. So
    the harness maps a probe window of its own and waits until the window
    manager has reparented it into its frame."""

    def __init__(self, server, command=("openbox",), timeout=30):
        self.server = server
        self.command = command
        self.timeout = timeout
        self._process = None

    def __enter__(self):
        self._process = subprocess.Popen(self.command, env=self.server.env(),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self._wait_until_managing()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _wait_until_managing(self):
        xlib = self.server.xlib()
        probe = xlib.map_probe_window()
        try:
            deadline = time.monotonic() + self.timeout
            while xlib.parent(probe) == xlib.root:
                if self._process.poll() is not None:
                    raise RuntimeError(f"the window manager {self.command[0]} ended with status "
                                       f"{self._process.returncode}")
                if time.monotonic() > deadline:
                    raise RuntimeError(f"the window manager {self.command[0]} did not manage a "
                                       f"window within {self.timeout} s")
                time.sleep(0.01)
        finally:
            xlib.destroy_window(probe)

    def __exit__(self, *exc):
        end_process(self._process)
        return False
