#!/usr/bin/python3
"""The viewer on native Wayland beside the viewer on X11 and swayimg.

usage: bench/wayland.py BUILD_DIR [ROUNDS] [--parent VIEWER]
  e.g. /usr/bin/python3 bench/wayland.py build-test 11

BUILD_DIR is a build with the tests on (its tests/reference_frames written,
as ./dev test or `ctest -R e2e_reference_frames` leaves them). One Xvfb hosts
a Weston nested in it (X11 backend, pixman renderer); in ROUNDS rounds (at
least 11), in an order that changes from round to round, each of these is
launched, watched and ended:

- x11: the viewer as an X client of that Xvfb;
- wayland: the viewer as a native client of the Weston (DISPLAY unset);
- swayimg: the same 36 frames as an animated GIF at 20 ms a frame (made here
  from the reference frames), a Wayland image viewer drawing into wl_shm
  buffers;
- sway: the viewer on a headless sway (no X server; no first-picture time);
- with --parent, x11 parent and wayland parent: another viewer executable
  (an older build, for a before/after in the same rounds) on X11 and on
  Weston, with the differences of its medians from this build's.

Before each launch the free memory is compacted (as root) and 64 MiB of
huge pages are touched and freed, as bench/startup.py does, so that no
program meets memory that the one before it left in a worse state. Per
launch: the time from launch until the first picture is seen on the
screen (grabs every few ms until one shows a whole frame: on X11 of the
client area where the window will be centred; on Weston of a box in the
middle of the output until a window appears there, then of the box where
its corner can be, then of its picture alone); then, after a second of
settling, the processor time over 5 s as a percentage of one core (utime + stime from
/proc/PID/stat), the thread count, the peak resident set (VmHWM) at the end,
and, for the viewer on Weston, what the mappings of the decoration stack
(libdecor, its Cairo plugin and what that brings: Cairo, Pango, fontconfig,
FreeType, HarfBuzz, ...) hold (Rss and Pss from /proc/PID/smaps). Only the
program's own process counts: the X server's and the compositor's work for
it does not.

Each round ends with one more launch of the viewer on Weston with the
start-up probe preloaded (build's bench/startup_probe.so), not among the
figures above, whose marks give its start-up timeline: the connection,
libdecor's plugin loaded, the toplevel made, the first commit, the first
configure answered (libdecor's decorations drawn), the decoding done, frame
0's buffer made, and frame 0 seen.

Prints medians (and ranges) as a markdown table, the targets for the viewer
on Wayland with PASS or FAIL, the timeline, and the command.
"""

import mmap
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from frames import Frames  # noqa: E402
from processes import end_process  # noqa: E402
from screen_image import edge_corner_at, find_client  # noqa: E402
from startup import orders, read_marks, settle_memory  # noqa: E402
from sway import Sway  # noqa: E402
from viewer import SwayViewer  # noqa: E402
from weston import Weston  # noqa: E402
from window_look import CLIENT_SIZE, centred_client_origin  # noqa: E402
from x_server import XServer  # noqa: E402

SCREEN = (1920, 1440)
WESTON_OUTPUT = (1000, 800)
PICTURE = (640, 480)
# A box of Weston's output that every window at least the picture's size
# covers: Weston puts a new window at random where its surface fits whole on
# the output (the harness's Weston has no panel), so each one covers the
# middle of the output.
WATCH_BOX = (WESTON_OUTPUT[0] - PICTURE[0], WESTON_OUTPUT[1] - PICTURE[1],
             2 * PICTURE[0] - WESTON_OUTPUT[0], 2 * PICTURE[1] - WESTON_OUTPUT[1])
# The box in which the top-left corner of such a window's picture lies,
# with room to the right and below for what finds the corner (the first
# 100 px of the viewer's sunken edge).
CORNER_BOX = (0, 0, WESTON_OUTPUT[0] - PICTURE[0] + 120, WESTON_OUTPUT[1] - PICTURE[1] + 20)
SETTLE_S = 1.0
CPU_WINDOW_S = 5.0
POLL_GAP_S = 0.003
FIRST_PICTURE_TIMEOUT_S = 30
# A grab within this mean difference per channel (0..255) of a frame shows
# that frame whole. swayimg draws the GIF's colours a little off its decoded
# frames (about 0.75); any other frame, or a half-drawn one, is 5 or more
# away, but for the few twins of the animation, which count alike here.
PICTURE_DISTANCE = 2.0
TICKS = os.sysconf("SC_CLK_TCK")
# Libraries that decorations drawn by the client bring into the process.
DECORATION_STACK = re.compile(
    r"libdecor|cairo|pango|fontconfig|freetype|harfbuzz|pixman|png16|fribidi|libthai|"
    r"datrie|graphite2|glib-2|gobject-2|gio-2|gmodule-2|brotli|expat|libbz2|/fonts/")


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith(name + ":"))


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def cpu_percent(pid, seconds=CPU_WINDOW_S):
    start_ticks, start = cpu_ticks(pid), time.monotonic()
    time.sleep(seconds)
    ticks, end = cpu_ticks(pid), time.monotonic()
    return 100.0 * (ticks - start_ticks) / TICKS / (end - start)


