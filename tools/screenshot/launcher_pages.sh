#!/bin/sh
# Takes a screenshot of each of the launcher's nine pages under a virtual X display.
#
#   tools/screenshot/launcher_pages.sh OUT_DIR [FRAMES] [WIDTHxHEIGHT]
#
# Writes OUT_DIR/page-0.png (Play) to OUT_DIR/page-8.png (About). Needs the built host tests (scripts/test or
# scripts/build), whose launcher screenshot case draws the page named by PUGIL_LAUNCHER_SCREENSHOT_PAGE.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 OUT_DIR [FRAMES]" >&2
  exit 2
fi
out_dir=$1
frames=${2:-40}
size=${3:-1280x720}
mkdir -p "$out_dir"
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PUGIL_BUILD_DIR:-$root/build}
for page in 0 1 2 3 4 5 6 7 8; do
  PUGIL_LAUNCHER_SCREENSHOT_PAGE=$page PUGIL_LAUNCHER_SCREENSHOT_SIZE=$size PUGIL_SCREENSHOT_SCREEN=$size \
    "$root/tools/screenshot/screenshot.sh" "$out_dir/page-$page.png" "$frames" -- \
    "$build/tests/host_tests" --gtest_filter='LauncherScreenshot.*'
done
