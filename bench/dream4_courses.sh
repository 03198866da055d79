#!/bin/bash
# The DREAM4 time-course table of bench/README.md (networks 1-3, time
# courses only): one dream4_bench run per size and row, printed as a
# Markdown table of mean AUPR / AUROC.
#
#   bench/dream4_courses.sh [BUILD_DIR [DREAM4_DIR]]   # defaults build, ../shared/dream4
set -euo pipefail
build=${1:-build}
data=${2:-../shared/dream4}
bench="$build/bench/dream4_bench"
if [[ ! -d "$data" ]]; then
  echo "dream4_courses.sh: $data not found; nothing measured"
  exit 0
fi

S1="--intercept --single 0.2"
S2="--intercept --single 0.2 --phases --self free"
STAB="--intercept --self free --stability 100 --intervals --weights 10 --min-ratio 0.2 --phases"
PATH_ENTRY="--intercept --self free --path --weights 30 --min-ratio 0.05 --phases"
C="--correlation --intercept --phases --self free"
C0="--correlation --intercept --self free"
O="--order1 --intercept --phases --self free"

# row LABEL OPTIONS...: the mean AUPR / AUROC of each size.
row() {
  local label=$1 cells="" size line
  shift
  for size in 10 100; do
    line=$("$bench" "$data" --size "$size" --threads 3 "$@" | tail -1)
    cells+=" | $(awk '{printf "%.3f / %.3f", $3, $5}' <<<"$line")"
  done
  echo "| $label$cells |"
}

echo "| setting | 10 genes | 100 genes |"
echo "|---|---|---|"
row "S1: \`$S1\`" $S1
row "S2: \`$S2\`" $S2
row "STAB: \`$STAB\`" $STAB
row "P: \`$PATH_ENTRY\` (entry ratio)" $PATH_ENTRY
row "S1 \`--normalise max\`" $S1 --normalise max
row "S1 \`--normalise rank\`" $S1 --normalise rank
row "STAB \`--normalise max\`" $STAB --normalise max
row "STAB \`--normalise rank\`" $STAB --normalise rank
row "S1 \`--smooth 3\`" $S1 --smooth 3
row "S2 \`--smooth 3\`" $S2 --smooth 3
row "STAB \`--smooth 3\`" $STAB --smooth 3
row "S2 \`--from 500\` (the release only)" $S2 --from 500
row "C: \`$C\`" $C
row "C0: \`$C0\`" $C0
row "C0 \`--from 500\` (the release only)" $C0 --from 500
row "O: \`$O\` (order 1)" $O
row "O without \`--phases\`" --order1 --intercept --self free
row "S2 \`--correlation-factors\`" $S2 --correlation-factors
for bulk in upper-decile median; do
  row "S1 + STAB, $bulk" --bulk $bulk --source "$S1" --source "$STAB"
  row "S1 + S2, $bulk" --bulk $bulk --source "$S1" --source "$S2"
  row "S1 + S2 + STAB, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$STAB"
  row "S1 + S2 + STAB + P, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$STAB" --source "$PATH_ENTRY"
  row "S1 + S2 + C, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$C"
  row "(S1 + S2 + C + C0) saturated + SA (\`--course-ensemble\`), $bulk" --course-ensemble --bulk $bulk
  row "S1 + S2 + C + C0 + STAB, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$C" --source "$C0" --source "$STAB"
  row "S1 + S2 + C + C0 + O, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$C" --source "$C0" --source "$O"
  row "S1 + S2 + C0 + O, $bulk" --bulk $bulk --source "$S1" --source "$S2" --source "$C0" --source "$O"
  row "S1 + S2 \`--correlation-factors\` + C + C0, $bulk" --bulk $bulk --source "$S1" --source "$S2 --correlation-factors" --source "$C" --source "$C0"
done
row "S1 + S2 + STAB, upper decile, \`--normalise rank\`" --normalise rank --source "$S1" --source "$S2" --source "$STAB"
row "S1 + S2 + C + C0, every source weighing 1 (\`--equal-weights\`, median)" --equal-weights --bulk median --source "$S1" --source "$S2" --source "$C" --source "$C0"
for ratio in 0.15 0.25 0.3; do
  row "\`--course-ensemble --single $ratio\`, median" --course-ensemble --single $ratio --bulk median
done
