# shellcheck shell=bash disable=SC2154  # quick, dream4, generator, inputs and repo: compare_builds.sh
# The table path and the Python package, compared between two builds: the
# table path is `grnlp infer` in a build that has it, else quarn's and
# sorvik's (programs tables-quarn and tables-sorvik, compare_builds.sh's
# program_command). compare_builds.sh --tables sources this file after its own cases, and
# every case here goes through its compare_case, into the same count. It reads
# compare_builds.sh's quick, dream4, generator, inputs and repo. See
# bench/README.md.
#
# Each study is a set of directories, one per layout of its levels, each holding
# the level tables and the same side files under the same names (tfs.txt,
# targets.txt, factors.tsv, covariates.tsv), so that one list of option
# families runs on any of them:
#   series/  timeseries.tsv (Time, then a level per gene; an empty line between
#            courses), covariates by "COURSE:POINT"
#   matrix/  genes.tsv (genes in rows), and for time courses sheet.tsv (sample,
#            series, time); covariates by sample id
#   rows/    samples.tsv (a sample per row: the matrix transposed), and for time
#            courses sheet.tsv; covariates by sample id
# DREAM4's own files are read where they lie; only the side files and the
# copies of other layouts are made in the work directory.

# Writes the transposed copy of the tab-separated table $1 to $2.
transpose_table() {
  awk -F '\t' -v OFS='\t' '
    { for (i = 1; i <= NF; i++) cell[NR, i] = $i; if (NF > width) width = NF }
    END {
      for (i = 1; i <= width; i++) {
        line = cell[1, i]
        for (r = 2; r <= NR; r++) line = line OFS cell[r, i]
        print line
      }
    }' "$1" >"$2"
}

# From the time-series table $1, the three layouts in $2/series, $2/matrix and
# $2/rows (the time series itself is read in place): samples named c<k>_<p>
# (course k, point p, from 1), a sample sheet, and two covariates per sample,
# "late" (the second half of its course) and "wave" (0, 0.5, 1 over the points).
course_layouts() {
  local series_file=$1 dir=$2
  mkdir -p "$dir/series" "$dir/matrix" "$dir/rows"
  awk -F '\t' -v OFS='\t' -v dir="$dir" '
    NR == 1 {
      line = "sample"
      for (i = 2; i <= NF; i++) line = line OFS $i
      print line >(dir "/rows/samples.tsv")
      print "sample", "series", "time" >(dir "/rows/sheet.tsv")
      print "sample", "late", "wave" >(dir "/series/covariates.tsv")
      print "sample", "late", "wave" >(dir "/rows/covariates.tsv")
      next
    }
    /^[[:space:]]*$/ { gap = 1; next }
    {
      if (gap || course == 0) { course++; gap = 0; point = 0 }
      point++
      id = "c" course "_" point
      line = id
      for (i = 2; i <= NF; i++) line = line OFS $i
      print line >(dir "/rows/samples.tsv")
      print id, "course" course, $1 >(dir "/rows/sheet.tsv")
      points[course] = point
    }
    END {
      for (k = 1; k <= course; k++) {
        for (p = 1; p <= points[k]; p++) {
          late = (2 * p > points[k]) ? 1 : 0
          wave = (p % 3) / 2
          print k ":" p, late, wave >(dir "/series/covariates.tsv")
          print "c" k "_" p, late, wave >(dir "/rows/covariates.tsv")
        }
      }
    }' "$series_file"
  transpose_table "$dir/rows/samples.tsv" "$dir/matrix/genes.tsv"
  cp "$dir/rows/sheet.tsv" "$dir/rows/covariates.tsv" "$dir/matrix/"
}

