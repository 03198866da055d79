#!/usr/bin/env bash
# Installs the Python package grnlp from this checkout with pip, offline: no package index (--no-index) and no
# isolated build environment (--no-build-isolation), so that the installed setuptools builds it and the project's
# CMake its core (setup.py). The interpreter is $PYTHON, else the active virtual environment's, else Debian's
# /usr/bin/python3, for which pip installs under /usr/local/lib/python3.X/dist-packages. Arguments go to pip
# install: -e for an editable install (of python/grnlp), --user for the user's site packages. `python3 -m pip
# uninstall grnlp` removes it (with --break-system-packages for Debian's interpreter outside a virtual environment).
# Usage: scripts/install-python.sh [PIP_INSTALL_OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${PYTHON:-}" ]; then
  python=$PYTHON
elif [ -n "${VIRTUAL_ENV:-}" ]; then
  python=$VIRTUAL_ENV/bin/python
else
  python=/usr/bin/python3
fi
options=(--no-build-isolation --no-index)
# Debian marks its interpreter as managed by apt (PEP 668): outside a virtual environment pip installs only when
# told to, into /usr/local, and leaves apt's packages in /usr/lib/python3 alone.
if "$python" -c 'import sys; sys.exit(sys.prefix != sys.base_prefix)'; then
  options+=(--break-system-packages)
fi
PIP_ROOT_USER_ACTION=ignore "$python" -m pip install "${options[@]}" "$@" .