def smaps_kb(pid, pattern):
    """Rss and Pss (kB) of the mappings whose path matches `pattern`, and the
    names of those files."""
    rss = pss = 0
    names = set()
    counting = False
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", fields[0]):
                path = fields[5] if len(fields) > 5 else ""
                counting = bool(pattern.search(path))
                if counting:
                    names.add(os.path.basename(path))
            elif counting and fields[0] == "Rss:":
                rss += int(fields[1])
            elif counting and fields[0] == "Pss:":
                pss += int(fields[1])
    return rss, pss, names


# The viewer's start-up on Weston, from the probe's marks: (mark, meaning).
TIMELINE = [
    ("main", "main entered (every library loaded)"),
    ("wl_connected", "connected to the compositor"),
    ("libdecor_loaded", "libdecor's context made (its plugin loaded)"),
    ("decorated", "the toplevel made through libdecor"),
    ("wl_mapped", "first commit (no buffer)"),
    ("configured", "first configure answered (decorations drawn)"),
    ("decoded", "decoding done (last worker ended)"),
    ("wl_buffer", "frame 0's buffer made"),
    ("seen", "frame 0 seen on Weston's output"),
]


def probe_marks(path, launch_ns):
    """The first of each mark, in ms after the launch; the decoding's end is
    the end of the last of the program's own threads (Pango's, which set
    fontconfig up for the title bar, are marked apart) before frame 0's
    buffer."""
    marks = read_marks(path, launch_ns)
    buffer = marks["wl_buffer"][0]
    firsts = {name: times[0] for name, times in marks.items()}
    firsts["decoded"] = max((t for t in marks.get("thread_end", []) if t <= buffer),
                            default=float("nan"))
    return firsts


def wait_for_picture(process, launched, grab, locate, frames):
    """Seconds from `launched` until a grab shows a whole frame: `grab`
    returns an image, `locate` crops from it what would be a client area of
    the viewer (or returns None), and frames.identify() judges that. The
    time is that of the end of the grab that showed it."""
    while time.monotonic() - launched < FIRST_PICTURE_TIMEOUT_S:
        if process.poll() is not None:
            raise RuntimeError(f"{process.args} ended with status {process.returncode}")
        image = grab()
        seen = time.monotonic()
        client = locate(image) if image is not None else None
        if client is not None and frames.identify(client).distance <= PICTURE_DISTANCE:
            return seen - launched
        time.sleep(POLL_GAP_S)
    raise RuntimeError(f"{process.args}: no picture within {FIRST_PICTURE_TIMEOUT_S} s")


def wait_on_weston(process, launched, weston, before, find, frames):
    """Seconds from `launched` until the program's window on Weston shows a
    whole frame. Grabs WATCH_BOX every few ms until it differs from `before`
    (its bytes before the launch); then at each poll CORNER_BOX, in which
    `find` gives the top-left corner of the picture (or None), and the
    picture there, until frames.identify() judges one a whole frame. The
    time is that of the end of the grab that showed it.

    A grab of the whole output at every poll would cost the X server and this
    script several ms of processor time each, on a small machine taken from
    the program whose start-up is measured; the boxes cost about what the
    grab of the client area costs on X11."""
    picture = None
    while time.monotonic() - launched < FIRST_PICTURE_TIMEOUT_S:
        if process.poll() is not None:
            raise RuntimeError(f"{process.args} ended with status {process.returncode}")
        if picture is None:
            if weston.grab(WATCH_BOX).tobytes() != before:
                corner = find(weston.grab(CORNER_BOX))
                if corner is not None:
                    x, y = CORNER_BOX[0] + corner[0], CORNER_BOX[1] + corner[1]
                    if x + PICTURE[0] <= WESTON_OUTPUT[0] and y + PICTURE[1] <= WESTON_OUTPUT[1]:
                        picture = (x, y)
        if picture is not None:
            image = weston.grab((*picture, *PICTURE))
            seen = time.monotonic()
            # As a client area, the picture 2 px in from its corner, where
            # identify() looks.
            client = Image.new("RGB", CLIENT_SIZE)
            client.paste(image, (2, 2))
            if frames.identify(client).distance <= PICTURE_DISTANCE:
                return seen - launched
            # Not a frame there yet, or not there: a window that came up at
            # another size or place first. The corner is found again.
            picture = None
        time.sleep(POLL_GAP_S)
    raise RuntimeError(f"{process.args}: no picture within {FIRST_PICTURE_TIMEOUT_S} s")


