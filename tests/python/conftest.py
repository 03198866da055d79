"""Where the tests find the programs: the build tree named by GRN_BUILD_DIR (scripts/test.sh sets it)."""
import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def build_dir():
    path = pathlib.Path(os.environ.get("GRN_BUILD_DIR", ROOT / "build")).resolve()
    if not (path / "netscore" / "netscore").exists():
        pytest.fail(f"no build in {path}: set GRN_BUILD_DIR to the CMake build tree")
    return path
