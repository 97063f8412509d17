"""The first pictures of a viewer from its launch on, read as the viewer
draws them into the screen area where its client area is to appear, and the
judgement that the run starts at frame 0 and goes forward through the mode-0
frames in order.

Each drawing there is seen through the X server's DAMAGE reports, and the
area is read with the server grabbed, so that the viewer cannot draw the
next picture before the read. A read is exact when no further drawing of
the area had been reported by then: it shows the very picture the viewer
drew, one drawing after the read before it. The first frame may also be
read after drawings that came too close together to hold a second picture
(see ONE_PICTURE_MS). A launch whose first frame was drawn over before it
could be read (a busy machine delays the harness) is left unjudged; a few
launches are tried, and every one unjudged is a failure of its own.
"""

from frames import FRAMES_PER_MODE
from window_look import CLIENT_SIZE, DARK, SHADOW

LAUNCHES = 5
# Pictures read per launch: more than a full turn of the mode-0 frames.
CHANGES = 60
# Exact reads one frame on from the read before: fewer could be chance.
EXACT_STEPS = 4
# The viewer shows at most one picture per display refresh (16.7 ms at
# Xvfb's 60 Hz), so drawings the server reports within half of that of one
# another hold one picture at most: at the window's first exposure, the
# surface's edge and face and then, a millisecond or two later, the first
# frame over them. A first frame read after such drawings is still the first
# picture shown. (Under Wine on a busy two-core machine the two came 1 to
# 2 ms apart, and the server had drawn both before the harness answered the
# first.)
ONE_PICTURE_MS = 8
# Liveness bound for the first picture (a fresh Wine prefix starts slowly)
# and for each later one.
FIRST_PICTURE_SECONDS = 60
NEXT_PICTURE_SECONDS = 10


class Launch:
    """The pictures a launch showed in its client area, each change once:
    identifications, whether each was read exactly, and the first frame's
    image and whether that is the first picture shown beyond doubt."""

    def __init__(self):
        self.found = []
        self.exact = []
        self.first_image = None
        self.first_is_first = False


def watch_launch(test, frames, serve, launch, origin):
    """Starts a server with `serve()` and, once the harness watches its
    drawing, the viewer with `launch(server)` (both context managers); reads
    the client area at `origin` after each drawing there until CHANGES
    different pictures were read. Pictures before the first whole frame (the
    window's empty background) are passed over. The pictures are named only
    after the watch: naming one takes longer than a frame stands, and the
    reads are to follow the drawing."""
    box = (*origin, *CLIENT_SIZE)
    reads = []
    with serve() as server:
        watch = server.xlib().watch_drawing()
        try:
            with launch(server):
                last = None
                timeout = FIRST_PICTURE_SECONDS
                while len(reads) < CHANGES:
                    read = watch.next_in(box, timeout)
                    test.assertIsNotNone(read, f"nothing drawn within {timeout} s after "
                                               f"{len(reads)} pictures")
                    image, overtaken = read
                    data = image.tobytes()
                    if data != last:
                        reads.append((image, overtaken))
                        last = data
                    timeout = NEXT_PICTURE_SECONDS
        finally:
            watch.close()
    shown = Launch()
    for image, overtaken in reads:
        found = frames.identify(image)
        if not shown.found and not found.clear():
            continue
        if shown.first_image is None:
            shown.first_image = image.convert("RGB")
            shown.first_is_first = overtaken is None or overtaken < ONE_PICTURE_MS
        shown.found.append(found)
        shown.exact.append(overtaken is None)
    test.assertTrue(shown.found, "no frame appeared")
    return shown


def assert_starts_at_frame_0_then_runs_forward(test, frames, serve, launch, origin):
    """Up to LAUNCHES launches until one has its first frame read exactly:
    that frame is frame 0 with the surface's edge, and the pictures then
    run forward through the mode-0 frames, a full turn."""
    firsts = []
    for _ in range(LAUNCHES):
        shown = watch_launch(test, frames, serve, launch, origin)
        firsts.append((shown.found[0].index,
                       "the first shown" if shown.first_is_first else "drawn over"))
        # The first picture comes with the surface's sunken edge around it,
        # not on an empty window that gets its edge later.
        picture = shown.first_image
        test.assertEqual((picture.getpixel((0, 100)), picture.getpixel((1, 100))),
                         (SHADOW, DARK), f"the edge is there with the first frame: {firsts}")
        if shown.first_is_first:
            break
    else:
        test.fail(f"no launch's first frame could be read before the next was drawn "
                  f"({LAUNCHES} launches): {firsts}")
    test.assertEqual(shown.found[0].index, 0, f"frame 0 first: {firsts}")

    for f in shown.found:
        test.assertTrue(f.clear(), f"every picture after the first is a whole frame: {f}")
    indices = [f.index for f in shown.found]
    test.assertLess(max(indices), FRAMES_PER_MODE, f"mode 0 only: {indices}")
    # An exact read is the one drawing after the read before it: the next
    # frame. A read that was drawn over may be any number of frames on.
    steps = [(after - before) % FRAMES_PER_MODE for before, after, exact
             in zip(indices, indices[1:], shown.exact[1:]) if exact]
    test.assertEqual(set(steps), {1} if steps else set(), f"in order: {indices}")
    test.assertGreaterEqual(len(steps), EXACT_STEPS, f"pictures read exactly: {indices}")
    test.assertEqual(set(indices), set(range(FRAMES_PER_MODE)), f"a full turn: {indices}")
