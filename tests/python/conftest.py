"""Where the tests find the programs, the Python package and the DREAM4 networks.

The programs and the package come from the build tree named by GRN_BUILD_DIR (scripts/test.sh sets it); the
package is imported from its python/ folder, and a package that does not import fails the run: these tests are
run only for a build that has it. The DREAM4 networks are in GRN_DREAM4_DIR, by default shared/dream4 beside the
project (the C++ tests read the same folder); a test marked `dream4` skips without them, and fails in CI
(CI=true), where they are always there."""
import os
import pathlib
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("GRN_BUILD_DIR", ROOT / "build")).resolve()
sys.path.insert(0, str(BUILD / "python"))
# Dask's worker processes import the package too.
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(BUILD / "python"), os.environ.get("PYTHONPATH")]))

DREAM4 = pathlib.Path(os.environ.get("GRN_DREAM4_DIR") or ROOT.parent / "shared" / "dream4")


def pytest_configure(config):
    config.addinivalue_line("markers", "dream4: reads the DREAM4 networks in GRN_DREAM4_DIR")


def pytest_sessionstart(session):
    package = BUILD / "python"
    try:
        import grnlp
    except ImportError as error:
        pytest.exit(f"the Python package grnlp does not import from {package} ({error}): build it "
                    "(GRN_BUILD_PYTHON=ON) and set GRN_BUILD_DIR to that build", returncode=1)
    # A package installed elsewhere (scripts/install-python.sh) is not the one built here.
    found = pathlib.Path(grnlp.__file__).resolve().parents[1]
    if found != package.resolve():
        pytest.exit(f"grnlp is imported from {found}, not from the build's {package}", returncode=1)


def pytest_runtest_setup(item):
    if item.get_closest_marker("dream4") is None or (DREAM4 / "insilico_size10_1").is_dir():
        return
    missing = f"no DREAM4 networks in {DREAM4}: set GRN_DREAM4_DIR to the folder of insilico_size10_1, ..."
    if os.environ.get("CI") == "true":
        pytest.fail(missing, pytrace=False)
    pytest.skip(missing)


@pytest.fixture(scope="session")
def build_dir():
    if not (BUILD / "netscore" / "netscore").exists():
        pytest.fail(f"no build in {BUILD}: set GRN_BUILD_DIR to the CMake build tree")
    return BUILD
