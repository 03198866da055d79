#!/usr/bin/env bash
# Builds both programs and runs each on its shipped example, in a scratch
# copy of examples/ so that the outputs do not land in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake -S . -B build-examples -DGRN_BUILD_TESTS=OFF >/dev/null
cmake --build build-examples -j "$(nproc)" --target quarn sorvik >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/. "$work"/

echo "== quarn on examples/quarn/input.txt"
(cd "$work/quarn" && "$root/build-examples/quarn/driver/quarn" --edges edges.tsv &&
  echo "-- TRN.dat:" && cat TRN.dat && echo "-- edges.tsv:" && cat edges.tsv)

echo "== sorvik on examples/sorvik/expression.txt, penalty weight 0.1"
(cd "$work/sorvik" && "$root/build-examples/sorvik/sorvik" --names names.txt --edges edges.tsv expression.txt 0.1 &&
  echo "-- TRN.dat:" && cat TRN.dat && echo "-- edges.tsv:" && cat edges.tsv)
