"""A burst of input while the animation runs: 500 characters typed as fast
as xdotool can, then 500 pointer moves. The viewer handles every one of them
(the spaces among the characters decide the mode, the last command character
the run), answers a key afterwards, and its peak resident memory grows by no
more than 1 MB. The memory figures are printed for the record."""

import random
import sys
import time
import unittest

from user_view import RUN_PATIENCE, ReferenceFrames, UserView, mode, moved_by
from x_server import XServer

CHARACTERS = 500
MOVES = 500
MAX_PEAK_GROWTH_KB = 1024
# Command characters and characters that do nothing; Esc is not among them.
ALPHABET = "+,-/*. aZ=0q"


def flood_text():
    """500 characters ending with "-", with an odd number of spaces."""
    text = "".join(random.Random(500).choice(ALPHABET) for _ in range(CHARACTERS - 2))
    text += "a" if text.count(" ") % 2 else " "
    return text + "-"


def backward_in_mode_1(seen):
    """Whether a watch (a Seen) shows a run backward in mode 1 alone."""
    return (all(mode(i) == 1 for i in seen)
            and all(move in range(-6, 0) for move in seen.moves()))


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


class Flood(unittest.TestCase):
    def test_burst_of_keys_and_moves_is_handled_in_bounded_memory(self):
        frames = ReferenceFrames()
        with XServer() as server:
            user = UserView(self, server, frames)
            viewer = user.viewer
            user.assert_run(user.watch_run(), +1)
            before = peak_rss_kb(viewer.process.pid)

            text = flood_text()
            self.assertEqual(text.count(" ") % 2, 1)
            viewer.xdotool("type", "--delay", "0", text)
            moves = []
            for i in range(MOVES):
                moves += ["mousemove", "--window", str(viewer.window),
                          str(5 + (i * 37) % 630), str(5 + (i * 53) % 470)]
            viewer.xdotool(*moves)
            self.assertTrue(viewer.running())

            # Every space was handled: an odd number of them left mode 1; the
            # last command character, "-", left a backward run. A viewer that
            # a busy machine holds up may still be working through the burst
            # when a watch begins, showing the states it passes on the way:
            # watches follow one another until one shows only that last state
            # (or RUN_PATIENCE is spent), and that one is judged.
            patience = time.monotonic() + RUN_PATIENCE
            while True:
                indices = user.watch_run(seconds=0.6)
                if backward_in_mode_1(indices) or time.monotonic() > patience:
                    break
            user.assert_run(indices, -1)
            self.assertEqual(mode(indices[-1]), 1, indices)

            # Still answering: a step key holds the run, the next steps back.
            held = user.held_at(in_mode=1, action=lambda: user.key("asterisk")).index
            after_step = user.shows(moved_by(held, -1), allowed=(held,),
                                    action=lambda: user.key("slash"))
            user.held_at(after_step)

            # By now every event of the flood has been handled.
            after = peak_rss_kb(viewer.process.pid)
            print(f"peak RSS {before} kB before, {after} kB after the flood "
                  f"(+{after - before} kB)", file=sys.stderr)
            self.assertLessEqual(after - before, MAX_PEAK_GROWTH_KB)


if __name__ == "__main__":
    unittest.main()
