"""X servers off the common path: one that shares no memory with its clients
(as over a network) gets every picture sent in full and shows the same frames;
screens of 16-bit and 30-bit colour get the same window from the viewer's own
X11 layer, converted to their channels, with the same ways out."""

import unittest

from user_view import PROMPTLY, ReferenceFrames, UserView, moved_by
from viewer import Viewer
from window_look import CAPTION
from x_server import XServer


class WithoutSharedMemory(unittest.TestCase):
    def test_whole_frames_show_and_the_keys_step_them(self):
        # Judged on held pictures only: without shared memory the screen
        # grabs, too, come in pieces, and may straddle a change of frame.
        with XServer(server_args=["-extension", "MIT-SHM"]) as server:
            user = UserView(self, server, ReferenceFrames())
            held = user.hold_where_distinct()
            ahead = user.shows(moved_by(held, 1), allowed=(held,),
                               action=lambda: user.key("period"))
            user.shows(held, allowed=(ahead,), action=lambda: user.key("slash"))
            user.held_at(held)
            ended = user.ended(lambda: user.viewer.key("Escape"))
            self.assertEqual(ended.status, 0)


class OtherDepths(unittest.TestCase):
    def test_the_own_window_shows_and_escape_ends_it(self):
        for depth in (16, 30):
            with self.subTest(depth=depth), XServer(depth=depth) as server, \
                    Viewer(server) as viewer:
                viewer.find_window()
                self.assertEqual(viewer.property("WM_NAME"), f'"{CAPTION}"')
                viewer.focus()
                viewer.key("Escape")
                self.assertEqual(viewer.wait(PROMPTLY), 0)


if __name__ == "__main__":
    unittest.main()
