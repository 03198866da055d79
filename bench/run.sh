#!/usr/bin/env bash
# Whole-program benchmark: quarn and sorvik beside glpsol and clp on the same
# linear programs, timed as whole processes, with medians, peak memory, ratios
# and a check that the runs agree. See bench/README.md.
#
#   bench/run.sh [--quick] [--reps N] [--cap SECONDS] [--threads N]
#                [--quarn-sizes "GxFxT ..."] [--sorvik-sizes "GxFxS ..."]
#                [--lambda L] [--seed N] [--build DIR] [--quarn PATH]
#                [--sorvik PATH] [--workdir DIR]
#
# Needs a build with -DGRN_BUILD_BENCH=ON (default: build-bench in the
# repository), glpsol, clp, GNU time (/usr/bin/time) and timeout.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# ---------------------------------------------------------------- options
quarn_sizes=@      # @: the mode's default list; an empty list skips that program
sorvik_sizes=@
reps=""
cap=""
long_run=60        # a first run longer than this is not repeated
threads=$(nproc)
lambda=0.5
seed=1
build_dir="$repo/build-bench"
quarn_bin=""
sorvik_bin=""
workdir=""
quick=0

usage() {
  sed -n '6,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --reps) reps=$2; shift 2 ;;
    --cap) cap=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --quarn-sizes) quarn_sizes=$2; shift 2 ;;
    --sorvik-sizes) sorvik_sizes=$2; shift 2 ;;
    --lambda) lambda=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build_dir=$2; shift 2 ;;
    --quarn) quarn_bin=$2; shift 2 ;;
    --sorvik) sorvik_bin=$2; shift 2 ;;
    --workdir) workdir=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done

# Defaults for what the command line left open. --quick: tiny sizes for a
# smoke run (two of quarn's span more than one time course).
if [ "$quick" = 1 ]; then
  [ "$quarn_sizes" != @ ] || quarn_sizes="3x4x10 5x6x60 8x10x100"
  [ "$sorvik_sizes" != @ ] || sorvik_sizes="3x4x10 8x10x60"
  : "${reps:=2}" "${cap:=60}"
else
  [ "$quarn_sizes" != @ ] || quarn_sizes="10x50x100 100x50x49 300x100x49 1000x100x49"
  [ "$sorvik_sizes" != @ ] || sorvik_sizes="10x50x100 100x50x100 300x100x200"
  : "${reps:=3}" "${cap:=600}"  # cap: seconds a single run may take before it is stopped
fi

generator="$build_dir/bench/generate_inputs"
[ -n "$quarn_bin" ] || quarn_bin="$build_dir/quarn/driver/quarn"
[ -n "$sorvik_bin" ] || sorvik_bin="$build_dir/sorvik/sorvik"
time_bin=/usr/bin/time

for tool in "$generator" "$quarn_bin" "$sorvik_bin" "$time_bin"; do
  [ -x "$tool" ] || { echo "run.sh: $tool not found (build with -DGRN_BUILD_BENCH=ON)" >&2; exit 1; }
done
for tool in glpsol clp timeout; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool not found on PATH" >&2; exit 1; }
done
quarn_bin=$(realpath "$quarn_bin")
sorvik_bin=$(realpath "$sorvik_bin")
generator=$(realpath "$generator")

if [ -z "$workdir" ]; then
  workdir=$(mktemp -d "${TMPDIR:-/tmp}/grn-bench.XXXXXX")
fi
mkdir -p "$workdir"
workdir=$(realpath "$workdir")
echo "scratch directory: $workdir" >&2
empty_input="$workdir/empty-input"
: >"$empty_input"

# ---------------------------------------------------------------- helpers

# median of the numbers given as arguments
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# largest of the numbers given as arguments
maximum() {
  printf '%s\n' "$@" | sort -g | tail -n 1
}

# One timed run in directory $1 of the command after it, with standard input
# from an empty file (quarn's console pause then ends at once, and no line
# can reach its command interpreter). Sets run_status,
# run_seconds and run_kb (peak resident memory of the process and the
# children it waited for); standard output and error go to $1/out, $1/err.
timed_run() {
  local dir=$1; shift
  set +e
  (cd "$dir" && "$time_bin" -f '%e %M' -o "$dir/time" timeout -k 10 "$cap" "$@" <"$empty_input" >"$dir/out" 2>"$dir/err")
  run_status=$?
  set -e
  # GNU time writes a "Command exited with non-zero status" line first.
  run_seconds=0; run_kb=0
  read -r run_seconds run_kb < <(tail -n 1 "$dir/time" 2>/dev/null) || true
}

