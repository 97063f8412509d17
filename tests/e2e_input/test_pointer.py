"""The pointer on the display surface, as the user moves and clicks it: a
click switches pointer stepping on, moves then step the animation down
(forward) or up (backward) and hold it, and the next click brings back the
run that was saved by the first."""

import unittest

from user_view import RUN_MOVES, ViewerTestCase, mode, moved_by, position

X = 320
FIRST_CLICK_Y = 60
# Vertical distance between two moves, in client pixels.
STRIDE = 14


class PointerStepping(ViewerTestCase):
    def check_stepping_then_resume(self, run_key, resumed_direction):
        """Holds the animation and starts a run with `run_key` (None: stays
        held), switches pointer stepping on and steps with moves, then
        switches it off again; what follows goes `resumed_direction` (0:
        held)."""
        user = self.started()
        viewer = user.viewer
        start = user.hold_where_distinct()
        if run_key:
            user.key(run_key)

        viewer.click(X, FIRST_CLICK_Y)
        if resumed_direction:
            # The click alone changes nothing: the run goes on.
            user.assert_run(user.watch_run(), resumed_direction)

        # The first move with stepping on is a step forward, as no move with
        # stepping on came before it. A run that a key started stands still
        # where it is; from held it is one frame forward.
        y = FIRST_CLICK_Y + STRIDE
        if resumed_direction:
            index = user.held_at(in_mode=mode(start), action=lambda: viewer.move_to(X, y)).index
        else:
            index = user.shows(moved_by(start, 1), allowed=(start,),
                               action=lambda: viewer.move_to(X, y))

        # Down steps forward until the neighbourhood is told apart.
        while position(index) not in self.frames.distinct_positions:
            y += STRIDE
            index = user.shows(moved_by(index, 1), allowed=(index,),
                               action=lambda: viewer.move_to(X, y))

        moves = [("down", 0, +STRIDE, +1), ("up", 0, -2 * STRIDE, -1), ("up", 0, -STRIDE, -1),
                 ("sideways", 40, 0, +1), ("down", 0, +STRIDE, +1)]
        x = X
        for name, dx, dy, expected in moves:
            with self.subTest(move=name, start=index):
                x, y = x + dx, y + dy
                # One frame its way in the start's mode, nothing else between.
                index = user.shows(moved_by(index, expected), allowed=(index,),
                                   action=lambda: viewer.move_to(x, y))
                self.assertEqual(mode(index), mode(start))
        # Each move's step held until the next move; the last one's too.
        user.held_at(index)

        # The second click, where the pointer stands (no move), switches
        # stepping off and puts back the saved run state.
        indices = user.watch(lambda: viewer.xdotool("click", "1"), seconds=1.0,
                             moves=RUN_MOVES if resumed_direction else 0)
        self.assertEqual(indices[0], index)
        if resumed_direction:
            user.assert_run(indices, resumed_direction)
            # It is the key's run again, not just any motion: a step key
            # holds it where it stands instead of stepping against it.
            hold = user.held_at(in_mode=mode(start), action=lambda: user.key("slash"))
            user.assert_hold_never_against(indices, hold, resumed_direction)
        else:
            self.assertEqual(indices, [index], "the saved hold holds")
            user.held_at(index)

    def test_forward_run_resumes_after_stepping(self):
        self.check_stepping_then_resume("plus", +1)

    def test_backward_run_resumes_after_stepping(self):
        self.check_stepping_then_resume("minus", -1)

    def test_hold_stays_after_stepping(self):
        self.check_stepping_then_resume(None, 0)

    def test_moves_with_stepping_off_leave_the_run_running(self):
        user = self.started()
        user.animating()  # a key taken while the frames load is lost
        user.key("minus")

        def sweep():
            for y in range(40, 480, 40):
                user.viewer.move_to(20 + y, y)

        user.assert_run(user.watch_run(sweep), -1)


if __name__ == "__main__":
    unittest.main()
