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
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from stored_layout import LayoutError, frames_in_order, read_layout  # noqa: E402,F401

FRAME_COUNT = 36
FRAMES_PER_CYCLE = 18
PICTURE = (640, 480)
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
