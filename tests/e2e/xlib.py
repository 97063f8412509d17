"""The few Xlib calls the tests make themselves, through ctypes: screen
pixels read fast enough to follow the animation, a probe window of their
own (to see when a window manager manages windows), and the DAMAGE
extension's reports of what was drawn on the screen, read with the server
grabbed so that nothing is drawn between a report and the read."""

import ctypes
import ctypes.util
import select
import time

from PIL import Image


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", _Rectangle), ("geometry", _Rectangle)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotify), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Xlib:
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

    def watch_drawing(self):
        """A DrawingWatch of everything drawn on the screen from now on."""
        return DrawingWatch(self._lib, self._display, self.root, self.grab)

    def close(self):
        if self._display:
            self._lib.XCloseDisplay(self._display)
            self._display = None


class DrawingWatch:
    """Every drawing on the screen from its creation on, as the DAMAGE
    extension reports it (one report per rectangle drawn, on the root window:
    a client's drawing into its own window shows there too), each screen
    area read with the server grabbed. A read under the grab shows what was
    drawn up to that moment and nothing later, and the reports already made
    by then tell whether anything was drawn after the report being answered:
    then the read may show a later picture than that report's. Each report
    carries the server's time of the drawing, which tells how soon after the
    answered one the later drawings came."""

    REPORT_RAW_RECTANGLES = 0

    def __init__(self, lib, display, root, grab):
        damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        for name in ("XGrabServer", "XUngrabServer", "XPending", "XConnectionNumber"):
            getattr(lib, name).argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self._notify = event_base.value  # DamageNotify is the extension's first event
        self._lib, self._damage_lib, self._display, self._grab = lib, damage, display, grab
        self._root = root
        self._damage = damage.XDamageCreate(display, root, self.REPORT_RAW_RECTANGLES)
        lib.XSync(display, 0)
        self._fd = lib.XConnectionNumber(display)
        self._reports()  # what was drawn before the watch began

    def _reports(self):
        """The drawings reported and already read by Xlib, as
        ((x, y, width, height) on the screen, the server's time in ms)."""
        event = _Event()
        reports = []
        while self._lib.XPending(self._display):
            self._lib.XNextEvent(self._display, ctypes.byref(event))
            if event.type == self._notify:
                area = event.damage.area
                reports.append(((area.x, area.y, area.width, area.height),
                                event.damage.timestamp))
        return reports

    def next_in(self, box, timeout):
        """Waits for a drawing within `box` (x, y, width, height) and reads
        the box under a server grab. (image, overtaken): overtaken is None
        when nothing more was drawn there before the read, else the
        milliseconds by the server's clock from the drawing waited for to
        the last one before the read, whose picture the image may show.
        None when nothing was drawn there within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            hits = [r for r in self._reports() if _meets(r[0], box)]
            if hits:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self._fd], [], [], remaining)
        self._lib.XGrabServer(self._display)
        try:
            # Every report the server made before the grab, now in hand.
            self._lib.XSync(self._display, 0)
            hits += [r for r in self._reports() if _meets(r[0], box)]
            image = self._grab(self._root, *box)
        finally:
            self._lib.XUngrabServer(self._display)
            self._lib.XSync(self._display, 0)
        if len(hits) == 1:
            return image, None
        # The server's clock is 32 bits of milliseconds and may wrap.
        return image, (hits[-1][1] - hits[0][1]) % (1 << 32)

    def close(self):
        self._damage_lib.XDamageDestroy(self._display, self._damage)
        self._lib.XSync(self._display, 0)
        self._reports()


def _meets(area, box):
    ax, ay, aw, ah = area
    bx, by, bw, bh = box
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah
