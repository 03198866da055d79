#!/usr/bin/env bash
# Builds the Python package grnlp from this checkout and installs it for
# Debian's python3 (/usr/local/lib/python3.X/dist-packages, or under PREFIX).
# Usage: scripts/install-python.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}
cmake -S . -B build-python -DGRN_BUILD_PYTHON=ON -DGRN_BUILD_TESTS=OFF
cmake --build build-python -j 8 --target grnlp_core
cmake --install build-python --component python --prefix "$prefix"
