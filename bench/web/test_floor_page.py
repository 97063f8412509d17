"""The floor page: its records are the layout's, found by holder name, and in
headless Chromium it decodes all 36 before it draws, then draws frame 0 first
and the first mode's frames forward, one per animation frame.

usage: /usr/bin/python3 -m unittest bench/web/test_floor_page.py
"""

import io
import os
import shutil
import struct
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from floor_page import LayoutError, floor_page, frames_in_order, read_layout  # noqa: E402

# The order in which a built layout stores its holders (by k of Image`k`).
STORAGE_ORDER = [36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                 18, 17, 16, 15, 14, 12, 11, 13, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1]


def tiny_jpeg(k):
    """A small JPEG file of one colour that names holder k: frame k - 1 is
    grey level 7 * (k - 1), far enough from its neighbours to survive JPEG."""
    out = io.BytesIO()
    Image.new("RGB", (640, 480), (7 * (k - 1),) * 3).save(out, "JPEG", quality=95)
    return out.getvalue()


def entry(name, jpeg, outer_extra=0, tag=b"lt\0\0"):
    head = bytes([len(name)]) + name.encode() + struct.pack("<iiIIB", 0, 0, 640, 480, 1)
    return head + struct.pack("<I4sI", len(jpeg) + 8 + outer_extra, tag, len(jpeg)) + jpeg


def layout(entries, magic=b"WLAY"):
    return magic + struct.pack("<I", len(entries)) + b"".join(entries)


JPEGS = {k: tiny_jpeg(k) for k in range(1, 37)}
GOOD = [entry(f"Image{k}", JPEGS[k]) for k in STORAGE_ORDER]


class ReadLayout(unittest.TestCase):
    def test_frames_by_holder_name_not_by_place(self):
        frames = frames_in_order(read_layout(layout(GOOD)))
        self.assertEqual(frames, [JPEGS[k] for k in range(1, 37)])

    def test_malformed_layouts_are_refused(self):
        no_eoi = JPEGS[5][:-2] + b"\0\0"
        cases = [
            ("magic", layout(GOOD, magic=b"WLAX")),
            ("record tag", layout(GOOD[:3] + [entry("Image33", JPEGS[33], tag=b"lt\0\1")] +
                                  GOOD[4:])),
            ("outer size", layout(GOOD[:1] + [entry("Image35", JPEGS[35], outer_extra=1)] +
                                  GOOD[2:])),
            ("not a whole JPEG", layout(GOOD[:-5] + [entry("Image5", no_eoi)] + GOOD[-4:])),
            ("holder missing", layout(GOOD[:-1])),
            ("holder twice", layout(GOOD[:-1] + [GOOD[-2]])),
            ("unknown holder", layout(GOOD[:-1] + [entry("Image37", JPEGS[1])])),
            ("bytes after the last entry", layout(GOOD) + b"\0"),
        ]
        for name, data in cases:
            with self.subTest(name), self.assertRaises(LayoutError):
                read_layout(data)


# Records, before the page's own scripts, the index in its call of each
# bitmap createImageBitmap made, how many were ready at the first draw, and
# for each drawImage the bitmap it drew, the animation frame it was drawn in
# and the grey level the canvas then shows at its centre.
RECORDER = """
(() => {
  const seen = { ready: 0, readyAtFirstDraw: null, draws: [], frame: 0, notify: null };
  window.__seen = seen;
  const index = new Map();
  let made = 0;
  const create = window.createImageBitmap;
  window.createImageBitmap = function (...args) {
    const k = made++;
    return create.apply(window, args).then((bitmap) => {
      index.set(bitmap, k);
      seen.ready += 1;
      return bitmap;
    });
  };
  const request = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) =>
    request.call(window, (t) => { seen.frame += 1; callback(t); });
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (image, ...rest) {
    if (seen.readyAtFirstDraw === null) seen.readyAtFirstDraw = seen.ready;
    const result = draw.call(this, image, ...rest);
    seen.draws.push([index.get(image), seen.frame, this.getImageData(320, 240, 1, 1).data[0]]);
    if (seen.notify) seen.notify();
    return result;
  };
})();
"""
# Resolves once the page has drawn `count` pictures.
WAIT_FOR_DRAWS = """
const [count, done] = arguments;
const seen = window.__seen;
const check = () => {
  if (seen.draws.length >= count) { seen.notify = null; done(seen); }
};
seen.notify = check;
check();
"""


class InChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        cls.scratch = tempfile.mkdtemp(prefix="floor-page-test-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        options.add_argument("--headless=new")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_argument(f"--user-data-dir={os.path.join(cls.scratch, 'profile')}")
        options.add_argument("--disable-background-networking")
        options.add_argument("--no-first-run")
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        cls.driver.set_script_timeout(120)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_decodes_all_then_draws_frame_0_and_on_one_per_animation_frame(self):
        page = os.path.join(self.scratch, "floor.html")
        with open(page, "w") as out:
            out.write(floor_page(read_layout(layout(GOOD))))
        self.driver.get("file://" + page)
        seen = self.driver.execute_async_script(WAIT_FOR_DRAWS, 40)
        self.assertEqual(seen["readyAtFirstDraw"], 36)
        draws = seen["draws"][:40]
        self.assertEqual([k for k, _, _ in draws], [i % 18 for i in range(40)])
        self.assertEqual([f for _, f, _ in draws], list(range(draws[0][1], draws[0][1] + 40)))
        # Bitmap k shows frame k: grey level 7 k.
        for k, _, grey in draws:
            self.assertLessEqual(abs(grey - 7 * k), 2)


if __name__ == "__main__":
    unittest.main()
