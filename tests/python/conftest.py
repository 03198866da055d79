"""Where the tests find the programs and the Python package: the build tree named by GRN_BUILD_DIR
(scripts/test.sh sets it); the package is imported from its python/ folder."""
import os
import pathlib
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("GRN_BUILD_DIR", ROOT / "build")).resolve()
sys.path.insert(0, str(BUILD / "python"))
# Dask's worker processes import the package too.
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(BUILD / "python"), os.environ.get("PYTHONPATH")]))


@pytest.fixture(scope="session")
def build_dir():
    if not (BUILD / "netscore" / "netscore").exists():
        pytest.fail(f"no build in {BUILD}: set GRN_BUILD_DIR to the CMake build tree")
    return BUILD
