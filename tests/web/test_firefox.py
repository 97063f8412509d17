"""The viewer's page in headless Firefox ESR, driven over Marionette (Debian
has no geckodriver): frame 0 first, a run forward, one key of each kind,
Esc ending it, and crisp 2 x 2 blocks at device pixel ratio 2. Firefox has
no way to add a script to every new document from outside, so the test
loads its own copy of the page with the recorder as the first script of its
head, before the page's own."""

import os
import shutil
import tempfile
import unittest

import web_page
from marionette import Firefox
from web_page import ENDED_LINE, FACE, Page

LAYOUT = os.environ.get("VIEWER_WEB_LAYOUT", "")
ESCAPE = "\ue00c"
KEYPAD_MULTIPLY = "\ue024"


class Driver:
    """The few calls of a WebDriver that Page makes, over Marionette."""

    def __init__(self, browser):
        self.browser = browser

    def get(self, url):
        self.browser.navigate(url)

    def execute_script(self, script, *arguments):
        return self.browser.execute(script, arguments)

    def execute_async_script(self, script, *arguments):
        return self.browser.execute_async(script, arguments)


class FirefoxBrowser(unittest.TestCase):
    """A Firefox of the class's own, with `prefs`, on the test's copy of
    the page."""
    prefs = None

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.mkdtemp(prefix="viewer-firefox-page-")
        with open(web_page.PAGE, encoding="utf-8") as f:
            text = f.read()
        head = text.index("<head>") + len("<head>")
        cls.url = "file://" + os.path.join(cls.directory, "viewer.html")
        with open(os.path.join(cls.directory, "viewer.html"), "w", encoding="utf-8") as f:
            f.write(text[:head] + "<script>" + web_page.RECORDER + "</script>" + text[head:])
        cls.browser = Firefox(prefs=cls.prefs)
        cls.browser.set_script_timeout(web_page.CEILING * 1000)
        cls.driver = Driver(cls.browser)
        cls.driver.get("about:blank")
        cls.references = web_page.reference_prints(cls.driver, LAYOUT)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.directory, ignore_errors=True)

    def open(self):
        return Page(self.driver, self.references, self.url)


class FirefoxPage(FirefoxBrowser):
    def test_frame_zero_first_then_a_run_forward_in_order(self):
        page = self.open()
        frame, decoded, index = [p for p in page.pictures() if p[2] is not None][0]
        self.assertEqual((index, decoded), (0, 36))
        web_page.assert_runs_forward(self, page, lambda: self.browser.press_keys("+"), 40, 20)

    def test_one_key_of_each_kind_and_esc_ends_it(self):
        page = self.open()
        self.browser.press_keys(".")
        held = page.settle()[-1]
        for key, step in ((".", 1), (KEYPAD_MULTIPLY, 1), ("/", -1), (" ", 18), (" ", -18)):
            with self.subTest(key=repr(key)):
                self.browser.press_keys(key)
                now = page.settle()[-1]
                self.assertEqual(now, held + step if step in (18, -18) else (held + step) % 18)
                held = now
        self.browser.press_keys("-")
        run = page.run_of(8)[2:]
        for before, after in zip(run, run[1:]):
            self.assertEqual(after, (before - 1) % 18, run)
        self.browser.press_keys(ESCAPE)
        page.wait(lambda: page.ended() is not None, "the end")
        self.assertEqual(page.ended(), ENDED_LINE)
        requested = page.record("requested")
        page.own_frames(10)
        self.assertEqual(page.record("requested"), requested, "the page went on after its end")
        pixels = page.canvas_pixels()
        self.assertEqual(set(zip(pixels[0::3], pixels[1::3], pixels[2::3])), {FACE})


class FirefoxDensityTwo(FirefoxBrowser):
    # Firefox's own device pixel ratio, as a screen of twice the density
    # or a zoom of 200 % gives it.
    prefs = {"layout.css.devPixelsPerPx": "2"}

    def test_ratio_2_draws_every_picture_pixel_as_a_crisp_2_by_2_block(self):
        page = self.open()
        self.browser.press_keys(".")
        page.settle()
        self.assertEqual(self.driver.execute_script(
            "return [window.devicePixelRatio, document.getElementById('area').width];"), [2, 1286])
        box = self.driver.execute_script(web_page.AREA_BOX)
        self.assertEqual(web_page.uneven_blocks(self.browser.screenshot(), box), 0)


if __name__ == "__main__":
    unittest.main()
