"""The viewer's page in a browser the test starts, with a recorder that the
test adds before the page's own script: it counts the animation frames the
page asks for and gets, the timers and messages it starts, the decoded
images it still holds, the pictures it
draws on the page's canvas (read back from it after each one, as a print
of sampled pixels) and how many JPEG decodes had finished by then.

The test judges by what the page did: counted animation frames and drawn
pictures, never by how long it was quiet. Every wait is for a count or a
state the page reaches; the only time limit is the test's own ceiling.
"""

import base64
import io
import os
import sys
import tempfile

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from stored_layout import frames_in_order, read_layout  # noqa: E402

PAGE = os.environ.get("VIEWER_WEB_PAGE", "")
CAPTION = "VELMORIX BimoduliftViewer     Use: SpaceBar . / , + - * mouse     ESC:Quit"
ENDED_LINE = "The viewer has ended. Reload the page to start it again."
FACE = (240, 240, 240)
CEILING = 60  # seconds: the most any one wait may take on a busy machine
STEP = 16     # picture pixels between two samples of a print

# Samples the picture at its place in the area (the inner corner of the
# 2 px edge), at the canvas's own scale.
PRINT_JS = """
function __viewerPrint(data, width, scale, step) {
  const out = [];
  for (let y = 0; y < 480; y += step) {
    for (let x = 0; x < 639; x += step) {
      const i = (Math.floor((2 + y) * scale) * width + Math.floor((2 + x) * scale)) * 4;
      out.push(data[i], data[i + 1], data[i + 2]);
    }
  }
  return out;
}
"""

RECORDER = PRINT_JS + """
(() => {
  const rec = {requested: 0, frames: 0, timers: 0, messages: 0, decoded: 0, pictures: []};
  window.__recorder = rec;
  const raf = window.requestAnimationFrame.bind(window);
  rec.ownFrame = () => new Promise((resolve) => raf(resolve));
  window.requestAnimationFrame = function (callback) {
    rec.requested++;
    return raf((t) => { rec.frames++; callback(t); });
  };
  const timeout = window.setTimeout.bind(window);
  const interval = window.setInterval.bind(window);
  window.setTimeout = function (...a) { rec.timers++; return timeout(...a); };
  window.setInterval = function (...a) { rec.timers++; return interval(...a); };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (...a) { rec.messages++; return post.apply(this, a); };
  // Every decoded image, to tell how many the page still holds: a closed
  // one has no size.
  const bitmaps = [];
  rec.openImages = () => bitmaps.filter((b) => b.width > 0).length;
  const decode = window.createImageBitmap;
  window.createImageBitmap = function (...a) {
    return decode.apply(this, a).then((bitmap) => {
      rec.decoded++;
      bitmaps.push(bitmap);
      return bitmap;
    });
  };
  // Every draw onto the page's own canvas, of the program's pixels or of a
  // decoded image, is a picture, read back from the canvas.
  const note = (context) => {
    const c = context.canvas;
    const data = context.getImageData(0, 0, c.width, c.height).data;
    rec.pictures.push({frame: rec.frames, decoded: rec.decoded,
                       print: __viewerPrint(data, c.width, c.width / 643, %d)});
  };
  const prototype = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'drawImage']) {
    const draw = prototype[name];
    prototype[name] = function (...a) {
      draw.apply(this, a);
      if (this.canvas.isConnected) note(this);
    };
  }
})();
""" % STEP


def layout_records(path):
    """The JPEG files of holders Image1..Image36, by name, from a stored
    layout (frames/layout_format.h)."""
    with open(path, "rb") as f:
        return frames_in_order(read_layout(f.read()))


def reference_prints(driver, layout):
    """The test's own decode of each record, by the browser's decoder, as
    the prints the recorder takes."""
    files = [base64.b64encode(r).decode("ascii") for r in layout_records(layout)]
    return driver.execute_async_script(PRINT_JS + """
      const done = arguments[arguments.length - 1];
      const files = arguments[0];
      (async () => {
        const prints = [];
        const canvas = new OffscreenCanvas(640, 480);
        const context = canvas.getContext('2d', {willReadFrequently: true});
        for (const text of files) {
          const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
          const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/jpeg'}));
          context.drawImage(bitmap, 0, 0);
          const data = context.getImageData(0, 0, 640, 480).data;
          // The picture's own pixels: its place in the area is (2, 2).
          const shifted = new Uint8ClampedArray(643 * 484 * 4);
          for (let y = 0; y < 480; ++y) {
            shifted.set(data.subarray(y * 640 * 4, (y * 640 + 639) * 4), ((y + 2) * 643 + 2) * 4);
          }
          prints.push(__viewerPrint(shifted, 643, 1, %d));
        }
        done(prints);
      })();
    """ % STEP, files)


def identify(print_, references):
    """The frame index a print shows, or None where it is no frame (the
    surface drawn before any picture)."""
    best, index = None, None
    for k, ref in enumerate(references):
        distance = sum(abs(a - b) for a, b in zip(print_, ref)) / len(ref)
        if best is None or distance < best:
            best, index = distance, k
    return index if best <= 1.0 else None


