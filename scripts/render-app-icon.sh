#!/usr/bin/env bash
# Renders the application icon (resources/desktop/org.quillan.Quillan.svg) at the hicolor
# theme's usual sizes into resources/desktop/icons/<size>.png. Run it by hand after changing
# the drawing and commit the PNGs, so that a build needs no SVG renderer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/resources/desktop/org.quillan.Quillan.svg"
out="$root/resources/desktop/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (librsvg2-bin)" >&2; exit 1; }

mkdir -p "$out"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$out/$size.png"
done
echo "rendered into $out"
