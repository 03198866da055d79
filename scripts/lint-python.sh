#!/usr/bin/env bash
# Lints the Python code with flake8 (settings in .flake8): the package
# (python/), its tests (tests/python/), the benchmark scripts (bench/*.py,
# bench/simulator/)
# and the build's (setup.py, cmake/*.py), or the files and folders named on
# the command line. Each finding is printed
# as FILE:LINE:COLUMN: CODE message; the script fails when there is any.
# Usage: scripts/lint-python.sh [PATH...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
  cd "$root"
  set -- python tests/python bench/*.py bench/simulator setup.py cmake/*.py
fi
if /usr/bin/python3 -m flake8 --config "$root/.flake8" "$@"; then
  echo "lint-python: no findings in $*"
else
  echo "lint-python: findings above (settings in .flake8)" >&2
  exit 1
fi
