"""The Marionette client against a real Firefox ESR: a page of the test's own
from file:// takes keys and a click, its record is read back by script, a
screenshot shows its colours, and closing leaves no process behind."""

import io
import os
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from marionette import Firefox, MarionetteError, encode, session_members, user_js  # noqa: E402

ESCAPE = "\ue00c"
# A page that records every keydown (its key, whether it was a repeat) and
# every mousedown (where, which press of a series) in `seen`, and calls
# `notify` when it has recorded something; its key handler cancels the
# default action so that "/" types into the record, not into quick find.
PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>record</title>
<style>html, body { margin: 0; background: rgb(255, 255, 255); }
#box { position: absolute; left: 40px; top: 30px; width: 200px; height: 100px;
       background: rgb(200, 40, 20); }</style></head>
<body><div id="box"></div>
<script>
window.seen = [];
window.notify = null;
function record(entry) {
  seen.push(entry);
  if (notify) notify();
}
addEventListener("keydown", e => { e.preventDefault(); record("key " + e.key); });
addEventListener("mousedown", e => record(`press ${e.clientX},${e.clientY} ${e.detail}`));
</script></body></html>
"""
# Returns the record once it holds `count` entries: at once if it does,
# else when the page's handler has recorded the last of them.
WAIT_FOR_RECORD = """
const [count, done] = arguments;
const check = () => { if (seen.length >= count) { notify = null; done(seen.slice()); } };
notify = check;
check();
"""


class WireFormat(unittest.TestCase):
    def test_length_counts_bytes_not_characters(self):
        # "é" is two bytes in UTF-8: a count of characters would cut the
        # message short in the browser.
        self.assertEqual(encode([0, 1, "x", {"v": "\u00e9"}]),
                         b'20:[0,1,"x",{"v":"\xc3\xa9"}]')

    def test_user_js_writes_typed_values(self):
        self.assertEqual(user_js({"b": False, "a": 3, "c": "x"}),
                         'user_pref("a", 3);\nuser_pref("b", false);\nuser_pref("c", "x");\n')


class RealFirefox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        path = os.path.join(cls.scratch.name, "record.html")
        with open(path, "w") as out:
            out.write(PAGE)
        cls.url = "file://" + path

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_keys_click_screenshot_and_a_clean_end(self):
        browser = Firefox(width=640, height=480)
        pid, profile = browser.pid, browser.profile
        try:
            browser.navigate(self.url)
            self.assertEqual(browser.execute("return document.title;"), "record")
            browser.set_script_timeout(60000)

            browser.press_keys("a", "/", ESCAPE)
            seen = browser.execute_async(WAIT_FOR_RECORD, [3])
            self.assertEqual(seen, ["key a", "key /", "key Escape"])

            browser.click(100, 60, count=2)
            seen = browser.execute_async(WAIT_FOR_RECORD, [5])
            self.assertEqual(seen[3:], ["press 100,60 1", "press 100,60 2"])

            shot = Image.open(io.BytesIO(browser.screenshot())).convert("RGB")
            self.assertEqual(shot.getpixel((100, 60)), (200, 40, 20))
            self.assertEqual(shot.getpixel((20, 10)), (255, 255, 255))

            with self.assertRaisesRegex(MarionetteError, "javascript error"):
                browser.execute("throw new Error('planted');")
        finally:
            browser.close()
        self.assertEqual(session_members(pid), [], "browser processes outlived close()")
        self.assertFalse(os.path.exists(profile))


if __name__ == "__main__":
    unittest.main()
