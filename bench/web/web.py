#!/usr/bin/python3
"""The viewer's page against the browser's floor, in headless Chromium.

usage: bench/web/web.py LINUX_BUILD VIEWER_HTML [ROUNDS] [--disable-gpu] [--viewer-at X,Y]
  e.g. /usr/bin/python3 bench/web/web.py build-webbench dist/bimodulift-viewer-1.0.0.html 11

LINUX_BUILD is a Linux build whose frames target is built (its
frames/built_in_layout.bin); from that layout floor_page.py writes the floor
page: the same 36 JPEG records, all handed to createImageBitmap at once, one
drawImage per animation frame. VIEWER_HTML is the viewer's page. Both open
from file://.

In ROUNDS rounds (default 11), in an order that changes from round to round
(bench/startup.py's orders), each page is opened in a new headless Chromium
(a new --user-data-dir each launch, the background services off, driven by
chromedriver through selenium) after the free memory is compacted (as root),
so that every launch meets the memory alike. recorder.js is added to the
document before the page's own scripts (Page.addScriptToEvaluateOnNewDocument)
and records when each animation-frame callback ran and each picture was drawn
to a canvas of the document. Per launch:

- load: from the navigation's start (performance.timeOrigin) until the draw
  that first shows frame 0 in a canvas of the document, told by a few of its
  pixels (decoded here with PIL, whose decode Chromium's matches) where the
  page puts the picture's top-left: --viewer-at, by default (2, 2), inside
  the area's edge; the floor draws it at (0, 0);
- CPU: after a second of settling, the processor time (utime + stime from
  /proc/PID/stat) of the renderer and GPU processes together (the browser's
  processes started with --type=renderer or --type=gpu-process; not the
  renderer of the browser's own user interface, --top-chrome-webui) over 20 s
  of running, as a percentage of one core, and the animation frames and
  pictures the page drew in that time;
- memory: the peak resident sets (VmHWM) of those processes at the end,
  summed;

and the size of each page's file. Prints the medians and ranges, the ratios
viewer / floor of the medians against the targets (load <= 1.1, CPU <= 1.25,
memory <= 1.2, page <= 1.5 MB) with PASS or FAIL.

The X11 viewer's launch, processor share and memory come from
bench/startup.py and bench/wayland.py on a build with the benchmarks on
(their launch -> frame 0 seen, and processor share and VmHWM of the x11 run);
this script does not repeat them.
"""

import io
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from floor_page import PICTURE, floor_page, frames_in_order, read_layout  # noqa: E402
from startup import orders, settle_memory  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SETTLE_S = 1.0
CPU_WINDOW_S = 20.0
FIRST_PICTURE_LIMIT_MS = 60000
TICKS = os.sysconf("SC_CLK_TCK")
MEASURED_TYPES = ("renderer", "gpu-process")
# Nothing a browser does on its own besides the page: no network services,
# no updates, no first-run work, no extensions.
QUIET_FLAGS = [
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-default-apps",
    "--disable-domain-reliability",
    "--disable-extensions",
    "--disable-sync",
    "--disable-client-side-phishing-detection",
    "--disable-features=Translate,OptimizationHints,MediaRouter,SpareRendererForSitePerProcess",
    "--metrics-recording-only",
    "--no-default-browser-check",
    "--no-first-run",
    "--no-pings",
    "--mute-audio",
    "--password-store=basic",
    "--use-mock-keychain",
]
TARGETS = [  # (figure, most viewer / floor may be)
    ("load", 1.1),
    ("cpu", 1.25),
    ("memory", 1.2),
]
PAGE_LIMIT_BYTES = 1_500_000

# Where each page draws the picture's top-left in its canvas: the viewer
# inside the area's 2-pixel edge, the floor at the corner.
VIEWER_AT = (2, 2)
FLOOR_AT = (0, 0)
# Frame 0 is told from every other frame by at least two of the sample
# pixels, each further than this from that frame's (per channel, 0..255),
# far beyond the recorder's tolerance.
SEPARATION = 24
SAMPLE_STEP = 16

# Resolves with the time frame 0 was first drawn to a canvas of the
# document: at once if it has been, else when the recorder sees it.
WAIT_FOR_PICTURE = """
const done = arguments[0];
const recorded = window.__recorded;
const check = () => {
  if (recorded.frameZeroAt !== null) { recorded.notify = null; done(recorded.frameZeroAt); }
};
recorded.notify = check;
check();
"""
COUNTS = "const r = window.__recorded; return [r.frameCount, r.drawCount];"


