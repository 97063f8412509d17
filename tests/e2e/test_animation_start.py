"""From launch on: the first frame on the screen is frame 0, and the
animation then runs forward through the mode-0 frames in order."""

import unittest

from frames import FRAMES_PER_MODE, Frames
from screen_image import watch_screen
from viewer import Viewer
from window_look import CLIENT_SIZE, DARK, SHADOW, centred_client_origin
from x_server import XServer

# Frame 0 stays on the screen for about one display refresh. While the viewer
# starts, the X server answers a grab of the whole window in up to 10-30 ms, so
# a single launch can miss frame 0 and see frame 1 first. Each launch must see
# one of the run's first frames first (grabs falling behind by two frames at
# most, when the grab before was not held up by a busy machine), and one of a
# few launches must catch frame 0 itself; a viewer that never shows frame 0
# first fails every launch.
LAUNCHES = 5


class AnimationStart(unittest.TestCase):
    def watch_a_launch(self, frames):
        box = (*centred_client_origin(), *CLIENT_SIZE)
        with XServer() as server, Viewer(server):
            # The screen area where the window is to appear, grabbed from the
            # launch on as fast as it will go; every change is kept.
            seen = watch_screen(server, box, seconds=30, until=lambda s: len(s) >= 60)
        found = [frames.identify(image) for _, image, _ in seen]
        first = next((i for i, f in enumerate(found) if f.clear()), None)
        self.assertIsNotNone(first, "no frame appeared")
        # The first picture comes with the surface's sunken edge around it,
        # not on an empty window that gets its edge later.
        picture = seen[first][1].convert("RGB")
        self.assertEqual((picture.getpixel((0, 100)), picture.getpixel((1, 100))), (SHADOW, DARK),
                         "the edge is there with the first frame")
        return found[first:], [prompt for _, _, prompt in seen[first:]]

    def test_first_frame_is_frame_0_then_mode_0_frames_follow_in_order(self):
        frames = Frames()
        firsts = []
        for _ in range(LAUNCHES):
            shown, prompt = self.watch_a_launch(frames)
            firsts.append(shown[0].index)
            if prompt[0]:
                self.assertIn(shown[0].index, (0, 1, 2),
                              f"the first frame on the screen: {firsts}")
            if shown[0].index == 0:
                break
        self.assertEqual(shown[0].index, 0, f"frame 0 first in one of the launches: {firsts}")

        for f in shown:
            self.assertTrue(f.clear(), f"every picture after the first is a whole frame: {f}")
        indices = [f.index for f in shown]
        self.assertLess(max(indices), FRAMES_PER_MODE, f"mode 0 only: {indices}")
        for before, after, on_time in zip(indices, indices[1:], prompt[1:]):
            # Forward: the viewer shows every frame, so a step of more than one
            # is only the grabs falling behind; anything under half a turn
            # still tells forward from backward. A change seen late (a grab
            # the machine held up) may hide more than that.
            if on_time:
                self.assertIn((after - before) % FRAMES_PER_MODE, range(1, 7),
                              f"in order: {indices}")
        self.assertGreaterEqual(sum(prompt[1:]), 4, f"changes seen promptly: {indices}")
        self.assertEqual(set(indices), set(range(FRAMES_PER_MODE)), f"a full turn: {indices}")


if __name__ == "__main__":
    unittest.main()
