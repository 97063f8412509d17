"""Weston, a Wayland compositor nested in a test's X server, with its own
runtime directory and socket; its output is an X window, so grabs of the X
screen show what its Wayland clients draw."""

import itertools
import os
import shutil
import subprocess
import tempfile
import time

from processes import end_process


class Weston:
    """A Wayland compositor nested in an XServer (Weston's X11 backend: its
    headless backend has no seat, which the viewer's keyboard and pointer need), with
    a runtime directory and socket of its own; use as a context manager.
    `size` is the output's size in logical pixels; its X window is `scale`
    times larger. `pixman`: Weston draws with its software renderer, not
    OpenGL."""

    _sockets = itertools.count()

    def __init__(self, server, size=(1000, 800), scale=1, pixman=False):
        self.server = server
        self.size = size
        self.scale = scale
        self.pixman = pixman
        self.socket = f"wl-e2e-{os.getpid()}-{next(self._sockets)}"
        self.runtime_dir = None
        self.window = None
        self._process = None

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="wl-e2e-")  # mode 0700
        env = self.server.env()
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # No zoom or fade when a window appears: the grabs would find it
        # while it is still being drawn scaled.
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as ini:
            # No panel either: Weston may place a window at the top of the
            # output, where the panel would cover the client's top edge.
            ini.write("[shell]\nanimation=none\nstartup-animation=none\n"
                      "close-animation=none\nfocus-animation=none\npanel-position=none\n")
        # Weston's X11 backend follows the X pointer by its moves from where
        # it last entered the output's window. A window mapped under the
        # pointer may get that entry before Weston's seat exists, leaving
        # Weston's pointer off by the difference for good; from the screen's
        # far corner (outside the window wherever it fits on the screen) the
        # first move in, park_pointer's, is an entry Weston sees.
        width, height = self.server.screen
        self.server.run("xdotool", "mousemove", str(width - 1), str(height - 1))
        self._process = subprocess.Popen(
            ["weston", f"--config={config}", "--backend=x11-backend.so", f"--socket={self.socket}",
             f"--width={self.size[0]}", f"--height={self.size[1]}", f"--scale={self.scale}",
             "--idle-time=0", *(["--use-pixman"] if self.pixman else [])], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and self._process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"],
                                   env=self.server.env(), capture_output=True, text=True)
            if found.stdout.split() and os.path.exists(os.path.join(self.runtime_dir,
                                                                    self.socket)):
                self.window = int(found.stdout.split()[0])
                self.park_pointer()
                return self
            time.sleep(0.05)
        self.__exit__()
        raise RuntimeError("weston did not start")

    def park_pointer(self):
        """The compositor draws its pointer over the output: out of the way,
        in the lower right corner."""
        self.server.run("xdotool", "mousemove", "--window", str(self.window),
                        str(self.size[0] * self.scale - 1), str(self.size[1] * self.scale - 1))

    def stop(self):
        """Ends the compositor (SIGTERM) and waits for it."""
        end_process(self._process)

    def __exit__(self, *exc):
        self.stop()
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
        return False

    def env(self, display=None):
        """The environment of a client that finds only this compositor, by
        default through its own socket; `display`: another socket's name in
        its runtime directory (such as a recording proxy's)."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["WAYLAND_DISPLAY"] = display or self.socket
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        return env

    def grab(self, box=None):
        """The output, or the area (x, y, width, height) of it, as the screen
        shows it."""
        if box is None:
            box = (0, 0, self.size[0] * self.scale, self.size[1] * self.scale)
        x, y, width, height = box
        return self.server.grab_window(self.window, width, height, x, y)
