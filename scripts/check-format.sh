#!/usr/bin/env bash
# Checks C++ files against the tree's .clang-format without changing them:
# the files named on the command line, or every tracked *.cpp and *.hpp.
# Each file that clang-format would change is named with the lines concerned;
# the script fails when there is any.
# Usage: scripts/check-format.sh [FILE...]
set -euo pipefail
clang_format=${CLANG_FORMAT:-clang-format}
if [ $# -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
else
  files=("$@")
fi

failed=0
for file in "${files[@]}"; do
  "$clang_format" --style=file --dry-run --Werror "$file" || failed=$((failed + 1))
done
if [ "$failed" -gt 0 ]; then
  echo "check-format: $failed of ${#files[@]} files are not formatted (clang-format -i FILE formats one)" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files formatted"
