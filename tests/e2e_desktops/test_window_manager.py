"""Real window managers around the viewer. Openbox: keys act without a click,
a maximise request and a resize leave the client area at its size, the
window manager's close ends the viewer with status 0, and the decorated frame
sits centred on the screen; IceWM: the frame centred too."""

import time
import unittest

from user_view import PROMPTLY, UserView, ViewerTestCase, moved_by
from window_look import CLIENT_SIZE, SCREEN_SIZE
from window_manager import WindowManager


def wait_until(condition, timeout=30):
    """Whether `condition()` became true before `timeout` seconds passed."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def frame_offset(viewer):
    """How far the frame's centre (client plus _NET_FRAME_EXTENTS) lies from
    the screen's, as (dx, dy); None before the window manager has framed the
    window."""
    extents = viewer.property("_NET_FRAME_EXTENTS")
    if not extents:
        return None
    left, right, top, bottom = (int(v) for v in extents.split(","))
    x, y, width, height = viewer.geometry()
    frame = (x - left, y - top, width + left + right, height + top + bottom)
    return (frame[0] + frame[2] / 2 - SCREEN_SIZE[0] / 2,
            frame[1] + frame[3] / 2 - SCREEN_SIZE[1] / 2)


def frame_centred(viewer):
    offset = frame_offset(viewer)
    return offset is not None and abs(offset[0]) <= 2 and abs(offset[1]) <= 2


class CentredFrame:
    def test_the_decorated_frame_is_centred(self):
        user = self.started()
        self.assertTrue(wait_until(lambda: frame_centred(user.viewer)),
                        f"frame centre off by {frame_offset(user.viewer)}")


class UnderOpenbox(CentredFrame, ViewerTestCase):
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
        ahead = user.shows(moved_by(held, 1), allowed=(held,), action=lambda: user.key("period"))
        user.held_at(ahead)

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


class UnderIceWM(CentredFrame, ViewerTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.window_manager = WindowManager(cls.server, command=("icewm",)).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.window_manager.__exit__(None, None, None)
        super().tearDownClass()


if __name__ == "__main__":
    unittest.main()
