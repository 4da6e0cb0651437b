#!/usr/bin/env bash
# Takes the user guide's pictures of the export dialog, a selection, the extra image window
# and the scanner chooser (tests/manual/ManualShots.cpp) on a virtual screen of its own,
# with SANE's test backend from a configuration folder of its own. Usage:
#   scripts/manual-shots-sources.sh [build folder] [output folder]
# Needs xvfb and imagemagick. Look at the pictures before committing them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
out=$(realpath "${2:-$root/docs/manual}")
cmake --build "$build" --target quillan-manual-shots

sane=$(mktemp -d)
trap 'rm -rf "$sane"' EXIT
printf 'test\n' > "$sane/dll.conf"
SANE_CONFIG_DIR="$sane" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x900x24" \
  "$build/tests/quillan-manual-shots" "$out" "$root/resources/sample"
echo "pictures written to $out"
