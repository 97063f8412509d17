"""X11 at a higher density, published as Xft.dpi the way GNOME and KDE
publish it: the window keeps its size in the desktop's logical pixels, every
picture, edge and face pixel is a crisp s x s block, the window stays centred
with a fixed size, and the scale falls back where the screen is too small."""

import unittest

from frames import Frames
from screen_image import blocks_are_crisp
from user_view import UserView, moved_by
from viewer import Viewer
from window_look import CLIENT_SIZE, DARK, FACE, SHADOW, centred_client_origin
from x_server import XServer

CASES = [
    # (name, screen, Xft.dpi, the scale expected)
    ("200 % on 3840 x 2160", (3840, 2160), 192, 2),
    ("150 % rounds down to 1", (3840, 2160), 144, 1),
    ("200 % on a screen too small for it falls back to 1", (1280, 1024), 192, 1),
]


class HighDensity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = Frames()

    def test_the_window_is_scaled_by_whole_numbers_only(self):
        for name, screen, dpi, scale in CASES:
            with self.subTest(name), XServer(screen=screen, dpi=dpi) as server:
                with Viewer(server) as viewer:
                    viewer.find_window()
                    size = (CLIENT_SIZE[0] * scale, CLIENT_SIZE[1] * scale)
                    x, y, width, height = viewer.geometry()
                    self.assertEqual((width, height), size)
                    self.assertEqual((x, y), centred_client_origin(screen, size))
                    hints = viewer.size_hints()
                    self.assertIn(f"minimum size: {size[0]} by {size[1]}", hints)
                    self.assertIn(f"maximum size: {size[0]} by {size[1]}", hints)
                    viewer.scale = scale
                    found = viewer.wait_for_frame(self.frames)
                    self.assertTrue(found.clear(), f"a frame at 1/{scale} resolution: {found}")

    def test_at_scale_2_every_pixel_is_a_crisp_block_and_the_pointer_maps_back(self):
        with XServer(screen=(3840, 2160), dpi=192) as server:
            user = UserView(self, server, Frames(), viewer=Viewer(server, scale=2))
            held = user.hold()
            shot = user.viewer.device_screenshot()
            self.assertTrue(blocks_are_crisp(shot, 2), "2 x 2 blocks, nothing smoothed")
            client = user.viewer.screenshot()
            for x, y, colour in ((0, 100, SHADOW), (1, 100, DARK), (300, 483, FACE)):
                self.assertEqual(client.getpixel((x, y)), colour, f"client pixel {x},{y}")
            # A click switches pointer stepping on; a move down then steps one
            # frame forward: the pointer reaches the handlers over the picture.
            # Device pixel (800, 600) lies beyond 643 x 484: a release there
            # counts as over the window only if it is mapped back.
            user.viewer.click(400, 300)
            # Pointer stepping moved the animation: from held, the first move
            # is one frame forward.
            user.shows(moved_by(held, 1), allowed=(held,),
                       action=lambda: user.viewer.move_to(400, 450))
            ended = user.ended(lambda: user.viewer.double_click(600, 450))
            self.assertEqual(ended.status, 0, "a double click on the lower right of the picture")


if __name__ == "__main__":
    unittest.main()