def start_chromium(scale=None, touch=False, extra=()):
    profile = tempfile.mkdtemp(prefix="viewer-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    arguments = ["--headless=new", "--no-sandbox", "--user-data-dir=" + profile,
                 "--window-size=900,800", "--no-first-run", "--disable-gpu-vsync-throttling"]
    if scale is not None:
        arguments.append("--force-device-scale-factor=%s" % scale)
    for a in list(arguments) + list(extra):
        options.add_argument(a)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(CEILING)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
    if touch:
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                               {"enabled": True, "maxTouchPoints": 1})
    return driver, profile


class Page:
    """The viewer's page loaded in `driver`, and what its recorder saw."""

    def __init__(self, driver, references, url=None, shows_frames=True):
        self.driver = driver
        self.references = references
        driver.get(url or "file://" + PAGE)
        if shows_frames:
            self.wait(lambda: self.shown_count() >= 1, "frame 0 drawn")

    def wait(self, condition, what):
        WebDriverWait(self.driver, CEILING, poll_frequency=0.02).until(
            lambda _: condition(), message="the page never reached: " + what)

    def record(self, name):
        return self.driver.execute_script("return window.__recorder.%s;" % name)

    def pictures(self, start=0):
        """[(animation frame, decodes done, frame index or None)] from the
        `start`-th picture drawn on."""
        raw = self.driver.execute_script(
            "return window.__recorder.pictures.slice(arguments[0])"
            ".map((p) => [p.frame, p.decoded, p.print]);", start)
        return [(f, d, identify(p, self.references)) for f, d, p in raw]

    def picture_count(self):
        return self.driver.execute_script("return window.__recorder.pictures.length;")

    def open_images(self):
        """How many of the images the page decoded it has not closed."""
        return self.driver.execute_script("return window.__recorder.openImages();")

    def shown_count(self):
        return sum(1 for _, _, k in self.pictures() if k is not None)

    def frames(self):
        return self.record("frames")

    def pass_frames(self, n):
        """Waits until the page has had `n` more animation frames."""
        target = self.frames() + n
        self.wait(lambda: self.frames() >= target, "%d more animation frames" % n)

    def own_frames(self, n):
        """Waits for `n` animation frames of the test's own (the page may
        ask for none)."""
        self.driver.execute_async_script("""
          const done = arguments[arguments.length - 1];
          (async () => { for (let i = 0; i < arguments[0]; ++i) await window.__recorder.ownFrame(); done(); })();
        """, n)

    def settle(self, pictures=6):
        """The frame indices drawn from now on, once the last `pictures`
        of them are one frame (a hold)."""
        start = self.picture_count()

        def held():
            shown = [k for _, _, k in self.pictures(start)]
            return len(shown) >= pictures and len(set(shown[-pictures:])) == 1
        self.wait(held, "a hold")
        return [k for _, _, k in self.pictures(start)]

    def run_of(self, count):
        """The next `count` frame indices drawn from now on."""
        start = self.picture_count()
        self.wait(lambda: self.picture_count() >= start + count, "%d pictures" % count)
        return [k for _, _, k in self.pictures(start)][:count]

    def ended(self):
        return self.driver.execute_script(
            "const e = document.getElementById('ended');"
            "return e.hidden ? null : e.innerText;")

    def canvas_pixels(self):
        return self.driver.execute_script(
            "const c = document.getElementById('area');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "const out = []; for (let i = 0; i < d.length; i += 4 * 97) out.push(d[i], d[i+1], d[i+2]);"
            "return out;")


def assert_runs_forward(test, page, press, pictures, at_least):
    """Presses the run key with `press()` and judges the run: among
    everything shown since the page opened, exactly one tick moves two
    frames (the start's, wherever the key lands on a busy machine), every
    later picture one frame on, at least `at_least` of them, and never two
    pictures in one animation frame."""
    start = page.picture_count()
    press()
    page.wait(lambda: page.picture_count() >= start + pictures, "%d pictures" % pictures)
    run = page.pictures(start)
    indices = [k for _, _, k in page.pictures() if k is not None]
    starts = [i + 1 for i, (before, after) in enumerate(zip(indices, indices[1:]))
              if after == (before + 2) % 18]
    test.assertEqual(len(starts), 1, indices)
    moving = indices[starts[0]:]
    test.assertGreater(len(moving), at_least)
    for before, after in zip(moving, moving[1:]):
        test.assertEqual(after, (before + 1) % 18, indices)
    frames = [f for f, _, _ in run]
    for before, after in zip(frames, frames[1:]):
        test.assertGreater(after, before, "two pictures in one animation frame")


def uneven_blocks(screenshot, box):
    """How many of the picture's 2 x 2 device-pixel blocks in `screenshot`
    (PNG bytes at device pixel ratio 2) are not of one colour, with the
    area's canvas at CSS `box` (left, top): 0 where every picture pixel is
    a crisp block."""
    shot = Image.open(io.BytesIO(screenshot)).convert("RGB")
    left, top = int(box[0] * 2), int(box[1] * 2)
    # The picture starts inside the area's 2-pixel edge: 4 device pixels.
    pixels = shot.crop((left + 4, top + 4, left + 4 + 1278, top + 4 + 960)).load()
    uneven = 0
    for y in range(0, 960, 2):
        for x in range(0, 1278, 2):
            block = {pixels[x, y], pixels[x + 1, y], pixels[x, y + 1], pixels[x + 1, y + 1]}
            uneven += len(block) > 1
    return uneven


AREA_BOX = """const r = document.getElementById('area').getBoundingClientRect();
return [r.left, r.top];"""