# Runs a tool up to $reps times (once when the first run is long or fails);
# each run in a fresh directory $base.<rep> prepared by the function named in
# $prepare. Sets tool_status (of the first run), tool_seconds (median),
# tool_kb (largest), tool_dir (the first run's directory).
repeat_runs() {
  local base=$1 prepare=$2; shift 2
  local times=() kbs=() rep dir
  tool_status=0
  for ((rep = 1; rep <= reps; rep++)); do
    dir="$base.$rep"
    rm -rf "$dir"; mkdir -p "$dir"
    "$prepare" "$dir"
    timed_run "$dir" "$@"
    times+=("$run_seconds"); kbs+=("$run_kb")
    if [ "$rep" = 1 ]; then
      tool_status=$run_status
      tool_dir=$dir
    fi
    if [ "$run_status" != 0 ] || awk -v t="$run_seconds" -v l="$long_run" 'BEGIN { exit !(t > l) }'; then
      break
    fi
  done
  tool_seconds=$(median "${times[@]}")
  tool_kb=$(maximum "${kbs[@]}")
}

# "1.23 s, 45 MB" from seconds and kilobytes
cell() {
  awk -v s="$1" -v k="$2" 'BEGIN { printf "%.2f s, %.0f MB", s, k / 1024 }'
}

ratio() {
  if [ -z "$1" ] || [ -z "$2" ]; then echo "-"; return; fi
  # times of 0.00 s are below the clock's resolution: no ratio
  awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.3g", a / b; else print "-" }'
}

# relative difference |a - b| / max(1, |b|)
relative_difference() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; if (m < 1) m = 1;
    printf "%.2g", d / m }'
}

# The faster of clp's dual and primal runs at this size, in seconds ("" when neither ran).
fastest_clp() {
  local best="" variant time
  for variant in dual primal; do
    time=${seconds[clp_$variant]:-}
    if [ -n "$time" ] && { [ -z "$best" ] || awk -v a="$time" -v b="$best" 'BEGIN { exit !(a < b) }'; }; then
      best=$time
    fi
  done
  echo "$best"
}

within() {
  awk -v d="$1" -v tol="$2" 'BEGIN { exit !(d <= tol) }'
}

# HOOK (per-gene modes): true when the program takes the per-gene options.
# The probe runs in an empty directory, where a program that takes them
# fails for want of its input (status 1), while one that does not know them
# or refuses them ends with a usage error (status 2). Until the per-gene
# modes exist this is false and their columns say n/a.
supports_per_gene() {
  local dir status
  dir=$(mktemp -d "$workdir/probe.XXXXXX")
  set +e
  (cd "$dir" && timeout 10 "$@" <"$empty_input" >"$dir/out" 2>&1)
  status=$?
  set -e
  rm -rf "$dir"
  [ "$status" != 2 ]
}

# Objectives as each solver prints them.
glpsol_objective() {  # stdout of glpsol: the last "obj = " value of its iteration log
  sed -n 's/.*obj = *\([-+0-9.eE]*\).*/\1/p' "$1" | tail -n 1
}
glpsol_optimal() { grep -q '^OPTIMAL LP SOLUTION FOUND' "$1"; }
clp_objective() {  # "Optimal objective 1.649746604 - 9 iterations ..."
  sed -n 's/^Optimal objective \([-+0-9.eE]*\).*/\1/p' "$1" | tail -n 1
}
report_objective() {  # glpsol's printed report: "Objective:  obj = 1.649746604 (MINimum)"
  sed -n 's/^Objective: *obj = *\([-+0-9.eE]*\).*/\1/p' "$1" | head -n 1
}
quarn_optimum() {  # report line 5: " Maximum of E.F. = " and the optimum
  sed -n 's/.*Maximum of E\.F\. = *\([-+0-9.eE]*\).*/\1/p' "$1" | head -n 1
}

first_line() { head -n 1 "$1" | cut -c1-240; }

# Tools that ran over the cap at one size are not run at the larger ones.
declare -A over_cap=()

notes=()
note() { notes+=("$1"); }

