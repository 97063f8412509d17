"""The Windows program under Wine on an X server of its own, as its user
meets it, through the same harness as the Linux viewer: xdotool for keys and
clicks, screenshots compared with the program's own decode of the frames
(WIC's, written by dump_frames cross-built)."""

import fcntl
import os
import unittest

from launch_start import assert_starts_at_frame_0_then_runs_forward
from user_view import ReferenceFrames, UserView, mode, moved_by, other_mode
from viewer import WindowsViewer
from x_server import XServer

PROGRAM = os.environ["WINDOWS_VIEWER"]
PREFIX = os.environ["WINE_PREFIX"]


class WindowsViewerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One Wine session in the prefix at a time (tests/windows/under_wine.sh
        # takes the same lock).
        cls.lock = open(PREFIX + ".lock", "w")
        fcntl.flock(cls.lock, fcntl.LOCK_EX)
        cls.frames = ReferenceFrames()

    @classmethod
    def tearDownClass(cls):
        cls.lock.close()

    def started(self):
        server = XServer().__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        return UserView(self, server, self.frames, WindowsViewer(server, PROGRAM, PREFIX))

    @staticmethod
    def launch(server):
        return WindowsViewer(server, PROGRAM, PREFIX)

    def test_first_frame_is_frame_0_then_mode_0_frames_follow_in_order(self):
        # Wine places the window where Windows would, centred on the work
        # area with its caption and frame around the client area; one launch
        # finds where that puts the client area on a fresh server, and the
        # launches watched from their start look there.
        with XServer() as server, WindowsViewer(server, PROGRAM, PREFIX) as viewer:
            viewer.find_window()
            origin = viewer.geometry()[:2]
        assert_starts_at_frame_0_then_runs_forward(self, self.frames, XServer, self.launch,
                                                   origin)

    def test_runs_forward_through_mode_0(self):
        view = self.started()
        seen = view.watch_run()
        view.assert_run(seen, +1)
        self.assertEqual(mode(seen[-1]), 0, f"mode 0: {seen}")

    def test_keys_hold_step_and_switch_the_mode(self):
        view = self.started()
        index = view.hold_where_distinct()
        # '.' steps forward, '/' back, space shows the same position in the
        # other mode; each picture comes with nothing else on the way.
        ahead = view.shows(moved_by(index, 1), allowed=(index,), action=lambda: view.key("period"))
        view.shows(index, allowed=(ahead,), action=lambda: view.key("slash"))
        other = view.shows(other_mode(index), allowed=(index,), action=lambda: view.key("space"))
        view.held_at(other)
        view.key("minus")
        seen = view.watch_run()
        view.assert_run(seen, -1)

    def test_a_click_turns_pointer_stepping_on(self):
        # Held, a click switches stepping on; the first move then steps one
        # frame forward.
        view = self.started()
        start = view.hold_where_distinct()
        view.viewer.click(320, 100)
        ahead = view.shows(moved_by(start, 1), allowed=(start,),
                           action=lambda: view.viewer.move_to(320, 140))
        view.held_at(ahead)

    def test_esc_and_a_double_click_end_it_with_status_0(self):
        for name, action in (("Esc", lambda view: view.key("Escape")),
                             ("double click", lambda view: view.viewer.double_click(320, 240))):
            with self.subTest(name):
                view = self.started()
                ended = view.ended(lambda: action(view))
                self.assertEqual(ended.status, 0, name)


if __name__ == "__main__":
    unittest.main()
