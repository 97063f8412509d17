"""Ways the running viewer ends, through the real window system: Esc and a
double click end it with status 0, SIGTERM at once by its default action."""

import signal
import unittest

from frames import Frames
from viewer import Viewer
from x_server import XServer


class Ending(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = Frames()
        cls.server = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def started(self):
        viewer = Viewer(self.server).__enter__()
        self.addCleanup(viewer.__exit__, None, None, None)
        viewer.find_window()
        self.assertTrue(viewer.wait_for_frame(self.frames).clear())
        return viewer

    def test_escape_ends_with_status_0(self):
        viewer = self.started()
        viewer.focus()
        viewer.key("Escape")
        self.assertEqual(viewer.wait(5), 0)

    def test_double_click_on_the_surface_ends_with_status_0(self):
        viewer = self.started()
        viewer.double_click(300, 200)
        self.assertEqual(viewer.wait(5), 0)

    def test_sigterm_ends_at_once(self):
        viewer = self.started()
        viewer.process.send_signal(signal.SIGTERM)
        self.assertEqual(viewer.wait(5), -signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
