"""A minimal Marionette client: Firefox ESR driven without geckodriver.

Debian 12 packages no geckodriver, but Firefox itself listens for a driver
when started with --marionette. Firefox(...) starts `firefox-esr --headless
--marionette` on a profile of its own in a new temporary directory, with the
port Marionette listens on and the preferences that keep the browser off the
network written to the profile's user.js; it connects over TCP and speaks
Marionette's protocol: each message is its JSON text's length in bytes, a
colon and the text. A command is [0, id, name, parameters], its answer
[1, id, error, result]; the first message the browser sends on a new
connection is a greeting naming the protocol's version.

    with Firefox() as browser:
        browser.navigate("file:///tmp/page.html")
        browser.press_keys("a")
        print(browser.execute("return document.title;"))

Leaving the block asks the browser to quit (which ends the session), waits
until every process of the browser's session has ended (ending them by
their ids if they will not go) and removes the profile, so that no process
and no file is left. The browser's own messages go to browser.log in the
profile, not to a pipe that nobody reads while it runs (a full pipe would
stop the browser).
"""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

FIREFOX = "firefox-esr"
# How long the browser may take to start listening, and to quit: a start
# beside four busy loops has taken well over 10 s.
START_LIMIT_S = 90
QUIT_LIMIT_S = 30
ANSWER_LIMIT_S = 120

# The network here is closed, and a test must not depend on one: every
# service that would reach out at start-up or later is off.
OFFLINE_PREFS = {
    "app.normandy.enabled": False,
    "app.update.auto": False,
    "app.update.checkInstallTime": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
    "browser.discovery.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.ping-centre.telemetry": False,
    "browser.region.network.url": "",
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    "browser.search.geoip.url": "",
    "browser.search.update": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.tabs.warnOnClose": False,
    "captivedetect.canonicalURL": "",
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.blocklist.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.update.enabled": False,
    "media.gmp-manager.url": "",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.http.speculative-parallel-limit": 0,
    "network.prefetch-next": False,
    "remote.settings.server": "http://127.0.0.1:9/",
    "services.settings.server": "http://127.0.0.1:9/",
    "startup.homepage_welcome_url": "about:blank",
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.server": "",
    "toolkit.telemetry.unified": False,
}


class MarionetteError(RuntimeError):
    """The browser answered a command with an error, or went away."""


def free_port():
    """A TCP port on the loopback interface that nothing listens on now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def user_js(prefs):
    """The text of a user.js that sets `prefs`."""
    return "".join(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n"
                   for name, value in sorted(prefs.items()))


def encode(message):
    """One message on the wire: its JSON text's length in bytes, ':', the text."""
    text = json.dumps(message, separators=(",", ":"), ensure_ascii=False).encode()
    return str(len(text)).encode() + b":" + text


class Connection:
    """One TCP connection speaking Marionette's framing."""

    def __init__(self, sock):
        self._sock = sock
        self._pending = b""

    def send(self, message):
        self._sock.sendall(encode(message))

    def receive(self):
        while b":" not in self._pending:
            self._fill()
        size, _, rest = self._pending.partition(b":")
        self._pending = rest
        size = int(size)
        while len(self._pending) < size:
            self._fill()
        text, self._pending = self._pending[:size], self._pending[size:]
        return json.loads(text)

    def close(self):
        self._sock.close()

    def _fill(self):
        chunk = self._sock.recv(65536)
        if not chunk:
            raise MarionetteError("the browser closed the connection")
        self._pending += chunk


