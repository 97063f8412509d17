"""Drives the real viewer on a private Xvfb server, as a user would see it.

XServer   starts Xvfb on a free display number, waits until it accepts
          connections and stops it again; grabs
          screen areas (through Xlib, fast enough to follow the animation).
Viewer    launches bimodulift-viewer on that server, finds its window, reads
          the window's properties, takes screenshots of the client area and
          sends keys, pointer moves and clicks with xdotool.
Frames    the 36 decoded reference frames (written by tests/tools/dump_frames)
          and identify(), which names the frame a screenshot shows.

The executable and the reference frames come from the environment variables
VIEWER and REFERENCE_FRAMES, which CTest sets.
"""

import ctypes
import ctypes.util
import os
import random
import signal
import subprocess
import time
from dataclasses import dataclass

from PIL import Image, ImageChops, ImageStat

SCREEN_SIZE = (1280, 1024)
CLIENT_SIZE = (643, 484)
CAPTION = "VELMORIX BimoduliftViewer     Use: SpaceBar . / , + - * mouse     ESC:Quit"
# The frame's visible part within the client area: 639 of its 640 columns,
# all 480 rows, from the inner corner of the 2 px edge.
FRAME_BOX = (2, 2, 2 + 639, 2 + 480)
FRAME_COUNT = 36
FRAMES_PER_MODE = 18


def centred_client_origin(screen=SCREEN_SIZE, client=CLIENT_SIZE):
    return ((screen[0] - client[0]) // 2, (screen[1] - client[1]) // 2)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class _Xlib:
    """The few Xlib calls needed to read screen pixels quickly."""

    ZPIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFFFFFFFFFF)

    def __init__(self, display_name):
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        # A window that vanishes between two grabs is an X error; without a
        # handler of our own Xlib would end the test process.
        self._on_error = _ERROR_HANDLER(lambda display, event: 0)
        lib.XSetErrorHandler(self._on_error)
        self._lib = lib
        self._display = lib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {display_name}")
        self.root = lib.XDefaultRootWindow(self._display)

    def grab(self, drawable, x, y, width, height):
        """The pixels of a drawable's area as an RGB image, or None on failure."""
        image = self._lib.XGetImage(self._display, drawable, x, y, width, height,
                                    self.ALL_PLANES, self.ZPIXMAP)
        if not image:
            return None
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {info.bits_per_pixel} bits per pixel")
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            return Image.frombuffer("RGB", (info.width, info.height), data, "raw", "BGRX",
                                    info.bytes_per_line, 1)
        finally:
            self._lib.XDestroyImage(image)

    def close(self):
        if self._display:
            self._lib.XCloseDisplay(self._display)
            self._display = None