# Runs one tool of a row; sets its cell text cell_text[key] and, when the run
# went through, its median time seconds[key].
declare -A cell_text=() seconds=()
# $family names the table, so that a peer over the cap on one program is
# still run on the other.
run_tool() {
  local key=$1 label=$2 base=$3 prepare=$4; shift 4
  local cap_key="$family:$key"
  if [ -n "${over_cap[$cap_key]:-}" ] && [ "${run_anyway:-0}" != 1 ]; then
    cell_text[$key]="skipped"
    note "$label: skipped, over the ${cap} s cap at ${over_cap[$cap_key]}"
    return 1
  fi
  repeat_runs "$base" "$prepare" "$@"
  case "$tool_status" in
    0|3) cell_text[$key]=$(cell "$tool_seconds" "$tool_kb"); seconds[$key]=$tool_seconds
         [ "$tool_status" = 0 ] || note "$label: exit status 3 (not an optimal network)"
         # quarn says on standard error when it re-solved in double precision.
         [ ! -s "$tool_dir/err" ] || note "$label: $(first_line "$tool_dir/err")"
         return 0 ;;
    124|137) cell_text[$key]="> ${cap} s"; over_cap[$cap_key]=$label
         note "$label: stopped at the ${cap} s cap"
         return 1 ;;
    *) cell_text[$key]="failed ($tool_status)"
       [ "${run_anyway:-0}" != 1 ] || cell_text[$key]="refused ($tool_status)"
       note "$label: exit status $tool_status: $(first_line "$tool_dir/err")"
       return 1 ;;
  esac
}

no_prepare() { :; }
# quarn reads input.txt in its working directory.
copy_quarn_input() { cp "$problem_dir/input.txt" "$1/"; }

# ---------------------------------------------------------------- quarn's program

quarn_per_gene=0
if supports_per_gene "$quarn_bin" --per-gene --threads 1; then quarn_per_gene=1; fi
sorvik_per_gene=0
if supports_per_gene "$sorvik_bin" --per-gene --threads 1 no-such-expression-file 0.5; then sorvik_per_gene=1; fi

# quarn's optimum is the maximum of the negated objective in single
# precision, printed with 7 significant digits.
quarn_tolerance=1e-4
# sorvik's glpsol and the peers solve in double precision, but clp's primal
# simplex stops within its feasibility tolerance (1e-7 per row), which over
# thousands of rows moves the objective by a few parts in a million.
sorvik_tolerance=1e-5