# sorvik's expression data file $1 as the table path reads it, in $2/matrix
# (genes in rows: g1.., then tf1.., samples s1..) and $2/rows (transposed),
# with the lists of its TFs and genes and a covariate "batch" (0, 1, 2 in turn).
steady_layouts() {
  local expression_file=$1 dir=$2
  mkdir -p "$dir/matrix" "$dir/rows"
  awk -v OFS='\t' -v dir="$dir" '
    NR == 2 { genes = $1 + 0 }
    NR == 4 { tfs = $1 + 0 }
    NR == 6 {
      samples = $1 + 0
      line = "gene"
      for (s = 1; s <= samples; s++) line = line OFS "s" s
      print line >(dir "/matrix/genes.tsv")
    }
    NR > 7 && NR <= 7 + genes { name = "g" (NR - 7) }
    NR > 8 + genes && NR <= 8 + genes + tfs { name = "tf" (NR - 8 - genes) }
    name != "" {
      line = name
      for (i = 1; i <= NF; i++) line = line OFS $i
      print line >(dir "/matrix/genes.tsv")
      name = ""
    }
    END {
      for (i = 1; i <= genes; i++) print "g" i >(dir "/matrix/targets.txt")
      for (j = 1; j <= tfs; j++) print "tf" j >(dir "/matrix/tfs.txt")
      print "sample", "batch" >(dir "/matrix/covariates.tsv")
      for (s = 1; s <= samples; s++) print "s" s, s % 3 >(dir "/matrix/covariates.tsv")
    }' "$expression_file"
  transpose_table "$dir/matrix/genes.tsv" "$dir/rows/samples.tsv"
  cp "$dir/matrix/tfs.txt" "$dir/matrix/targets.txt" "$dir/matrix/covariates.tsv" "$dir/rows/"
}

# The gene names of a table's header ($1; the first cell is skipped when $2 is
# 1), unquoted, one per line.
header_genes() {
  head -n 1 "$1" | tr '\t' '\n' | tail -n +"$(( $2 + 1 ))" | tr -d '"\r'
}

# Lists for DREAM4 network files in $1, written to every layout directory
# after it: the first half of the genes as TFs, every third gene as a target.
dream4_lists() {
  local names=$1; shift
  local half=$(( $(wc -l <"$names") / 2 ))
  local dir
  for dir in "$@"; do
    head -n "$half" "$names" >"$dir/tfs.txt"
    awk 'NR % 3 == 1' "$names" >"$dir/targets.txt"
  done
}

# Penalty factors over the lists in $1 (a TF freed, one discouraged, one
# doubled, each on a target of the list), copied into the other directories.
penalty_factors() {
  local dir=$1; shift
  paste <(head -n 3 "$dir/tfs.txt") <(tail -n 3 "$dir/targets.txt") <(printf '0\n4\n2.5\n') |
    awk -F '\t' -v OFS='\t' 'BEGIN { print "regulator", "target", "factor" } { print }' >"$dir/factors.tsv"
  local other
  for other in "$@"; do cp "$dir/factors.tsv" "$other/"; done
}

# Runs every option family read from descriptor 3 (lines "NAME TIER ARGS...";
# tier q: also in --quick) on one study: $1 the case prefix, $2 the input
# directory, $3 the program, then the study's own arguments. With $families_tier
# set to q only the q families run.
compare_families() {
  local prefix=$1 dir=$2 program=$3; shift 3
  local name tier args
  while read -r -u 3 name tier args; do
    [ -n "$name" ] || continue
    [ "$families_tier" != q ] || [ "$tier" = q ] || continue
    # shellcheck disable=SC2086  # the family's arguments are split into words
    compare_case "$prefix/$name" "$dir" "$program" "$@" $args
  done
}

svg_output=""
! command -v dot >/dev/null || svg_output="--svg network.svg"
outputs="--edges edges.tsv --matrix matrix.tsv --dot network.dot $svg_output"

# The families both programs take, on any layout.
shared_families() {
  cat <<EOF
plain q
lambda - --lambda 0.05
ratio q --lambda-ratio 0.1
intercept q --intercept
scale - --intercept --scale
tfs - --tfs tfs.txt
targets - --targets targets.txt
penalty q --tfs tfs.txt --penalty-factors factors.tsv
covariates q --intercept --covariates covariates.tsv
log2 - --log2
path q --lambda-path 8
path-min - --lambda-path 8 --lambda-min-ratio 0.05
cv q --select cv:5 --lambda-path 20 --seed 3
cv-1se - --intercept --select cv:5:1se --seed 3
stability q --stability 10 --subsample 0.6 --seed 4
stability-randomize - --stability 10 --randomize 0.5 --seed 4
outputs - --intercept $outputs
outputs-threshold - --intercept --threshold 0.001 $outputs
outputs-path q --stability 6 --seed 2 --threshold 0.001 $outputs
threads-1 q --intercept --select cv:5 --lambda-path 20 --threads 1
threads-4 q --intercept --select cv:5 --lambda-path 20 --threads 4
EOF
}

