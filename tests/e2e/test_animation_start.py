"""From launch on: the first frame on the screen is frame 0, and the
animation then runs forward through the mode-0 frames in order."""

import unittest

from viewer_harness import (CLIENT_SIZE, FRAMES_PER_MODE, Frames, Viewer, XServer,
                            centred_client_origin, watch_screen)


class AnimationStart(unittest.TestCase):
    def test_first_frame_is_frame_0_then_mode_0_frames_follow_in_order(self):
        frames = Frames()
        box = (*centred_client_origin(), *CLIENT_SIZE)
        with XServer() as server, Viewer(server):
            # The screen area where the window is to appear, grabbed from the
            # launch on as fast as it will go; every change is kept.
            seen = watch_screen(server, box, seconds=10, until=lambda s: len(s) >= 60)
        found = [frames.identify(image) for _, image in seen]
        first = next((i for i, f in enumerate(found) if f.clear()), None)
        self.assertIsNotNone(first, "no frame appeared")
        self.assertEqual(found[first].index, 0, "the first frame on the screen")

        shown = found[first:]
        for f in shown:
            self.assertTrue(f.clear(), f"every picture after the first is a whole frame: {f}")
        indices = [f.index for f in shown]
        self.assertLess(max(indices), FRAMES_PER_MODE, f"mode 0 only: {indices}")
        for before, after in zip(indices, indices[1:]):
            # Forward: the viewer shows every frame, so a step of more than one
            # is only the grabs falling behind; anything under half a turn
            # still tells forward from backward.
            self.assertIn((after - before) % FRAMES_PER_MODE, range(1, 7), f"in order: {indices}")
        self.assertEqual(set(indices), set(range(FRAMES_PER_MODE)), f"a full turn: {indices}")


if __name__ == "__main__":
    unittest.main()
