"""`./dev run` without a display says so before it installs or builds
anything, and fails."""

import os
import shutil
import subprocess
import tempfile
import unittest

DEV = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "dev"))


class DevRunWithoutDisplay(unittest.TestCase):
    def test_says_so_and_stops_before_building(self):
        # A copy of the script in an empty tree: whatever it built would land
        # there.
        with tempfile.TemporaryDirectory(prefix="dev-run-") as tree:
            shutil.copy(DEV, tree)
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            done = subprocess.run([os.path.join(tree, "dev"), "run"], env=env,
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "")
            self.assertRegex(done.stderr, r"^dev: no display: .*DISPLAY.*WAYLAND_DISPLAY.*\n$")
            self.assertEqual(os.listdir(tree), ["dev"], "nothing built")


if __name__ == "__main__":
    unittest.main()
