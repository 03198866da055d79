"""The package and the programs installed the ways users install them: pip, offline, into a fresh virtual
environment over Debian's packages (as a wheel and editable), and `cmake --install` into a scratch prefix. pip
builds the core in the tests' own build tree (GRNLP_CMAKE_BUILD_DIR), where it is already built."""
import collections
import json
import os
import re
import shutil
import subprocess
import sys

import pytest

import conftest
import grnlp
from studies import network_levels

PROGRAMS = ("quarn", "sorvik", "netscore", "grnlp")
PROGRAM_PATHS = {"quarn": "quarn/driver/quarn", "sorvik": "sorvik/sorvik", "netscore": "netscore/netscore",
                 "grnlp": "cli/grnlp"}
# The man pages: one per program, and grnlp's subcommands' (grnlp-infer: `grnlp infer --help`).
PAGES = {name: [name] for name in PROGRAMS} | {"grnlp-infer": ["grnlp", "infer"], "grnlp-score": ["grnlp", "score"]}

# Run by the virtual environment's interpreter: where the package comes from, its versions and one small fit.
PROBE = """
import importlib.metadata, json, sys
sys.path.insert(0, sys.argv[1])
import grnlp
from studies import network_levels
levels, sheet, tfs = network_levels(seed=7)
edges = grnlp.time_course(levels, sheet, tf_names=tfs, threads=1)
print(json.dumps({"file": grnlp.__file__, "version": grnlp.__version__,
                  "metadata": importlib.metadata.version("grnlp"), "edges": grnlp.edge_list_text(edges)}))
"""


def project_version(build_dir):
    cache = (build_dir / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache, re.MULTILINE).group(1)


def outside_env(**extra):
    """The environment less the tests' PYTHONPATH, which points at the build's package."""
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    return {**env, "PIP_ROOT_USER_ACTION": "ignore", **extra}


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    folder = tmp_path_factory.mktemp("venv")
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(folder)], check=True)
    return folder


