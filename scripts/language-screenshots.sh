#!/usr/bin/env bash
# Takes the screenshots of the main window in Dutch and French (docs/main-window-nl.png,
# docs/main-window-fr.png, each with its File menu open) and of the options dialog's
# language page in French (docs/manual/options-language-fr.png), from the real program on
# the sample pages, on a virtual screen.
#   scripts/language-screenshots.sh [quillan binary] [output folder]
# Needs xvfb, xdotool and imagemagick. Look at the pictures before committing them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quillan=$(realpath "${1:-$root/build/bin/quillan}")
mkdir -p "${2:-$root/docs}"
out=$(realpath "${2:-$root/docs}")
manual="$root/docs/manual"

if [ -z "${DISPLAY:-}" ] || [ "${QUILLAN_SHOTS_INSIDE:-}" != 1 ]; then
  exec env QUILLAN_SHOTS_INSIDE=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$quillan" "$out"
fi

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/project"
cp "$root"/resources/sample/page-0*.jpg "$work/project/"
template=$(<"$root/scripts/sample-settings.ini")

# $1 language code, $2 the key that opens its File menu.
shoot() {
  local code=$1 filekey=$2
  {
    printf '%s\n' "${template//@PROJECT@/"$work/project"}"
    printf 'Language=%s\nWindowLeft=0\nWindowTop=0\nWindowWidth=1400\nWindowHeight=900\n' "$code"
    printf 'Panel1Height=430\n'
  } > "$work/Quillan-$code.ini"
  XDG_CONFIG_HOME="$work/config-$code" "$quillan" "-i$work/Quillan-$code.ini" \
    > "$work/quillan-$code.log" 2>&1 &
  pid=$!
  xdotool search --sync --name "Quillan" > /dev/null
  sleep 3
  xdotool mousemove 700 700 click 1
  xdotool key --clearmodifiers "alt+$filekey"
  sleep 1
  import -window root "$out/main-window-$code.png"
  xdotool key Escape
  if [ "$code" = fr ]; then
    # The options dialog (F11) on its language page (the tab's place on this screen).
    xdotool key F11
    sleep 2
    xdotool mousemove 605 194 click 1
    sleep 1
    import -window root "$work/options.png"
    convert "$work/options.png" -crop 665x482+357+170 +repage "$manual/options-language-$code.png"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

shoot nl b
shoot fr f
