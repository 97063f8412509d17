#!/usr/bin/python3
"""Where the running viewer's memory goes, under a private Xvfb.

usage: bench/memory_map.py BUILD_DIR|VIEWER [SECONDS]

Launches the viewer, waits for its window and SECONDS more (default 2), then
prints its peak and current resident set (VmHWM, VmRSS from
/proc/PID/status) and its largest mappings by resident size (Rss from
/proc/PID/smaps): the pixel block of the decoded frames, the window's
shared-memory image, the libraries. Where VmHWM exceeds VmRSS the peak fell
before the moment of the reading: during start-up.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from viewer import Viewer  # noqa: E402
from x_server import XServer  # noqa: E402


def status(pid, key):
    with open(f"/proc/{pid}/status") as lines:
        for line in lines:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {key}")


def mappings(pid):
    """(Rss kB, size kB, name) of every mapping."""
    found, current = [], None
    with open(f"/proc/{pid}/smaps") as lines:
        for line in lines:
            fields = line.split()
            if "-" in fields[0] and not fields[0].endswith(":"):
                start, end = (int(v, 16) for v in fields[0].split("-"))
                name = fields[5] if len(fields) > 5 else "[anonymous]"
                current = [0, (end - start) // 1024, name]
                found.append(current)
            elif fields[0] == "Rss:":
                current[0] = int(fields[1])
    return found


def main():
    given = sys.argv[1]
    viewer = given if os.path.isfile(given) else os.path.join(given, "app", "bimodulift-viewer")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 2.0
    with XServer() as server, Viewer(server, viewer) as run:
        run.find_window()
        time.sleep(seconds)
        pid = run.process.pid
        hwm, rss = status(pid, "VmHWM"), status(pid, "VmRSS")
        maps = sorted(mappings(pid), reverse=True)
    print(f"VmHWM {hwm:,} kB, VmRSS {rss:,} kB, peak above now: {hwm - rss:,} kB")
    print("largest mappings (Rss kB, size kB, what):")
    for resident, size, name in maps[:12]:
        print(f"  {resident:8,} {size:8,}  {name}")
    print(f"  {sum(m[0] for m in maps[12:]):8,}           the other {len(maps) - 12} mappings")


if __name__ == "__main__":
    main()