class XServer:
    """A private Xvfb server; use as a context manager."""

    def __init__(self, screen=SCREEN_SIZE):
        self.screen = screen
        self.display = None
        self._process = None
        self._xlib = None

    def __enter__(self):
        # Display numbers are tried from a random start so that tests running
        # side by side rarely meet; when they do, one Xvfb finds the other's
        # lock file and ends, and the next number is tried.
        first = random.randrange(100, 900)
        for number in range(first, first + 50):
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            if self._start(number):
                return self
        raise RuntimeError("no free display number for Xvfb")

    def _start(self, number):
        display = f":{number}"
        process = subprocess.Popen(
            ["Xvfb", display, "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and process.poll() is None:
            if self._owns_lock(number, process.pid):
                try:
                    self._xlib = _Xlib(display)
                except RuntimeError:
                    time.sleep(0.01)
                    continue
                self._process, self.display = process, display
                return True
            time.sleep(0.01)
        if process.poll() is None:
            process.kill()
        process.wait()
        return False

    @staticmethod
    def _owns_lock(number, pid):
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                return int(lock.read().strip() or 0) == pid
        except (OSError, ValueError):
            return False

    def __exit__(self, *exc):
        # Closing a connection to a server that has gone is a fatal I/O error
        # that Xlib answers by ending this process; such a connection is left.
        if self._xlib and self._process and self._process.poll() is None:
            self._xlib.close()
        if self._process and self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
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

    def run(self, *command, timeout=10):
        """Runs an X client (xdotool, xprop, ...) on this server; its stdout."""
        done = subprocess.run(command, env=self.env(), capture_output=True, text=True,
                              timeout=timeout, check=True)
        return done.stdout

    def grab_root(self, x, y, width, height):
        return self._xlib.grab(self._xlib.root, x, y, width, height)

    def grab_window(self, window, width, height):
        return self._xlib.grab(window, 0, 0, width, height)


class Viewer:
    """One run of the viewer on an XServer; ended (if still running) on exit."""

    def __init__(self, server, executable=None, env=None):
        self.server = server
        self.executable = executable or os.environ["VIEWER"]
        self._env = env if env is not None else server.env()
        self.process = None
        self.window = None

    def __enter__(self):
        self.process = subprocess.Popen([self.executable], env=self._env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        return False

    # --- the window -------------------------------------------------------

    def find_window(self, timeout=10):
        """The id of the viewer's visible top-level window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"viewer ended with status {self.process.returncode}: "
                                   f"{self.process.stderr.read()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.process.pid)], env=self.server.env(),
                                   capture_output=True, text=True, timeout=timeout)
            ids = found.stdout.split()
            if ids:
                self.window = int(ids[0])
                return self.window
            time.sleep(0.02)
        raise TimeoutError("the viewer's window did not appear")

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

    def screenshot(self):
        """The client area as the screen shows it, an RGB image of 643 x 484."""
        return self.server.grab_window(self.window, *CLIENT_SIZE)

    def wait_for_frame(self, frames, timeout=10):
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
        self.xdotool("mousemove", "--window", str(self.window), str(x), str(y))

    def click(self, x, y, button=1):
        self.move_to(x, y)
        self.xdotool("click", str(button))

    def double_click(self, x, y):
        self.move_to(x, y)
        self.xdotool("click", "--repeat", "2", "--delay", "60", "1")


@dataclass
class Identification:
    index: int          # the nearest frame
    distance: float     # its mean absolute difference per channel, 0..255
    runner_up: float    # the same for the second nearest frame

    def clear(self):
        """Whether the nearest frame stands out: (nearly) equal to the
        screenshot and far nearer than any other frame."""
        return self.distance <= 1.0 and 4 * self.distance < self.runner_up


class Frames:
    """The decoded frames, as the viewer is to show them."""

    def __init__(self, directory=None):
        directory = directory or os.environ["REFERENCE_FRAMES"]
        self.images = []
        for index in range(FRAME_COUNT):
            with Image.open(os.path.join(directory, f"frame_{index:02d}.ppm")) as picture:
                visible = picture.convert("RGB").crop((0, 0, 639, 480))
                self.images.append(self._reduced(visible))

    @staticmethod
    def _reduced(image):
        return image.reduce(2)

    def identify(self, client_image):
        """Names the frame that a client-area screenshot shows."""
        shown = self._reduced(client_image.crop(FRAME_BOX))
        distances = sorted(
            (sum(ImageStat.Stat(ImageChops.difference(shown, frame)).mean) / 3, index)
            for index, frame in enumerate(self.images))
        (best, index), (second, _) = distances[0], distances[1]
        return Identification(index, best, second)


def watch_screen(server, box, seconds, until=None):
    """Grabs a screen area as fast as possible for up to `seconds`; returns the
    distinct pictures seen, in order, as (time, image). Stops early once
    `until(list_so_far)` is true."""
    x, y, width, height = box
    seen = []
    last = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        image = server.grab_root(x, y, width, height)
        if image is not None:
            data = image.tobytes()
            if data != last:
                seen.append((time.monotonic(), image))
                last = data
                if until and until(seen):
                    break
    return seen
