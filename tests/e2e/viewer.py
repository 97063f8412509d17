"""Runs of the real viewer, driven as a user would drive it.

Viewer    launches bimodulift-viewer on an X server, finds its window, reads
          the window's properties, takes screenshots of the client area and
          sends keys, pointer moves and clicks with xdotool.
WaylandViewer  the same for the viewer as a native client of a Weston: its
          client area is found in the compositor's output by its sunken edge.
SwayViewer  the viewer as a client of a sway, found in its tree by pid.
WindowsViewer  the Windows program under Wine, its window found by caption.

The executable comes from the environment variable VIEWER, which CTest sets.
"""

import os
import subprocess
import time

from processes import end_process
from screen_image import edge_corner_at, find_client, logical
from window_look import CLIENT_SIZE


class Viewer:
    """One run of the viewer on an XServer; ended (if still running) on exit.
    `scale`: device pixels to a client pixel on a desktop of higher density;
    screenshots come back in client pixels."""

    def __init__(self, server, executable=None, env=None, scale=1):
        self.server = server
        self.executable = executable or os.environ["VIEWER"]
        self._env = env if env is not None else server.env()
        self.scale = scale
        self.process = None
        self.window = None

    def __enter__(self):
        self.process = subprocess.Popen([self.executable], env=self._env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        return self

    def __exit__(self, *exc):
        end_process(self.process)
        self.process.stdout.close()
        self.process.stderr.close()
        return False

    # --- the window -------------------------------------------------------

    def _while_running(self, look, gap, timeout, where=""):
        """What look() gives, tried every `gap` seconds until it gives
        something other than None; fails at once where the viewer has ended,
        and after `timeout` seconds naming `where` the window was looked for."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"viewer ended with status {self.process.returncode}: "
                                   f"{self.process.stderr.read()}")
            found = look()
            if found is not None:
                return found
            time.sleep(gap)
        raise TimeoutError(f"the viewer's window did not appear{where}")

    def _search(self):
        """xdotool's search terms for the viewer's window: its process."""
        return ["--pid", str(self.process.pid)]

    def find_window(self, timeout=30):
        """The id of the viewer's visible top-level window (mapped, and so is
        every window above it: a window manager's frame too)."""
        def look():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", *self._search()],
                                   env=self.server.env(), capture_output=True, text=True,
                                   timeout=timeout)
            ids = found.stdout.split()
            return int(ids[0]) if ids else None
        self.window = self._while_running(look, 0.02, timeout)
        return self.window

    def property(self, name):
        """The value of a window property as xprop prints it after '='."""
        line = self.server.run("xprop", "-id", str(self.window), name).strip()
        return line.split(" = ", 1)[1] if " = " in line else None

    def size_hints(self):
        return self.server.run("xprop", "-id", str(self.window), "WM_NORMAL_HINTS")

    def geometry(self):
        """(x, y, width, height) of the client area on the screen."""
        fields = {}
        for line in self.server.run("xwininfo", "-id", str(self.window)).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def device_screenshot(self):
        """The client area in device pixels, as the screen shows it."""
        return self.server.grab_window(self.window, CLIENT_SIZE[0] * self.scale,
                                       CLIENT_SIZE[1] * self.scale)

    def screenshot(self):
        """The client area as the screen shows it, an RGB image of 643 x 484."""
        image = self.device_screenshot()
        return logical(image, self.scale) if image is not None else None

    def wait_for_frame(self, frames, timeout=30):
        """Waits until the client area shows a whole frame; its Identification.
        The window is mapped before the first frame is presented, so a
        screenshot right after find_window may still show none."""
        deadline = time.monotonic() + timeout
        while True:
            found = frames.identify(self.screenshot())
            if found.clear() or time.monotonic() > deadline:
                return found
            time.sleep(0.01)

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout):
        """The exit status, or None if still running after `timeout` seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    # --- input ------------------------------------------------------------

    def xdotool(self, *args):
        return self.server.run("xdotool", *args)

    def focus(self):
        self.xdotool("windowfocus", "--sync", str(self.window))

    def key(self, *names):
        """Presses and releases keys by X keysym name ("Escape", "plus", "KP_Add")."""
        self.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def move_to(self, x, y):
        """Moves the pointer to client pixel (x, y)."""
        self.xdotool("mousemove", "--window", str(self.window), str(x * self.scale),
                     str(y * self.scale))

    def click(self, x, y, button=1):
        self.move_to(x, y)
        self.xdotool("click", str(button))

    def double_click(self, x, y):
        self.move_to(x, y)
        self.xdotool("click", "--repeat", "2", "--delay", "60", "1")


class WaylandViewer(Viewer):
    """One run of the viewer as a native client of a Weston (DISPLAY unset).
    The window is found in the compositor's output by its sunken edge; keys
    and the pointer go through the output's X window, which Weston passes on
    to the client under the pointer or with the keyboard focus. `display`:
    the socket it connects to, as Weston.env() takes it."""

    def __init__(self, server, weston, executable=None, display=None):
        super().__init__(server, executable, env=weston.env(display), scale=weston.scale)
        self.weston = weston
        self.origin = None  # the client area's corner in the output, device pixels

    def find_window(self, timeout=30):
        """The client area's corner, once two grabs a little apart agree on
        it: until the compositor has told the client its output's scale, the
        first pictures may come at scale 1, enlarged by the compositor."""
        def look():
            image = self.weston.grab()
            found = find_client(image, self.scale) if image is not None else None
            if found and found == self.origin:
                return self.origin
            self.origin = found
            return None
        return self._while_running(look, 0.1, timeout, " in the compositor's output")

    def device_screenshot(self):
        """The client area, found again where the window has moved (as a
        decorated window does by a pixel when it is first activated)."""
        for _ in range(2):
            x, y = self.origin
            image = self.server.grab_window(self.weston.window, CLIENT_SIZE[0] * self.scale,
                                            CLIENT_SIZE[1] * self.scale, x, y)
            if image is None or edge_corner_at(image, 0, 0, self.scale):
                return image
            self.origin = find_client(self.weston.grab(), self.scale) or self.origin
        return image

    def focus(self):
        """Keys go to the compositor's output window and from there to the
        client it activated. Weston activates a window on a click, and the
        viewer ignores the right button: a right click over the picture, then
        the pointer back out of the way. Weston handles the X events of its
        output window in order, activating the client within the click's
        own handling, so keys sent after this reach the client; nothing needs
        to be waited for."""
        self.xdotool("windowfocus", "--sync", str(self.weston.window))
        self.move_to(100, 100)
        self.xdotool("click", "3")
        self.weston.park_pointer()
        self.device_screenshot()  # finds the window again if activation moved it

    def move_to(self, x, y):
        # Weston's X11 backend follows the X pointer by its moves from where
        # it last entered the output's window, and an entry it missed (one
        # that came while it was still starting) leaves its pointer off for
        # good, outside the client. So the pointer first leaves the window
        # for the screen's far corner, outside it (Weston.__enter__), and
        # enters it again at the point: an entry Weston sees.
        width, height = self.server.screen
        self.xdotool("mousemove", str(width - 1), str(height - 1))
        ox, oy = self.origin
        self.xdotool("mousemove", "--window", str(self.weston.window),
                     str(ox + x * self.scale), str(oy + y * self.scale))


class SwayViewer(Viewer):
    """One run of the viewer as a client of a Sway, with a fresh keyboard on
    the seat (Sway.fresh_keyboard). Its window is the view in sway's tree
    with the viewer's pid; screenshots are grim's grabs of the view's content
    area."""

    def __init__(self, sway, executable=None):
        super().__init__(None, executable, env={})
        self.sway = sway
        self.view = None  # the view as sway's tree last described it

    def __enter__(self):
        self.sway.fresh_keyboard()
        self.process = self.sway.popen([self.sway.runnable(self.executable)],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return self

    def find_window(self, timeout=30):
        """The viewer's view, once sway's tree has it."""
        def look():
            self.view = next((v for v in self.sway.views() if v["pid"] == self.process.pid),
                             None)
            return self.view
        return self._while_running(look, 0.05, timeout, " in sway's tree")

    def content_origin(self):
        """The content area's corner on the output: sway gives the window's
        place (below its title bar) and the content's place within it."""
        rect, inner = self.view["rect"], self.view["window_rect"]
        return rect["x"] + inner["x"], rect["y"] + inner["y"]

    def device_screenshot(self, margin=0):
        """The client area with `margin` pixels of the output around it, where
        sway's tree places the window now."""
        self.find_window()
        x, y = self.content_origin()
        return self.sway.grab((x - margin, y - margin, CLIENT_SIZE[0] + 2 * margin,
                               CLIENT_SIZE[1] + 2 * margin))


class WindowsViewer(Viewer):
    """One run of the Windows program under Wine on an X server, in the Wine
    prefix `prefix`. With no window manager Wine maps the window's client
    area alone as an X window, found by its caption; every Wine process of
    the prefix is ended with the run."""

    WINE = "/usr/lib/wine/wine64"
    WINESERVER = "/usr/lib/wine/wineserver"

    def __init__(self, server, program, prefix):
        env = dict(server.env(), WINEPREFIX=prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        super().__init__(server, executable=program, env=env)

    def __enter__(self):
        self.process = subprocess.Popen([self.WINE, self.executable], env=self._env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        return self

    def __exit__(self, *exc):
        super().__exit__(*exc)
        subprocess.run([self.WINESERVER, "-k"], env=self._env, capture_output=True)
        subprocess.run([self.WINESERVER, "-w"], env=self._env, capture_output=True)
        return False

    def _search(self):
        return ["--name", "^VELMORIX BimoduliftViewer"]
