#!/usr/bin/python3
"""Start-up time: from launch to frame 0 on the screen, under Xvfb.

usage: bench/platform_startup.py BUILD_DIR [RUNS]

1. The probe (platform_startup_probe) runs the platform's start-up exactly as
   the viewer does and prints CLOCK_MONOTONIC when it ended each step; the
   time from the launch (taken here, on the same clock, just before the
   process is spawned) to the end of the first present is the figure. No
   polling runs beside it.
2. As a check from outside, the real viewer is launched and the screen area
   where its window appears is grabbed as fast as possible until frame 0
   shows; this costs processor time of its own and is an upper bound.
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from viewer_harness import (CLIENT_SIZE, Frames, Viewer, XServer,  # noqa: E402
                            centred_client_origin, watch_screen)


def probe_run(env, probe):
    """Launches the probe with `env`; launch to the end of each step, in ms."""
    launched = time.monotonic_ns()
    done = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=30,
                          check=True)
    marks = {name: int(value) for name, value in (l.split() for l in done.stdout.splitlines())}
    return {step: (marks[step] - launched) / 1e6 for step in ("main", "opened", "shown",
                                                              "presented")}


def external_run(server, viewer, frames):
    box = (*centred_client_origin(), *CLIENT_SIZE)
    launched = time.monotonic()
    with Viewer(server, viewer):
        seen = watch_screen(server, box, 10, until=lambda s: len(s) >= 3)
    for at, image in seen:
        found = frames.identify(image)
        if found.clear():
            return (at - launched) * 1e3 if found.index == 0 else None
    return None


def summary(values):
    return (f"median {statistics.median(values):6.1f} ms   min {min(values):6.1f}   "
            f"max {max(values):6.1f}   (n={len(values)})")


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    probe = os.path.join(build, "bench", "platform_startup_probe")
    viewer = os.path.join(build, "app", "bimodulift-viewer")
    frames_dir = os.path.join(build, "tests", "reference_frames")
    subprocess.run([os.path.join(build, "tests", "dump_frames"), frames_dir], check=True)
    os.environ["REFERENCE_FRAMES"] = frames_dir
    with XServer() as server:
        probe_run(server.env(), probe)  # warm the caches once
        results = [probe_run(server.env(), probe) for _ in range(runs)]
        print("probe: launch to the end of each step (ms)")
        for step in ("main", "opened", "shown", "presented"):
            print(f"  {step:9s} {summary([r[step] for r in results])}")
        frames = Frames(frames_dir)
        external = [external_run(server, viewer, frames) for _ in range(runs)]
        missed = external.count(None)
        external = [e for e in external if e is not None]
        print("real viewer, launch to frame 0 seen by screen grabs:")
        print(f"  {summary(external)}" + (f"   ({missed} runs missed frame 0)" if missed else ""))


if __name__ == "__main__":
    main()
