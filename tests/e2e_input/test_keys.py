"""Typed characters as the user types them, on the main keyboard and on the
numeric keypad, seen in screenshots of the running viewer: holding, single
steps, the tappet mode switch, forward and backward runs, and characters that
do nothing."""

import unittest

from user_view import PROMPTLY, Seen, ViewerTestCase, mode, moved_by, other_mode, position

# Keys that step one frame from a held animation and hold again.
STEP_KEYS = [("slash", -1), ("asterisk", +1), ("period", +1), ("KP_Divide", -1),
             ("KP_Multiply", +1), ("slash", -1)]
# Keys that start a run: two frames on its first tick, then one per tick.
RUN_KEYS = [("plus", +1), ("comma", +1), ("KP_Add", +1), ("minus", -1), ("KP_Subtract", -1)]
# A step key during a run that a key started holds the animation where it
# stands: the picture never moves against the run.
STEP_DURING_RUN = [("plus", "slash", +1), ("comma", "KP_Divide", +1), ("minus", "asterisk", -1),
                   ("KP_Subtract", "period", -1), ("KP_Add", "KP_Multiply", +1)]
# Characters outside the command set, and keys that type no command.
IGNORED_KEYS = ["a", "Z", "equal", "0", "KP_5", "Return", "BackSpace", "Tab", "underscore",
                "Shift_L", "F1"]


class Keys(ViewerTestCase):
    def test_step_forward_key_holds_the_animation(self):
        for name in ("asterisk", "period", "KP_Multiply"):
            with self.subTest(key=name):
                user = self.started()
                user.animating()
                # Where the run stood when the key came is not known, so the
                # held position is the one the space bar then shows.
                held = user.held_at(action=lambda: user.key(name)).index
                # Held still: a step from there is one frame, not a run's.
                user.shows(moved_by(held, 1), allowed=(held,), action=lambda: user.key(name))

    def test_step_keys_move_one_frame_and_hold(self):
        user = self.started()
        index = user.hold_where_distinct()
        for name, direction in STEP_KEYS:
            with self.subTest(key=name, start=index):
                # One frame in the same mode, and nothing else on the way.
                index = user.shows(moved_by(index, direction), allowed=(index,),
                                   action=lambda: user.key(name))
        # The last step held as well: the next key found it where it stepped.
        user.held_at(index)

    def test_space_shows_the_other_modes_frame_at_the_same_position(self):
        user = self.started()
        index = user.hold_where_distinct()
        for expected_mode in (1, 0, 1):
            after = user.shows(other_mode(index), allowed=(index,),
                               action=lambda: user.key("space"))
            self.assertEqual((position(after), mode(after)), (position(index), expected_mode))
            index = after
        # The run that follows keeps the new mode's frames.
        indices = user.watch_run(lambda: user.key("plus"), seconds=1.0)
        user.assert_run(indices, +1, first_step=2)
        self.assertEqual(mode(indices[-1]), 1, indices)

    def test_run_keys_start_a_run_two_frames_then_one_per_tick(self):
        user = self.started()
        for name, direction in RUN_KEYS:
            with self.subTest(key=name):
                index = user.hold_where_distinct()
                indices = user.watch_run(lambda: user.key(name), seconds=1.0)
                self.assertEqual(indices[0], index, "held before the key")
                user.assert_run(indices, direction, first_step=2)
                self.assertEqual(mode(indices[-1]), 0, indices)

    def test_step_key_during_a_run_holds_where_it_stands(self):
        user = self.started()
        held = user.hold()
        for run_key, step_key, direction in STEP_DURING_RUN:
            with self.subTest(run=run_key, step=step_key, start=held):
                # From held, only the run key moves the picture: its first
                # change proves that the run began.
                moving = user.follow(lambda: user.key(run_key), lambda i: i != held,
                                     lambda i: i == held, PROMPTLY, f"a run from {held}")
                hold = user.held_at(in_mode=mode(held), action=lambda: user.key(step_key))
                # The change from held to the run's first picture is no move
                # of the run; the moves from there on are.
                user.assert_hold_never_against(Seen(moving[1:], [False]), hold, direction)
                held = hold.index

    def test_other_characters_do_nothing(self):
        user = self.started()
        index = user.hold_where_distinct()
        for name in IGNORED_KEYS:
            user.key(name)
        # Still held at the same frame, and in the same mode: the step after
        # the proof shows the next frame of this mode.
        user.held_at(index)
        user.shows(moved_by(index, 1), allowed=(index,), action=lambda: user.key("asterisk"))
        # The same characters leave a run running.
        user.key("minus")
        indices = user.watch_run(lambda: user.key(*IGNORED_KEYS))
        user.assert_run(indices, -1)


if __name__ == "__main__":
    unittest.main()
