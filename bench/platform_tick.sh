#!/bin/sh
# One tick's presentation cost per frame index (AssignPicture + an empty
# PumpEvents, refresh wait off): on the headless desktop (memory only), then on
# X11 under a private Xvfb.
# usage: bench/platform_tick.sh BUILD_DIR [extra Google Benchmark flags]
set -eu
bench="$1/bench/platform_tick_bench"
shift
echo "== headless desktop"
env -u DISPLAY "$bench" "$@"
echo "== X11 under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$bench" "$@"
