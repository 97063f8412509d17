"""What a user sees of the running viewer over time, on top of viewer.py and frames.py:
whether the picture stands still, which frames a run goes through, where the
animation can be held so that neighbouring frames are told apart without
doubt, and how and when the process ended.

Positions are frame indices modulo 18 (FRAMES_PER_MODE); the mode is the
index divided by 18.
"""

import os
import select
import threading
import time
import unittest

from PIL import ImageChops, ImageStat

from frames import FRAMES_PER_MODE, Frames
from viewer import Viewer
from x_server import XServer

# A picture unchanged for this long, with the screen grabbed every few
# milliseconds, is held: a run at one frame per display refresh changes it
# dozens of times in that span.
STEADY_SECONDS = 0.5
# Two reference frames closer than this (mean absolute difference per
# channel, 0..255) are twins that a screenshot could mix up. It is the limit
# that Identification.clear() accepts for a match.
TWIN_DISTANCE = 1.0
# A change seen within this span of the last sight of the picture before it
# took at most a few display refreshes, so the move it shows is a few frames
# at most. Over a longer span (a grab that the machine held up) a run can go
# more than half a turn, and its direction can no longer be told.
PROMPT_GAP = 0.05
# Liveness bound for anything that is to happen "at once".
PROMPTLY = 5.0
# Moves seen promptly that make a run: fewer could be chance.
RUN_MOVES = 4
# How long a watch for a run goes on, at most, while the grabs that a busy
# machine holds up leave too few moves seen promptly.
RUN_PATIENCE = 30.0


def position(index):
    return index % FRAMES_PER_MODE


def mode(index):
    return index // FRAMES_PER_MODE


def step(before, after):
    """The movement from one frame to the next as -8..+9 frames."""
    moved = (position(after) - position(before)) % FRAMES_PER_MODE
    return moved - FRAMES_PER_MODE if moved > FRAMES_PER_MODE // 2 else moved


