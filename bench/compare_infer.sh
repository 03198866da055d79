#!/usr/bin/env bash
# `grnlp infer` of a new build against the table path of an old build's quarn
# and sorvik (`quarn --time-series ...`, `sorvik --expression ...`), on the
# DREAM4 networks insilico_size10_1..3 and insilico_size100_1..3 with the
# recommended command lines of docs/tables.md. Compares, byte for byte, standard
# output, the exit status and every file written; standard error after the
# program's name and the run's seconds. See bench/README.md.
#
#   bench/compare_infer.sh [--quick] [--dream4 DIR] [--workdir DIR] OLD_BUILD NEW_BUILD
#
# OLD_BUILD holds quarn/driver/quarn and sorvik/sorvik with the table path,
# NEW_BUILD cli/grnlp. --quick: the networks of size 10 only. Prints one line
# per run and a closing count; exits 1 when any run differs.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
dream4="$repo/../shared/dream4"
workdir=""
usage() { sed -n '9,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --dream4) dream4=$2; shift 2 ;;
    --workdir) workdir=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "compare_infer.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }
old_build=$(realpath "$1")
new_build=$(realpath "$2")
for tool in "$old_build/quarn/driver/quarn" "$old_build/sorvik/sorvik" "$new_build/cli/grnlp"; do
  [ -x "$tool" ] || { echo "compare_infer.sh: $tool not found" >&2; exit 1; }
done
[ -d "$dream4/insilico_size10_1" ] || { echo "compare_infer.sh: no DREAM4 networks in $dream4" >&2; exit 1; }
dream4=$(realpath "$dream4")
[ -n "$workdir" ] || workdir=$(mktemp -d "${TMPDIR:-/tmp}/compare-infer.XXXXXX")
mkdir -p "$workdir"
workdir=$(realpath "$workdir")

runs=0
differing=0

# Runs a command in the fresh directory $1; its status beside its output.
# Standard error keeps neither the program's name nor the run's seconds.
run_one() {
  local dir=$1; shift
  rm -rf "$dir"; mkdir -p "$dir"
  set +e
  (cd "$dir" && "$@" </dev/null >"$dir/.stdout" 2>"$dir/.stderr")
  echo $? >"$dir/.status"
  set -e
  sed -E -i -e 's/^(quarn|sorvik|grnlp): /PROGRAM: /' -e 's/; [0-9]+\.[0-9] s$/; - s/' "$dir/.stderr"
}

# One case: $1 names it, $2 is the old program (quarn or sorvik), the rest
# the table options both take.
compare_case() {
  local name=$1 program=$2; shift 2
  local base="$workdir/runs/$name" old
  case "$program" in
    quarn) old="$old_build/quarn/driver/quarn" ;;
    sorvik) old="$old_build/sorvik/sorvik" ;;
  esac
  run_one "$base/old" "$old" "$@"
  run_one "$base/new" "$new_build/cli/grnlp" infer "$@"
  runs=$((runs + 1))
  if diff -r "$base/old" "$base/new" >"$base/diff" 2>&1; then
    echo "same    $name (status $(cat "$base/old/.status"))"
  else
    differing=$((differing + 1))
    echo "DIFFERS $name: $(head -n 1 "$base/diff" | cut -c1-160)"
  fi
}

networks="insilico_size10_1 insilico_size10_2 insilico_size10_3"
[ "$quick" = 1 ] || networks="$networks insilico_size100_1 insilico_size100_2 insilico_size100_3"
outputs=(--edges edges.tsv --matrix matrix.tsv --dot network.dot)
for network in $networks; do
  n="$dream4/$network"
  courses=(--time-series "$n/timeseries.tsv")
  perturbations=(--knockouts "$n/knockouts.tsv" --knockdowns "$n/knockdowns.tsv" --wildtype "$n/wildtype.tsv")
  ensemble=(--intercept --self-term free --perturbed-until 500 --course-ensemble)
  compare_case "$network/ensemble" quarn "${courses[@]}" "${ensemble[@]}"
  compare_case "$network/ensemble-files" quarn "${courses[@]}" "${ensemble[@]}" "${outputs[@]}"
  compare_case "$network/intercept" quarn "${courses[@]}" --intercept
  compare_case "$network/every-kind" quarn "${courses[@]}" "${perturbations[@]}" "${ensemble[@]}"
  compare_case "$network/stability" quarn "${courses[@]}" --intercept --self-term free --stability 100 \
    --subsample-intervals
  compare_case "$network/steady" sorvik --expression "$n/knockouts.tsv" --samples-in-rows --intercept \
    --edges edges.tsv
  compare_case "$network/steady-path" sorvik --expression "$n/knockdowns.tsv" --samples-in-rows --intercept \
    --select cv:5 "${outputs[@]}"
done

echo "$runs runs, $differing differing (runs in $workdir/runs)"
[ "$differing" = 0 ]
