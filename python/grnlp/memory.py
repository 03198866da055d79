"""The memory a fit takes, estimated from the frames' shapes before any of them is converted, and compared with
what the process can still have (the core's figure: the memory the system reports available, the room under
the control group's limit and under the address-space and data limits), so that a study too large for the
machine is refused at once, with the estimate and its largest part, and not by the allocator halfway
through the fit.

The parts: the arrays the package converts the frames to and passes to the core (the conversion holds two
copies of the levels at its peak), the core's copy of the study and the rows of its design, the per-gene
programs (each fit thread holds programs of R rows of the study and J terms, whose workspace the core
measures: _core.program_footprint), and the pairs of the result. On a Dask cluster the programs are the
workers'; this process holds the study as sent to them instead.
"""
import resource
from dataclasses import dataclass

from . import _core

DOUBLE = 8
# The bytes of one regulator-target pair of the result, in all the forms the fit holds it at once: the
# core's fit, the dict of arrays it returns, the network ranked from it and the edge frame.
PAIR_BYTES = 200
# Terms of a gene's design besides the regulators and covariates: its own level and the intercept.
OWN_TERMS = 2
# The stack the C library gives a thread when the stack limit is unlimited.
UNLIMITED_STACK = 32 << 20


@dataclass(frozen=True)
class StudyShape:
    genes: int
    samples: int
    regulators: int
    targets: int
    covariates: int
    perturbed_genes: int  # columns of the knockout and knockdown arrays (genes x genes each), and the wildtype's


@dataclass(frozen=True)
class Part:
    name: str
    bytes: int
    remedy: str


def fit_parts(shape, threads, path, on_cluster):
    """The memory of a fit of a study of `shape`, part by part: on `threads` fit threads (0: the core's
    budget), along the weight path when `path`, on a Dask cluster when `on_cluster`."""
    rows = shape.samples
    terms = shape.regulators + shape.covariates + OWN_TERMS
    study = DOUBLE * (shape.genes * shape.samples + shape.genes * shape.perturbed_genes
                      + shape.covariates * shape.samples)
    parts = [
        Part("the arrays passed to the core (levels, perturbations, covariates as doubles) and the copy made "
             "converting them", 2 * study, "fit fewer genes or samples"),
        Part("the core's copy of the study and its design rows", study + DOUBLE * rows * terms,
             "fit fewer genes or samples"),
    ]
    if on_cluster:
        parts.append(Part("the study as sent to the cluster", 2 * study, "fit fewer genes or samples"))
    else:
        threads = min(threads or _core.thread_budget(), max(1, shape.targets))
        _, columns, program = _core.program_footprint(rows, terms)
        # A thread's workspace grows to a larger program by taking it before it lets the smaller go: at its
        # peak it holds two. The calling thread is one of the fit's threads; each other takes a stack of its own.
        parts.append(Part(f"the per-gene programs (two per thread at the peak, on {threads} threads: {rows} rows by "
                          f"{columns} columns, {shown_bytes(program)} each)",
                          2 * threads * program + (threads - 1) * _thread_stack(),
                          f"fit on fewer threads (threads=; one takes {shown_bytes(2 * program)}) or fewer samples"))
    # A plain fit's program has a basis of R variables, so a gene has at most R regulators; a path's genes
    # keep every regulator that enters anywhere along it.
    pairs = shape.targets * (terms if path else min(terms, rows))
    parts.append(Part(f"the pairs of the result ({pairs} at most)", PAIR_BYTES * pairs,
                      "name fewer TFs (tf_names=) or targets (targets=)"))
    return parts


def _thread_stack():
    """The address space a fit thread's stack takes (all of it counts under an address-space limit)."""
    soft, _ = resource.getrlimit(resource.RLIMIT_STACK)
    return UNLIMITED_STACK if soft == resource.RLIM_INFINITY else soft


def check_fits(parts):
    """MemoryError when the parts exceed the memory the process can still have (an unknown amount lets
    every fit through)."""
    usable = _core.usable_memory()
    total = sum(part.bytes for part in parts)
    if usable == 0 or total <= usable:
        return
    largest = max(parts, key=lambda part: part.bytes)
    raise MemoryError(f"the fit needs about {shown_bytes(total)} of memory, more than the {shown_bytes(usable)} "
                      f"this process can still have; the largest part is {largest.name}: "
                      f"{shown_bytes(largest.bytes)}; {largest.remedy}")


def shown_bytes(count):
    for unit, size in (("GB", 1e9), ("MB", 1e6), ("kB", 1e3)):
        if count >= size:
            return f"{count / size:.1f} {unit}"
    return f"{count} bytes"
