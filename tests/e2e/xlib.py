"""The few Xlib calls the tests make themselves, through ctypes: screen
pixels read fast enough to follow the animation, and a probe window of their
own (to see when a window manager manages windows)."""

import ctypes
import ctypes.util

from PIL import Image


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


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

    def close(self):
        if self._display:
            self._lib.XCloseDisplay(self._display)
            self._display = None
