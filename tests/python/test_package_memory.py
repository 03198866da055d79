"""A fit too large for the memory the process can have is refused before any frame is converted, with the
estimate and its largest part; one that fits under the same limit runs. Each case runs in a child process
whose address space is limited to what it holds after building its study plus a room of some megabytes."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

CHILD = """
import resource, sys, time
import grnlp
from studies import network_levels

samples, genes, regulators, room, threads = (int(value) for value in sys.argv[1:6])
targets = sys.argv[6:] or None
levels, _, tfs = network_levels(genes=genes, tfs=regulators, courses=1, points=samples, steady=True, seed=2)
with open("/proc/self/status") as status:
    size = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (size + room * 10**6, resource.RLIM_INFINITY))
start = time.monotonic()
try:
    edges = grnlp.steady_state(levels, tf_names=tfs, threads=threads, targets=targets)
    print(f"fitted {len(edges)} edges")
except MemoryError as error:
    print(f"{time.monotonic() - start:.3f} MemoryError: {error}")
"""

# samples, genes, regulators, room in MB, threads, targets; what the child prints. Programs with more
# regulators than samples are solved on a tableau of R rows by 2J + R columns.
EIGHT = [f"G{gene}" for gene in range(1500, 1508)]
CASES = {
    "the programs of 8 threads": (
        (300, 1600, 1500, 100, 8, *EIGHT), "MemoryError: the fit needs about [0-9.]+ MB of memory, more than the "
        "[0-9.]+ MB this process can still have; the largest part is the per-gene programs \\(two per thread at the "
        "peak, on 8 threads: 300 rows by 3304 columns, [0-9.]+ MB each\\): [0-9.]+ MB; fit on fewer threads "
        "\\(threads=; one takes [0-9.]+ MB\\) or fewer samples"),
    "one thread's program in the same room": ((300, 1600, 1500, 100, 1, "G1500"), "fitted [0-9]+ edges"),
    "the levels of many genes": (
        (20, 200_000, 3, 50, 1, "G5"), "the largest part is the arrays passed to the core \\(levels, perturbations, "
        "covariates as doubles\\) and the copy made converting them: 64.0 MB; fit fewer genes or samples"),
}


@pytest.mark.parametrize("case", CASES)
def test_a_fit_beyond_the_memory_limit_is_refused_up_front(case):
    arguments, expected = CASES[case]
    tests = str(pathlib.Path(__file__).parent)
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([os.environ["PYTHONPATH"], tests]))
    child = subprocess.run([sys.executable, "-c", CHILD, *map(str, arguments)], env=env, capture_output=True,
                           text=True, timeout=120)
    assert child.returncode == 0, child.stderr
    assert re.search(expected, child.stdout), child.stdout
    if "MemoryError" in child.stdout:
        seconds = float(child.stdout.split()[0])
        assert seconds < 1, f"refused after {seconds} s: the estimate comes before the frames are converted"
