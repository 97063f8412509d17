"""Drives the real viewer on a private Xvfb server, as a user would see it.

XServer   starts Xvfb on a free display number, waits until it accepts
          connections and stops it again; grabs
          screen areas (through Xlib, fast enough to follow the animation).
          Optionally at a higher density, published as Xft.dpi.
WindowManager  a window manager (Openbox) on such a server.
Weston    a Wayland compositor nested in such a server, with its own runtime
          directory and socket; its output is an X window, so grabs of the X
          screen show what its Wayland clients draw.
Viewer    launches bimodulift-viewer on that server, finds its window, reads
          the window's properties, takes screenshots of the client area and
          sends keys, pointer moves and clicks with xdotool.
WaylandViewer  the same for the viewer as a native client of a Weston: its
          client area is found in the compositor's output by its sunken edge.
Sway      sway on its headless backend (no X server at all), with a
          configuration, runtime directory and IPC socket of its own and a
          keyboard on its seat; read through swaymsg, grabbed with grim, typed
          into with wtype. As root, runs as the unprivileged 'nobody'.
SwayViewer  the viewer as a client of such a sway, found in its tree by pid.
Frames    the 36 decoded reference frames (written by tests/tools/dump_frames)
          and identify(), which names the frame a screenshot shows.

The executable and the reference frames come from the environment variables
VIEWER and REFERENCE_FRAMES, which CTest sets.
"""

