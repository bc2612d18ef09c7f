#!/bin/sh
# Drives the launcher with synthetic key presses under a virtual X display and keeps the last frame:
#
#   tools/screenshot/keyboard_drive.sh OUT.png KEYS [-- PROGRAM ARGS...]
#
# KEYS are xdotool key names separated by blanks ("Right Right"), pressed one by one, 0.5 s apart, once the
# window is up and has the keyboard focus; 60 frames after the last key the program writes OUT.png and quits. Without a program the built
# launcher starts on an empty game folder (build/bin/pugil_hd_port with folders in a temporary directory).
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 OUT.png KEYS [-- PROGRAM ARGS...]" >&2
  exit 2
fi
out=$1
keys=$2
shift 2
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
case "$out" in
  *.png) ;;
  *) echo "$0: the output must be a .png file" >&2; exit 2 ;;
esac
command -v xdotool >/dev/null 2>&1 || { echo "$0: xdotool is missing (scripts/setup installs it)" >&2; exit 1; }
out_dir=$(cd "$(dirname "$out")" && pwd)
out="$out_dir/$(basename "$out")"
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PUGIL_BUILD_DIR:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -eq 0 ]; then
  mkdir -p "$work/game" "$work/user"
  set -- "$build/bin/pugil_hd_port" --game_data_root="$work/game" --user_data_root="$work/user" \
    --log_file="$work/run.log"
fi
count=0
for key in $keys; do count=$((count + 1)); done
# 3 s for the window to come up and take the focus, then 0.5 s a key, then 1 s more; at 60 frames a second.
frames=$(( (3 * 60) + (count * 30) + 60 ))

cat > "$work/inside.sh" <<INSIDE
#!/bin/sh
PUGIL_SCREENSHOT="$out:$frames" "\$@" &
program=\$!
# Keys go to the window that has the keyboard focus: wait for the program's window and give it the focus first.
window=\$(xdotool search --sync --onlyvisible --name "Pugilon" | head -n 1)
xdotool windowfocus --sync "\$window"
sleep 1
for key in $keys; do xdotool key --window "\$window" "\$key"; sleep 0.5; done
wait \$program
INSIDE
chmod +x "$work/inside.sh"
rm -f "$out"
SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$work/inside.sh" "$@"
if [ ! -s "$out" ]; then
  echo "$0: no screenshot was written" >&2
  exit 1
fi