class Firefox:
    """A headless Firefox ESR on a profile of its own, driven over Marionette.

    width and height are the window's size in CSS pixels; prefs are added to
    (or override) OFFLINE_PREFS. The browser runs in a session of its own
    (its content processes with it), by which close() finds what is left."""

    def __init__(self, width=1000, height=800, prefs=None, executable=FIREFOX):
        self._profile = tempfile.mkdtemp(prefix="marionette-profile-")
        self._port = free_port()
        self._process = None
        self._log = None
        self._connection = None
        self._next_id = 0
        self.session_id = None
        try:
            self._start(executable, width, height, dict(OFFLINE_PREFS, **(prefs or {})))
            self.session_id = self.command("WebDriver:NewSession",
                                           {"strictFileInteractability": True})["sessionId"]
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    @property
    def pid(self):
        return self._process.pid

    @property
    def profile(self):
        return self._profile

    def _start(self, executable, width, height, prefs):
        prefs = dict(prefs, **{"marionette.port": self._port})
        with open(os.path.join(self._profile, "user.js"), "w") as out:
            out.write(user_js(prefs))
        env = dict(os.environ, MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        env.pop("DISPLAY", None)
        self._log = open(os.path.join(self._profile, "browser.log"), "wb")
        self._process = subprocess.Popen(
            [executable, "--headless", "--marionette", "--no-remote", "--profile", self._profile,
             "--width", str(width), "--height", str(height), "about:blank"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self._log, start_new_session=True)
        self._connection = self._connect()
        greeting = self._connection.receive()
        if greeting.get("marionetteProtocol") != 3:
            raise MarionetteError(f"unexpected greeting {greeting}")

    def _connect(self):
        """Connects once the browser listens: a refused attempt is tried
        again after a short pause, until the browser accepts, ends, or the
        start limit passes."""
        limit = time.monotonic() + START_LIMIT_S
        while True:
            if self._process.poll() is not None:
                with open(self._log.name, errors="replace") as log:
                    raise MarionetteError(f"{self._process.args[0]} ended with status "
                                          f"{self._process.returncode}: {log.read()}")
            try:
                sock = socket.create_connection(("127.0.0.1", self._port), timeout=ANSWER_LIMIT_S)
                return Connection(sock)
            except OSError:
                if time.monotonic() > limit:
                    raise MarionetteError(f"no Marionette on port {self._port} "
                                          f"after {START_LIMIT_S} s")
                time.sleep(0.05)

    def command(self, name, parameters=None):
        """Sends one command and returns its result; a browser's error is
        raised as MarionetteError with its error code and message."""
        self._next_id += 1
        sent = self._next_id
        self._connection.send([0, sent, name, parameters or {}])
        while True:
            kind, answered, error, result = self._connection.receive()
            if kind == 1 and answered == sent:
                break
        if error:
            raise MarionetteError(f"{name}: {error.get('error')}: {error.get('message')}")
        return result

    # The commands, as the tests use them.

    def navigate(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def set_script_timeout(self, ms):
        self.command("WebDriver:SetTimeouts", {"script": ms})

    def execute(self, script, args=()):
        """Runs `script` as a function body in the page; its return value."""
        return self.command("WebDriver:ExecuteScript",
                            {"script": script, "args": list(args)})["value"]

    def execute_async(self, script, args=()):
        """Runs `script` in the page; it ends by calling its last argument
        with the value to return."""
        return self.command("WebDriver:ExecuteAsyncScript",
                            {"script": script, "args": list(args)})["value"]

    def perform(self, *sources):
        """Performs W3C action sources (each a dict with type, id, actions)
        and releases what they left held."""
        self.command("WebDriver:PerformActions", {"actions": list(sources)})
        self.command("WebDriver:ReleaseActions")

    def press_keys(self, *keys):
        """Presses and releases each key in turn: a character, or a W3C key
        code such as "\\ue00c" (Escape)."""
        actions = []
        for key in keys:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def pointer(self, actions, pointer_type="mouse"):
        """Performs pointer actions (pointerMove with x, y in the viewport's
        CSS pixels, pointerDown, pointerUp, pause)."""
        self.perform({"type": "pointer", "id": pointer_type,
                      "parameters": {"pointerType": pointer_type}, "actions": actions})

    def click(self, x, y, count=1):
        """`count` clicks of the primary button at (x, y) in CSS pixels."""
        presses = [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.pointer([{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}] +
                     presses * count)

    def screenshot(self):
        """The viewport as PNG bytes."""
        return base64.b64decode(self.command("WebDriver:TakeScreenshot",
                                             {"full": False, "hash": False})["value"])

    def close(self):
        """Ends the session and the browser; removes the profile. Safe to
        call more than once."""
        if self._connection is not None:
            try:
                if self.session_id is not None:
                    # Quitting ends the session with the browser; it needs
                    # the session still open.
                    self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (OSError, MarionetteError):
                pass  # the browser is ended below in any case
            self._connection.close()
            self._connection = None
            self.session_id = None
        if self._process is not None:
            self._end_process()
            self._process = None
        if self._log is not None:
            self._log.close()
            self._log = None
        if self._profile is not None:
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def _end_process(self):
        """Waits for the browser to quit and every process it started to end;
        if they will not, ends them by their ids."""
        try:
            self._process.wait(timeout=QUIT_LIMIT_S)
        except subprocess.TimeoutExpired:
            pass
        if not wait_until_ended(self._process.pid, QUIT_LIMIT_S):
            for pid in session_members(self._process.pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            wait_until_ended(self._process.pid, QUIT_LIMIT_S)
        self._process.wait()


def session_members(session):
    """The processes of `session` still running (not ended and awaiting
    their parent's wait)."""
    members = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # ended while the list was read
        if fields[0] != "Z" and int(fields[3]) == session:
            members.append(int(name))
    return members


def wait_until_ended(session, limit_s):
    """True once no process of `session` runs, False after `limit_s`."""
    limit = time.monotonic() + limit_s
    while session_members(session):
        if time.monotonic() > limit:
            return False
        time.sleep(0.05)
    return True