import ctypes
import ctypes.util
import grp
import itertools
import json
import os
import pwd
import re
import random
import select
import shutil
import signal
import subprocess
import tempfile
import time
from io import BytesIO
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
# The sunken edge's colours and the face's.
SHADOW, DARK, WHITE, LIGHT, FACE = (160, 160, 160), (105, 105, 105), (255, 255, 255), \
    (227, 227, 227), (240, 240, 240)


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
        lib.XCreateSimpleWindow.restype = ctypes.c_ulong
        lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        for name in ("XMapWindow", "XDestroyWindow"):
            getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint)]
        lib.XFree.argtypes = [ctypes.c_void_p]

    def map_probe_window(self):
        """Creates and maps a small top-level window of this connection's own;
        its id."""
        window = self._lib.XCreateSimpleWindow(self._display, self.root, 0, 0, 20, 20, 0, 0, 0)
        self._lib.XMapWindow(self._display, window)
        self._lib.XSync(self._display, 0)
        return window

    def parent(self, window):
        """The window's parent, or None if the server does not know it."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not self._lib.XQueryTree(self._display, window, ctypes.byref(root),
                                    ctypes.byref(parent), ctypes.byref(children),
                                    ctypes.byref(count)):
            return None
        if children:
            self._lib.XFree(children)
        return parent.value

    def destroy_window(self, window):
        self._lib.XDestroyWindow(self._display, window)
        self._lib.XSync(self._display, 0)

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
            self._xlib = _Xlib(display)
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


def end_process(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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


def _unprivileged_ids():
    """(uid, gid) of 'nobody' and 'nogroup' when this process runs as root,
    else None: sway refuses to run as root, and its clients then run as the
    same account so that they can reach its sockets."""
    if os.geteuid() != 0:
        return None
    account = pwd.getpwnam("nobody")
    try:
        gid = grp.getgrnam("nogroup").gr_gid
    except KeyError:
        gid = account.pw_gid
    return account.pw_uid, gid


def _tail(path, lines=15):
    try:
        with open(path, errors="replace") as text:
            return "".join(text.readlines()[-lines:])
    except OSError:
        return ""


class Sway:
    """sway on its headless backend with one output of `size`, a
    configuration, runtime directory and IPC socket of its own; use as a
    context manager. Ready once its IPC socket answers.

    Run as root, sway and every client started through it (popen, run: the
    viewer, swaymsg, grim, wtype) run as 'nobody' with only the environment
    given here, and programs are run from copies that account can read
    (runnable()): a build tree may lie in a home directory closed to others."""

    OUTPUT = "HEADLESS-1"
    # How long wtype holds the seat's keyboard, in ms: longer than any test.
    _KEYBOARD_MS = 1000000

    def __init__(self, size=SCREEN_SIZE):
        self.size = size
        self.ids = _unprivileged_ids()
        self.runtime_dir = None
        self.ipc_socket = None
        self.socket = None  # the Wayland display's name, WAYLAND_DISPLAY
        self._programs = None
        self._process = None
        self._keyboard = None
        self._log = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="sway-e2e-")  # mode 0700
        self.ipc_socket = os.path.join(self.runtime_dir, "ipc.sock")
        config = os.path.join(self.runtime_dir, "config")
        with open(config, "w") as text:
            text.write(f"output {self.OUTPUT} resolution {self.size[0]}x{self.size[1]}\n"
                       "xwayland disable\n")
        if self.ids:
            os.chown(self.runtime_dir, *self.ids)
        self._log = os.path.join(self.runtime_dir, "sway.log")
        with open(self._log, "w") as log:
            self._process = self.popen(["sway", "-c", config], stdout=log, stderr=log,
                                       WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1")
        deadline = time.monotonic() + 30
        while not self._answers():
            if self._process.poll() is not None:
                raise RuntimeError(f"sway ended with status {self._process.returncode}:\n"
                                   f"{_tail(self._log)}")
            if time.monotonic() > deadline:
                raise RuntimeError(f"sway did not answer on its IPC socket within 30 s:\n"
                                   f"{_tail(self._log)}")
            time.sleep(0.05)
        sockets = [name for name in os.listdir(self.runtime_dir)
                   if re.fullmatch(r"wayland-\d+", name)]
        if len(sockets) != 1:
            raise RuntimeError(f"sway's Wayland socket: found {sockets} in {self.runtime_dir}")
        self.socket = sockets[0]
        outputs = {o["name"]: (o["current_mode"]["width"], o["current_mode"]["height"])
                   for o in self.msg("-t", "get_outputs")}
        if outputs.get(self.OUTPUT) != tuple(self.size):
            raise RuntimeError(f"sway's outputs are {outputs}, not {self.OUTPUT} of {self.size}")

    def _answers(self):
        argv, env = self.command(["swaymsg", "-t", "get_version"])
        return subprocess.run(argv, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30).returncode == 0

    def env(self):
        """The variables a client of this sway needs besides the usual ones."""
        env = {"XDG_RUNTIME_DIR": self.runtime_dir, "SWAYSOCK": self.ipc_socket}
        if self.socket:
            env["WAYLAND_DISPLAY"] = self.socket
        return env

    def command(self, argv, **extra_env):
        """(argv, env) that run `argv` as a client of this sway: as root, as
        'nobody' through setpriv with only env() and `extra_env` beside
        setpriv's own (HOME, USER, PATH, ...); otherwise directly, in this
        process's environment without another display."""
        env = {**self.env(), **extra_env}
        if self.ids is None:
            mine = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
            return list(argv), {**mine, **env}
        uid, gid = self.ids
        return (["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--reset-env",
                 "env"] + [f"{k}={v}" for k, v in env.items()] + list(argv), None)

    def popen(self, argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=False,
              **extra_env):
        """Starts a client. Through setpriv and env, both of which exec,
        the process's id is the client's own."""
        argv, env = self.command(argv, **extra_env)
        return subprocess.Popen(argv, env=env, stdout=stdout, stderr=stderr, text=text)

    def run(self, *argv, timeout=30):
        """Runs a client to its end; its stdout as bytes."""
        argv, env = self.command(argv)
        return subprocess.run(argv, env=env, capture_output=True, timeout=timeout,
                              check=True).stdout

    def msg(self, *args):
        """swaymsg's answer, decoded from JSON."""
        return json.loads(self.run("swaymsg", "-r", *args))

    def views(self):
        """Every window (view) in sway's tree, tiled or floating, as the
        tree describes it."""
        def walk(node):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                if child.get("pid"):
                    yield child
                yield from walk(child)
        return list(walk(self.msg("-t", "get_tree")))

    def grab(self, box=None):
        """The output, or the area (x, y, width, height) of it, as an RGB
        image."""
        region = ["-g", "{},{} {}x{}".format(*box)] if box else []
        with Image.open(BytesIO(self.run("grim", "-t", "ppm", *region, "-"))) as image:
            return image.convert("RGB")

    def keyboards(self):
        return [d for seat in self.msg("-t", "get_seats") for d in seat["devices"]
                if d["type"] == "keyboard"]

    def fresh_keyboard(self, timeout=30):
        """Puts a keyboard of its own on the seat, in place of the one before,
        as every desktop has; returns once the seat has it.

        A client binds the seat's keyboard when the seat first offers one, so
        keys that a new keyboard sends at once (wtype -k) reach a client only
        if the seat had a keyboard before. This one is a wtype that sleeps:
        its key map holds F24 alone, released once before any window is
        there. sway 1.7 forgets the seat's keymap when the last keyboard that
        typed goes away, and a client that binds the keyboard after that is
        sent no keymap at all; a new keyboard gives the seat one again."""
        if self._keyboard:
            end_process(self._keyboard)
            self._wait_for(lambda: not self.keyboards(), timeout, "the old keyboard to go")
        self._keyboard = self.popen(["wtype", "-p", "F24", "-s", str(self._KEYBOARD_MS)])
        self._wait_for(self.keyboards, timeout, "a keyboard on the seat")

    def _wait_for(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while not condition():
            if self._process.poll() is not None:
                raise RuntimeError(f"sway ended with status {self._process.returncode}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s for {what}")
            time.sleep(0.02)

    def type_key(self, name):
        """Presses and releases a key by keysym name through a keyboard of
        wtype's own."""
        self.run("wtype", "-k", name)

    def runnable(self, executable):
        """A path to `executable` that the clients' account can run: the file
        itself when the clients run as this process's own user; otherwise a
        copy in a directory open to every user, beside copies of the
        program's own module folders (lib/*/NAME next to the executable's
        folder, as a build tree and an installation place them), which it
        loads by their path relative to its own."""
        if self.ids is None:
            return executable
        if self._programs is None:
            self._programs = tempfile.mkdtemp(prefix="sway-e2e-programs-")
            os.chmod(self._programs, 0o755)
        source_dir = os.path.dirname(os.path.abspath(executable))
        name = os.path.basename(executable)
        target_dir = os.path.join(self._programs, os.path.basename(source_dir))
        os.makedirs(target_dir, exist_ok=True)
        shutil.copy2(executable, target_dir)
        lib = os.path.join(os.path.dirname(source_dir), "lib")
        if os.path.isdir(lib):
            for arch in os.listdir(lib):
                modules = os.path.join(lib, arch, name)
                if os.path.isdir(modules):
                    shutil.copytree(modules, os.path.join(self._programs, "lib", arch, name),
                                    dirs_exist_ok=True)
        for folder, dirs, files in os.walk(self._programs):
            for entry in dirs + files:
                os.chmod(os.path.join(folder, entry), 0o755)
        return os.path.join(target_dir, name)

    def __exit__(self, *exc):
        end_process(self._keyboard)
        end_process(self._process)
        for folder in (self.runtime_dir, self._programs):
            if folder:
                shutil.rmtree(folder, ignore_errors=True)
        return False


def find_client(image, scale=1):
    """The top-left corner of the viewer's client area in a screenshot, found
    by the top line of the surface's sunken edge; None if it is not there."""
    data = image.tobytes()
    stride = image.width * 3
    run = bytes(SHADOW) * (100 * scale)
    at = data.find(run)
    while at >= 0:
        y, x = divmod(at, stride)
        if x % 3 == 0 and edge_corner_at(image, x // 3, y, scale):
            return (x // 3, y)
        at = data.find(run, at + 1)
    return None


def edge_corner_at(image, x, y, scale):
    """Whether the sunken edge's outer corner is at (x, y), to the pixel: the
    outer line `scale` pixels wide, the inner line right after it."""
    if x + scale >= image.width or y + scale >= image.height:
        return False
    return (image.getpixel((x, y)) == SHADOW
            and image.getpixel((x + scale - 1, y + scale - 1)) == SHADOW
            and image.getpixel((x, y + scale)) == SHADOW
            and image.getpixel((x + scale, y + scale)) == DARK)


def logical(image, scale):
    """A device-pixel screenshot at `scale` as client pixels: one pixel of
    each scale x scale block."""
    if scale == 1:
        return image
    return image.resize((image.width // scale, image.height // scale), Image.NEAREST)


def blocks_are_crisp(image, scale):
    """Whether every scale x scale block of a device-pixel screenshot is one
    colour: the picture enlarged nearest neighbour, not smoothed."""
    again = logical(image, scale).resize(image.size, Image.NEAREST)
    return ImageChops.difference(image, again).getbbox() is None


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

    def find_window(self, timeout=30):
        """The id of the viewer's visible top-level window (mapped, and so is
        every window above it: a window manager's frame too)."""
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
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"viewer ended with status {self.process.returncode}: "
                                   f"{self.process.stderr.read()}")
            image = self.weston.grab()
            found = find_client(image, self.scale) if image is not None else None
            if found and found == self.origin:
                return self.origin
            self.origin = found
            time.sleep(0.1)
        raise TimeoutError("the viewer's window did not appear in the compositor's output")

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
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"viewer ended with status {self.process.returncode}: "
                                   f"{self.process.stderr.read()}")
            self.view = next((v for v in self.sway.views() if v["pid"] == self.process.pid),
                             None)
            if self.view:
                return self.view
            time.sleep(0.05)
        raise TimeoutError("the viewer's window did not appear in sway's tree")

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

    def mapped_files(self):
        """The paths of the files the running viewer has mapped."""
        with open(f"/proc/{self.process.pid}/maps") as maps:
            rows = [line.rstrip("\n").split(maxsplit=5) for line in maps]
        return {row[5] for row in rows if len(row) == 6 and row[5].startswith("/")}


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


def watch_screen(server, box, seconds, until=None, gap=0.05):
    """Grabs a screen area as fast as possible for up to `seconds`; returns the
    distinct pictures seen, in order, as (time, image, prompt): prompt tells
    whether the grab before the one that saw the change started at most `gap`
    seconds before this one ended, so that the change took at most a few
    display refreshes (a grab that a busy machine held up can hide many).
    Stops early once `until(list_so_far)` is true."""
    x, y, width, height = box
    seen = []
    last = None
    previous_start = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        start = time.monotonic()
        image = server.grab_root(x, y, width, height)
        now = time.monotonic()
        if image is not None:
            data = image.tobytes()
            if data != last:
                prompt = previous_start is not None and now - previous_start <= gap
                seen.append((now, image, prompt))
                last = data
                if until and until(seen):
                    break
        previous_start = start
    return seen
