"""Typed characters as the user types them, on the main keyboard and on the
numeric keypad, seen in screenshots of the running viewer: holding, single
steps, the tappet mode switch, forward and backward runs, and characters that
do nothing."""

import unittest

from user_view import ViewerTestCase, mode, position, step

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
                user.key(name)
                held = user.steady()
                # No change at all in a second of continuous grabs.
                self.assertEqual(user.watch(seconds=1.0), [held])

    def test_step_keys_move_one_frame_and_hold(self):
        user = self.started()
        index = user.hold_where_distinct()
        for name, direction in STEP_KEYS:
            with self.subTest(key=name, start=index):
                user.key(name)
                after = user.steady(moved=True)
                self.assertEqual(step(index, after), direction, f"{index} -> {after}")
                self.assertEqual(mode(after), mode(index))
                index = after

    def test_space_shows_the_other_modes_frame_at_the_same_position(self):
        user = self.started()
        index = user.hold_where_distinct()
        for expected_mode in (1, 0, 1):
            user.key("space")
            after = user.steady(moved=True)
            self.assertEqual((position(after), mode(after)), (position(index), expected_mode),
                             f"{index} -> {after}")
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
        for run_key, step_key, direction in STEP_DURING_RUN:
            with self.subTest(run=run_key, step=step_key):
                user.key(run_key)
                seen = user.watch(lambda: user.key(step_key), until_steady=True)
                self.assertGreater(len(seen), 1, f"the run was moving: {seen}")
                user.assert_never_against(seen, direction)

    def test_other_characters_do_nothing(self):
        user = self.started()
        index = user.hold_where_distinct()
        for name in IGNORED_KEYS:
            user.key(name)
        self.assertEqual(user.watch(seconds=1.0), [index], "still held at the same frame")
        # The same characters leave a run running.
        user.key("minus")
        indices = user.watch_run(lambda: user.key(*IGNORED_KEYS))
        user.assert_run(indices, -1)


if __name__ == "__main__":
    unittest.main()