def frame_zero_points(jpegs):
    """A few pixels of frame 0, (x, y, r, g, b), that tell it from each other
    frame (two of them differ by more than SEPARATION) and from any area of
    one colour (they are not all alike)."""
    pictures = [Image.open(io.BytesIO(jpeg)).convert("RGB") for jpeg in jpegs]
    grid = [(x, y) for y in range(SAMPLE_STEP // 2, PICTURE[1], SAMPLE_STEP)
            for x in range(SAMPLE_STEP // 2, PICTURE[0], SAMPLE_STEP)]

    def apart(a, b):
        return max(abs(p - q) for p, q in zip(a, b)) > SEPARATION

    values = {point: [picture.getpixel(point) for picture in pictures] for point in grid}
    # How many chosen points still owe each other frame a difference.
    owed = {j: 2 for j in range(1, len(pictures))}
    chosen = []

    def gain(point):
        return sum(1 for j, n in owed.items() if n and apart(values[point][0], values[point][j]))

    while any(owed.values()):
        best = max((p for p in grid if p not in chosen), key=gain)
        if gain(best) == 0:
            raise RuntimeError(f"frames {[j for j, n in owed.items() if n]} look like frame 0")
        chosen.append(best)
        for j in owed:
            if owed[j] and apart(values[best][0], values[best][j]):
                owed[j] -= 1
    colours = [values[p][0] for p in chosen]
    if not any(apart(colours[0], c) for c in colours[1:]):
        best = max(grid, key=lambda p: max(abs(a - b) for a, b in zip(values[p][0], colours[0])))
        chosen.append(best)
    return [[x, y, *values[(x, y)][0]] for x, y in chosen]


def recorder_source(origin, points):
    """recorder.js applied to where the page draws the picture and frame
    0's sample pixels."""
    with open(os.path.join(HERE, "recorder.js")) as source:
        function = source.read().strip()
    frame_zero = json.dumps({"origin": list(origin), "points": points})
    return f"({function})({frame_zero});\n"


def children_of():
    """Each process's children, by pid, from /proc."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(name))
    return children


def measured_processes(root):
    """The page's renderer and the GPU process under `root`, by pid, with
    their type."""
    children = children_of()
    found, todo = {}, [root]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                # A zygote's children rewrite their command line as one
                # string: the arguments are split at spaces as well.
                args = cmdline.read().decode(errors="replace").replace("\0", " ").split()
        except OSError:
            continue
        if "--top-chrome-webui" in args:
            continue  # the browser's own user interface, not the page
        for arg in args:
            if arg.startswith("--type=") and arg[len("--type="):] in MEASURED_TYPES:
                found[pid] = arg[len("--type="):]
    return found


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))


def launch(profile, disable_gpu):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if disable_gpu:
        options.add_argument("--disable-gpu")
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument("--window-size=1000,800")
    for flag in QUIET_FLAGS:
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def measure(url, recorder, disable_gpu):
    """One launch of a new browser on `url`: load ms, CPU %, peak kB, and the
    animation frames and pictures per second during the CPU window."""
    settle_memory()
    profile = tempfile.mkdtemp(prefix="webbench-profile-")
    driver = None
    try:
        driver = launch(profile, disable_gpu)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": recorder})
        driver.set_script_timeout(FIRST_PICTURE_LIMIT_MS / 1000)
        driver.get(url)
        load_ms = driver.execute_async_script(WAIT_FOR_PICTURE)
        time.sleep(SETTLE_S)
        processes = measured_processes(driver.service.process.pid)
        # One renderer shows the page; a GPU process runs also under
        # --disable-gpu (it composites in software) unless the browser folds
        # it into its own process.
        types = sorted(processes.values())
        if types.count("renderer") != 1 or types.count("gpu-process") > 1:
            raise RuntimeError(f"{url}: not one page renderer and a GPU process: {processes}")
        frames_before, draws_before = driver.execute_script(COUNTS)
        ticks_before = sum(cpu_ticks(pid) for pid in processes)
        start = time.monotonic()
        time.sleep(CPU_WINDOW_S)
        ticks = sum(cpu_ticks(pid) for pid in processes) - ticks_before
        seconds = time.monotonic() - start
        frames, draws = driver.execute_script(COUNTS)
        peak = sum(peak_kb(pid) for pid in processes)
        return {
            "load": load_ms,
            "cpu": 100.0 * ticks / TICKS / seconds,
            "memory": peak,
            "frames_per_s": (frames - frames_before) / seconds,
            "draws_per_s": (draws - draws_before) / seconds,
            "processes": len(processes),
        }
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def spread_line(name, values, unit, digits):
    med = statistics.median(values)
    return (f"  {name:6s} median {med:10.{digits}f} {unit:3s}  min {min(values):10.{digits}f}  "
            f"max {max(values):10.{digits}f}")


def report(pages, figures, rounds, disable_gpu):
    gpu = ", --disable-gpu" if disable_gpu else ""
    print(f"headless Chromium{gpu}, {rounds} rounds, pages alternating, file://, "
          f"a new browser per launch" +
          (", free memory compacted before each launch" if settle_memory() else ""))
    rows = [("load", "ms", "page load until frame 0 drawn", 1),
            ("cpu", "%", "renderer + GPU processor time over 20 s, % of a core", 1),
            ("memory", "kB", "renderer + GPU peak resident set (VmHWM), summed", 0),
            ("frames_per_s", "/s", "animation frames during the CPU window", 1),
            ("draws_per_s", "/s", "pictures drawn during the CPU window", 1)]
    for key, unit, label, digits in rows:
        print(f"{label}:")
        for name, _ in pages:
            print(spread_line(name, [f[key] for f in figures[name]], unit, digits))
    print("processes measured per launch (page renderer + GPU): " +
          ", ".join(f"{name} {sorted(set(f['processes'] for f in figures[name]))}"
                    for name, _ in pages))
    print("page file size:")
    for name, path in pages:
        print(f"  {name:6s} {os.path.getsize(path):10d} bytes")
    median = {name: {key: statistics.median(f[key] for f in figures[name])
                     for key, *_ in rows} for name, _ in pages}
    print("viewer / floor of the medians, against the targets:")
    for key, most in TARGETS:
        ratio = median["viewer"][key] / median["floor"][key]
        print(f"  {key:6s} {ratio:5.2f}  (target <= {most:.2f})  "
              f"{'PASS' if ratio <= most else 'FAIL'}")
    size = os.path.getsize(dict(pages)["viewer"])
    print(f"  page   {size / 1e6:5.2f} MB  (target <= {PAGE_LIMIT_BYTES / 1e6:.2f} MB)  "
          f"{'PASS' if size <= PAGE_LIMIT_BYTES else 'FAIL'}")


def main():
    words = iter(sys.argv[1:])
    args, disable_gpu, viewer_at = [], False, VIEWER_AT
    for word in words:
        if word == "--disable-gpu":
            disable_gpu = True
        elif word == "--viewer-at":
            viewer_at = tuple(int(v) for v in next(words).split(","))
        else:
            args.append(word)
    if len(args) not in (2, 3):
        sys.exit(__doc__.split("\n\n")[1])
    build, viewer = args[0], os.path.abspath(args[1])
    rounds = int(args[2]) if len(args) > 2 else 11
    with open(os.path.join(build, "frames", "built_in_layout.bin"), "rb") as layout:
        records = read_layout(layout.read())
    points = frame_zero_points(frames_in_order(records))
    with tempfile.TemporaryDirectory(prefix="webbench-") as scratch:
        floor = os.path.join(scratch, "floor.html")
        with open(floor, "w") as out:
            out.write(floor_page(records))
        pages = [("floor", floor), ("viewer", viewer)]
        recorders = {"floor": recorder_source(FLOOR_AT, points),
                     "viewer": recorder_source(viewer_at, points)}
        figures = {name: [] for name, _ in pages}
        for name, path in pages:  # warm the caches once
            measure("file://" + path, recorders[name], disable_gpu)
        for order in orders(pages, rounds):
            for name, path in order:
                figures[name].append(measure("file://" + path, recorders[name], disable_gpu))
                print(f"  {name}: {figures[name][-1]}", file=sys.stderr, flush=True)
        report(pages, figures, rounds, disable_gpu)


if __name__ == "__main__":
    main()
