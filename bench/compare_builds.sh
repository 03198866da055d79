#!/usr/bin/env bash
# Runs the quarn and sorvik of two builds on the same inputs and compares, byte
# for byte, what each run printed (standard output and error), its exit status
# and every file it wrote. See bench/README.md.
#
#   bench/compare_builds.sh [--quick] [--tables] [--dream4 DIR] [--workdir DIR] [--generator PATH] OLD_BUILD NEW_BUILD
#
# OLD_BUILD and NEW_BUILD are build directories (quarn/driver/quarn, sorvik/sorvik);
# the inputs come from NEW_BUILD's bench/generate_inputs unless --generator names
# another. --tables adds the table path of both programs and the Python package
# (bench/compare_tables.sh), on generated studies and on DREAM4's networks in
# --dream4 DIR (default ../shared/dream4 beside the repository). Prints one line
# per run and a closing count; exits 1 when any run differs.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

quick=0
tables=0
dream4="$repo/../shared/dream4"
workdir=""
generator=""
usage() { sed -n '6,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --tables) tables=1; shift ;;
    --dream4) dream4=$2; shift 2 ;;
    --workdir) workdir=$2; shift 2 ;;
    --generator) generator=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "compare_builds.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }
old_build=$(realpath "$1")
new_build=$(realpath "$2")
[ -n "$generator" ] || generator="$new_build/bench/generate_inputs"
for tool in "$old_build/quarn/driver/quarn" "$new_build/quarn/driver/quarn" \
            "$old_build/sorvik/sorvik" "$new_build/sorvik/sorvik" "$generator"; do
  [ -x "$tool" ] || { echo "compare_builds.sh: $tool not found" >&2; exit 1; }
done
if [ "$tables" = 1 ]; then
  for package in "$old_build/python/grnlp" "$new_build/python/grnlp"; do
    [ -d "$package" ] || { echo "compare_builds.sh: $package not found" >&2; exit 1; }
  done
fi
generator=$(realpath "$generator")
[ -n "$workdir" ] || workdir=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX")
mkdir -p "$workdir"
workdir=$(realpath "$workdir")
empty_input="$workdir/empty"
: >"$empty_input"

if [ "$quick" = 1 ]; then
  sizes="3x5x10 10x50x100"; seeds="1"; lambdas="0 0.5"
else
  sizes="3x5x10 10x50x100 100x50x49 200x30x49 300x100x49"; seeds="1 2"; lambdas="0 0.5 2"
fi

runs=0
differing=0

# Runs one build's program in a fresh directory holding copies of the
# inputs; records its status beside its output.
run_one() {
  local dir=$1 input_dir=$2; shift 2
  rm -rf "$dir"; mkdir -p "$dir"
  cp -r "$input_dir/." "$dir/"
  set +e
  (cd "$dir" && "$@" <"$empty_input" >"$dir/.stdout" 2>"$dir/.stderr")
  echo $? >"$dir/.status"
  set -e
}

# The command line of a program of build $1: quarn, sorvik, tables-quarn and
# tables-sorvik (the table path: `grnlp infer` where the build has it, else
# quarn's or sorvik's), or package (the Python package of that build under
# bench/compare_package.py); in `run_command`.
program_command() {
  local build=$1 program=$2
  case "$program" in
    quarn) run_command=("$build/quarn/driver/quarn") ;;
    sorvik) run_command=("$build/sorvik/sorvik") ;;
    tables-*)
      if [ -x "$build/cli/grnlp" ]; then
        run_command=("$build/cli/grnlp" infer)
      elif [ "$program" = tables-quarn ]; then
        run_command=("$build/quarn/driver/quarn")
      else
        run_command=("$build/sorvik/sorvik")
      fi ;;
    package) run_command=(env "PYTHONPATH=$build/python" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3
                      "$repo/bench/compare_package.py") ;;
  esac
}

# The table path's summary line ends with the seconds the run took; they
# become "- s", so that the rest of the line is compared. The program's name
# becomes PROGRAM (quarn's and sorvik's table path is grnlp's in a newer
# build), and the summary's note of an orientation no file decides goes.
drop_run_time() {
  sed -E -i -e 's/^(quarn|sorvik|grnlp): /PROGRAM: /' \
    -e 's/^(PROGRAM: [0-9]+ genes, .*; [0-9]+ edges); [0-9]+\.[0-9] s$/\1; - s/' \
    -e 's/; [0-9]+ genes? \(rows\) x [0-9]+ samples? \(columns\) of .*, as no file names them \(--samples-in-rows flips them\);/;/' \
    "$1/.stderr"
}

