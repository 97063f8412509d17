#!/usr/bin/python3
"""Start-up: from launch until frame 0 is seen in the window, under Xvfb.

usage: bench/startup.py BUILD_DIR [ROUNDS] [--also NAME=EXECUTABLE[@X,Y]]...

One run on one private Xvfb server, in rounds; each round launches, in an
order that changes from round to round (so that no program always follows
the same one), the viewer, feh showing frame 0's own JPEG file (taken from the
built-in layout) and the floor, a bare Xlib + MIT-SHM program of ours
(startup_floor) that decodes all 36 frames on every core and then shows
frame 0; and floor-overlap, the same program setting its window up while the
frames decode. Before each launch the free memory is compacted (as root) and
startup_watch touches and frees 64 MiB of huge pages, so that every program
meets the memory alike. startup_watch launches each program, learns its window
from the X server and reads the window about once a millisecond until it shows
frame 0, then lets the program run for a second and reads its peak resident
set (VmHWM). Each round ends with one more run of each viewer with the
start-up probe preloaded (startup_probe.so), whose marks give the viewer's
start-up timeline; these runs are not among the times above.
--also adds another program to the rounds, by default a viewer executable (e.g.
an older build, for a before/after in the same run); @X,Y says where in its
window it draws frame 0 when that is not where the viewer does.

Prints the medians per program, the ratios, and the timeline.
"""

import math
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from x_server import XServer  # noqa: E402

SETTLE_MS = 1000
# Where each program draws frame 0 in its window: the viewer inside the
# surface's 2-pixel edge, the others at the window's corner.
VIEWER_AT = (2, 2)
CORNER_AT = (0, 0)
TIMELINE = [
    ("main", "main entered (every library loaded)"),
    ("connected", "display connected"),
    ("window", "window created"),
    ("decoded", "decoding done (last worker ended)"),
    ("shm_attached", "shared-memory surface attached"),
    ("mapped", "window shown (map request)"),
    ("put", "frame 0 presented (shared-memory put)"),
    ("seen", "frame 0 seen in the window"),
]


COMPACT = "/proc/sys/vm/compact_memory"


def settle_memory():
    """Where the benchmark may (as root), compacts free memory before a launch:
    a program that maps huge pages right after one that left the memory in
    small pieces waits for the kernel to gather them, a cost of the order of
    programs, not of the program."""
    try:
        with open(COMPACT, "w") as knob:
            knob.write("1")
        return True
    except OSError:
        return False


def orders(programs, rounds):
    """The order of each round: the rotations of the list, then those of its
    reverse, so that no program always follows the same one."""
    n = len(programs)
    turns = [programs[t:] + programs[:t] for t in range(n)]
    backwards = list(reversed(programs))
    turns += [backwards[t:] + backwards[:t] for t in range(n)]
    return [turns[r % len(turns)] for r in range(rounds)]


def watch(server, watcher, at, command, env=()):
    settle_memory()
    args = [watcher, "run", str(at[0]), str(at[1]), str(SETTLE_MS)]
    for e in env:
        args += ["-e", e]
    done = subprocess.run(args + ["--"] + command, env=server.env(), capture_output=True,
                          text=True, timeout=30)
    fields = done.stdout.split()
    values = dict(zip(fields[0::2], fields[1::2]))
    if "seen_ms" not in values or float(values["seen_ms"]) < 0:
        raise RuntimeError(f"{command[0]}: frame 0 never seen: {done.stdout} {done.stderr}")
    return int(values["launch_ns"]), float(values["seen_ms"]), int(values["hwm_kb"])


def read_marks(path, launch_ns):
    """Every mark startup_probe.so wrote to `path`, by name, in ms after the
    launch, in the order made."""
    marks = {}
    with open(path) as lines:
        for line in lines:
            name, ns = line.split()
            marks.setdefault(name, []).append((int(ns) - launch_ns) / 1e6)
    return marks


def probe_marks(path, launch_ns):
    marks = read_marks(path, launch_ns)
    shown = marks["mapped"][0]
    return {
        "main": marks["main"][0],
        "connected": marks["connected"][0],
        "window": marks["window"][0],
        # A viewer that decodes on its own thread ends no thread of its own.
        "decoded": max((t for t in marks.get("thread_end", []) if t <= shown), default=float("nan")),
        "shm_attached": marks["shm_attached"][0],
        "mapped": shown,
        "put": next(t for t in marks["put"] if t >= shown),
    }


