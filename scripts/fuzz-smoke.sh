#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour
# sanitizers, libFuzzer) and runs each for a fixed time on the kept corpus:
# the seeds in fuzz/corpus/<target>/ and the earlier findings in
# fuzz/findings/<target>/. Any crash, hang, leak or failed check fails the
# script; the input that showed it is left in BUILD_DIR/artifacts/<target>/.
# New inputs the fuzzer finds go to BUILD_DIR/work/, never to the kept corpus.
# Usage: scripts/fuzz-smoke.sh [SECONDS_PER_TARGET [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build_dir=${2:-build-fuzz}
root=$(pwd)

cmake -S . -B "$build_dir" -DGRN_FUZZ=ON -DGRN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
# The whole fuzz build, so that a program that does not link with the
# instrumented libraries fails here too.
cmake --build "$build_dir" -j "$jobs"

status=0
for name in quarn_input quarn_run block_simplex sorvik_expression sorvik_report tables; do
  work="$root/$build_dir/work/$name"
  artifacts="$root/$build_dir/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  seeds=("$root/fuzz/corpus/$name")
  [ -d "$root/fuzz/findings/$name" ] && seeds+=("$root/fuzz/findings/$name")
  echo "fuzz-smoke: $name for ${seconds}s"
  # Fuzzer messages go to the log; standard output and error of the code
  # under test are closed so that the log holds only what matters.
  if ! "$root/$build_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$work" "${seeds[@]}" >"$root/$build_dir/$name.log" 2>&1; then
    echo "fuzz-smoke: $name FAILED; see $build_dir/$name.log and $artifacts/" >&2
    tail -n 40 "$root/$build_dir/$name.log" >&2
    status=1
  fi
done
exit $status