# Both builds' runs of one case; $1 names the case, $2 holds its inputs, $3 is
# the program (quarn, sorvik or package), the rest its arguments.
compare_case() {
  local name=$1 input_dir=$2 program=$3; shift 3
  local base="$workdir/runs/$name"
  local -a run_command
  program_command "$old_build" "$program"
  run_one "$base/old" "$input_dir" "${run_command[@]}" "$@"
  program_command "$new_build" "$program"
  run_one "$base/new" "$input_dir" "${run_command[@]}" "$@"
  drop_run_time "$base/old"
  drop_run_time "$base/new"
  runs=$((runs + 1))
  # The programs run glpsol, whose log gives the seconds it took.
  local -a ignore=()
  [ "$program" != sorvik ] || ignore=(-I '^Time used:' -I '^Memory used:')
  # Each build words the table path's usage errors as its own command does:
  # their statuses and the files they leave are compared.
  [[ "$name" != usage/* ]] || ignore=(-x .stderr)
  if diff -r "${ignore[@]}" "$base/old" "$base/new" >"$base/diff" 2>&1; then
    echo "same    $name (status $(cat "$base/old/.status"))"
  else
    differing=$((differing + 1))
    echo "DIFFERS $name: $(head -n 1 "$base/diff" | cut -c1-160)"
  fi
}

# Every quarn case in both modes; the default mode also writes the edge list
# and the drawing, so that those files are compared too.
compare_quarn() {
  local name=$1 input_dir=$2
  compare_case "$name/default" "$input_dir" quarn --edges edges.tsv --dot network.dot
  compare_case "$name/per-gene" "$input_dir" quarn --per-gene
}

inputs="$workdir/inputs"
mkdir -p "$inputs"

for size in $sizes; do
  IFS=x read -r g f t <<<"$size"
  for seed in $seeds; do
    for lambda in $lambdas; do
      dir="$inputs/quarn-$size-s$seed-l$lambda"
      mkdir -p "$dir"
      "$generator" --genes "$g" --tfs "$f" --intervals "$t" --seed "$seed" --lambda "$lambda" \
        --only quarn --out "$dir" >/dev/null
      rm -f "$dir/quarn.lp"
      compare_quarn "quarn-$size-s$seed-l$lambda" "$dir"
    done
  done
done

# A negative penalty weight (line 2 of input.txt), which the programs refuse.
dir="$inputs/quarn-3x5x10-negative"
mkdir -p "$dir"
"$generator" --genes 3 --tfs 5 --intervals 10 --seed 1 --only quarn --out "$dir" >/dev/null
rm -f "$dir/quarn.lp"
sed -i '2s/.*/-0.5/' "$dir/input.txt"
compare_quarn quarn-3x5x10-negative "$dir"

# The shipped examples.
dir="$inputs/example-quarn"
mkdir -p "$dir"
cp "$repo/examples/quarn/input.txt" "$dir/"
compare_quarn example-quarn "$dir"

dir="$inputs/example-sorvik"
mkdir -p "$dir"
cp "$repo/examples/sorvik/expression.txt" "$repo/examples/sorvik/names.txt" "$dir/"
for lambda in 0 0.1 1; do
  compare_case "example-sorvik-l$lambda/default" "$dir" sorvik --names names.txt --edges edges.tsv \
    --dot network.dot expression.txt "$lambda"
  compare_case "example-sorvik-l$lambda/per-gene" "$dir" sorvik --per-gene expression.txt "$lambda"
done

# A generated steady-state study.
dir="$inputs/sorvik-10x20x30"
mkdir -p "$dir"
"$generator" --genes 10 --tfs 20 --samples 30 --seed 1 --only sorvik --out "$dir" >/dev/null
compare_case sorvik-10x20x30/default "$dir" sorvik expression.txt 0.5
compare_case sorvik-10x20x30/per-gene "$dir" sorvik --per-gene expression.txt 0.5

# A larger one per gene (its TRN.lp is the whole model, 20 MB), and the example
# with a TF level and a gene level of -0 (written as zero in the model).
if [ "$quick" = 0 ]; then
  dir="$inputs/sorvik-100x50x100"
  mkdir -p "$dir"
  "$generator" --genes 100 --tfs 50 --samples 100 --seed 1 --only sorvik --out "$dir" >/dev/null
  compare_case sorvik-100x50x100/per-gene "$dir" sorvik --per-gene expression.txt 0.5
fi
dir="$inputs/example-sorvik-negative-zero"
mkdir -p "$dir"
# Line 9 is the second gene's row, line 15 the second TF's.
awk -F '\t' -v OFS='\t' 'NR == 9 { $2 = "-0.000" } NR == 15 { $3 = "-0.000" } { print }' \
  "$repo/examples/sorvik/expression.txt" >"$dir/expression.txt"
compare_case example-sorvik-negative-zero/default "$dir" sorvik expression.txt 0.1
compare_case example-sorvik-negative-zero/per-gene "$dir" sorvik --per-gene expression.txt 0.1

if [ "$tables" = 1 ]; then
  # shellcheck source=bench/compare_tables.sh
  source "$repo/bench/compare_tables.sh"
fi

echo "$runs runs compared, $differing differ (runs in $workdir/runs)"
[ "$differing" = 0 ]