memory_kb=$(awk '/^MemTotal/ { print $2 }' /proc/meminfo)
quarn_table=()
family=quarn
for size in $quarn_sizes; do
  IFS=x read -r g f t <<<"$size"
  m=$((g * t)); n=$((2 * g * f + 2 * m))
  label="quarn $size"
  problem_dir="$workdir/quarn-$size"
  mkdir -p "$problem_dir"
  echo "== $label: M = $m, N = $n" >&2
  "$generator" --genes "$g" --tfs "$f" --intervals "$t" --seed "$seed" --lambda "$lambda" --only quarn \
    --out "$problem_dir" >"$problem_dir/generate.out"
  if [ "$quick" = 1 ]; then
    # The generator is seeded: the same options give the same bytes.
    mkdir -p "$problem_dir/again"
    "$generator" --genes "$g" --tfs "$f" --intervals "$t" --seed "$seed" --lambda "$lambda" --only quarn \
      --out "$problem_dir/again" >"$problem_dir/again/generate.out"
    cmp -s "$problem_dir/input.txt" "$problem_dir/again/input.txt" && cmp -s "$problem_dir/quarn.lp" "$problem_dir/again/quarn.lp" ||
      note "$label: GENERATOR NOT REPRODUCIBLE (two runs with the same seed differ)"
  fi
  cell_text=(); seconds=()
  agree=()
  q_opts=()  # quarn's printed optima: default mode, per-gene mode
  q_dir=""
  # A tableau larger than the machine's memory is refused at once: run quarn
  # then even when it was over the cap at a smaller size, to show the refusal.
  run_anyway=0
  if awk -v m="$m" -v n="$n" -v kb="$memory_kb" 'BEGIN { exit !((m + 2) * (n + 1) * 4 > kb * 1024) }'; then
    run_anyway=1
  fi
  if run_tool quarn "$label, quarn" "$problem_dir/quarn" copy_quarn_input "$quarn_bin"; then
    q_opts+=("$(quarn_optimum "$tool_dir/out")")
    q_dir=$tool_dir
  fi
  run_anyway=0
  if [ "$quarn_per_gene" = 1 ]; then
    # HOOK: quarn --per-gene (opt-in per-gene mode)
    if run_tool quarn_pg "$label, quarn --per-gene" "$problem_dir/quarn-per-gene" copy_quarn_input \
         "$quarn_bin" --per-gene --threads "$threads"; then
      q_opts+=("$(quarn_optimum "$tool_dir/out")")
      # The strengths are the same only where both modes kept their
      # single-precision solves; a re-solve may pick another optimal vertex
      # (the optima are compared below either way).
      if [ -n "$q_dir" ]; then
        if grep -q "solved again in double precision" "$q_dir/err" "$tool_dir/err"; then
          agree+=("per-gene re-solved, TRN.dat not compared")
        elif cmp -s "$q_dir/TRN.dat" "$tool_dir/TRN.dat"; then agree+=("per-gene TRN.dat same")
        else agree+=("per-gene TRN.dat DIFFERS"); fi
      fi
    fi
  else
    cell_text[quarn_pg]="n/a"
  fi
  g_opt=""
  if run_tool glpsol "$label, glpsol" "$problem_dir/glpsol" no_prepare glpsol --lp "$problem_dir/quarn.lp"; then
    glpsol_optimal "$tool_dir/out" || note "$label, glpsol: not OPTIMAL"
    g_opt=$(glpsol_objective "$tool_dir/out")
  fi
  c_opts=()
  for variant in dual primal; do
    if run_tool "clp_$variant" "$label, clp -${variant}simplex" "$problem_dir/clp-$variant" no_prepare \
         clp "$problem_dir/quarn.lp" "-${variant}simplex"; then
      c=$(clp_objective "$tool_dir/out")
      if [ -n "$c" ]; then c_opts+=("$c"); else note "$label, clp -${variant}simplex: no optimal objective"; fi
    fi
  done
  # quarn prints the maximum of the negated objective: compare with -minimum.
  if [ ${#q_opts[@]} -gt 0 ] && { [ -n "$g_opt" ] || [ ${#c_opts[@]} -gt 0 ]; }; then
    worst=0
    for q in "${q_opts[@]}"; do
      for peer in $g_opt "${c_opts[@]}"; do
        d=$(relative_difference "$q" "$(awk -v p="$peer" 'BEGIN { printf "%.17g", -p }')")
        worst=$(maximum "$worst" "$d")
      done
    done
    if within "$worst" "$quarn_tolerance"; then agree+=("optimum yes ($worst)")
    else agree+=("optimum NO ($worst)"); note "$label: quarn ${q_opts[*]}, glpsol $g_opt, clp ${c_opts[*]}"; fi
  fi
  best_clp=$(fastest_clp)
  agreement=$(IFS=';'; echo "${agree[*]:--}")
  quarn_table+=("| $size | $m | $n | ${cell_text[quarn]} | ${cell_text[quarn_pg]} | ${cell_text[glpsol]} \
| ${cell_text[clp_dual]} | ${cell_text[clp_primal]} | $(ratio "${seconds[quarn]:-}" "${seconds[glpsol]:-}") \
| $(ratio "${seconds[quarn]:-}" "$best_clp") | $(ratio "${seconds[quarn_pg]:-}" "$best_clp") | ${agreement//;/; } |")
done

# ---------------------------------------------------------------- sorvik's program

sorvik_table=()
family=sorvik
for size in $sorvik_sizes; do
  IFS=x read -r g f s <<<"$size"
  rows=$((g * s)); cols=$((2 * g * s + 2 * g * f))
  label="sorvik $size"
  problem_dir="$workdir/sorvik-$size"
  mkdir -p "$problem_dir"
  echo "== $label: rows $rows, columns $cols" >&2
  "$generator" --genes "$g" --tfs "$f" --samples "$s" --seed "$seed" --only sorvik --out "$problem_dir" >"$problem_dir/generate.out"
  cell_text=(); seconds=()
  agree=()
  model=""
  s_opt=""
  if run_tool sorvik "$label, sorvik" "$problem_dir/sorvik" no_prepare "$sorvik_bin" "$problem_dir/expression.txt" "$lambda"; then
    s_dir=$tool_dir
    s_opt=$(report_objective "$s_dir/TRN.out")
  fi
  # The model is complete before sorvik starts glpsol, so the peers get it
  # even when sorvik's own solve ran over the cap.
  if [ "$(tail -n 1 "$problem_dir/sorvik.1/TRN.lp" 2>/dev/null)" = End ]; then
    model="$problem_dir/TRN.lp"
    cp "$problem_dir/sorvik.1/TRN.lp" "$model"
  fi
  if [ "$sorvik_per_gene" = 1 ]; then
    # HOOK: sorvik --per-gene (opt-in per-gene mode)
    if run_tool sorvik_pg "$label, sorvik --per-gene" "$problem_dir/sorvik-per-gene" no_prepare \
         "$sorvik_bin" --per-gene --threads "$threads" "$problem_dir/expression.txt" "$lambda"; then
      if [ -n "$s_opt" ]; then
        if cmp -s "$s_dir/TRN.dat" "$tool_dir/TRN.dat"; then agree+=("per-gene TRN.dat same")
        else agree+=("per-gene TRN.dat DIFFERS"); fi
      fi
    fi
  else
    cell_text[sorvik_pg]="n/a"
  fi
  if [ -z "$model" ]; then
    for key in glpsol clp_dual clp_primal; do cell_text[$key]="no model"; done
    note "$label: sorvik wrote no TRN.lp, the peers were not run"
  else
    g_opt=""
    if run_tool glpsol "$label, glpsol" "$problem_dir/glpsol" no_prepare glpsol --lp "$model"; then
      g_opt=$(glpsol_objective "$tool_dir/out")
    fi
    # clp's reader splits terms only at blanks and would read "w(0,0)+" in
    # sorvik's objective as a name of its own; a blank before each such "+"
    # gives it the same program.
    clp_model="$problem_dir/TRN-blank-before-plus.lp"
    sed 's/)+/) +/g' "$model" >"$clp_model"
    c_opts=()
    for variant in dual primal; do
      if run_tool "clp_$variant" "$label, clp -${variant}simplex" "$problem_dir/clp-$variant" no_prepare \
           clp "$clp_model" "-${variant}simplex"; then
        c=$(clp_objective "$tool_dir/out")
        if [ -n "$c" ]; then c_opts+=("$c"); else note "$label, clp -${variant}simplex: no optimal objective"; fi
      fi
    done
    if [ -n "$s_opt" ]; then
      worst=0
      for peer in $g_opt "${c_opts[@]}"; do
        worst=$(maximum "$worst" "$(relative_difference "$s_opt" "$peer")")
      done
      if within "$worst" "$sorvik_tolerance"; then agree+=("optimum yes ($worst)")
      else agree+=("optimum NO ($worst)"); note "$label: sorvik's glpsol $s_opt, glpsol $g_opt, clp ${c_opts[*]}"; fi
    fi
  fi
  best_clp=$(fastest_clp)
  agreement=$(IFS=';'; echo "${agree[*]:--}")
  sorvik_table+=("| $size | $rows | $cols | ${cell_text[sorvik]} | ${cell_text[sorvik_pg]} \
| ${cell_text[glpsol]:-} | ${cell_text[clp_dual]:-} | ${cell_text[clp_primal]:-} \
| $(ratio "${seconds[sorvik]:-}" "${seconds[glpsol]:-}") | $(ratio "${seconds[sorvik_pg]:-}" "${seconds[glpsol]:-}") \
| $(ratio "${seconds[sorvik_pg]:-}" "$best_clp") | ${agreement//;/; } |")
done

# ---------------------------------------------------------------- the table

{
  echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), \
$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo); repetitions: up to $reps \
(one when a run takes over ${long_run} s), median wall time and largest peak memory; cap ${cap} s per run; \
penalty weight $lambda, seed $seed; per-gene runs on $threads threads."
  echo
  echo "quarn's program (time courses); glpsol and clp solve quarn.lp, the same program in LP form:"
  echo
  echo "| genes x TFs x intervals | rows M | columns N | quarn | quarn per-gene | glpsol | clp dual | clp primal \
| quarn / glpsol | quarn / clp | per-gene / clp | agreement |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
  [ ${#quarn_table[@]} -eq 0 ] || printf '%s\n' "${quarn_table[@]}"
  echo
  echo "sorvik's program (steady state); glpsol and clp solve the TRN.lp that sorvik wrote:"
  echo
  echo "| genes x TFs x samples | rows | columns | sorvik | sorvik per-gene | glpsol | clp dual | clp primal \
| sorvik / glpsol | per-gene / glpsol | per-gene / clp | agreement |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
  [ ${#sorvik_table[@]} -eq 0 ] || printf '%s\n' "${sorvik_table[@]}"
  echo
  echo "clp in the ratios: the faster of its dual and primal simplex. n/a: the program takes no --per-gene option."
  echo "clp reads sorvik's TRN.lp with a blank added before every \"+\" that directly follows a name (its reader"
  echo "splits terms only at blanks); the program is unchanged."
  if [ ${#notes[@]} -gt 0 ]; then
    echo
    echo "Notes:"
    printf -- '- %s\n' "${notes[@]}"
  fi
} | tee "$workdir/table.md"

# A disagreement or a generator fault is a failed benchmark run.
if grep -q -e 'NO (' -e 'DIFFERS' -e 'NOT REPRODUCIBLE' "$workdir/table.md"; then
  exit 1
fi
