"""Without a display the viewer says so in one line and exits with status 1:
none announced, or none answering where one is announced."""

import os
import subprocess
import tempfile
import unittest

CASES = [
    # (name, extra environment, the line's pattern)
    ("no display", {},
     r"^bimodulift-viewer: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set$"),
    ("DISPLAY names no X server", {"DISPLAY": ":987"},
     r"^bimodulift-viewer: cannot open a display: no X server answers at DISPLAY$"),
    ("WAYLAND_DISPLAY names no compositor", {"WAYLAND_DISPLAY": "wayland-none"},
     r"^bimodulift-viewer: cannot open a display: no Wayland compositor answers at "
     r"WAYLAND_DISPLAY$"),
    ("neither answers", {"DISPLAY": ":987", "WAYLAND_DISPLAY": "wayland-none"},
     r"^bimodulift-viewer: cannot open a display: no X server answers at DISPLAY, and no "
     r"Wayland compositor answers at WAYLAND_DISPLAY$"),
]


class NoDisplay(unittest.TestCase):
    def test_prints_one_line_and_exits_with_status_1(self):
        for name, extra, pattern in CASES:
            with self.subTest(name):
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                # A runtime directory of its own: no compositor's socket in it.
                runtime = tempfile.mkdtemp(prefix="no-display-")
                env["XDG_RUNTIME_DIR"] = runtime
                env.update(extra)
                done = subprocess.run([os.environ["VIEWER"]], env=env, capture_output=True,
                                      text=True, timeout=10)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, "")
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertRegex(lines[0], pattern)
                os.rmdir(runtime)


if __name__ == "__main__":
    unittest.main()
