"""The viewer's page in headless Chromium, judged from what it drew on its
canvas against the test's own decode of the frames, and from the animation
frames it asked for."""

import base64
import functools
import http.server
import json
import os
import re
import tempfile
import threading
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import web_page
from web_page import CAPTION, ENDED_LINE, FACE, Page

LAYOUT = os.environ.get("VIEWER_WEB_LAYOUT", "")


class ChromiumPage(unittest.TestCase):
    scale = None

    @classmethod
    def setUpClass(cls):
        cls.driver, cls.profile = web_page.start_chromium(scale=cls.scale)
        cls.driver.get("about:blank")
        cls.references = web_page.reference_prints(cls.driver, LAYOUT)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open(self, url=None):
        return Page(self.driver, self.references, url)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def area(self):
        return self.driver.find_element(By.ID, "area")

    def hold(self, page):
        """Holds the animation where it stands; the frame held."""
        self.keys(".")
        return page.settle()[-1]


class StartAndRun(ChromiumPage):
    def test_frame_zero_is_the_first_picture_with_every_frame_decoded(self):
        page = self.open()
        shown = [(f, d, k) for f, d, k in page.pictures() if k is not None]
        frame, decoded, index = shown[0]
        self.assertEqual(index, 0)
        self.assertEqual(decoded, 36)
        # After frame 0 the frames are loaded without a refresh's wait each:
        # the next picture comes within a few animation frames, not 34.
        page.wait(lambda: page.shown_count() >= 2, "a second picture")
        second = [p for p in page.pictures() if p[2] is not None][1]
        self.assertLess(second[0] - frame, 10)

    def test_a_run_forward_shows_the_mode_0_frames_in_order_one_per_animation_frame(self):
        page = self.open()
        web_page.assert_runs_forward(self, page, lambda: self.keys("+"), 60, 30)


class KeyTable(ChromiumPage):
    """Every command of the caption's keys, main keys and keypad, with no
    click first: the keys reach the viewer as soon as the page has loaded."""

    def test_step_keys_move_one_frame_and_hold(self):
        cases = [(".", 1), ("*", 1), ("/", -1), (Keys.MULTIPLY, 1), (Keys.DIVIDE, -1),
                 (Keys.DECIMAL, 1)]
        page = self.open()
        held = self.hold(page)
        for key, step in cases:
            with self.subTest(key=repr(key)):
                self.keys(key)
                now = page.settle()[-1]
                self.assertEqual(now, (held + step) % 18)
                held = now

    def test_run_keys_run_and_space_switches_the_mode(self):
        cases = [("+", 1), (",", 1), (Keys.ADD, 1), ("-", -1), (Keys.SUBTRACT, -1)]
        page = self.open()
        for key, direction in cases:
            with self.subTest(key=repr(key)):
                self.hold(page)
                self.keys(key)
                run = page.run_of(8)[2:]
                for before, after in zip(run, run[1:]):
                    self.assertEqual(after, (before + direction) % 18, run)
        held = self.hold(page)
        self.keys(" ")
        self.assertEqual(page.settle()[-1], held + 18)
        self.keys(" ")
        self.assertEqual(page.settle()[-1], held)

    def test_other_characters_do_nothing(self):
        page = self.open()
        held = self.hold(page)
        self.keys("a", "1", Keys.NUMPAD5, Keys.ENTER, Keys.TAB)
        page.pass_frames(10)
        self.assertEqual(page.settle()[-1], held)


class Pointer(ChromiumPage):
    def test_pointer_stepping_steps_down_sideways_and_up_and_gives_the_run_back(self):
        page = self.open()
        self.hold(page)
        self.keys("+")
        page.run_of(4)
        area = self.area()
        # The click switches pointer stepping on; the run goes on until the
        # first move, which holds it where it stands.
        ActionChains(self.driver).move_to_element_with_offset(area, -200, -100).click().perform()
        run = page.run_of(6)
        for before, after in zip(run, run[1:]):
            self.assertEqual(after, (before + 1) % 18, run)
        ActionChains(self.driver).move_to_element_with_offset(area, -200, -86).perform()
        held = page.settle()[-1]
        steps = [("down", (-200, -72), 1), ("sideways", (-160, -72), 1), ("up", (-160, -100), -1),
                 ("down", (-160, -86), 1)]
        for name, (x, y), step in steps:
            with self.subTest(move=name):
                ActionChains(self.driver).move_to_element_with_offset(area, x, y).perform()
                now = page.settle()[-1]
                self.assertEqual(now, (held + step) % 18)
                held = now
        # Off again, where the pointer stands: the saved run goes on.
        ActionChains(self.driver).click().perform()
        run = page.run_of(8)[1:]
        for before, after in zip(run, run[1:]):
            self.assertEqual(after, (before + 1) % 18, run)


