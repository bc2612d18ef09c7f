#!/bin/sh
# Takes a screenshot of a program's window under a virtual X display (xvfb-run; OpenGL from Mesa's llvmpipe).
#
#   tools/screenshot/screenshot.sh OUT.png [FRAMES] [KEYS] [-- PROGRAM ARGS...]
#
# The program's ImGui drawer draws FRAMES frames (default 30), presses KEYS (comma-separated key names such as
# F2,F3,F7) after the first frame, writes the last frame to OUT.png and quits. Without a program the in-game
# overlays' screenshot case of the host tests runs (build/tests/host_tests, OverlayScreenshot.*).
# PUGIL_SCREENSHOT_SCREEN=WIDTHxHEIGHT sets the virtual display's size (1280x720 without it).
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 OUT.png [FRAMES] [KEYS] [-- PROGRAM ARGS...]" >&2
  exit 2
fi
out=$1; shift
frames=30
keys=""
if [ $# -gt 0 ] && [ "$1" != "--" ]; then frames=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then keys=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi

case "$out" in
  *.png) ;;
  *) echo "$0: the output must be a .png file" >&2; exit 2 ;;
esac
out_dir=$(cd "$(dirname "$out")" && pwd)
out="$out_dir/$(basename "$out")"

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 0 ]; then
  set -- "$root/build/tests/host_tests" --gtest_filter='OverlayScreenshot.*'
fi

rm -f "$out"
PUGIL_SCREENSHOT="$out:$frames" PUGIL_SCREENSHOT_KEYS="$keys" SDL_VIDEODRIVER=x11 \
  timeout 120 xvfb-run -a -s "-screen 0 ${PUGIL_SCREENSHOT_SCREEN:-1280x720}x24" "$@"
if [ ! -s "$out" ]; then
  echo "$0: no screenshot was written" >&2
  exit 1
fi
echo "$out"
