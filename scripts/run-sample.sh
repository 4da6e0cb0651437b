#!/usr/bin/env bash
# Starts Quillan on the bundled sample project with a settings file of its own (-i), so the
# user's real settings are never touched. The sample pages are copied into the build folder
# first, so transcriptions typed while trying Quillan out stay out of the source tree.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/$build/sample-run"
project="$work/project"
ini="$work/Quillan.ini"

if [ ! -d "$project" ]; then
  mkdir -p "$project"
  cp -r "$root/resources/sample/." "$project/"
  rm -f "$project/README.md"
fi

# A settings file that opens the first page, with one text file per image saved without
# asking when the image changes, and the Enter step set to the pages' line spacing. Written
# once: later runs keep what the user changed.
if [ ! -f "$ini" ]; then
  template=$(<"$root/scripts/sample-settings.ini")
  printf '%s\n' "${template//@PROJECT@/"$project"}" > "$ini"
fi

exec "$root/$build/bin/quillan" "-i$ini"
