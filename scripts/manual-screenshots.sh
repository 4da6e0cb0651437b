#!/usr/bin/env bash
# Takes the user guide's screenshots of the real program on the sample pages, on a virtual
# screen of its own (Xvfb), driven with xdotool: both arrangements of the window, the
# highlighter band, the image pop-up menu and the editor's pop-up menu. Usage:
#   scripts/manual-screenshots.sh [quillan binary] [output folder]
# Needs xvfb, xdotool and imagemagick. Look at the pictures before committing them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quillan=$(realpath "${1:-$root/build/bin/quillan}")
mkdir -p "${2:-$root/docs/manual}"
out=$(realpath "${2:-$root/docs/manual}")

if [ -z "${DISPLAY:-}" ] || [ "${QUILLAN_SHOTS_INSIDE:-}" != 1 ]; then
  exec env QUILLAN_SHOTS_INSIDE=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$quillan" "$out"
fi

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/project"
cp "$root"/resources/sample/page-0*.jpg "$work/project/"
template=$(<"$root/scripts/sample-settings.ini")
{
  printf '%s\n' "${template//@PROJECT@/"$work/project"}"
  # The whole virtual screen, the band over the line the typing has reached, two quick texts.
  cat <<EOF
WindowLeft=0
WindowTop=0
WindowWidth=1400
WindowHeight=900
Panel1Height=430
ImageHighlighterVisible=1
ImageHighlighterOffset=134
ImageHighlighterStartOffset=134
ImageHighlighterHeight=70
ImageHighlighterZoom=115
Text1=was baptised
Text2=witnesses
EOF
} > "$work/Quillan.ini"

export XDG_CONFIG_HOME="$work/config"
"$quillan" "-i$work/Quillan.ini" > "$work/quillan.log" 2>&1 &
pid=$!
xdotool search --sync --name "Quillan" > /dev/null
sleep 3
# Without a window manager the keyboard goes where the mouse clicked: into the editor.
xdotool mousemove 700 700 click 1

shot() { sleep 1; import -window root "$work/$1.png"; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$out/$1.png"; }

# A few lines typed, as after a while of work.
xdotool type --delay 15 "Register of the parish of Saint Aldhelm"
xdotool key Return
xdotool type --delay 15 "in the year of our Lord 1742"
xdotool key Return Return
xdotool type --delay 15 "The third day of March was bap"
sleep 1
shot window-above-below
cp "$work/window-above-below.png" "$out/"

xdotool key ctrl+shift+F12
shot window-side-by-side
cp "$work/window-side-by-side.png" "$out/"
xdotool key ctrl+shift+F12

# The band over the line being read: the image pane only.
shot highlighter
crop highlighter 1400x320+0+95

# The image pop-up, its positioning submenu open.
xdotool mousemove 700 400 click 3
sleep 1
xdotool mousemove 760 500
shot image-popup
crop image-popup 720x270+680+392
xdotool key Escape Escape

# The editor's pop-up with its quick texts.
xdotool mousemove 300 700 click 3
sleep 1
xdotool key i
shot editor-popup
crop editor-popup 600x300+290+400
xdotool key Escape Escape
echo "screenshots written to $out"
