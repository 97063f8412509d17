"""The stored layout (frames/layout_format.h) as the tests and benchmarks
read it: each holder's JPEG record, byte for byte, found by the holder's
name, and the layout's form checked on the way."""

import struct

FRAME_COUNT = 36
MAGIC = b"WLAY"
RECORD_TAG = b"lt\0\0"


class LayoutError(ValueError):
    """The stored layout is not well formed."""


def read_layout(data):
    """The JPEG record of each holder, by name ("Image1" .. "Image36"), from
    the bytes of a stored layout; raises LayoutError where the layout breaks
    its format."""
    if data[:4] != MAGIC:
        raise LayoutError("no layout magic")
    (count,) = struct.unpack_from("<I", data, 4)
    at = 8
    records = {}
    for _ in range(count):
        size = data[at]
        name = data[at + 1:at + 1 + size].decode("ascii")
        at += 1 + size + 4 * 4 + 1  # left, top, width, height, hidden
        outer, tag, inner = struct.unpack_from("<I4sI", data, at)
        if tag != RECORD_TAG or outer != inner + 8:
            raise LayoutError(f"{name}: malformed record header")
        jpeg = data[at + 12:at + 12 + inner]
        if len(jpeg) != inner or jpeg[:2] != b"\xff\xd8" or jpeg[-2:] != b"\xff\xd9":
            raise LayoutError(f"{name}: record is not one whole JPEG file")
        if name in records:
            raise LayoutError(f"{name}: two entries")
        records[name] = jpeg
        at += 12 + inner
    if at != len(data):
        raise LayoutError("bytes after the last entry")
    wanted = {f"Image{k}" for k in range(1, FRAME_COUNT + 1)}
    if set(records) != wanted:
        raise LayoutError(f"holders {sorted(set(records) ^ wanted)} missing or unknown")
    return records


def frames_in_order(records):
    """The JPEG files by frame index: holder Image`k` keeps frame k - 1."""
    return [records[f"Image{k}"] for k in range(1, FRAME_COUNT + 1)]