def picture_distance(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


class ReferenceFrames(Frames):
    """The reference frames plus the positions whose neighbourhood (two frames
    either way, in both modes) holds no twins: a step from there and back is
    seen beyond doubt."""

    def __init__(self):
        super().__init__()
        n = FRAMES_PER_MODE
        twin_edge = [any(picture_distance(self.images[m * n + p], self.images[m * n + (p + 1) % n])
                         < TWIN_DISTANCE for m in (0, 1)) for p in range(n)]
        # Edge p joins positions p and p + 1.
        self.distinct_positions = {p for p in range(n)
                                   if not any(twin_edge[(p + k) % n] for k in (-2, -1, 0, 1))}


class Seen(list):
    """Frame indices in the order shown, each change once; prompt[i] tells
    whether the change to entry i was seen within PROMPT_GAP."""

    def __init__(self, indices, prompt):
        super().__init__(indices)
        self.prompt = prompt

    def moves(self):
        """The moves between entries that were seen promptly."""
        return [step(a, b) for a, b, on_time in zip(self, self[1:], self.prompt[1:]) if on_time]


class Ended:
    def __init__(self, status, seconds):
        self.status = status
        self.seconds = seconds


class UserView:
    """A started viewer as its user watches it."""

    def __init__(self, test, server, frames, viewer=None, focus=True):
        """Starts `viewer` (by default a Viewer on `server`) and waits for its
        first whole frame; gives it the keyboard focus unless `focus` is
        false (a window manager's own focus is under test)."""
        self.test = test
        self.frames = frames
        self._steady_picture = None  # what the last steady() found standing still
        self.viewer = (viewer or Viewer(server)).__enter__()
        test.addCleanup(self.viewer.__exit__, None, None, None)
        self.viewer.find_window()
        found = self.viewer.wait_for_frame(frames)
        test.assertTrue(found.clear(), f"the viewer shows a frame: {found}")
        if focus:
            self.viewer.focus()

    # --- watching ----------------------------------------------------------

    def _grab(self):
        while True:
            image = self.viewer.screenshot()
            if image is not None:
                return image
            if not self.viewer.running():
                self.test.fail(f"the viewer ended with status {self.viewer.process.returncode}")

    def _identify(self, image):
        found = self.frames.identify(image)
        self.test.assertTrue(found.clear(), f"the window shows a whole frame: {found}")
        return found.index

    def steady(self, moved=False, timeout=PROMPTLY):
        """The frame index once the picture has stood still for STEADY_SECONDS.

        With `moved`, for a command that must change the picture, only once
        it differs from the one the last call found standing still: a
        picture unchanged since then proves nothing while the command may
        not have reached the viewer yet (a busy machine delays it)."""
        last, since, deadline = None, None, time.monotonic() + timeout
        before = self._steady_picture if moved else None
        while time.monotonic() < deadline:
            image = self._grab()
            now = time.monotonic()
            data = image.tobytes()
            if data == before:
                continue
            if data != last:
                last, since, held = data, now, image
            elif now - since >= STEADY_SECONDS:
                self._steady_picture = data
                return self._identify(held)
        if last is None:
            self.test.fail(f"the picture did not change within {timeout} s")
        self.test.fail(f"the picture did not stand still within {timeout} s")

    def animating(self, timeout=30):
        """Waits until the picture changes from one whole frame to another:
        the animation runs. The frame index shown then."""
        first = self._grab().tobytes()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            image = self._grab()
            if image.tobytes() != first:
                return self._identify(image)
        self.test.fail(f"the picture did not change within {timeout} s")

    def watch_run(self, action=None, seconds=0.5):
        """watch(action, seconds), going on until at least RUN_MOVES moves
        were seen promptly (for at most RUN_PATIENCE seconds): enough for
        assert_run on a machine whose grabs come late."""
        return self.watch(action, seconds, moves=RUN_MOVES)

    def watch(self, action=None, seconds=1.0, until_steady=False, moves=0):
        """Frame indices shown, each change once, from just before `action`
        (run on a second thread) until `seconds` after it returned, or, with
        until_steady, until the picture then stands still; a Seen. With
        `moves`, past those seconds until that many changes were seen
        promptly, or RUN_PATIENCE seconds after the action."""
        done = threading.Event()
        failure = []

        def run():
            try:
                if action:
                    action()
            except Exception as error:  # reported on the test's thread
                failure.append(error)
            finally:
                done.set()

        images, prompt = [], []
        last = None
        worker = threading.Thread(target=run)
        previous_start = None
        start = time.monotonic()
        image = self._grab()
        since = now = time.monotonic()
        worker.start()
        deadline = None
        while True:
            data = image.tobytes()
            if data != last:
                images.append(image)
                # From the start of the grab that still showed the old picture
                # to the end of the one that shows the new.
                prompt.append(last is None or now - previous_start <= PROMPT_GAP)
                last, since = data, now
            if done.is_set():
                if deadline is None:
                    deadline = now + (PROMPTLY if until_steady else seconds)
                    patience = now + RUN_PATIENCE
                if until_steady and now - since >= STEADY_SECONDS:
                    break
                if now > deadline:
                    if until_steady:
                        self.test.fail(f"the picture did not stand still within {PROMPTLY} s")
                    if sum(prompt[1:]) >= moves or now > patience:
                        break
            previous_start, start = start, time.monotonic()
            image = self._grab()
            now = time.monotonic()
        worker.join()
        if failure:
            raise failure[0]
        return Seen([self._identify(image) for image in images], prompt)

    def assert_run(self, seen, direction, first_step=1):
        """`seen` (from watch) goes `direction` (+1 or -1) a frame at a time in
        one mode, the first move being `first_step` frames. Grabs can miss a
        frame, so a move may look longer, never shorter; at least RUN_MOVES
        moves seen promptly are needed (watch_run waits for them)."""
        moves = seen.moves()
        self.test.assertGreaterEqual(len(moves), RUN_MOVES, f"the animation runs: {seen}")
        self.test.assertEqual({mode(i) for i in seen[1:]}, {mode(seen[-1])},
                              f"one mode: {seen}")
        if seen.prompt[1]:
            self.test.assertIn(step(seen[0], seen[1]) * direction,
                               range(first_step, first_step + 6),
                               f"first move of {first_step} frame(s): {seen}")
        self.assert_never_against(seen, direction)

    def assert_never_against(self, seen, direction):
        """No move that `seen` (from watch) shows goes against `direction`."""
        for move in seen.moves():
            self.test.assertIn(move * direction, range(1, 7), f"direction {direction}: {seen}")

    # --- commands -----------------------------------------------------------

    def key(self, *names):
        self.viewer.key(*names)

    def hold_where_distinct(self):
        """Holds the animation ("*") and steps it to a position whose
        neighbours are told apart beyond doubt; returns the frame index."""
        self.test.assertTrue(self.frames.distinct_positions,
                             "some position has neighbours told apart beyond doubt")
        # The viewer's start values overwrite what a key did while the frames
        # were still loading, with frame 0 already shown; the first change of
        # the picture is the first tick, after them. A slow start (Wine on a
        # busy machine) can otherwise take the key before it.
        self.animating()
        self.key("asterisk")
        index = self.steady()
        for _ in range(FRAMES_PER_MODE):
            if position(index) in self.frames.distinct_positions:
                return index
            # The shorter way out of the run of near-identical frames.
            ahead = min((k for k in range(1, FRAMES_PER_MODE)
                         if position(index + k) in self.frames.distinct_positions))
            forward = ahead <= FRAMES_PER_MODE // 2
            self.key("asterisk" if forward else "slash")
            after = self.steady(moved=True)
            self.test.assertEqual(step(index, after), 1 if forward else -1,
                                  f"a step from {index} showed {after}")
            index = after
        self.test.fail("no position with distinct neighbours")

    def ended(self, action, timeout=PROMPTLY):
        """Runs `action` and waits for the process to end; the exit status
        (negative: the signal that ended it) and the seconds from the start of
        `action` to the end of the process, or status None if still running
        after `timeout`."""
        process = self.viewer.process
        pidfd = os.pidfd_open(process.pid)
        try:
            started = time.monotonic()
            action()
            poller = select.poll()
            poller.register(pidfd, select.POLLIN)
            remaining = max(0.0, started + timeout - time.monotonic())
            if not poller.poll(remaining * 1000):
                return Ended(None, time.monotonic() - started)
            seconds = time.monotonic() - started
        finally:
            os.close(pidfd)
        return Ended(process.wait(), seconds)


class ViewerTestCase(unittest.TestCase):
    """Tests that share one private X server and the reference frames; each
    test starts its own viewer on that server with started()."""

    @classmethod
    def setUpClass(cls):
        cls.frames = ReferenceFrames()
        cls.server = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def started(self):
        return UserView(self, self.server, self.frames)