class Ending(ChromiumPage):
    def test_esc_and_a_double_click_end_the_page_for_good(self):
        for how in ("Esc", "double click"):
            with self.subTest(how=how):
                page = self.open()
                self.assertEqual(page.open_images(), 36, "the holders are the decoded images")
                if how == "Esc":
                    self.keys(Keys.ESCAPE)
                else:
                    ActionChains(self.driver).double_click(self.area()).perform()
                page.wait(lambda: page.ended() is not None, "the end")
                self.assertEqual(page.ended(), ENDED_LINE)
                counts = [page.record(n) for n in ("requested", "timers", "messages")]
                pictures = page.picture_count()
                page.own_frames(10)
                self.assertEqual([page.record(n) for n in ("requested", "timers", "messages")],
                                 counts, "the page went on after its end")
                self.assertEqual(page.picture_count(), pictures)
                self.assertEqual(page.open_images(), 0, "the pictures were not let go")
                pixels = page.canvas_pixels()
                self.assertEqual(set(zip(pixels[0::3], pixels[1::3], pixels[2::3])), {FACE})
                self.assertFalse(self.driver.find_element(By.ID, "key-row").is_displayed())


class FatalErrors(ChromiumPage):
    """Pages whose frames the program cannot take, each made from the
    viewer's own page: the page ends with the fatal line, in the console
    too, and runs nothing afterwards."""

    @staticmethod
    def damaged_frame(layout):
        # One record's JPEG data made unreadable past its start-of-image
        # marker; the layout itself stays sound.
        start = layout.index(b"\xff\xd8", 8)
        return layout[:start + 2] + bytes(64) + layout[start + 66:]

    def test_a_page_whose_frames_cannot_be_taken_ends_with_the_fatal_line(self):
        with open(web_page.PAGE) as f:
            text = f.read()
        element = re.compile(r'(<script type="application/octet-stream" id="layout">)([^<]*)(</script>)')
        found = element.search(text)
        self.assertIsNotNone(found, "the page carries its layout")
        layout = base64.b64decode(found.group(2))

        def carrying(data):
            # The page with its layout element holding `data` as base64.
            return element.sub(lambda m: m.group(1) + base64.b64encode(data).decode() + m.group(3),
                               text, count=1)

        no_layout = "the page carries no frame layout it can read"
        cases = [
            ("no layout", element.sub("", text, count=1), no_layout),
            ("an empty layout", element.sub(r"\1\3", text, count=1), no_layout),
            ("not base64", element.sub(r"\1 not base64! \3", text, count=1), no_layout),
            ("a layout the reader refuses", carrying(b"XLAY" + layout[4:]),
             'window layout: does not start with the layout magic "WLAY"'),
            ("a frame that does not decode", carrying(self.damaged_frame(layout)),
             "a frame does not decode: "),
        ]
        for name, damaged, what in cases:
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="viewer-fatal-") as scratch:
                path = os.path.join(scratch, "page.html")
                with open(path, "w") as f:
                    f.write(damaged)
                self.driver.get_log("browser")
                page = Page(self.driver, self.references, "file://" + path, shows_frames=False)
                page.wait(lambda: page.ended() is not None, "the end")
                line = "bimodulift-viewer: fatal: " + what
                self.assertTrue(page.ended().startswith(line), page.ended())
                # The line is what the user sees, in the area under the bar.
                self.assertTrue(self.driver.find_element(By.ID, "ended").is_displayed())
                self.assertFalse(self.driver.find_element(By.ID, "needs-script").is_displayed())
                logged = [e["message"] for e in self.driver.get_log("browser")]
                # The console shows the line as a quoted string.
                self.assertTrue(any(json.dumps(page.ended()) in m for m in logged), logged)
                requested = page.record("requested")
                page.own_frames(5)
                self.assertEqual(page.record("requested"), requested, "the page went on after its end")
                self.assertEqual(page.open_images(), 0)


