"""The running viewer ended from outside, not by its user's Esc or double
click: a close request from the window manager, the window destroyed under
it, its X connection killed, SIGTERM and SIGINT. Each time the process ends
promptly by itself (status 0, or status 1 with one line of its own saying
that the display was lost) or by the signal sent, and nothing of it goes on
running. The status and the seconds to the end are printed for the record."""

import ctypes
import ctypes.util
import signal
import sys
import unittest

from user_view import PROMPTLY, ViewerTestCase

CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(display_name, window):
    """Asks the window to close as a window manager does when the user closes
    it: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW."""
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = lib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open X display {display_name}")
    try:
        event = _Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        if not lib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("cannot send the close request")
        lib.XFlush(display)
    finally:
        lib.XCloseDisplay(display)


LOST = r"^bimodulift-viewer: lost the display: the "

# (name, how, expected status, pattern of stderr or None for empty)
CASES = [
    ("close request", lambda user: request_close(user.viewer.server.display, user.viewer.window),
     0, None),
    ("window destroyed", lambda user: user.viewer.xdotool("windowclose", str(user.viewer.window)),
     1, LOST + r"window was destroyed\n$"),
    ("X connection killed",
     lambda user: user.viewer.xdotool("windowkill", str(user.viewer.window)), 1,
     LOST + r"connection to X server :\d+ was closed\n$"),
    ("SIGTERM", lambda user: user.viewer.process.send_signal(signal.SIGTERM), -signal.SIGTERM,
     None),
    ("SIGINT", lambda user: user.viewer.process.send_signal(signal.SIGINT), -signal.SIGINT, None),
]


class EndedFromOutside(ViewerTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # As from a terminal where Ctrl-C reaches the viewer: SIGINT at its
        # default action in the viewer, even if whatever started the tests
        # ignores it (children inherit an ignored signal, not a handler).
        cls.sigint = signal.signal(signal.SIGINT, signal.default_int_handler)

    @classmethod
    def tearDownClass(cls):
        signal.signal(signal.SIGINT, cls.sigint)
        super().tearDownClass()

    def test_ends_promptly_with_a_clear_status(self):
        for name, how, expected, said in CASES:
            with self.subTest(name):
                user = self.started()
                user.animating()
                ended = user.ended(lambda: how(user), timeout=PROMPTLY)
                stderr = user.viewer.process.stderr.read() if ended.status is not None else ""
                print(f"{name}: status {ended.status} after {ended.seconds:.3f} s; "
                      f"stderr: {stderr.strip()[:200]!r}", file=sys.stderr)
                self.assertIsNotNone(ended.status, f"ended within {PROMPTLY} s")
                self.assertEqual(ended.status, expected)
                if said is None:
                    self.assertEqual(stderr, "")
                else:
                    self.assertRegex(stderr, said)


if __name__ == "__main__":
    unittest.main()
