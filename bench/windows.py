#!/usr/bin/python3
"""The Windows program under Wine beside the Linux viewer on X11, in one run
on one private Xvfb: launch until frame 0 is seen, peak memory, and the
processor's share while running, as ratios to the Linux build.

usage: bench/windows.py LINUX_BUILD WINDOWS_BUILD [ROUNDS]

Each round launches both programs, in an order that alternates from round
to round. Launch to frame 0 and peak memory come from startup_watch, by
bench/startup.py's own watch (the memory set up alike before each launch), which learns the program's window from the X server and
reads it until frame 0 shows: for the Windows program the time includes
Wine's own start (its loader, and the Wine services it starts in the
prefix; a wineserver already running from the round before is ended first,
so every launch starts Wine afresh), and the peak is the Windows process's
own VmHWM, without wineserver's or the services'. The processor's share is
measured on a second launch of each: after the window has shown for 2 s,
the program's processor time over 5 s of running (for the Windows program
also wineserver's, which carries its messages), as a share of one core.

Prints the medians of ROUNDS rounds (11 by default) and the ratios.
"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from startup import watch  # noqa: E402
from x_server import XServer  # noqa: E402

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
AT = (2, 2)  # frame 0 inside the surface's 2-pixel edge
CPU_WARM = 2.0
CPU_SPAN = 5.0
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def wineserver_pid(env):
    """The wineserver of prefix env["WINEPREFIX"]: the one working in the
    server folder Wine names after the prefix's device and inode."""
    prefix = os.stat(env["WINEPREFIX"])
    folder = f"server-{prefix.st_dev:x}-{prefix.st_ino:x}"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == folder:
                return int(pid)
        except OSError:
            continue
    return None


def end_wine(env):
    subprocess.run([WINESERVER, "-k"], env=env, capture_output=True)
    subprocess.run([WINESERVER, "-w"], env=env, capture_output=True)


def cpu_share(server, command, env, windows):
    process = subprocess.Popen(command, env=dict(server.env(), **env),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                     "^VELMORIX BimoduliftViewer"], env=server.env(),
                                    capture_output=True, text=True)
            if listed.stdout.strip():
                break
            time.sleep(0.05)
        else:
            raise RuntimeError(f"{command}: no window")
        time.sleep(CPU_WARM)
        pids = [process.pid] + ([wineserver_pid(env)] if windows else [])
        pids = [p for p in pids if p]
        before = sum(cpu_seconds(p) for p in pids)
        start = time.monotonic()
        time.sleep(CPU_SPAN)
        used = sum(cpu_seconds(p) for p in pids) - before
        return 100 * used / (time.monotonic() - start)
    finally:
        process.terminate()
        process.wait(10)
        if windows:
            end_wine(dict(os.environ, **env))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    linux_build, windows_build = (os.path.abspath(a) for a in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    watcher = os.path.join(linux_build, "bench", "startup_watch")
    viewer = os.path.join(linux_build, "app", "bimodulift-viewer")
    program = os.path.join(windows_build, "app", "bimodulift-viewer.exe")
    wine_env = {"WINEPREFIX": os.path.join(windows_build, "wine-prefix"), "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": "mscoree,mshtml="}
    programs = {"linux": ([viewer], {}, False), "windows": ([WINE, program], wine_env, True)}
    results = {name: {"seen": [], "hwm": [], "cpu": []} for name in programs}
    with XServer() as server:
        for r in range(rounds):
            order = ["linux", "windows"] if r % 2 == 0 else ["windows", "linux"]
            for name in order:
                command, env, windows = programs[name]
                if windows:
                    end_wine(dict(os.environ, **env))
                _, seen, hwm = watch(server, watcher, AT, command,
                                     [f"{k}={v}" for k, v in env.items()])
                if windows:
                    end_wine(dict(os.environ, **env))
                results[name]["seen"].append(seen)
                results[name]["hwm"].append(hwm)
                results[name]["cpu"].append(cpu_share(server, command, env, windows))
            print(f"round {r + 1}: " + ", ".join(
                f"{n} {results[n]['seen'][-1]:.0f} ms {results[n]['hwm'][-1]} kB "
                f"{results[n]['cpu'][-1]:.1f} %" for n in order), flush=True)
    print()
    medians = {n: {k: statistics.median(v) for k, v in results[n].items()} for n in results}
    for what, unit in (("seen", "ms, launch to frame 0 seen"), ("hwm", "kB, peak memory"),
                       ("cpu", "% of a core while running")):
        linux, windows = medians["linux"][what], medians["windows"][what]
        spread = max(results["windows"][what]) - min(results["windows"][what])
        print(f"{unit}: Linux {linux:.1f}, Windows under Wine {windows:.1f} "
              f"(its range {spread:.1f}), ratio {windows / linux:.2f}")


if __name__ == "__main__":
    main()
