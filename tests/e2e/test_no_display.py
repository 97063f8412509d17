"""Without a display the viewer says so in one line and exits with status 1;
so it does when the user names only video drivers that show no window."""

import os
import subprocess
import unittest

CASES = [
    # (name, extra environment, the line's pattern)
    ("no display", {},
     r"^bimodulift-viewer: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set$"),
    ("SDL_VIDEODRIVER=dummy", {"SDL_VIDEODRIVER": "dummy"},
     r"^bimodulift-viewer: cannot open a display: SDL_VIDEODRIVER=dummy names no driver that "
     r"shows a window$"),
    ("SDL_VIDEODRIVER=offscreen", {"SDL_VIDEODRIVER": "offscreen"},
     r"^bimodulift-viewer: cannot open a display: SDL_VIDEODRIVER=offscreen names no driver "
     r"that shows a window$"),
]


class NoDisplay(unittest.TestCase):
    def test_prints_one_line_and_exits_with_status_1(self):
        for name, extra, pattern in CASES:
            with self.subTest(name):
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
                env.update(extra)
                done = subprocess.run([os.environ["VIEWER"]], env=env, capture_output=True,
                                      text=True, timeout=10)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, "")
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertRegex(lines[0], pattern)


if __name__ == "__main__":
    unittest.main()