class PageItself(ChromiumPage):
    def test_caption_bar_and_title_are_the_caption(self):
        self.open()
        bar = self.driver.execute_script(
            "return document.getElementById('caption-bar').innerText;")
        self.assertEqual(bar, CAPTION)
        self.assertEqual(self.driver.execute_script(
            "return document.querySelector('title').textContent;"), CAPTION)
        self.assertEqual(self.driver.title, " ".join(CAPTION.split()))
        self.assertEqual(self.driver.execute_script(
            "return document.querySelector('link[rel=icon]').getAttribute('href');"), "data:,")
        self.assertFalse(self.driver.find_element(By.ID, "key-row").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "needs-script").is_displayed())

    def test_from_file_and_over_http_no_request_after_the_page(self):
        directory = os.path.dirname(web_page.PAGE)
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *arguments):
                pass
        handler = functools.partial(Quiet, directory=directory)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            name = os.path.basename(web_page.PAGE)
            for url in ("file://" + web_page.PAGE,
                        "http://127.0.0.1:%d/%s" % (server.server_address[1], name)):
                with self.subTest(url=url):
                    self.driver.get_log("performance")
                    page = self.open(url)
                    self.keys("+")
                    page.run_of(10)
                    requested = []
                    for entry in self.driver.get_log("performance"):
                        message = json.loads(entry["message"])["message"]
                        if message["method"] == "Network.requestWillBeSent":
                            requested.append(message["params"]["request"]["url"])
                    self.assertEqual([u for u in requested if not u.startswith("data:")], [url])
        finally:
            server.shutdown()
            server.server_close()


class DensityTwo(ChromiumPage):
    scale = 2

    def test_ratio_2_draws_every_picture_pixel_as_a_crisp_2_by_2_block(self):
        page = self.open()
        self.hold(page)
        width = self.driver.execute_script("return document.getElementById('area').width;")
        self.assertEqual(width, 1286)
        box = self.driver.execute_script(web_page.AREA_BOX)
        self.assertEqual(web_page.uneven_blocks(self.driver.get_screenshot_as_png(), box), 0)


class BrowsersDoubleClick(ChromiumPage):
    def test_the_second_press_the_browser_counts_is_a_double_click_wherever_it_lands(self):
        # A browser whose own double-click reach is wider than the viewer's
        # (a touchpad's settings): its second press, far from the first, is
        # still the double click the user made.
        page = self.open()
        self.driver.execute_script("""
          const area = document.getElementById('area');
          const box = area.getBoundingClientRect();
          const at = (x, y, type, detail) => area.dispatchEvent(new MouseEvent(type,
              {bubbles: true, button: 0, buttons: type === 'mousedown' ? 1 : 0, detail: detail,
               clientX: box.left + x, clientY: box.top + y}));
          at(100, 100, 'mousedown', 1); at(100, 100, 'mouseup', 1);
          at(400, 300, 'mousedown', 2); at(400, 300, 'mouseup', 2);
        """)
        page.wait(lambda: page.ended() is not None, "the end")
        self.assertEqual(page.ended(), ENDED_LINE)


class Viewport(ChromiumPage):
    def test_the_scale_follows_a_change_of_ratio_and_a_narrow_viewport_shrinks_the_viewer(self):
        page = self.open()
        held = self.hold(page)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 900, "height": 800, "deviceScaleFactor": 2, "mobile": False})
        page.wait(lambda: self.driver.execute_script(
            "return document.getElementById('area').width;") == 1286, "the canvas at scale 2")
        # The held picture is drawn again at the new scale, whole.
        self.assertEqual(page.settle()[-1], held)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 400, "height": 800, "deviceScaleFactor": 1, "mobile": True})
        page.wait(lambda: self.driver.execute_script(
            "return document.getElementById('area').width;") == 643, "the canvas at scale 1")
        widths = self.driver.execute_script(
            "return ['caption-bar', 'area'].map((id) =>"
            " document.getElementById(id).getBoundingClientRect().width);")
        for width in widths:
            self.assertLessEqual(width, 400.5)
            self.assertAlmostEqual(width, widths[0], delta=0.5)
        # A double click on the shrunk area lands on the area's own pixels.
        ActionChains(self.driver).double_click(self.area()).perform()
        page.wait(lambda: page.ended() is not None, "the end")
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