def pip(venv, build_dir, *arguments):
    done = subprocess.run([str(venv / "bin" / "python"), "-m", "pip", *arguments], cwd=conftest.ROOT,
                          env=outside_env(GRNLP_CMAKE_BUILD_DIR=str(build_dir)), capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout


def probe(venv, tmp_path):
    done = subprocess.run([str(venv / "bin" / "python"), "-c", PROBE, str(conftest.ROOT / "tests" / "python")],
                          cwd=tmp_path, env=outside_env(), capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def site_packages(venv):
    return venv / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / "site-packages"


def assert_uninstalled(venv, build_dir):
    pip(venv, build_dir, "uninstall", "-y", "grnlp")
    assert "grnlp" not in pip(venv, build_dir, "list")
    assert not (venv / "bin" / "grnlp").exists()
    assert not [path.name for path in site_packages(venv).iterdir() if "grnlp" in path.name]


def test_pip_install_into_a_venv_offline(venv, build_dir, tmp_path):
    pip(venv, build_dir, "install", "--no-build-isolation", "--no-index", ".")
    version = project_version(build_dir)
    assert re.search(rf"^grnlp +{re.escape(version)}$", pip(venv, build_dir, "list"), re.MULTILINE)
    found = probe(venv, tmp_path)
    assert found["file"] == str(site_packages(venv) / "grnlp" / "__init__.py")
    assert found["version"] == found["metadata"] == version == grnlp.__version__
    levels, sheet, tfs = network_levels(seed=7)
    assert found["edges"] == grnlp.edge_list_text(grnlp.time_course(levels, sheet, tf_names=tfs, threads=1))
    program = subprocess.run([str(venv / "bin" / "grnlp"), "--version"], capture_output=True, text=True)
    assert (program.returncode, program.stdout) == (0, f"grnlp {version}\n")
    assert_uninstalled(venv, build_dir)


def test_pip_editable_install_into_a_venv(venv, build_dir, tmp_path):
    """An editable install imports the sources in python/grnlp, with the core copied beside them."""
    package = conftest.ROOT / "python" / "grnlp"
    cores_before = set(package.glob("_core*.so"))
    try:
        pip(venv, build_dir, "install", "--no-build-isolation", "--no-index", "-e", ".")
        found = probe(venv, tmp_path)
        assert found["file"] == str(package / "__init__.py")
        assert found["version"] == found["metadata"] == project_version(build_dir)
        assert_uninstalled(venv, build_dir)
    finally:
        for core in set(package.glob("_core*.so")) - cores_before:
            core.unlink()


def test_cmake_install_puts_programs_and_man_pages_under_the_prefix(build_dir, tmp_path):
    subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(tmp_path)], check=True,
                   capture_output=True)
    installed = sorted(str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*") if path.is_file())
    assert installed == sorted([f"bin/{name}" for name in PROGRAMS] + [f"share/man/man1/{name}.1" for name in PAGES])
    version = project_version(build_dir)
    for name in PROGRAMS:
        done = subprocess.run([str(tmp_path / "bin" / name), "--version"], capture_output=True, text=True)
        assert (done.returncode, done.stdout) == (0, f"{name} {version}\n")
    for name, (program, *subcommand) in PAGES.items():
        page = tmp_path / "share" / "man" / "man1" / f"{name}.1"
        help_text = subprocess.run([str(build_dir / PROGRAM_PATHS[program]), *subcommand, "--help"],
                                   capture_output=True, text=True, check=True).stdout
        assert page_options(page.read_text()) == help_options(help_text)
        assert page_words(page.read_text()) == help_words(help_text)
        assert f'"{program} {version}"' in page.read_text().splitlines()[0]


def help_sections(text):
    """The help's lines as (section title or None, line), a title being a line ending in ':' over indented ones."""
    lines, title, sections = text.splitlines(), None, []
    for line, following in zip(lines, lines[1:] + [""]):
        if re.fullmatch(r"\S.*:", line) and following.startswith("  "):
            title = line[:-1]
        else:
            sections.append((title, line))
    return sections


def help_options(text):
    """The options that the help's option sections list, in order (the Files section's free text names some)."""
    entries = [re.match(r" {2}(--?[a-zA-Z][\w,-]*)", line) for title, line in help_sections(text)
               if title not in ("Files", "Exit status")]
    return [entry.group(1) for entry in entries if entry]


def help_words(text):
    """The help's words, less its section titles and "Usage:"."""
    return collections.Counter(word for _, line in help_sections(text) for word in line.split() if word != "Usage:")


def page_words(roff):
    """The words of the page from its synopsis on, less its macro lines and font changes."""
    body = roff.split(".SH SYNOPSIS\n", 1)[1]
    lines = [line for line in body.splitlines() if not line.startswith(".")]
    text = re.sub(r"\\f[BIR]|\\&", "", "\n".join(lines)).replace("\\-", "-").replace("\\e", "\\")
    return collections.Counter(text.split())


def page_options(roff):
    """The option names of the page's tagged paragraphs (.TP), in order, as the help writes them."""
    lines = roff.splitlines()
    tags = [lines[index + 1] for index, line in enumerate(lines[:-1]) if line == ".TP"]
    plain = [re.sub(r"\\f[BIR]", "", tag).replace("\\-", "-").split(" ")[0] for tag in tags]
    return [tag for tag in plain if tag.startswith("-")]


@pytest.mark.skipif(shutil.which("groff") is None, reason="no groff (Debian's groff-base) to render the man pages")
@pytest.mark.parametrize("name", PAGES)
def test_man_pages_render_without_warnings(build_dir, name):
    page = build_dir / "man" / f"{name}.1"
    done = subprocess.run(["groff", "-man", "-Tascii", "-ww", "-P-cbou", str(page)], capture_output=True,
                          text=True)
    assert (done.returncode, done.stderr) == (0, "")
    text = done.stdout
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"):
        assert re.search(rf"^{heading}$", text, re.MULTILINE), heading
    assert re.search(rf"^ +{name} +- +\S", text, re.MULTILINE)
    assert re.search(rf"^{PAGES[name][0]} {re.escape(project_version(build_dir))} ", text, re.MULTILINE)
