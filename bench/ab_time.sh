#!/usr/bin/env bash
# Times two binaries of one program on the same input, interleaved (A B, then
# B A, ...) on a fixed set of cores, and prints each one's median, minimum and
# maximum wall time and the ratio of the medians. See bench/README.md.
#
#   bench/ab_time.sh [--cores LIST] [--reps N] [--input DIR] [--label TEXT] A_BINARY B_BINARY [ARG...]
#
# --cores: a taskset CPU list (default: every core); --reps: runs of each
# binary (default 11); --input: a directory whose files are copied into each
# run's fresh working directory (the copy is not timed). Both binaries get the
# same ARGs and an empty standard input. A run that fails is reported and
# ends the script with status 1. Output: one line,
#   LABEL  A median [min-max]  B median [min-max]  B/A
set -euo pipefail

cores=""
reps=11
input=""
label=""
usage() { sed -n '6,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --input) input=$(realpath "$2"); shift 2 ;;
    --label) label=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "ab_time.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { usage >&2; exit 2; }
a_bin=$(realpath "$1"); b_bin=$(realpath "$2"); shift 2
[ -n "$cores" ] || cores="0-$(($(nproc --all) - 1))"
[ -n "$label" ] || label="$(basename "$a_bin") $*"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ab-time.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/empty"

# Wall seconds of one run of "$@" in a fresh copy of the input.
time_one() {
  local dir="$scratch/run" start end status
  rm -rf "$dir"; mkdir -p "$dir"
  [ -z "$input" ] || cp -r "$input/." "$dir/"
  cd "$dir"
  start=$EPOCHREALTIME
  set +e
  taskset -c "$cores" "$@" <"$scratch/empty" >"$scratch/out" 2>"$scratch/err"
  status=$?
  set -e
  end=$EPOCHREALTIME
  cd "$scratch"
  # 3: finished, not an optimal network (a timing of it is still a timing)
  if [ "$status" != 0 ] && [ "$status" != 3 ]; then
    echo "ab_time.sh: $* ended with status $status: $(head -c 300 "$scratch/err")" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

a_times=(); b_times=()
for ((rep = 0; rep < reps; rep++)); do
  if ((rep % 2 == 0)); then
    a_times+=("$(time_one "$a_bin" "$@")"); b_times+=("$(time_one "$b_bin" "$@")")
  else
    b_times+=("$(time_one "$b_bin" "$@")"); a_times+=("$(time_one "$a_bin" "$@")")
  fi
done

# "median [min-max]" of the arguments
summary() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f [%.3f-%.3f]", m, v[1], v[NR] }'
}
median() { summary "$@" | cut -d' ' -f1; }

printf '%s\tA %s\tB %s\tB/A %s\n' "$label" "$(summary "${a_times[@]}")" "$(summary "${b_times[@]}")" \
  "$(awk -v a="$(median "${a_times[@]}")" -v b="$(median "${b_times[@]}")" 'BEGIN { printf "%.3f", b / a }')"
