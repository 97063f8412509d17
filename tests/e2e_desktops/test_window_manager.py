"""A real window manager (Openbox) around the viewer: keys act without a
click, a maximise request and a resize leave the client area at its size, and
the window manager's close ends the viewer with status 0."""

import time
import unittest

from user_view import PROMPTLY, UserView, ViewerTestCase, step
from viewer_harness import CLIENT_SIZE, WindowManager


def wait_until(condition, timeout=30):
    """Whether `condition()` became true before `timeout` seconds passed."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


class UnderOpenbox(ViewerTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.window_manager = WindowManager(cls.server).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.window_manager.__exit__(None, None, None)
        super().tearDownClass()

    def test_keys_act_without_a_click(self):
        user = UserView(self, self.server, self.frames, focus=False)
        held = user.hold_where_distinct()
        user.key("period")
        self.assertEqual(step(held, user.steady()), 1)

    def test_maximise_and_resize_leave_the_client_area_at_its_size(self):
        user = self.started()
        window = str(user.viewer.window)
        self.server.run("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
        user.viewer.xdotool("windowsize", window, "900", "700")
        # Openbox handles requests in the order they come: once it has
        # granted one sent after those two, it has dealt with them.
        self.server.run("wmctrl", "-i", "-r", window, "-b", "add,above")
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_ABOVE" in
                                   (user.viewer.property("_NET_WM_STATE") or "")),
                        "Openbox keeps the window above the others")
        self.assertEqual(user.viewer.geometry()[2:], CLIENT_SIZE)
        found = self.frames.identify(user.viewer.screenshot())
        self.assertTrue(found.clear(), f"still a whole frame: {found}")

    def test_the_window_managers_close_ends_with_status_0(self):
        user = self.started()
        ended = user.ended(lambda: self.server.run("wmctrl", "-i", "-c", str(user.viewer.window)),
                           timeout=PROMPTLY)
        self.assertEqual(ended.status, 0)


if __name__ == "__main__":
    unittest.main()
