"""Without a display the viewer says so in one line and exits with status 1."""

import os
import subprocess
import unittest


class NoDisplay(unittest.TestCase):
    def test_prints_one_line_and_exits_with_status_1(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([os.environ["VIEWER"]], env=env, capture_output=True, text=True,
                              timeout=10)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "")
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        self.assertRegex(lines[0], r"^bimodulift-viewer: cannot open a display: \S")


if __name__ == "__main__":
    unittest.main()
