#!/usr/bin/python3
"""The viewer's page against the browser's own floor (floor.html: the same
36 JPEG records, all handed to createImageBitmap at once, one drawImage per
animation frame), both from file:// in headless Chromium, alternated in one
run, the median of every figure over the rounds.

Figures per page:
  load     ms from navigation start until the first picture is drawn (the
           first putImageData or drawImage once all 36 records are decoded),
           by the same recorder added before each page's own script;
  cpu      processor time of the renderer and GPU processes together over
           the running seconds, in % of one core; the viewer runs forward
           (its "+" key), as the floor does;
  memory   the peak resident memory (VmHWM) of those processes together, MB;
  size     the page's bytes.

    bench/web/web_bench.py --page build-web/app/web/bimodulift-viewer.html \\
        --layout build-web/frames/built_in_layout.bin [--rounds 11] [--seconds 20]
"""

import argparse
import base64
import json
import os
import statistics
import struct
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
TICKS = os.sysconf("SC_CLK_TCK")

RECORDER = """
(() => {
  const rec = {decoded: 0, first: null};
  window.__bench = rec;
  const decode = window.createImageBitmap;
  window.createImageBitmap = function (...a) {
    return decode.apply(this, a).then((b) => { rec.decoded++; return b; });
  };
  const mark = () => { if (rec.first === null && rec.decoded >= 36) rec.first = performance.now(); };
  for (const name of ['putImageData', 'drawImage']) {
    const original = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...a) {
      const result = original.apply(this, a);
      mark();
      return result;
    };
  }
})();
"""


def records(layout):
    with open(layout, "rb") as f:
        data = f.read()
    (count,) = struct.unpack_from("<I", data, 4)
    at, found = 8, {}
    for _ in range(count):
        size = data[at]
        name = data[at + 1:at + 1 + size].decode("ascii")
        at += 1 + size + 17
        outer, _, data_size = struct.unpack_from("<I4sI", data, at)
        found[name] = data[at + 12:at + 12 + data_size]
        at += 4 + outer
    return [found["Image%d" % k] for k in range(1, 37)]


def floor_page(layout, directory):
    with open(os.path.join(HERE, "floor.html")) as f:
        text = f.read()
    encoded = [base64.b64encode(r).decode("ascii") for r in records(layout)]
    path = os.path.join(directory, "floor.html")
    with open(path, "w") as f:
        f.write(text.replace("@RECORDS@", json.dumps(encoded)))
    return path


def descendants(root):
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(name))
            except OSError:
                pass
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            out.append(child)
            todo.append(child)
    return out


def page_processes(root):
    chosen = []
    for pid in descendants(root):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                command = f.read().decode(errors="replace")
        except OSError:
            continue
        if "--type=renderer" in command and "--extension-process" not in command or \
                "--type=gpu-process" in command:
            chosen.append(pid)
    return chosen


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def peak_kb(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_round(path, run_key, seconds):
    profile = tempfile.mkdtemp(prefix="viewer-bench-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ("--headless=new", "--no-sandbox", "--user-data-dir=" + profile,
              "--window-size=900,800", "--no-first-run"):
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        driver.get("file://" + path)
        WebDriverWait(driver, 120, 0.02).until(
            lambda d: d.execute_script("return window.__bench.first !== null;"))
        load = driver.execute_script("return window.__bench.first;")
        if run_key:
            ActionChains(driver).send_keys(run_key).perform()
        pids = page_processes(driver.service.process.pid)
        before = cpu_ticks(pids)
        time.sleep(seconds)
        cpu = 100.0 * (cpu_ticks(pids) - before) / TICKS / seconds
        memory = peak_kb(pids) / 1024
        return load, cpu, memory
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--layout", required=True)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    directory = tempfile.mkdtemp(prefix="viewer-floor-")
    pages = {"viewer": (os.path.abspath(args.page), "+"),
             "floor": (floor_page(args.layout, directory), None)}
    figures = {name: [] for name in pages}
    for n in range(args.rounds):
        order = ["viewer", "floor"] if n % 2 == 0 else ["floor", "viewer"]
        for name in order:
            path, key = pages[name]
            figures[name].append(one_round(path, key, args.seconds))
            print("round %d %s: load %.0f ms, cpu %.1f %%, memory %.0f MB" %
                  ((n + 1, name) + figures[name][-1]), file=sys.stderr, flush=True)
    median = {name: [statistics.median(f[i] for f in figures[name]) for i in range(3)]
              for name in pages}
    for name in pages:
        size = os.path.getsize(pages[name][0])
        print("%-6s load %6.0f ms  cpu %5.1f %%  memory %5.0f MB  size %8d B" %
              (name, *median[name], size))
    ratio = [v / f if f else float("nan") for v, f in zip(median["viewer"], median["floor"])]
    print("ratio  load %6.2f     cpu %5.2f    memory %5.2f    (targets 1.1, 1.25, 1.2)" % tuple(ratio))


if __name__ == "__main__":
    main()
