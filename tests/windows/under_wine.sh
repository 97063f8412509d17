#!/bin/bash
# Runs the cross-built Windows programs under Wine, as a Windows user's
# desktop would run them.
#
#   under_wine.sh --make-prefix PREFIX
#       Makes the Wine prefix PREFIX afresh (once per build tree): a fresh
#       prefix asks to install Mono and Gecko, which nothing here needs.
#   under_wine.sh PREFIX [--dpi DPI] [--screen WIDTHxHEIGHT] PROGRAM [ARGUMENT...]
#       Runs PROGRAM in PREFIX on a private Xvfb of its own (a screen of
#       WIDTHxHEIGHT, 1920x1200 unless given, with no window manager), the
#       prefix's screen density set to DPI (96 unless given),
#       and ends every Wine process of the prefix before the X server, so
#       that the next program starts a Wine session of its own on its own
#       server. Exits with PROGRAM's status.
#
# Every run of one prefix is serialised with a lock on it: one Wine session
# and one X server at a time.
set -u
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${1:-}" = --make-prefix ]; then
  export WINEPREFIX=$2
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  unset DISPLAY WAYLAND_DISPLAY
  "$wine" wineboot -i >/dev/null 2>&1
  status=$?
  "$wineserver" -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "under_wine: no prefix made in $WINEPREFIX" >&2; exit 1; }
  exit $status
fi

export WINEPREFIX=$1
shift
dpi=96
screen=1920x1200
while true; do
  case "${1:-}" in
    --dpi) dpi=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
  esac
done
exec 9>"$WINEPREFIX.lock"
flock 9

# The X server says which display it took once it is ready for clients.
displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displays"' EXIT
for _ in $(seq 1 600); do
  [ -s "$displays" ] && break
  kill -0 $xvfb 2>/dev/null || { echo "under_wine: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n 1 "$displays")
unset WAYLAND_DISPLAY

"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
"$wine" "$@"
status=$?
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
exit $status
