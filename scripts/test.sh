#!/usr/bin/env bash
# Builds the programs and the whole test suite, then runs it with CTest, and
# the Python tests when the build has the Python package.
# Usage: scripts/test.sh [BUILD_DIR [extra cmake arguments...]]
# The DREAM4 tests read GRN_DREAM4_DIR (default: ../shared/dream4 beside this
# checkout); without the data they skip, and in CI (CI=true) they fail.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -DGRN_BUILD_TESTS=ON "$@"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
if [ "$(cache_value GRN_BUILD_PYTHON)" != ON ]; then
  if [ "$(cache_value GRN_SANITIZE)" = ON ]; then
    echo "test.sh: the sanitizer build has no Python package; its tests ran in the main build"
  else
    echo "test.sh: the build in $build_dir has no Python package (GRN_BUILD_PYTHON is not ON): no Python tests ran"
  fi
  exit 0
fi
# The Python tests (scikit-learn references, the Python package) with Debian's
# interpreter, which has the packages install-deps.sh brings. pytest's status 5
# (no tests collected) is a failure like any other.
status=0
GRN_BUILD_DIR="$build_dir" /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/python || status=$?
if [ "$status" -eq 5 ]; then
  echo "test.sh: pytest collected no tests in tests/python" >&2
  exit 1
fi
exit "$status"
