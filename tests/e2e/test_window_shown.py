"""The viewer's window as the user first sees it: caption, size, place,
fixed size, the surface's edge and face around the frame, and that it keeps
running and animating without input."""

import time
import unittest

from frames import FRAMES_PER_MODE, Frames
from viewer import Viewer
from window_look import (CAPTION, CLIENT_SIZE, DARK, FACE, LIGHT, SHADOW, WHITE,
                         centred_client_origin)
from x_server import XServer


class WindowAsShown(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = Frames()
        cls.server = XServer().__enter__()
        cls.viewer = Viewer(cls.server).__enter__()
        cls.viewer.find_window()
        cls.viewer.wait_for_frame(cls.frames)

    @classmethod
    def tearDownClass(cls):
        cls.viewer.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def test_caption_is_exact(self):
        self.assertEqual(self.viewer.property("_NET_WM_NAME"), f'"{CAPTION}"')
        self.assertEqual(self.viewer.property("WM_NAME"), f'"{CAPTION}"')

    def test_client_area_is_643_by_484_centred_on_the_screen(self):
        x, y, width, height = self.viewer.geometry()
        self.assertEqual((width, height), CLIENT_SIZE)
        self.assertEqual((x, y), centred_client_origin())

    def test_size_is_fixed(self):
        hints = self.viewer.size_hints()
        self.assertIn("minimum size: 643 by 484", hints)
        self.assertIn("maximum size: 643 by 484", hints)

    def test_surface_shows_sunken_edge_frame_and_face(self):
        shot = self.viewer.screenshot()
        for y in (0, 100, 483):
            self.assertEqual(shot.getpixel((0, y)), SHADOW, f"outer left line, row {y}")
            self.assertEqual(shot.getpixel((642, y)), WHITE, f"outer right line, row {y}")
        for y in (1, 100, 483):
            self.assertEqual(shot.getpixel((1, y)), DARK, f"inner left line, row {y}")
            self.assertEqual(shot.getpixel((641, y)), LIGHT, f"inner right line, row {y}")
        for x in (0, 320, 641):
            self.assertEqual(shot.getpixel((x, 0)), SHADOW, f"outer top line, column {x}")
        for x in (1, 320, 640):
            self.assertEqual(shot.getpixel((x, 1)), DARK, f"inner top line, column {x}")
        for y in (482, 483):
            row = {shot.getpixel((x, y)) for x in range(2, 641)}
            self.assertEqual(row, {FACE}, f"face row {y}")
        self.assertTrue(self.frames.identify(shot).clear(), "a frame fills the inner area")

    def test_keeps_running_and_animating_without_input(self):
        # Every position of mode 0 shown proves that the animation went round
        # at least once by itself; the viewer still running after that, that
        # it did not stop on the way.
        seen = set()
        deadline = time.monotonic() + 60
        while len(seen) < FRAMES_PER_MODE and time.monotonic() < deadline:
            self.assertTrue(self.viewer.running())
            found = self.frames.identify(self.viewer.screenshot())
            self.assertTrue(found.clear(), found)
            self.assertLess(found.index, FRAMES_PER_MODE, "mode 0 without input")
            seen.add(found.index)
        self.assertEqual(seen, set(range(FRAMES_PER_MODE)), "the animation goes round")
        self.assertTrue(self.viewer.running())

if __name__ == "__main__":
    unittest.main()
