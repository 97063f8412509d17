"""sway on its headless backend (no X server at all), with a configuration,
runtime directory and IPC socket of its own and a keyboard on its seat; read
through swaymsg, grabbed with grim, typed into with wtype. As root, it and
its clients run as the unprivileged 'nobody'."""

import grp
import json
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
from io import BytesIO

from PIL import Image

from processes import end_process
from window_look import SCREEN_SIZE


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
