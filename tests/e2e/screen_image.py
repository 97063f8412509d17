"""The viewer read out of screen grabs: its client area found by the sunken
edge, and device pixels at a scale taken back to client pixels and checked
for crisp blocks."""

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
