"""The viewer read out of screen grabs: its client area found by the sunken
edge, device pixels at a scale taken back to client pixels and checked for
crisp blocks, and a screen area watched for the pictures it shows over time."""

import time

from PIL import Image, ImageChops

from window_look import DARK, SHADOW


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
