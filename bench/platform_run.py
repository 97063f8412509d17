#!/usr/bin/python3
"""Peak memory and processor share of the running viewer under Xvfb, at the
start-up pace (no input) with the refresh wait on.

usage: bench/platform_run.py BUILD_DIR [RUNS] [SECONDS]

Each run launches the real viewer on a private Xvfb, lets it settle for one
second, then measures its user + system time over SECONDS (default 3) from
/proc/PID/stat; the peak resident set (VmHWM) is read at the end.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from viewer import Viewer  # noqa: E402
from x_server import XServer  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM")


def one_run(server, viewer, seconds):
    with Viewer(server, viewer) as run:
        run.find_window()
        time.sleep(1)
        pid = run.process.pid
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = cpu_seconds(pid), time.monotonic()
        return (cpu1 - cpu0) / (t1 - t0) * 100, peak_rss_mib(pid)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 3.0
    viewer = os.path.join(build, "app", "bimodulift-viewer")
    with XServer() as server:
        results = [one_run(server, viewer, seconds) for _ in range(runs)]
    cpu = [c for c, _ in results]
    rss = [r for _, r in results]
    print(f"processor share of one core: median {statistics.median(cpu):5.1f} %  "
          f"(min {min(cpu):.1f}, max {max(cpu):.1f}, n={runs}, {seconds:g} s each)")
    print(f"peak resident set (VmHWM):   median {statistics.median(rss):5.1f} MiB "
          f"(min {min(rss):.1f}, max {max(rss):.1f})")


if __name__ == "__main__":
    main()
