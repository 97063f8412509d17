#!/usr/bin/python3
"""The browser's floor: the least a page can do to show the animation.

usage: bench/web/floor_page.py LAYOUT OUT.html
  e.g. bench/web/floor_page.py build-webbench/frames/built_in_layout.bin /tmp/floor.html

Reads a build's stored layout (frames/layout_format.h), takes the 36 JPEG
records byte for byte by their holders' names (Image1 keeps frame 0) and
writes one self-contained page that carries them as base64, hands all 36 to
createImageBitmap at once, and once every one is decoded draws one picture per
animation frame with drawImage, in the order the viewer shows them at start:
the first mode's frames forward from frame 0 (0, 1, ..., 17, 0, ...). No
edge, no face, no caption, no input: what is left is the browser's own cost of
decoding and showing the same pictures, the floor the viewer's page is
measured against.
"""

import base64
import struct
import sys

FRAME_COUNT = 36
FRAMES_PER_CYCLE = 18
PICTURE = (640, 480)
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


PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title>
<link rel="icon" href="data:,">
<style>html, body {{ margin: 0; background: #c0c0c0; }}
canvas {{ display: block; }}</style></head>
<body><canvas id="area" width="{width}" height="{height}"></canvas>
<script>
"use strict";
const jpegs = [{jpegs}];
const context = document.getElementById("area").getContext("2d");
function bytes(text) {{
  const raw = atob(text);
  const out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) out[i] = raw.charCodeAt(i);
  return out;
}}
Promise.all(jpegs.map(text => createImageBitmap(new Blob([bytes(text)], {{type: "image/jpeg"}}))))
  .then(pictures => {{
    let position = 0;
    const show = () => {{
      context.drawImage(pictures[position], 0, 0);
      position = (position + 1) % {cycle};
      requestAnimationFrame(show);
    }};
    requestAnimationFrame(show);
  }});
</script></body></html>
"""


def floor_page(records):
    """The floor page's text for the holders' records."""
    jpegs = ",".join(f'"{base64.b64encode(jpeg).decode()}"' for jpeg in frames_in_order(records))
    return PAGE.format(width=PICTURE[0], height=PICTURE[1], jpegs=jpegs, cycle=FRAMES_PER_CYCLE)


def write_floor_page(layout_path, out_path):
    with open(layout_path, "rb") as layout:
        records = read_layout(layout.read())
    with open(out_path, "w") as out:
        out.write(floor_page(records))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    write_floor_page(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    main()
