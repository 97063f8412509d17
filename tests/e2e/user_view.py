"""What a user sees of the running viewer over time, on top of viewer.py and frames.py:
which frame a command brings, whether the animation holds, which frames a run
goes through, where the animation can be held so that neighbouring frames are
told apart without doubt, and how and when the process ended.

Every judgement here waits for a picture that proves it and never concludes
from a picture standing still for a while: a busy machine can stall the
viewer for any span, so a quiet interval proves nothing. A hold is proved by
the space bar: each press shows the held position in the other mode, where a
run would have moved on.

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


def moved_by(index, frames):
    """The frame index `frames` frames on (negative: back) in the same mode."""
    return (position(index) + frames) % FRAMES_PER_MODE + FRAMES_PER_MODE * mode(index)


def other_mode(index):
    """The frame at the same position in the other mode."""
    return (index + FRAMES_PER_MODE) % (2 * FRAMES_PER_MODE)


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


class Hold:
    """A hold proved by UserView.held_at: the frame held, and the frames seen
    from the command that held it to the other mode's picture of it."""

    def __init__(self, index, seen):
        self.index = index
        self.seen = seen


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

    def follow(self, action, until, allowed, timeout, wanted):
        """Runs `action`, then grabs the picture until a whole frame satisfies
        `until(index)`; every whole frame shown before it must satisfy
        `allowed(index)`; `wanted` names what is waited for, in failures.
        The frames seen, each change once, as a Seen that ends with the one
        `until` accepted. Grabs that show no whole frame (one that met a
        change of picture half way, on a server that sends pictures in
        pieces) prove nothing and are passed over."""
        indices, prompt = [], []
        last, previous_start = None, None
        action()
        deadline = time.monotonic() + timeout
        while True:
            start = time.monotonic()
            image = self._grab()
            now = time.monotonic()
            data = image.tobytes()
            if data != last:
                found = self.frames.identify(image)
                if found.clear():
                    indices.append(found.index)
                    prompt.append(previous_start is not None
                                  and now - previous_start <= PROMPT_GAP)
                    seen = Seen(indices, prompt)
                    if until(found.index):
                        return seen
                    self.test.assertTrue(allowed(found.index),
                                         f"{wanted}; frames shown instead: {seen}")
                last = data
            if now > deadline:
                self.test.fail(f"{wanted}: not within {timeout} s; frames shown: "
                               f"{Seen(indices, prompt)}")
            previous_start = start

    def shows(self, expected, allowed=(), action=None, timeout=PROMPTLY):
        """Runs `action` (if any) and waits until the picture shows frame
        `expected`; until then only frames of `allowed` may show (the ones
        that stand until the command reaches the viewer). `expected`."""
        self.follow(action or (lambda: None), lambda index: index == expected,
                    lambda index: index in allowed, timeout,
                    f"frame {expected}, with only {list(allowed)} before it")
        return expected

    def held_at(self, index=None, in_mode=0, action=None):
        """Proves that the animation holds at frame `index`, after `action`
        (run first, if any): the space bar, pressed twice, shows the same
        position in the other mode and back, with no other frame between;
        a run would have moved on. With `index` None the held position is
        not known beforehand (a step key taken during a run): any frame of
        mode `in_mode` may show until the first press brings the other
        mode's, whose position is the held one. A Hold: the frame held
        (in its own mode, as the presses leave it) and the frames seen up to
        the first press's picture."""
        def press():
            if action:
                action()
            self.key("space")

        if index is None:
            seen = self.follow(press, lambda i: mode(i) != in_mode,
                               lambda i: mode(i) == in_mode, PROMPTLY,
                               f"a frame of mode {1 - in_mode} after the space bar")
            index = position(seen[-1]) + FRAMES_PER_MODE * in_mode
        else:
            seen = self.follow(press, lambda i: i == other_mode(index),
                               lambda i: i == index, PROMPTLY,
                               f"held at {index}: frame {other_mode(index)} after the space bar")
        self.follow(lambda: self.key("space"), lambda i: i == index,
                    lambda i: i == other_mode(index), PROMPTLY,
                    f"held at {index}: frame {index} again after the space bar")
        return Hold(index, seen)

    def hold(self):
        """Holds the animation ("*") once it runs, proved as held_at proves
        it; the frame index held. The viewer's start values overwrite what a
        key did while the frames were still loading, with frame 0 already
        shown; the first change of the picture is the first tick, after
        them. A slow start (Wine on a busy machine) can otherwise take the
        key before it."""
        self.animating()
        return self.held_at(action=lambda: self.key("asterisk")).index

    def animating(self, timeout=30):
        """Waits until the picture changes from one whole frame to another:
        the animation runs. The frame index shown then."""
        first = []

        def changed(index):
            if not first:
                first.append(index)
            return index != first[0]

        return self.follow(lambda: None, changed, lambda index: True, timeout,
                           "a change from one whole frame to another")[-1]

    def watch_run(self, action=None, seconds=0.5):
        """watch(action, seconds), going on until at least RUN_MOVES moves
        were seen promptly (for at most RUN_PATIENCE seconds): enough for
        assert_run on a machine whose grabs come late."""
        return self.watch(action, seconds, moves=RUN_MOVES)

    def watch(self, action=None, seconds=1.0, moves=0):
        """Frame indices shown, each change once, from just before `action`
        (run on a second thread) until `seconds` after it returned; a Seen.
        With `moves`, past those seconds until that many changes were seen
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
        now = time.monotonic()
        worker.start()
        deadline = None
        while True:
            data = image.tobytes()
            if data != last:
                images.append(image)
                # From the start of the grab that still showed the old picture
                # to the end of the one that shows the new.
                prompt.append(last is None or now - previous_start <= PROMPT_GAP)
                last = data
            if done.is_set():
                if deadline is None:
                    deadline = now + seconds
                    patience = now + RUN_PATIENCE
                if now > deadline and (sum(prompt[1:]) >= moves or now > patience):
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

    def assert_hold_never_against(self, before, hold, direction):
        """From the frames of a run seen `before` (a Seen) through the Hold
        that a step key made of it, no move goes against `direction`. The
        hold's last frame is the held position in the other mode: judged by
        its position, where no move at all (held where it stood) is right."""
        seen = Seen(list(before) + list(hold.seen), before.prompt + hold.seen.prompt)
        positions = Seen([position(i) for i in seen], seen.prompt)
        if len(positions) > 1 and positions[-1] == positions[-2]:
            positions = Seen(positions[:-1], positions.prompt[:-1])
        self.assert_never_against(positions, direction)

    def assert_never_against(self, seen, direction):
        """No move that `seen` (from watch) shows goes against `direction`."""
        for move in seen.moves():
            self.test.assertIn(move * direction, range(1, 7), f"direction {direction}: {seen}")

    # --- commands -----------------------------------------------------------

    def key(self, *names):
        self.viewer.key(*names)

    def hold_where_distinct(self):
        """Holds the animation ("*") and steps it to a position whose
        neighbours are told apart beyond doubt; returns the frame index, in
        mode 0, proved held."""
        self.test.assertTrue(self.frames.distinct_positions,
                             "some position has neighbours told apart beyond doubt")
        index = self.hold()
        for _ in range(FRAMES_PER_MODE):
            if position(index) in self.frames.distinct_positions:
                return index
            # The shorter way out of the run of near-identical frames.
            ahead = min((k for k in range(1, FRAMES_PER_MODE)
                         if position(index + k) in self.frames.distinct_positions))
            forward = ahead <= FRAMES_PER_MODE // 2
            after = moved_by(index, 1 if forward else -1)
            self.shows(after, allowed=(index,),
                       action=lambda: self.key("asterisk" if forward else "slash"))
            if position(after) in self.frames.distinct_positions:
                return self.held_at(after).index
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