# quarn's own families, the time $1 ending the per-course covariates.
quarn_families() {
  local until=$1
  cat <<EOF
stability-intervals q --stability 10 --subsample-intervals --seed 5
self-penalised - --self-term penalised --self-edges
self-free q --intercept --self-term free
self-excluded - --self-term excluded
self-edges - --self-term free --self-edges --matrix matrix.tsv
perturbed q --intercept --self-term free --perturbed-until $until
ensemble q --intercept --self-term free --perturbed-until $until --course-ensemble
ensemble-threads-1 - --intercept --self-term free --perturbed-until $until --course-ensemble --threads 1
ensemble-outputs - --intercept --self-term free --perturbed-until $until --course-ensemble --threshold 0.001 $outputs
stability-threads-1 - --stability 8 --subsample-intervals --randomize 0.6 --seed 7 --threads 1
stability-threads-4 - --stability 8 --subsample-intervals --randomize 0.6 --seed 7 --threads 4
EOF
}

# The perturbation families of network $1 for program $2 (quarn on its time
# series, sorvik on a steady-state table of it).
perturbation_families() {
  local network=$1 program=$2
  local ko="--knockouts $network/knockouts.tsv" kd="--knockdowns $network/knockdowns.tsv"
  local wt="--wildtype $network/wildtype.tsv"
  cat <<EOF
knockouts q --intercept $ko
knockdowns - --intercept $kd $wt
all-perturbations q --intercept $ko $kd $wt
knockout-factors - --intercept $ko $wt --knockout-factors
knockout-factors-penalty - --intercept $kd --knockout-factors --tfs tfs.txt --penalty-factors factors.tsv
knockouts-path - $ko --lambda-path 8
knockouts-stability - --intercept $ko $wt --stability 8 --seed 2 $outputs
EOF
  [ "$program" != quarn ] ||
    echo "recommended q --intercept --self-term free --perturbed-until 500 --course-ensemble $ko $kd $wt"
}

# A generated time-course study of $2 genes, $3 TFs, $4 intervals (seed 1),
# named $1; the per-course covariates end at time $5. Every family on the
# time series, a few on the matrix layouts.
compare_course_study() {
  local name=$1 genes=$2 tfs=$3 intervals=$4 until=$5
  local dir="$inputs/tables/$name"
  mkdir -p "$dir/series" "$dir/fixed"
  "$generator" --genes "$genes" --tfs "$tfs" --intervals "$intervals" --seed 1 --only quarn \
    --out "$dir/fixed" --tables "$dir/series" >/dev/null
  rm -r "$dir/fixed"
  course_layouts "$dir/series/timeseries.tsv" "$dir"
  cp "$dir/series/tfs.txt" "$dir/series/targets.txt" "$dir/matrix/"
  cp "$dir/series/tfs.txt" "$dir/series/targets.txt" "$dir/rows/"
  penalty_factors "$dir/series" "$dir/matrix" "$dir/rows"
  compare_families "tables-$name/series" "$dir/series" tables-quarn --time-series timeseries.tsv \
    3< <(shared_families; quarn_families "$until")
  compare_families "tables-$name/matrix" "$dir/matrix" tables-quarn --expression genes.tsv --samples sheet.tsv \
    3< <(shared_families | grep -E '^(plain|intercept|covariates|stability|outputs) ')
  compare_families "tables-$name/rows" "$dir/rows" tables-quarn --expression samples.tsv --samples-in-rows \
    --samples sheet.tsv 3< <(shared_families | grep -E '^(plain|covariates|cv-1se|outputs-path) ')
}

# A generated steady-state study of $2 genes, $3 TFs, $4 samples, named $1:
# every family on the matrix of genes in rows, a few on its transposed copy.
compare_steady_study() {
  local name=$1 genes=$2 tfs=$3 samples=$4
  local dir="$inputs/tables/$name"
  mkdir -p "$dir/fixed"
  "$generator" --genes "$genes" --tfs "$tfs" --samples "$samples" --seed 1 --only sorvik --out "$dir/fixed" >/dev/null
  steady_layouts "$dir/fixed/expression.txt" "$dir"
  rm -r "$dir/fixed"
  penalty_factors "$dir/matrix" "$dir/rows"
  compare_families "tables-$name/matrix" "$dir/matrix" tables-sorvik --expression genes.tsv 3< <(shared_families)
  compare_families "tables-$name/rows" "$dir/rows" tables-sorvik --expression samples.tsv --samples-in-rows \
    3< <(shared_families | grep -E '^(plain|intercept|covariates|cv-1se|stability|outputs) ')
}

