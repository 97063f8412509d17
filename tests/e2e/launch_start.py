"""The first pictures of a viewer from its launch on, watched on the screen
where its client area is to appear, and the judgement that the run starts
at frame 0 and goes forward through the mode-0 frames in order.

Frame 0 stays on the screen for about one display refresh. While the viewer
starts, the X server answers a grab of the client area in up to 10-30 ms, so
a single launch can miss frame 0 and see frame 1 first. Each launch must see
one of the run's first frames first (grabs falling behind by two frames at
most, when the grab before was not held up by a busy machine), and one of a
few launches must catch frame 0 itself; a viewer that never shows frame 0
first fails every launch.
"""

from frames import FRAMES_PER_MODE
from screen_image import watch_screen
from window_look import CLIENT_SIZE, DARK, SHADOW

LAUNCHES = 5
# Changes watched per launch: more than a full turn of the mode-0 frames.
CHANGES = 60


def watch_launch(test, frames, launched, origin):
    """Launches a viewer with `launched()` (a context manager: its server and
    viewer, started on entry) and grabs the client area at `origin` as fast as
    it will go, every change kept. The whole frames from the first on, as
    identifications, and whether each change was seen promptly."""
    box = (*origin, *CLIENT_SIZE)
    with launched() as server:
        seen = watch_screen(server, box, seconds=30, until=lambda s: len(s) >= CHANGES)
    found = [frames.identify(image) for _, image, _ in seen]
    first = next((i for i, f in enumerate(found) if f.clear()), None)
    test.assertIsNotNone(first, "no frame appeared")
    # The first picture comes with the surface's sunken edge around it, not
    # on an empty window that gets its edge later.
    picture = seen[first][1].convert("RGB")
    test.assertEqual((picture.getpixel((0, 100)), picture.getpixel((1, 100))), (SHADOW, DARK),
                     "the edge is there with the first frame")
    return found[first:], [prompt for _, _, prompt in seen[first:]]


def assert_starts_at_frame_0_then_runs_forward(test, frames, launched, origin):
    """Up to LAUNCHES launches until one shows frame 0 first; that launch's
    pictures then run forward through the mode-0 frames, a full turn."""
    firsts = []
    for _ in range(LAUNCHES):
        shown, prompt = watch_launch(test, frames, launched, origin)
        firsts.append(shown[0].index)
        if prompt[0]:
            test.assertIn(shown[0].index, (0, 1, 2), f"the first frame on the screen: {firsts}")
        if shown[0].index == 0:
            break
    test.assertEqual(shown[0].index, 0, f"frame 0 first in one of the launches: {firsts}")

    for f in shown:
        test.assertTrue(f.clear(), f"every picture after the first is a whole frame: {f}")
    indices = [f.index for f in shown]
    test.assertLess(max(indices), FRAMES_PER_MODE, f"mode 0 only: {indices}")
    for before, after, on_time in zip(indices, indices[1:], prompt[1:]):
        # Forward: the viewer shows every frame, so a step of more than one is
        # only the grabs falling behind; anything under half a turn still
        # tells forward from backward. A change seen late (a grab the machine
        # held up) may hide more than that.
        if on_time:
            test.assertIn((after - before) % FRAMES_PER_MODE, range(1, 7), f"in order: {indices}")
    test.assertGreaterEqual(sum(prompt[1:]), 4, f"changes seen promptly: {indices}")
    test.assertEqual(set(indices), set(range(FRAMES_PER_MODE)), f"a full turn: {indices}")
