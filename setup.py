"""The build of grnlp's compiled core for pip: CMake builds the target grnlp_core, and the module it makes is
copied into the wheel (or, for an editable install, beside the package's sources in python/grnlp/). CMake also
builds the program grnlp (target grnlp), which pip installs into the environment's bin/ beside its scripts.

The CMake build tree is build-python/cmake-<interpreter tag> under this checkout (kept between installs, editable
ones too), configured for the interpreter that runs pip; GRNLP_CMAKE_BUILD_DIR names another one instead (an
existing tree is built as it is configured, a new one is configured here). The package's version is the CMake
project's."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
# setuptools' own build files, and the package's egg-info, go here: not into the CMake tree build/ nor python/.
BUILD_BASE = "build-python"
# The program grnlp as the CMake build makes it, copied here for the install's bin/.
PROGRAM = f"{BUILD_BASE}/bin/grnlp"


def project_version():
    """The VERSION of the project() call in the top CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"^project\(\s*\S+\s+VERSION\s+([0-9][0-9.]*)", text, re.MULTILINE)
    if match is None:
        raise RuntimeError("no project(... VERSION X.Y.Z) in CMakeLists.txt")
    return match.group(1)


class CMakeCore(build_ext):
    """Builds each extension, grnlp._core, as the CMake target grnlp_core."""

    def build_extension(self, ext):
        given = os.environ.get("GRNLP_CMAKE_BUILD_DIR")
        tree = pathlib.Path(given or ROOT / BUILD_BASE / f"cmake-{sys.implementation.cache_tag}").resolve()
        if not given or not (tree / "CMakeCache.txt").exists():
            self.configure(tree)
        jobs = str(self.parallel or os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(tree), "--target", "grnlp_core", "grnlp", "-j", jobs], check=True)
        built = tree / "python" / "grnlp" / os.path.basename(self.get_ext_filename(ext.name))
        if not built.exists():
            raise RuntimeError(f"the CMake build in {tree} made no {built.name}: is it configured for "
                               f"{sys.executable}?")
        destination = pathlib.Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)
        (ROOT / PROGRAM).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(tree / "cli" / "grnlp", ROOT / PROGRAM)

    @staticmethod
    def configure(tree):
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                        "-DGRN_BUILD_TESTS=OFF", "-DGRN_BUILD_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}"],
                       check=True)


os.makedirs(ROOT / BUILD_BASE, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[Extension("grnlp._core", sources=[])],
    data_files=[("bin", [PROGRAM])],
    cmdclass={"build_ext": CMakeCore},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
)
