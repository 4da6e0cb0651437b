#!/usr/bin/env bash
# Side-by-side comparison of Quillan with the tools a user could use instead, in one run:
#   bench/compare.sh [ROUNDS]     (default 5 rounds; BUILD=dir chooses the build folder,
#                                  BENCHMARKS=0 runs the command-line comparison only)
# Installs what it needs (through scripts/install-deps.sh), builds the command-line tool and
# the benchmarks in Release, makes the inputs (a 6000 x 8000 JPEG page, a 50-page PDF), runs
# each command of a comparison in turn, round after round, and prints the medians (time and
# peak memory) and the ratios, then the medians of the benchmarks behind the other figures.
# The figures depend on the machine's load: `uptime` is printed first and last.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-compare}
rounds=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" libvips-tools time bc

# A build folder made earlier keeps its own build type.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillan-image bench_make_inputs bench_ImageView bench_AutoReplace \
    bench_PdfExtraction bench_Decode

bin=$build/bin
"$bin/bench_make_inputs" "$work"
echo "load before: $(uptime)"

# Runs one command, appends "seconds peak-kilobytes" to the named record.
measure() {
    local record=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time.out" "$@" >/dev/null 2>&1
    cat "$work/time.out" >>"$work/$record"
}

# The median of column $2 of a record.
median() {
    sort -g -k"$2","$2" "$work/$1" | awk -v c="$2" '{v[NR]=$c} END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { echo "scale=2; $1 / $2" | bc -l; }

page=$work/page.jpg
pdf=$work/sample.pdf
for ((i = 1; i <= rounds; i++)); do
    measure quillan "$bin/quillan-image" render "$page" "$work/quillan.png" --zoom 25 \
        --filter lanczos
    measure quillan-full "$bin/quillan-image" render "$page" "$work/full.png" --zoom 25 \
        --filter lanczos --full-decode
    measure vips vips resize "$page" "$work/vips.png" 0.25 --kernel lanczos3
    measure vipsthumbnail vipsthumbnail "$page" -s 1500x2000 -o "$work/thumb.png"
    rm -f "$work"/gs-*.jpg
    measure gs gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -r150 \
        -sOutputFile="$work/gs-%03d.jpg" "$pdf"
done

# RMSE of Quillan's render against the render from the full decode, in percent of full scale.
vips subtract "$work/quillan.png" "$work/full.png" "$work/d.v"
vips multiply "$work/d.v" "$work/d.v" "$work/sq.v"
mse=$(vips avg "$work/sq.v")
rmse=$(echo "scale=4; 100 * sqrt($mse) / 255" | bc -l)

echo
echo "Whole process, 6000 x 8000 JPEG to 25 % with Lanczos ($rounds rounds, medians):"
printf "  %-38s %8s s %8s MB\n" \
    "quillan-image render (decoded at 1/2)" "$(median quillan 1)" \
    "$(($(median quillan 2 | cut -d. -f1) / 1024))" \
    "quillan-image render --full-decode" "$(median quillan-full 1)" \
    "$(($(median quillan-full 2 | cut -d. -f1) / 1024))" \
    "vips resize" "$(median vips 1)" "$(($(median vips 2 | cut -d. -f1) / 1024))" \
    "vipsthumbnail" "$(median vipsthumbnail 1)" \
    "$(($(median vipsthumbnail 2 | cut -d. -f1) / 1024))"
echo "  time: quillan / vipsthumbnail = $(ratio "$(median quillan 1)" "$(median vipsthumbnail 1)")," \
    "quillan / vips resize = $(ratio "$(median quillan 1)" "$(median vips 1)")," \
    "quillan / quillan --full-decode = $(ratio "$(median quillan 1)" "$(median quillan-full 1)")"
echo "  peak: quillan / vipsthumbnail = $(ratio "$(median quillan 2)" "$(median vipsthumbnail 2)")"
echo "  RMSE of the render against the full decode's: $rmse %"
echo "  gs command line, 50-page PDF at 150 dpi: $(median gs 1) s"

if [ "${BENCHMARKS:-1}" = 0 ]; then
    echo "load after: $(uptime)"
    exit 0
fi
# Google Benchmark prints medians only from two repetitions on.
reps=$((rounds < 2 ? 2 : rounds))
echo
echo "Benchmarks ($reps repetitions, medians):"
QT_QPA_PLATFORM=offscreen "$bin/bench_ImageView" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_filter='F6|EnterStep|Zoom' 2>/dev/null |
    grep -E "median|Benchmark"
QT_QPA_PLATFORM=offscreen "$bin/bench_AutoReplace" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true \
    --benchmark_filter='LookupHit$|Counted|AtOnce|WordEndingKey' 2>/dev/null |
    grep -E "median|Benchmark"
"$bin/bench_PdfExtraction" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "median|Benchmark"
"$bin/bench_Decode" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_filter='jpeg' 2>/dev/null | grep -E "median|Benchmark"
echo
echo "load after: $(uptime)"
