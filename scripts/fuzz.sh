#!/usr/bin/env bash
# Runs the fuzz targets for longer than `make test` does, by hand:
#
#   scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [-b SAN_BUILD] [TARGET...]
#
# Each target (default: all of them, 3600 seconds each, two at a time, from build-san) runs
# niced in libFuzzer's fork mode, so that a finding is recorded and the run goes on. The
# corpus grows in SAN_BUILD/fuzz/corpus/TARGET (the checked-in seeds are read, never
# written), findings land in SAN_BUILD/fuzz/findings/TARGET, logs in SAN_BUILD/fuzz/logs.
# At the end a table gives, per target: executions, edges covered, features, corpus size
# and findings. Build the targets first (`make sanitize-build`).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3600
parallel=2
build=build-san
while getopts "t:j:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j PARALLEL] [-b SAN_BUILD] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/fuzz_*; do targets+=("$(basename "$seeds")"); done
fi

run() {
  local name=$1
  local exe=$build/fuzz/$name
  [ -x "$exe" ] || { echo "$name: not built in $build" >&2; return 1; }
  mkdir -p "$build/fuzz/corpus/$name" "$build/fuzz/findings/$name" "$build/fuzz/logs"
  # The dictionary the target's CTest case names, if any.
  local dict=()
  local dictFile
  dictFile=$(grep -h "^add_test(\[=\[$name\]=\]" "$build"/fuzz/*/CTestTestfile.cmake 2>/dev/null |
             grep -o -- '-dict=[^" ]*' | head -1 || true)
  [ -n "$dictFile" ] && dict=("$dictFile")
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen nice -n 10 "$exe" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz/findings/$name/" "${dict[@]}" \
    "$build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$build/fuzz/logs/$name.log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
  echo "$(date +%T) $name: ${seconds}s"
  run "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

printf '%-30s %14s %8s %8s %8s %9s\n' target executions edges features corpus findings
for name in "${targets[@]}"; do
  log=$build/fuzz/logs/$name.log
  last=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1 || true)
  execs=$(sed -nE 's/^#([0-9]+): cov: .*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+) .*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+) .*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+) .*/\1/p' <<<"$last")
  findings=$(find "$build/fuzz/findings/$name" -type f 2>/dev/null | wc -l)
  printf '%-30s %14s %8s %8s %8s %9s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "$findings"
done
