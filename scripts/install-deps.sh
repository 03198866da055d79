#!/usr/bin/env bash
# Brings onto a Debian 12 machine everything that building, testing and the
# benchmarks need. Run as root. Does nothing when everything is present.
set -euo pipefail

packages=(
  g++ make cmake            # the C++20 build
  libgtest-dev libgmock-dev # unit tests
  libbenchmark-dev          # micro-benchmarks (bench/)
  glpk-utils                # glpsol: sorvik's solver, and a reference solver in tests
  coinor-clp                # clp: a second, independent reference solver in tests and benchmarks
  graphviz                  # dot: checks that the drawings we write are read by Graphviz
  libcli11-dev              # command-line options in the GNU form (header-only)
  zlib1g-dev                # zlib: the table readers read gzip-compressed tables directly
  clang libclang-rt-14-dev  # libFuzzer and its sanitizer runtime for the fuzz targets
  clang-format              # scripts/check-format.sh: the C++ layout of .clang-format
  valgrind                  # memcheck run of both programs on the examples
  time                      # /usr/bin/time: peak memory in the benchmarks
  python3 python3-pytest    # the Python tests, run by scripts/test.sh
  python3-flake8            # scripts/lint-python.sh: the Python code's lint (setup.cfg)
  python3-numpy python3-sklearn  # scikit-learn's AUPR and AUROC: the reference for netscore's
  pybind11-dev python3-dev  # the Python package's compiled core (python/), built by CMake
  python3-pip python3-setuptools python3-venv  # pip install . of the package, and its test in a venv
  groff-base                # groff: the install test renders the programs' man pages
  python3-pandas            # the package's frames in and out; bench/dream4.py's stacked steady states
  python3-networkx          # the network as a networkx.DiGraph (grnlp.to_networkx)
  python3-dask python3-distributed  # fits on a Dask cluster (client=) and its tests
  python3-tqdm              # the package's progress bar
  python3-scipy python3-anndata  # the package's sparse and AnnData levels, and their tests
  python3-matplotlib        # grnlp.draw and the worked example's picture
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
