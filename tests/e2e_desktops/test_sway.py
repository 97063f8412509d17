"""The viewer on sway, headless, with no X server: sway floats its window of
fixed size, titled with the caption and named by the app id; grim's
screenshots show the client area with a whole frame and none of the viewer's
face colour around it; Esc typed and sway's own kill each end it with status
0.

Run as root, sway and its clients, the viewer among them, run as 'nobody'
(see Sway in tests/e2e/sway.py)."""

import os
import re
import unittest

from screen_image import edge_corner_at
from sway import Sway
from user_view import PROMPTLY, ReferenceFrames
from viewer import SwayViewer
from window_look import CAPTION, CLIENT_SIZE, FACE, WHITE

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Output pixels around the client area that the screenshots take in.
MARGIN = 6


def app_id():
    """The app id as the top-level CMakeLists.txt keeps it."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as cmake:
        return re.search(r"^set\(VIEWER_APP_ID (\S+)\)", cmake.read(), re.M).group(1)


def colours(image):
    return {colour for _, colour in image.getcolors(image.width * image.height)}


class WindowOnSway(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = ReferenceFrames()
        cls.sway = Sway().__enter__()
        cls.addClassCleanup(cls.sway.__exit__, None, None, None)
        cls.viewer = SwayViewer(cls.sway).__enter__()
        cls.addClassCleanup(cls.viewer.__exit__, None, None, None)
        cls.viewer.find_window()
        cls.first = cls.viewer.wait_for_frame(cls.frames)

    def test_floats_titled_with_the_caption_and_named_by_the_app_id(self):
        view = self.viewer.find_window()
        self.assertEqual((view["type"], view["app_id"], view["name"]),
                         ("floating_con", app_id(), CAPTION))

    def test_content_is_the_client_size(self):
        view = self.viewer.find_window()
        for key in ("window_rect", "geometry"):
            self.assertEqual((view[key]["width"], view[key]["height"]), CLIENT_SIZE, key)

    def test_output_shows_the_client_area_with_a_frame_and_no_face_around_it(self):
        self.assertTrue(self.first.clear(), f"a whole frame appeared: {self.first}")
        shot = self.viewer.device_screenshot(margin=MARGIN)
        box = (MARGIN, MARGIN, MARGIN + CLIENT_SIZE[0], MARGIN + CLIENT_SIZE[1])
        client = shot.crop(box)
        self.assertTrue(edge_corner_at(client, 0, 0, 1),
                        "the sunken edge begins at the content area's corner")
        self.assertEqual(client.getpixel((CLIENT_SIZE[0] - 1, CLIENT_SIZE[1] - 1)), WHITE,
                         "and ends at its opposite corner")
        found = self.frames.identify(client)
        self.assertTrue(found.clear(), f"the client area shows a whole frame: {found}")
        around = shot.copy()
        around.paste((0, 0, 0), box)
        self.assertNotIn(FACE, colours(around), "the window is the client area alone")


class EndingOnSway(unittest.TestCase):
    # How the user ends the viewer: a key, or sway's kill (what a
    # window-manager binding or `swaymsg kill` asks: the toplevel's close).
    ENDINGS = [
        ("Esc typed", lambda sway, viewer: sway.type_key("Escape")),
        ("swaymsg kill", lambda sway, viewer: sway.msg(f"[con_id={viewer.view['id']}] kill")),
    ]

    @classmethod
    def setUpClass(cls):
        cls.frames = ReferenceFrames()
        cls.sway = Sway().__enter__()
        cls.addClassCleanup(cls.sway.__exit__, None, None, None)

    def test_each_ending_ends_the_viewer_with_status_0(self):
        for name, end in self.ENDINGS:
            with self.subTest(name), SwayViewer(self.sway) as viewer:
                viewer.find_window()
                found = viewer.wait_for_frame(self.frames)
                self.assertTrue(found.clear(), f"the viewer shows a frame: {found}")
                end(self.sway, viewer)
                self.assertEqual(viewer.wait(PROMPTLY), 0)


if __name__ == "__main__":
    unittest.main()
