"""The viewer as a native Wayland client: Weston nested in a private Xvfb,
the viewer started with DISPLAY unset, judged from grabs of Weston's output
window and, for the start of the run, from the pictures it commits
(wayland_recorder). The run from frame 0 forward through mode 0; a key and a
double click act; at output scale 2 every picture pixel is a crisp 2 x 2
block; the compositor going away ends the viewer with status 1 and its own
line; the viewer's own Wayland layer, decorated by libdecor on Weston."""

import re
import sys
import time
import unittest

from user_view import (FRAMES_PER_MODE, PROMPTLY, RUN_MOVES, ReferenceFrames, Seen, UserView,
                       moved_by, other_mode)
from screen_image import blocks_are_crisp, find_client, logical
from viewer import Viewer, WaylandViewer
from wayland_recorder import WaylandRecorder
from weston import Weston
from window_look import CLIENT_SIZE
from x_server import XServer

# Grabs of the compositor's output are slower than of a plain X window, with
# the compositor's software OpenGL beside them on the same cores. Within this span a run at 60 frames a second moves at most six or
# seven frames, well under the half turn that would make its direction
# ambiguous.
WAYLAND_GAP = 0.1
# The most client-area pictures a watch keeps (about a megabyte each).
MOST_PICTURES = 200
# The viewer's first commits whose pictures are read from its buffers: a
# little more than a turn of mode 0 at one frame a commit.
RECORDED_COMMITS = 24
LOST_LINE = re.compile(r"^bimodulift-viewer: lost the display: \S.*\n$")


class NativeWayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = ReferenceFrames()
        # Room for an output of 900 x 700 logical pixels at scale 2.
        cls.server = XServer(screen=(1920, 1440)).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def weston(self, **kwargs):
        weston = Weston(self.server, **kwargs).__enter__()
        self.addCleanup(weston.__exit__, None, None, None)
        return weston

    def test_the_run_starts_at_frame_0_and_goes_forward_through_mode_0(self):
        weston = self.weston()
        # The viewer's connection goes through a recorder, which reads the
        # pictures it commits as Weston receives them.
        recorder = WaylandRecorder(weston.runtime_dir, weston.socket,
                                   pictures=RECORDED_COMMITS).__enter__()
        self.addCleanup(recorder.__exit__, None, None, None)
        viewer = WaylandViewer(self.server, weston, display=recorder.display).__enter__()
        self.addCleanup(viewer.__exit__, None, None, None)
        # Every change of the client area from the launch on, until some
        # frames have gone by with enough of the changes seen promptly: the
        # whole output until the window is found in it, then only the client
        # area (grabbing the whole output is too slow to follow the run). A
        # change counts as prompt when the grab before it started at most
        # WAYLAND_GAP earlier. The pictures are named after the watch, so
        # that the grabs follow each other as fast as they can.
        origin, pictures, prompt, last = None, [], [], None
        previous_start = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and len(pictures) < MOST_PICTURES and not (
                len(pictures) >= 40 and sum(prompt[1:]) >= RUN_MOVES + 2):
            start = time.monotonic()
            if origin is None:
                output = weston.grab()
                origin = find_client(output) if output is not None else None
                if origin is None:
                    continue
                client = output.crop((*origin, origin[0] + CLIENT_SIZE[0],
                                      origin[1] + CLIENT_SIZE[1]))
            else:
                client = self.server.grab_window(weston.window, *CLIENT_SIZE, *origin)
            data = client.tobytes() if client is not None else last
            if data != last:
                last = data
                pictures.append(client)
                prompt.append(previous_start is not None
                              and time.monotonic() - previous_start <= WAYLAND_GAP)
            previous_start = start
        named = [self.frames.identify(picture) for picture in pictures]
        first = next((i for i, f in enumerate(named) if f.clear()), len(named))
        shown, prompt = named[first:], prompt[first:]
        self.assertTrue(shown, "no frame appeared")
        for found in shown:
            self.assertTrue(found.clear(), f"every picture is a whole frame: {found}")
        seen = Seen([found.index for found in shown], prompt)
        self.assertLess(max(seen), FRAMES_PER_MODE, f"mode 0 only: {seen}")
        # A move under half a turn is forward or backward beyond doubt. Where
        # the compositor repaints late (a busy machine) the run goes on at its
        # own pace and one change on the screen can span half a turn or more,
        # so such moves may be of either sense; they must stay the exception.
        moves = seen.moves()
        forward = [move for move in moves if move in range(1, FRAMES_PER_MODE // 2)]
        self.assertGreaterEqual(len(forward), RUN_MOVES, f"the animation runs forward: {seen}")
        self.assertGreater(len(forward), 3 * (len(moves) - len(forward)), f"forward: {seen}")

        # What the viewer committed, from the first picture on: frame 0, then
        # whole mode-0 frames going forward.
        committed = recorder.first_commits(RECORDED_COMMITS)
        self.assertEqual(len(committed), RECORDED_COMMITS, "the viewer went on committing")
        self.assertEqual({c.size for c in committed}, {CLIENT_SIZE}, "the client area's buffers")
        named = [self.frames.identify(c.picture) for c in committed]
        for found in named:
            self.assertTrue(found.clear(), f"every committed picture is a whole frame: {found}")
        indices = [found.index for found in named]
        self.assertEqual(indices[0], 0, f"the first committed picture: {indices}")
        self.assertLess(max(indices), FRAMES_PER_MODE, f"mode 0 only: {indices}")
        # The run goes on at its own pace while the compositor has yet to ask
        # for the next picture: the loop may tick more than once between two
        # commits, so a commit may be several frames on from the one before.
        # A step under half a turn is forward or backward beyond doubt; one of
        # none (the same frame drawn anew) or of half a turn shows neither.
        # The compositor's first repaints of the new window are slow, and on
        # a busy machine a step across one can reach half a turn or more, so
        # steps that look backward must stay the exception.
        steps = [(after - before) % FRAMES_PER_MODE for before, after in zip(indices, indices[1:])]
        half = FRAMES_PER_MODE // 2
        forward = sum(s in range(1, half) for s in steps)
        backward = sum(s in range(half + 1, FRAMES_PER_MODE) for s in steps)
        self.assertGreaterEqual(forward, RUN_MOVES, f"the commits run forward: {indices}")
        self.assertGreater(forward, 3 * backward, f"the commits go forward: {indices}")

    def test_keys_and_a_double_click_act(self):
        user = UserView(self, self.server, self.frames,
                        viewer=WaylandViewer(self.server, self.weston()))
        held = user.hold_where_distinct()
        # '.' steps one frame forward; space switches the tappet mode at the
        # same position.
        ahead = user.shows(moved_by(held, 1), allowed=(held,), action=lambda: user.key("period"))
        after = user.shows(other_mode(ahead), allowed=(ahead,), action=lambda: user.key("space"))
        user.held_at(after)
        ended = user.ended(lambda: user.viewer.double_click(300, 200))
        self.assertEqual(ended.status, 0, "a double click ends the viewer")

    def test_at_output_scale_2_each_picture_pixel_is_a_crisp_block(self):
        weston = self.weston(size=(900, 700), scale=2)
        user = UserView(self, self.server, self.frames, viewer=WaylandViewer(self.server, weston))
        index = user.hold()
        shot = user.viewer.device_screenshot()
        self.assertEqual(shot.size, (1286, 968))
        self.assertTrue(blocks_are_crisp(shot, 2), "2 x 2 blocks, nothing smoothed")
        found = self.frames.identify(logical(shot, 2))
        self.assertTrue(found.clear(), found)
        self.assertEqual(found.index, index)

    def test_compositor_going_away_ends_the_viewer_with_its_own_line(self):
        weston = self.weston()
        user = UserView(self, self.server, self.frames, viewer=WaylandViewer(self.server, weston))
        user.animating()
        ended = user.ended(weston.stop, timeout=PROMPTLY)
        stderr = user.viewer.process.stderr.read() if ended.status is not None else ""
        print(f"compositor gone: status {ended.status} after {ended.seconds:.3f} s; "
              f"stderr: {stderr.strip()[:200]!r}", file=sys.stderr)
        self.assertEqual(ended.status, 1)
        self.assertRegex(stderr, LOST_LINE)


def mapped_libraries(process):
    """The files the running viewer has mapped."""
    with open(f"/proc/{process.pid}/maps") as maps:
        return {line.split()[-1] for line in maps if "/" in line}


class OwnWaylandLayer(unittest.TestCase):
    """The viewer draws through its own Wayland layer, libdecor's plugin
    drawing the decorations Weston leaves to it; and where DISPLAY names no X
    server that answers, it turns to the compositor announced beside it."""

    def test_libdecor_plugin_loaded_on_weston(self):
        with XServer() as server, Weston(server) as weston, \
                Viewer(server, env=weston.env()) as viewer:
            deadline = time.monotonic() + 30
            origin = None
            while origin is None and time.monotonic() < deadline and viewer.running():
                origin = find_client(weston.grab())
            self.assertIsNotNone(origin, "the window is in the compositor's output")
            mapped = mapped_libraries(viewer.process)
            self.assertTrue(any("libdecor-cairo" in m for m in mapped), sorted(mapped))

    def test_a_display_without_x_server_falls_back_to_wayland(self):
        with XServer() as server, Weston(server) as weston:
            env = weston.env()
            env["DISPLAY"] = ":987"  # no X server there
            with Viewer(server, env=env) as viewer:
                deadline = time.monotonic() + 30
                origin = None
                while origin is None and time.monotonic() < deadline and viewer.running():
                    origin = find_client(weston.grab())
                self.assertIsNotNone(origin, "the window is in the compositor's output")


if __name__ == "__main__":
    unittest.main()