# DREAM4's network $1 (insilico_size<N>_<K>): quarn on its time series (and a
# few families on the rows layout made from it), with and without the
# perturbation tables; sorvik on its knockdowns (a sample per row, as the file
# has it) and on their transposed copy.
compare_dream4_network() {
  local network_name=$1
  local network="$dream4/$network_name"
  local dir="$inputs/tables/$network_name"
  local label=${network_name#insilico_}
  course_layouts "$network/timeseries.tsv" "$dir"
  header_genes "$network/timeseries.tsv" 1 >"$dir/genes.txt"
  dream4_lists "$dir/genes.txt" "$dir/series" "$dir/rows"
  penalty_factors "$dir/series" "$dir/rows"
  compare_families "dream4-$label/quarn" "$dir/series" tables-quarn --time-series "$network/timeseries.tsv" \
    3< <(shared_families; quarn_families 500; perturbation_families "$network" quarn)
  compare_families "dream4-$label/quarn-rows" "$dir/rows" tables-quarn --expression samples.tsv --samples-in-rows \
    --samples sheet.tsv 3< <(quarn_families 500 | grep -E '^(perturbed|ensemble) ')

  local steady="$dir/steady"
  mkdir -p "$steady/rows" "$steady/matrix"
  # The knockdowns' rows have no sample ids: they are samples 1, 2, ...
  awk -v OFS='\t' 'BEGIN { print "sample", "batch" } NR > 1 { print NR - 1, (NR - 1) % 3 }' \
    "$network/knockdowns.tsv" >"$steady/rows/covariates.tsv"
  dream4_lists "$dir/genes.txt" "$steady/rows" "$steady/matrix"
  penalty_factors "$steady/rows" "$steady/matrix"
  awk -v OFS='\t' '{ print (NR == 1 ? "sample" : NR - 1), $0 }' "$network/knockdowns.tsv" >"$steady/ids.tsv"
  transpose_table "$steady/ids.tsv" "$steady/matrix/genes.tsv"
  cp "$steady/rows/covariates.tsv" "$steady/matrix/"
  compare_families "dream4-$label/sorvik" "$steady/rows" tables-sorvik --expression "$network/knockdowns.tsv" \
    --samples-in-rows 3< <(shared_families; perturbation_families "$network" sorvik)
  compare_families "dream4-$label/sorvik-matrix" "$steady/matrix" tables-sorvik --expression genes.tsv \
    3< <(shared_families | grep -E '^(plain|intercept|stability) ')
}

# Usage errors (status 2) and faults of the tables (status 1), each with its
# message, on the small studies in $1 (time courses) and $2 (steady states).
compare_refusals() {
  local courses=$1 steady=$2
  local bad="$inputs/tables/bad"
  mkdir -p "$bad"
  cp "$courses/series/timeseries.tsv" "$courses/series/tfs.txt" "$courses/series/covariates.tsv" "$bad/"
  cp "$courses/matrix/genes.tsv" "$courses/matrix/sheet.tsv" "$bad/"
  cp "$steady/matrix/genes.tsv" "$bad/steady.tsv"
  # A level that is no number, a gene named twice, a TF that is no gene, the
  # second and third time points of the first course in reverse, a sample the
  # sheet lacks, covariates of a sample the study lacks, a pair of an unknown
  # gene, a negative factor.
  awk -F '\t' -v OFS='\t' 'NR == 3 { $2 = "x" } { print }' "$bad/steady.tsv" >"$bad/level.tsv"
  awk -F '\t' -v OFS='\t' 'NR == 3 { $1 = "g1" } { print }' "$bad/steady.tsv" >"$bad/twice.tsv"
  printf 'tf1\nZ\n' >"$bad/unknown_tfs.txt"
  awk 'NR == 3 { held = $0; next } NR == 4 { print; print held; next } { print }' \
    "$bad/timeseries.tsv" >"$bad/unordered.tsv"
  head -n -1 "$bad/sheet.tsv" >"$bad/short_sheet.tsv"
  { cat "$bad/covariates.tsv"; printf '9:1\t0\t0\n'; } >"$bad/extra_covariates.tsv"
  printf 'regulator\ttarget\tfactor\ntf1\tZ\t2\n' >"$bad/unknown_factors.tsv"
  printf 'tf1\tg1\t-1\n' >"$bad/negative_factors.tsv"
  printf 'g1\ng2\n' >"$bad/names.txt"

  local series="--time-series timeseries.tsv"
  compare_families usage "$bad" tables-quarn 3<<EOF
quarn-two-weights q $series --lambda 0.1 --lambda-ratio 0.2
quarn-seed-alone q $series --seed 2
quarn-series-and-matrix - $series --expression genes.tsv --samples sheet.tsv
quarn-per-gene q $series --per-gene
quarn-one-fold - $series --select cv:1
quarn-self-term - $series --self-term bogus
quarn-subsample-alone - $series --subsample 0.5
quarn-ensemble-weight - $series --perturbed-until 10 --course-ensemble --lambda 0.1
quarn-output-is-input q $series --edges timeseries.tsv
quarn-unknown-option - $series --bogus
EOF
  compare_families usage "$bad" tables-sorvik 3<<EOF
sorvik-positional q --expression steady.tsv expression.txt 0.5
sorvik-table-option-alone q --tfs tfs.txt
sorvik-names - --expression steady.tsv --names names.txt
sorvik-min-ratio-alone - --expression steady.tsv --lambda-min-ratio 0.05
sorvik-select-and-stability - --expression steady.tsv --select cv --stability 5
sorvik-ratio-range - --expression steady.tsv --lambda-ratio 1.5
sorvik-self-term - --expression steady.tsv --self-term free
EOF
  compare_families fault "$bad" tables-quarn 3<<EOF
quarn-unordered-times q --time-series unordered.tsv
quarn-short-sheet q --expression genes.tsv --samples short_sheet.tsv
quarn-extra-covariates - $series --covariates extra_covariates.tsv
quarn-unknown-factor-gene - $series --penalty-factors unknown_factors.tsv
quarn-negative-factor - $series --penalty-factors negative_factors.tsv
quarn-too-many-folds - $series --select cv:500
quarn-missing-file - --time-series absent.tsv
EOF
  compare_families fault "$bad" tables-sorvik 3<<EOF
sorvik-level q --expression level.tsv
sorvik-gene-twice q --expression twice.tsv
sorvik-unknown-tf - --expression steady.tsv --tfs unknown_tfs.txt
EOF
  if [ -d "$dream4/insilico_size10_1" ]; then
    # Knockouts that lack the last gene of the time series.
    cut -f 1-9 "$dream4/insilico_size10_1/knockouts.tsv" >"$bad/short_knockouts.tsv"
    compare_case fault/quarn-short-knockouts "$bad" tables-quarn --time-series "$dream4/insilico_size10_1/timeseries.tsv" \
      --knockouts short_knockouts.tsv
  fi
}

# The Python package of each build on the rows layout $2 of a study, as case
# package/$1; the rest are bench/compare_package.py's arguments.
compare_package() {
  local name=$1 dir=$2; shift 2
  compare_case "package/$name" "$dir" package "$@"
}

families_tier=all
compare_course_study tc-20x10x98 20 10 98 12
compare_steady_study ss-10x20x30 10 20 30
compare_refusals "$inputs/tables/tc-20x10x98" "$inputs/tables/ss-10x20x30"
compare_package tc-20x10x98 "$inputs/tables/tc-20x10x98/rows" courses 12
compare_package ss-10x20x30 "$inputs/tables/ss-10x20x30/rows" steady
if [ "$quick" = 0 ]; then
  compare_course_study tc-100x50x196 100 50 196 12
  compare_steady_study ss-100x50x100 100 50 100
  compare_package tc-100x50x196 "$inputs/tables/tc-100x50x196/rows" courses 12
fi

if [ -d "$dream4/insilico_size10_1" ]; then
  dream4=$(realpath "$dream4")
  if [ "$quick" = 1 ]; then
    compare_dream4_network insilico_size10_1
    families_tier=q
    compare_dream4_network insilico_size100_1
  else
    for size in 10 100; do
      for k in 1 2 3; do compare_dream4_network "insilico_size${size}_$k"; done
    done
  fi
  families_tier=all
  compare_package dream4-size10_1 "$inputs/tables/insilico_size10_1/rows" courses 500 "$dream4/insilico_size10_1"
  [ "$quick" = 1 ] || compare_package dream4-size100_1 "$inputs/tables/insilico_size100_1/rows" courses 500 \
    "$dream4/insilico_size100_1"
else
  echo "skipped DREAM4: no $dream4/insilico_size10_1"
fi