def picture_inside_edge(image):
    """The corner of the viewer's picture in a grab, 2 px inside the top-left
    corner of its sunken edge."""
    corner = find_client(image)
    return None if corner is None else (corner[0] + 2, corner[1] + 2)


def measure(process, first_picture, decorations=False):
    """One launch's figures, the process ended afterwards."""
    try:
        figures = {"first_ms": first_picture() * 1000 if first_picture else None}
        time.sleep(SETTLE_S)
        figures["threads"] = status_field(process.pid, "Threads")
        figures["cpu"] = cpu_percent(process.pid)
        figures["hwm"] = status_field(process.pid, "VmHWM")
        if decorations:
            figures["deco_rss"], figures["deco_pss"], figures["deco_names"] = smaps_kb(
                process.pid, DECORATION_STACK)
        return figures
    finally:
        end_process(process)


def warm_huge_pages():
    """Leaves free huge pages at the head of the kernel's free lists: maps
    64 MiB of them, touches them and gives them back. Which pages a program's
    first touches get otherwise depends on the program before it (after one
    that freed only small pages, this virtual machine may hand out memory its
    host has not backed yet, at many times the cost), so every launch starts
    alike, as bench/startup_watch.cpp does for bench/startup.py."""
    block = mmap.mmap(-1, 64 << 20, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
    block.madvise(mmap.MADV_HUGEPAGE)
    for at in range(0, len(block), mmap.PAGESIZE):
        block[at] = 1
    block.close()


def memory_made_ready():
    """What precedes every launch: free memory compacted (as root) and huge
    pages left at the head of the free lists."""
    settle_memory()
    warm_huge_pages()


def launch(command, env):
    """Starts `command` as the benchmark starts every program: the memory
    made ready alike first; returns the process and the time of its start
    (time.monotonic_ns())."""
    memory_made_ready()
    launched_ns = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    return process, launched_ns


class Programs:
    """The programs of a round, each a function that launches it and returns
    its figures."""

    def __init__(self, viewer, server, weston, sway, frames, gif, gif_frames):
        self.viewer, self.server, self.weston, self.sway = viewer, server, weston, sway
        self.frames, self.gif, self.gif_frames = frames, gif, gif_frames

    def x11(self, viewer=None):
        x, y = centred_client_origin(SCREEN)
        env = {k: v for k, v in self.server.env().items() if k != "WAYLAND_DISPLAY"}
        process, launched_ns = launch([viewer or self.viewer], env)
        launched = launched_ns / 1e9

        def grab():
            return self.server.grab_root(x, y, *CLIENT_SIZE)

        def locate(image):
            return image if edge_corner_at(image, 0, 0, 1) else None
        return measure(process, lambda: wait_for_picture(process, launched, grab, locate,
                                                                 self.frames))

    def output_without_viewer(self):
        """Waits until no viewer shows on Weston's output: the window of one
        ended just before may still be there, and would pass for the new
        one's first picture."""
        deadline = time.monotonic() + 30
        while find_client(self.weston.grab()) is not None:
            if time.monotonic() > deadline:
                raise RuntimeError("a viewer's window stayed on Weston's output for 30 s")
            time.sleep(0.01)

    def wayland(self, viewer=None):
        self.output_without_viewer()
        before = self.weston.grab(WATCH_BOX).tobytes()
        process, launched_ns = launch([viewer or self.viewer], self.weston.env())
        launched = launched_ns / 1e9
        return measure(process, lambda: wait_on_weston(process, launched, self.weston, before,
                                                       picture_inside_edge, self.frames),
                       decorations=True)

    def wayland_probed(self, probe, marks_file):
        """The viewer on Weston with the start-up probe: its marks."""
        if os.path.exists(marks_file):
            os.remove(marks_file)
        self.output_without_viewer()
        before = self.weston.grab(WATCH_BOX).tobytes()
        env = dict(self.weston.env(), LD_PRELOAD=probe, STARTUP_PROBE_OUT=marks_file)
        process, launched_ns = launch([self.viewer], env)
        try:
            seen = wait_on_weston(process, launched_ns / 1e9, self.weston, before,
                                  picture_inside_edge, self.frames)
        finally:
            end_process(process)
        marks = probe_marks(marks_file, launched_ns)
        marks["seen"] = seen * 1000
        return marks

    def settled_output(self):
        """Weston's output once two grabs 50 ms apart agree: the window of the
        program before has gone from it."""
        before = self.weston.grab()
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.weston.grab()
            if ImageChops.difference(before, now).getbbox() is None:
                return now
            before = now
        raise RuntimeError("Weston's output did not settle within 30 s")

    def swayimg(self):
        desktop = self.settled_output()
        before = desktop.crop((WATCH_BOX[0], WATCH_BOX[1], WATCH_BOX[0] + WATCH_BOX[2],
                               WATCH_BOX[1] + WATCH_BOX[3])).tobytes()
        process, launched_ns = launch(["swayimg", self.gif], self.weston.env())
        launched = launched_ns / 1e9

        corners = desktop.crop((CORNER_BOX[0], CORNER_BOX[1], CORNER_BOX[0] + CORNER_BOX[2],
                                CORNER_BOX[1] + CORNER_BOX[3]))

        def find(image):
            # swayimg's window is the picture alone, wherever Weston puts it:
            # its corner is that of the area that changed.
            box = ImageChops.difference(corners, image).getbbox()
            return None if box is None else box[:2]
        return measure(process, lambda: wait_on_weston(process, launched, self.weston, before,
                                                       find, self.gif_frames))

    def sway_viewer(self):
        memory_made_ready()
        viewer = SwayViewer(self.sway, self.viewer).__enter__()
        try:
            viewer.find_window()
            if not viewer.wait_for_frame(self.frames).clear():
                raise RuntimeError("the viewer on sway showed no frame")
            return measure(viewer.process, None)
        finally:
            viewer.__exit__(None, None, None)


def write_gif(reference_dir, scratch):
    """The 36 reference frames as an endlessly looping GIF at 20 ms a frame,
    and a folder of its frames as decoded (GIF keeps at most 256 colours a
    frame), in the reference frames' own layout."""
    pictures = []
    for index in range(36):
        with Image.open(os.path.join(reference_dir, f"frame_{index:02d}.ppm")) as picture:
            pictures.append(picture.convert("RGB"))
    gif = os.path.join(scratch, "frames.gif")
    pictures[0].save(gif, save_all=True, append_images=pictures[1:], duration=20, loop=0)
    decoded = os.path.join(scratch, "decoded")
    os.mkdir(decoded)
    with Image.open(gif) as animation:
        for index in range(36):
            animation.seek(index)
            animation.convert("RGB").save(os.path.join(decoded, f"frame_{index:02d}.ppm"))
    return gif, decoded


def cell(values, digits=1):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    middle = statistics.median(values)
    return f"{middle:,.{digits}f} ({min(values):,.{digits}f}–{max(values):,.{digits}f})"


def main():
    args = sys.argv[1:]
    parent = None
    if "--parent" in args:
        at = args.index("--parent")
        parent = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    build = args[0]
    rounds = max(11, int(args[1]) if len(args) > 1 else 11)
    viewer = os.path.abspath(os.path.join(build, "app", "bimodulift-viewer"))
    reference = os.path.join(build, "tests", "reference_frames")
    probe = os.path.abspath(os.path.join(build, "bench", "startup_probe.so"))
    names = ["x11", "wayland", "swayimg", "sway"] + (["x11 parent", "wayland parent"]
                                                      if parent else [])
    results = {name: [] for name in names}
    timeline = {key: [] for key, _ in TIMELINE}
    with tempfile.TemporaryDirectory() as scratch:
        marks_file = os.path.join(scratch, "marks")
        gif, decoded = write_gif(reference, scratch)
        frames, gif_frames = Frames(reference), Frames(decoded)
        with XServer(screen=SCREEN) as server, \
                Weston(server, size=WESTON_OUTPUT, pixman=True) as weston, \
                Sway() as sway:
            programs = Programs(viewer, server, weston, sway, frames, gif, gif_frames)
            run = {"x11": programs.x11, "wayland": programs.wayland,
                   "swayimg": programs.swayimg, "sway": programs.sway_viewer,
                   "x11 parent": lambda: programs.x11(parent),
                   "wayland parent": lambda: programs.wayland(parent)}
            for name in names:  # warm the caches once
                run[name]()
            for order in orders(names, rounds):
                for name in order:
                    results[name].append(run[name]())
                marks = programs.wayland_probed(probe, marks_file)
                for key, _ in TIMELINE:
                    timeline[key].append(marks.get(key, float("nan")))

    def column(name, key):
        return [r[key] for r in results[name]]

    labels = {"x11": "viewer, X11 (Xvfb)", "wayland": "viewer, Wayland (Weston)",
              "swayimg": "swayimg, Wayland (Weston)", "sway": "viewer, Wayland (sway)",
              "x11 parent": "parent viewer, X11 (Xvfb)",
              "wayland parent": "parent viewer, Wayland (Weston)"}
    print(f"{rounds} rounds, programs alternating; median (min–max)\n")
    print("| program | launch → first picture, ms | VmHWM, kB | CPU, % of a core | threads |")
    print("|---|---|---|---|---|")
    for name in names:
        print(f"| {labels[name]} | {cell(column(name, 'first_ms'))} | "
              f"{cell(column(name, 'hwm'), 0)} | {cell(column(name, 'cpu'), 2)} | "
              f"{cell(column(name, 'threads'), 0)} |")
    deco = results["wayland"]
    print(f"\nviewer on Weston, decoration stack (libdecor, its plugin and what they load): "
          f"Rss {cell([r['deco_rss'] for r in deco], 0)} kB, "
          f"Pss {cell([r['deco_pss'] for r in deco], 0)} kB")
    print("  files: " + ", ".join(sorted(set().union(*(r["deco_names"] for r in deco)))))

    med = {name: {key: statistics.median(column(name, key))
                  for key in ("hwm", "cpu", "threads")} for name in names}
    for name in ("x11", "wayland", "swayimg"):
        med[name]["first_ms"] = statistics.median(column(name, "first_ms"))
    targets = [
        ("Wayland peak on Weston ≤ 52,224 kB", med["wayland"]["hwm"] <= 52224),
        ("X11 peak ≤ 40,960 kB", med["x11"]["hwm"] <= 40960),
        ("Wayland peak on sway ≤ 51,200 kB", med["sway"]["hwm"] <= 51200),
        ("Wayland CPU ≤ X11 CPU + 1 point", med["wayland"]["cpu"] <= med["x11"]["cpu"] + 1),
        ("Wayland CPU < swayimg's", med["wayland"]["cpu"] < med["swayimg"]["cpu"]),
        ("Wayland first picture ≤ X11's + 50 ms",
         med["wayland"]["first_ms"] <= med["x11"]["first_ms"] + 50),
        ("1 thread on Weston and on sway",
         all(t == 1 for name in ("wayland", "sway") for t in column(name, "threads"))),
    ]
    if parent:
        print(f"\nthis build against the parent ({parent}), same rounds: difference of the "
              "medians (this minus parent), and each program's spread (max - min) as the "
              "noise band")
        for desktop in ("x11", "wayland"):
            for key, unit, digits in (("first_ms", "ms", 1), ("hwm", "kB", 0),
                                      ("cpu", "points", 2)):
                mine, theirs = column(desktop, key), column(desktop + " parent", key)
                difference = statistics.median(mine) - statistics.median(theirs)
                print(f"  {desktop:8s} {key:9s} {difference:+,.{digits}f} {unit} "
                      f"(spread {max(mine) - min(mine):,.{digits}f} / "
                      f"{max(theirs) - min(theirs):,.{digits}f})")
    print("\ntargets for the viewer on Wayland (medians):")
    for label, met in targets:
        print(f"  {'PASS' if met else 'FAIL'}  {label}")
    print(f"\nthe viewer's start-up on Weston ({rounds} launches with the start-up probe), "
          "ms after launch, median (min–max):")
    for key, meaning in TIMELINE:
        print(f"  {meaning:48s} {cell([v for v in timeline[key] if v == v])}")
    also = f" --parent {parent}" if parent else ""
    print(f"\ncommand: /usr/bin/python3 bench/wayland.py {build} {rounds}{also}")


if __name__ == "__main__":
    main()
