#!/usr/bin/env bash
# Measures line tracking against the fixed step: sets up the page sets and runs
# `quillan-image track` on them. Run by hand (not in CI); it takes some minutes and runs
# niced.
#
#   scripts/line-tracking-harness.sh [WORK_DIR]
#
# Page sets, written to WORK_DIR (default ./line-harness):
#   generated/  handwriting-like and printed pages with known lines (quillan-image generate)
#   real/       pages of PDF manuals that Debian's documentation packages ship, rendered by
#               Ghostscript at 150 and 300 dpi, their lines from pdftotext -bbox-layout
# The figures go to WORK_DIR/results.txt. QUILLAN_IMAGE names a built quillan-image
# (default: build/bin/quillan-image, built when missing).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-line-harness}"
tool="${QUILLAN_IMAGE:-$here/build/bin/quillan-image}"

packages=(
  poppler-utils ghostscript libtesseract-dev
  glpk-doc sdcc-doc python-reportlab-doc
  fonts-dejavu-core fonts-urw-base35
  fonts-dancingscript fonts-joscelyn fonts-dkg-handwriting fonts-kristi fonts-breip
  fonts-femkeklaver
)
"$here/scripts/install-deps.sh" "${packages[@]}"

if [ ! -x "$tool" ]; then
  cmake --build "$here/build" --target quillan-image -j2
fi

mkdir -p "$work/generated" "$work/real"
echo "Generating pages..."
nice -n 10 "$tool" generate "$work/generated" --count 12 --seed 1 >/dev/null

# name  pdf  first page  last page
documents=(
  "glpk /usr/share/doc/glpk-doc/glpk.pdf 10 19"
  "gmpl /usr/share/doc/glpk-doc/gmpl.pdf 6 15"
  "sdcc /usr/share/doc/sdcc-doc/sdccman.pdf.gz 12 21"
  "reportlab /usr/share/doc/python-reportlab-doc/reportlab-userguide.pdf 10 19"
)
echo "Rendering real pages..."
for entry in "${documents[@]}"; do
  read -r name pdf first last <<<"$entry"
  if [[ "$pdf" == *.gz ]]; then
    gunzip -c "$pdf" >"$work/real/$name.pdf"
    pdf="$work/real/$name.pdf"
  fi
  for page in $(seq "$first" "$last"); do
    for dpi in 150 300; do
      base="$work/real/$name-p$(printf %03d "$page")-$dpi"
      [ -f "$base.png" ] && [ -f "$base.lines" ] && continue
      nice -n 10 gs -q -dNOPAUSE -dBATCH -dSAFER -dUseCropBox -sDEVICE=pnggray -r"$dpi" \
        -dFirstPage="$page" -dLastPage="$page" -sOutputFile="$base.png" "$pdf"
      pdftotext -bbox-layout -f "$page" -l "$page" "$pdf" "$base.html"
      # The text lines in pixels at this resolution, a formula's pieces joined into its rows.
      "$tool" truth "$base.html" "$dpi" >"$base.lines"
      rm -f "$base.html"
    done
  done
done

results="$work/results.txt"
: >"$results"
run() {
  local title="$1"
  shift
  echo "== $title" | tee -a "$results"
  nice -n 10 "$tool" track "$@" | tail -n 1 | tee -a "$results"
}
# Tesseract's layout analysis is compared when quillan-image was built with it
# (cmake -DQUILLAN_HARNESS_TESSERACT=ON, after the install above).
methods=(strip column)
if "$tool" lines --method tesseract "$work"/generated/hand-01.png >/dev/null 2>&1; then
  methods+=(tesseract)
fi
for method in "${methods[@]}"; do
  run "generated handwriting-like, $method" --method "$method" "$work"/generated/hand-*.png
  run "generated printed, $method" --method "$method" "$work"/generated/print-*.png
  run "real printed 150 dpi, $method" --method "$method" "$work"/real/*-150.png
  run "real printed 300 dpi, $method" --method "$method" "$work"/real/*-300.png
done
echo "Per-page figures: $tool track PAGE... [--verbose]"
