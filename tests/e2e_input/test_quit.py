"""The user's two ways out, Esc and a double click on the picture, from the
states the animation can be in: the process ends at once, with status 0 and
without a word on stderr. The seconds from the input to the end of the
process are printed for the record."""

import sys
import time
import unittest

from user_view import PROMPTLY, ViewerTestCase

# Longer than a desktop's double-click interval: two clicks this far apart
# are two clicks.
APART = 0.8


def running(user):
    user.animating()


def held(user):
    user.hold()


def pointer_stepping_on(user):
    # A click while the frames load would be saved and the start values
    # would overwrite its state: the click comes once the animation runs.
    user.animating()
    user.viewer.click(100, 100)
    # Keeps the double click that follows from pairing with this click.
    time.sleep(APART)


def pointer_stepped(user):
    pointer_stepping_on(user)
    user.held_at(action=lambda: user.viewer.move_to(100, 140))


def escape(user):
    user.key("Escape")


def double_click(user):
    user.viewer.double_click(400, 300)


CASES = [
    ("Esc while running", running, escape),
    ("Esc while held", held, escape),
    ("Esc with pointer stepping on", pointer_stepped, escape),
    ("double click while running", running, double_click),
    ("double click while held", held, double_click),
    ("double click with pointer stepping on", pointer_stepping_on, double_click),
]


class Quit(ViewerTestCase):
    def test_quit_ends_the_process_at_once_with_status_0(self):
        for name, setup, action in CASES:
            with self.subTest(name):
                user = self.started()
                setup(user)
                ended = user.ended(lambda: action(user), timeout=PROMPTLY)
                print(f"{name}: status {ended.status} after {ended.seconds:.3f} s",
                      file=sys.stderr)
                self.assertEqual(ended.status, 0, f"{name}: ended within {PROMPTLY} s")
                self.assertEqual(user.viewer.process.stderr.read(), "")


if __name__ == "__main__":
    unittest.main()