class InsideAFrame(ChromiumPage):
    def test_in_another_pages_frame_the_caption_bar_says_keys_wait_for_a_click(self):
        directory = tempfile.mkdtemp(prefix="viewer-frame-")
        outer = os.path.join(directory, "outer.html")
        with open(outer, "w") as f:
            f.write('<!doctype html><title>platform</title><button id="elsewhere">x</button>'
                    '<iframe id="viewer" width="700" height="600" src="file://%s"></iframe>'
                    % web_page.PAGE)
        self.driver.get("file://" + outer)
        self.driver.find_element(By.ID, "elsewhere").click()
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "viewer"))
        page = Page.__new__(Page)
        page.driver, page.references = self.driver, self.references
        page.wait(lambda: page.shown_count() >= 1, "frame 0 drawn")
        note = self.driver.find_element(By.ID, "focus-note")
        page.wait(note.is_displayed, "the note")
        ActionChains(self.driver).click(self.area()).perform()
        page.wait(lambda: not note.is_displayed(), "the note gone with the focus")
        # The click gave the frame the focus: the keys reach the viewer now.
        self.keys("+")
        run = page.run_of(8)[2:]
        for before, after in zip(run, run[1:]):
            self.assertEqual(after, (before + 1) % 18, run)
        self.driver.switch_to.default_content()


class Touch(ChromiumPage):
    """A touch screen with no keyboard, emulated: a tap is a click, a drag
    moves, a double tap (by the viewer's own time and reach) ends it, and the
    key row types the caption's characters."""
    touch = True

    @classmethod
    def setUpClass(cls):
        cls.driver, cls.profile = web_page.start_chromium(touch=True)
        cls.driver.get("about:blank")
        cls.references = web_page.reference_prints(cls.driver, LAYOUT)

    def touch_at(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": points})

    def area_point(self, x, y):
        box = self.driver.execute_script(
            "const r = document.getElementById('area').getBoundingClientRect();"
            "return [r.left, r.top];")
        return box[0] + x, box[1] + y

    def tap(self, x, y):
        self.touch_at("touchStart", x, y)
        self.touch_at("touchEnd", x, y)

    def test_tap_drag_and_double_tap(self):
        page = self.open()
        held = self.hold(page)
        self.tap(*self.area_point(100, 100))  # pointer stepping on
        x, y = self.area_point(400, 100)
        self.touch_at("touchStart", x, y)  # the finger's place is a move: a step
        held = page.settle()[-1]
        for dy in (30, 60, 90):
            with self.subTest(drag_to=dy):
                self.touch_at("touchMove", x, y + dy)
                now = page.settle()[-1]
                self.assertEqual(now, (held + 1) % 18)
                held = now
        self.touch_at("touchEnd", x, y + 90)
        self.assertIsNone(page.ended())
        self.tap(*self.area_point(300, 300))
        self.tap(*self.area_point(305, 302))
        page.wait(lambda: page.ended() is not None, "the end")
        self.assertEqual(page.ended(), ENDED_LINE)

    def press_key_button(self, key):
        box = self.driver.execute_script(
            "const r = document.querySelector('#key-row button[data-key=\"' + arguments[0] + '\"]')"
            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];", key)
        self.tap(*box)

    def test_the_key_row_types_the_captions_characters_and_never_takes_the_focus(self):
        page = self.open()
        self.assertTrue(self.driver.find_element(By.ID, "key-row").is_displayed())
        held = self.hold(page)
        for key, step in ((".", 1), ("*", 1), ("/", -1)):
            with self.subTest(key=key):
                self.press_key_button(key)
                now = page.settle()[-1]
                self.assertEqual(now, (held + step) % 18)
                held = now
        self.press_key_button(" ")
        self.assertEqual(page.settle()[-1], held + 18)
        self.press_key_button(" ")
        self.assertEqual(page.settle()[-1], held)
        for key, direction in (("+", 1), (",", 1), ("-", -1)):
            with self.subTest(key=key):
                self.press_key_button(".")
                page.settle()
                self.press_key_button(key)
                run = page.run_of(8)[2:]
                for before, after in zip(run, run[1:]):
                    self.assertEqual(after, (before + direction) % 18, run)
        self.assertEqual(self.driver.execute_script(
            "return document.activeElement === document.body;"), True)
        self.press_key_button("Escape")
        page.wait(lambda: page.ended() is not None, "the end")
        self.assertEqual(page.ended(), ENDED_LINE)


if __name__ == "__main__":
    unittest.main()
