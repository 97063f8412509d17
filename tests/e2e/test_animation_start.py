"""From launch on: the first frame on the screen is frame 0, and the
animation then runs forward through the mode-0 frames in order."""

import unittest

from frames import Frames
from launch_start import assert_starts_at_frame_0_then_runs_forward
from viewer import Viewer
from window_look import centred_client_origin
from x_server import XServer


class AnimationStart(unittest.TestCase):
    def test_first_frame_is_frame_0_then_mode_0_frames_follow_in_order(self):
        assert_starts_at_frame_0_then_runs_forward(self, Frames(), XServer, Viewer,
                                                   centred_client_origin())


if __name__ == "__main__":
    unittest.main()