def median_cell(values):
    """The median as a table cell; '-' for a mark a program never made."""
    values = [v for v in values if not math.isnan(v)]
    return f"{statistics.median(values):9.1f}" if values else f"{'-':>9s}"


def median_line(name, values):
    return (f"  {name:16s} median {statistics.median(values):7.1f} ms   min {min(values):7.1f}   "
            f"max {max(values):7.1f}")


def main():
    args, also = [], []
    words = iter(sys.argv[1:])
    for word in words:
        if word == "--also":
            also.append(next(words).split("=", 1))
        else:
            args.append(word)
    build = args[0]
    rounds = int(args[1]) if len(args) > 1 else 11
    watcher = os.path.join(build, "bench", "startup_watch")
    probe = os.path.abspath(os.path.join(build, "bench", "startup_probe.so"))
    viewer = os.path.join(build, "app", "bimodulift-viewer")
    floor = os.path.join(build, "bench", "startup_floor")
    programs = [("viewer", VIEWER_AT, [viewer]), ("floor", CORNER_AT, [floor]),
                ("floor-overlap", CORNER_AT, [floor, "overlap"])]
    for name, path in also:
        path, _, at = path.partition("@")
        programs.append((name, tuple(map(int, at.split(","))) if at else VIEWER_AT, [path]))
    with tempfile.TemporaryDirectory() as scratch:
        jpeg = os.path.join(scratch, "frame_00.jpg")
        subprocess.run([watcher, "jpeg", "1", jpeg], check=True)
        programs.append(("feh", CORNER_AT, ["/usr/bin/feh", jpeg]))
        seen = {name: [] for name, _, _ in programs}
        peak = {name: [] for name, _, _ in programs}
        viewers = [(name, command) for name, at, command in programs if at == VIEWER_AT]
        timeline = {name: {key: [] for key, _ in TIMELINE} for name, _ in viewers}
        marks_file = os.path.join(scratch, "marks")
        with XServer() as server:
            for name, at, command in programs:  # warm the caches once
                watch(server, watcher, at, command)
            for order in orders(programs, rounds):
                for name, at, command in order:
                    _, ms, kb = watch(server, watcher, at, command)
                    seen[name].append(ms)
                    peak[name].append(kb)
                for name, command in viewers:
                    if os.path.exists(marks_file):
                        os.remove(marks_file)
                    launch, ms, _ = watch(server, watcher, VIEWER_AT, command,
                                          env=[f"LD_PRELOAD={probe}",
                                               f"STARTUP_PROBE_OUT={marks_file}"])
                    marks = probe_marks(marks_file, launch)
                    marks["seen"] = ms
                    for key, _ in TIMELINE:
                        timeline[name][key].append(marks[key])
    print(f"launch -> frame 0 seen in the window, {rounds} rounds, one Xvfb, "
          f"programs alternating" + (", free memory compacted before each launch:"
                                     if settle_memory() else ":"))
    for name, _, _ in programs:
        print(median_line(name, seen[name]) +
              f"   VmHWM median {statistics.median(peak[name]):6.0f} kB "
              f"(max {max(peak[name])})")
    med = {name: statistics.median(v) for name, v in seen.items()}
    if os.environ.get("RAW"):
        print(seen)
    print("ratios of the medians:")
    for a, b in [("viewer", "floor"), ("viewer", "feh"), ("floor", "feh"),
                 ("viewer", "floor-overlap")] + \
            [(name, other) for name, _ in also for other in ("floor", "feh")]:
        print(f"  {a} / {b} = {med[a] / med[b]:.2f}")
    print("start-up timeline with the probe preloaded (median ms from launch):")
    print("  " + "".join(f"{name:>9s}" for name, _ in viewers))
    for key, label in TIMELINE:
        cells = "".join(median_cell(timeline[name][key]) for name, _ in viewers)
        print(f"  {cells}  {label}")


if __name__ == "__main__":
    main()
