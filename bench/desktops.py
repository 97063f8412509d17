#!/usr/bin/python3
"""Start-up and one tick on each kind of desktop: X11 (Xvfb) and native
Wayland (Weston nested in Xvfb), each at scale 1 and at scale 2 (X11: a
3840 x 2160 screen publishing Xft.dpi 192; Wayland: Weston's --scale=2).

usage: bench/desktops.py BUILD_DIR [RUNS]

Start-up: platform_startup_probe, launch to frame 0 presented (the end of
the first PumpEvents after it was assigned), median of RUNS runs after one
to warm the caches. One tick: platform_tick_bench (AssignPicture + an empty
PumpEvents, refresh wait off) for frames 0, 17 and 35, their mean: wall time
(which on Wayland includes waiting for the compositor to hand a buffer back)
and the viewer's own processor time. Peak memory: the real viewer's VmHWM
after it has run for two seconds, median of three runs.
"""

import contextlib
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from weston import Weston  # noqa: E402
from x_server import XServer  # noqa: E402


@contextlib.contextmanager
def x11(screen=(1280, 1024), dpi=None):
    with XServer(screen=screen, dpi=dpi) as server:
        yield server.env()


@contextlib.contextmanager
def wayland(size=(1000, 800), scale=1):
    with XServer(screen=(1920, 1440)) as server, Weston(server, size, scale) as weston:
        yield weston.env()


DESKTOPS = [
    ("X11, scale 1", lambda: x11()),
    ("X11, scale 2 (Xft.dpi 192)", lambda: x11((3840, 2160), 192)),
    ("Wayland, scale 1", lambda: wayland()),
    ("Wayland, scale 2", lambda: wayland((900, 700), 2)),
]


def probe_run(env, probe):
    """Launches the probe with `env`; launch to the end of each step, in ms."""
    launched = time.monotonic_ns()
    done = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=30,
                          check=True)
    marks = {name: int(value) for name, value in (l.split() for l in done.stdout.splitlines())}
    return {step: (marks[step] - launched) / 1e6 for step in ("main", "opened", "shown",
                                                              "presented")}


def tick_us(env, bench):
    done = subprocess.run([bench, "--benchmark_filter=/(0|17|35)$", "--benchmark_format=json"],
                          env=env, capture_output=True, text=True, timeout=300, check=True)
    runs = json.loads(done.stdout)["benchmarks"]
    return (statistics.mean(r["real_time"] for r in runs),
            statistics.mean(r["cpu_time"] for r in runs))


def peak_kb(env, viewer):
    """The running viewer's peak resident set (VmHWM), in kB."""
    process = subprocess.Popen([viewer], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        with open(f"/proc/{process.pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    finally:
        process.kill()
        process.wait()


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    probe = os.path.join(build, "bench", "platform_startup_probe")
    bench = os.path.join(build, "bench", "platform_tick_bench")
    viewer = os.path.join(build, "app", "bimodulift-viewer")
    print(f"{'desktop':28s} {'start-up, median (min) ms':>26s} {'tick wall, us':>14s}"
          f" {'tick cpu, us':>13s} {'VmHWM, kB':>10s}")
    for name, desktop in DESKTOPS:
        with desktop() as env:
            probe_run(env, probe)
            presented = [probe_run(env, probe)["presented"] for _ in range(runs)]
            wall, cpu = tick_us(env, bench)
            peak = statistics.median(peak_kb(env, viewer) for _ in range(3))
        print(f"{name:28s} {statistics.median(presented):18.1f} ({min(presented):5.1f})"
              f" {wall:14.0f} {cpu:13.0f} {peak:10.0f}")


if __name__ == "__main__":
    main()
