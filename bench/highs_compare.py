#!/usr/bin/python3
"""The project's per-gene L1 fits timed beside HiGHS on the very same programs, in the same run.

Each target gene's program is

    min_b  sum_r |y_r - x_r.b|  +  lambda sum_j f_j |b_j|        (f_j = 0 for the free intercept)

and HiGHS (scipy's build) solves its dual with the dual simplex:

    max_s  y's   s.t.  -lambda f_j <= x_j's <= lambda f_j,  -1 <= s_r <= 1

one ranged row per term (an equality for the free intercept) and one boxed column per row r. The
strengths are the row duals (b = -row dual), checked by recomputing the primal objective.

For each study (generated from a seed, or read from tables):
  1. the tables are written as the programs read them (every level a multiple of 1/256, so that the
     text and the double are the same number on both sides);
  2. the project's program (`grnlp infer --expression ... --samples-in-rows --tfs ...` for steady states,
     `grnlp infer --time-series ... --targets ...` for time courses, both `--intercept --lambda L`) runs under
     /usr/bin/time -v at --threads 1 and N, capped in time and memory;
  3. the Python package of the same build (BUILD/python, grnlp) fits the same study at N threads and
     gives every gene's objective, strengths and intercept;
  4. HiGHS solves every gene's dual in one process (one thread) and on N processes (multiprocessing),
     each a fresh interpreter under the same cap;
  5. a markdown table: times and peak memory, the ratios, the growth per doubling of the rows within a
     family of studies, and the agreement of the objectives (1e-6 relative) and strengths.

  bench/highs_compare.py [--quick | --large] [--build DIR] [--threads N] [--cap S] [--mem-cap-gb G]
                         [--only NAME ...] [--workdir DIR] [--json FILE]
                         [--expression CSV --tfs TXT] [--time-series TSV [--targets TXT]] [--lambda L]

HiGHS' figures are the solve phase (every gene's program built from the arrays in memory and solved),
without the interpreter's start and the table read; the project's are the whole process (reading the
tables, fitting, writing the edge list). Peak memory is the largest process's (/usr/bin/time -v); for
the N-process HiGHS run also the sampled sum over its processes.
"""
import argparse
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import asdict, dataclass, field

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HERE = os.path.abspath(__file__)
LEVEL_STEP = 1.0 / 256  # every level is a multiple of this: exact in binary and in short decimal text
AGREEMENT = 1e-6        # relative tolerance of the objectives and strengths
PRIMAL_CHECK_GENES = 3  # genes per study also solved in the primal form by scikit-learn's QuantileRegressor
PRIMAL_CHECK_SIZE = 200_000  # rows x terms up to which that primal check runs


# ---------------------------------------------------------------------------------------------------------
# Studies

@dataclass
class Study:
    name: str
    kind: str              # "steady" or "course"
    genes: int
    regulators: int        # steady: TFs among the genes; course: every gene is a regulator
    rows: int              # steady: cells; course: intervals
    targets: int = 0       # 0: every gene
    density: float = 1.0   # share of non-zero levels (steady state)
    family: str = ""       # studies of one family differ in their rows only
    follow: bool = False   # steady state: the targets' dropout follows their TFs' levels
    seed: int = 1
    expression: str = ""   # read studies: the table files
    tfs: str = ""
    target_file: str = ""

    def label(self):
        if self.expression:
            return f"{self.name} (read)"
        if self.kind == "steady":
            text = f"steady {self.genes:,} x {self.regulators:,} TFs x {self.rows:,} cells"
            text += f", {self.density:.0%} non-zero" if self.density < 1 else ""
            return text + (", following their TFs" if self.follow else "")
        return f"course {self.regulators:,} regulators x {self.rows:,} rows, {self.targets or self.genes:,} targets"


def steady(genes, tfs, cells, density=1.0, family="", follow=False):
    name = f"ss{genes}x{tfs}x{cells}" + (f"d{int(round(density * 100))}" if density < 1 else "")
    name += "follow" if follow else ""
    return Study(name, "steady", genes, tfs, cells, density=density, family=family, follow=follow)


def course(genes, rows, targets, family=""):
    return Study(f"tc{genes}x{rows}", "course", genes, genes, rows, targets=min(targets, genes), family=family)


def studies_of(mode):
    if mode == "quick":
        return [steady(10, 5, 50, family="ss10x5"), steady(10, 5, 100, family="ss10x5"),
                course(20, 20, 20, family="tc20"), course(20, 40, 20, family="tc20"),
                steady(20, 8, 300, density=0.1)]
    chosen = [steady(60, 30, cells, family="ss60x30") for cells in (500, 1000, 2000, 4000)]
    chosen += [steady(130, 30, 4000), steady(200, 50, 16000)]
    chosen += [course(100, rows, 100, family="tc100") for rows in (50, 100, 200, 400)]
    chosen += [course(500, 500, 100), course(1500, 250, 100, family="tc1500"), course(1500, 500, 100, family="tc1500")]
    chosen.append(steady(200, 50, 20000, density=0.1, follow=True))
    if mode == "large":
        chosen.append(steady(2000, 200, 100000, density=0.1))
        chosen.append(steady(2000, 200, 100000, density=0.1, follow=True))
    return chosen


def quantised(values):
    return np.round(values / LEVEL_STEP) * LEVEL_STEP


def steady_blocks(study, cells_per_block=10000):
    """Cells x genes, a block of cells at a time: the TFs (the first genes) log-normal around 3, every
    other gene 1 to 4 of them times signed strengths plus noise; with density < 1 each level is kept
    with that chance (dropout)."""
    random = np.random.default_rng(study.seed)
    weights = np.zeros((study.regulators, study.genes))
    weights[:, :study.regulators] = np.eye(study.regulators)
    for g in range(study.regulators, study.genes):
        chosen = random.choice(study.regulators, size=random.integers(1, min(4, study.regulators) + 1), replace=False)
        weights[chosen, g] = random.uniform(0.5, 3.0, chosen.size) * np.where(random.random(chosen.size) < 0.6, 1, -1)
    noise = np.full(study.genes, 0.3)
    noise[:study.regulators] = 0
    for start in range(0, study.rows, cells_per_block):
        cells = min(cells_per_block, study.rows - start)
        levels = random.lognormal(1.0, 0.5, (cells, study.regulators)) @ weights
        levels += random.normal(0, 1, levels.shape) * noise
        if study.density < 1:
            levels *= random.random(levels.shape) < study.density
        yield quantised(levels)


def following_blocks(study, cells_per_block=10000):
    """Cells x genes of a mostly-zero steady state whose targets follow their TFs through the dropout: each
    TF is on with chance `density` (log-normal around 3 when on); each other gene has 1 to 3 TFs with signed
    strengths, and its drive d (the strengths times the TFs' levels, plus noise) sets both its chance of being
    on, d / (d + 4) plus a small background, and its level there, 0.25 + d at the least. A target is thus
    mostly zero, mostly on where its activators are, and its lambda_max is above 0."""
    random = np.random.default_rng(study.seed)
    weights = np.zeros((study.regulators, study.genes))
    weights[:, :study.regulators] = np.eye(study.regulators)
    for g in range(study.regulators, study.genes):
        chosen = random.choice(study.regulators, size=random.integers(1, min(3, study.regulators) + 1), replace=False)
        signs = np.where(random.random(chosen.size) < 0.7, 1, -1)
        signs[0] = 1  # every target has an activator
        weights[chosen, g] = random.uniform(0.5, 2.0, chosen.size) * signs
    targets = slice(study.regulators, study.genes)
    for start in range(0, study.rows, cells_per_block):
        cells = min(cells_per_block, study.rows - start)
        tfs = random.lognormal(1.0, 0.5, (cells, study.regulators))
        tfs *= random.random(tfs.shape) < study.density
        levels = tfs @ weights
        drive = np.maximum(levels[:, targets] + random.normal(0, 0.3, (cells, study.genes - study.regulators)), 0)
        on = random.random(drive.shape) < drive / (drive + 4.0) + 0.01
        levels[:, targets] = np.where(on, 0.25 + drive, 0.0)
        yield quantised(levels)


def course_shape(rows):
    """Intervals spread over courses of at most 50 intervals each."""
    count = max(1, math.ceil(rows / 50))
    return [rows // count + (1 if c < rows % count else 0) for c in range(count)]


def generate_course(study):
    """Time points x genes of every course (unit time steps): each gene's slope is a saturating sum of
    1 to 3 of the first genes' levels, less a decay, plus noise; the levels are quantised as they go."""
    random = np.random.default_rng(study.seed)
    drivers = min(study.genes, 50)
    weights = np.zeros((drivers, study.genes))
    for g in range(study.genes):
        chosen = random.choice(drivers, size=random.integers(1, min(3, drivers) + 1), replace=False)
        weights[chosen, g] = random.uniform(0.2, 1.0, chosen.size) * np.where(random.random(chosen.size) < 0.6, 1, -1)
    blocks = []
    for intervals in course_shape(study.rows):
        x = quantised(random.uniform(0.5, 3.0, study.genes))
        points = [x]
        for _ in range(intervals):
            drive = x[:drivers] / (1.0 + x[:drivers])
            step = 0.5 * (drive @ weights) - 0.2 * x + 0.2 + random.normal(0, 0.05, study.genes)
            x = quantised(np.maximum(x + step, 0))
            points.append(x)
        blocks.append(np.array(points))
    return blocks


def gene_names(count, prefix="G"):
    return [f"{prefix}{k + 1}" for k in range(count)]


def write_steady(study, blocks, folder):
    names = gene_names(study.genes)
    path = os.path.join(folder, "expression.csv")
    with open(path, "w") as out:
        out.write("cell," + ",".join(names) + "\n")
        cell = 0
        for levels in blocks:
            for row in levels:
                cell += 1
                out.write(f"c{cell}," + ",".join(map(repr_level, row)) + "\n")
    with open(os.path.join(folder, "tfs.txt"), "w") as out:
        out.writelines(name + "\n" for name in names[:study.regulators])
    return {"expression": path, "tfs": os.path.join(folder, "tfs.txt")}


def repr_level(value):
    return "0" if value == 0 else repr(float(value))


def write_course(study, blocks, folder):
    names = gene_names(study.genes)
    path = os.path.join(folder, "timeseries.tsv")
    with open(path, "w") as out:
        out.write("Time\t" + "\t".join(names) + "\n")
        for c, block in enumerate(blocks):
            if c:
                out.write("\n")
            for t, row in enumerate(block):
                out.write(f"{t}\t" + "\t".join(map(repr_level, row)) + "\n")
    targets = target_indices(study.genes, study.targets or study.genes)
    with open(os.path.join(folder, "targets.txt"), "w") as out:
        out.writelines(names[g] + "\n" for g in targets)
    return {"expression": path, "targets": os.path.join(folder, "targets.txt")}


def target_indices(genes, count):
    """`count` genes spread evenly over the table, in table order."""
    return sorted({int(k * genes / count) for k in range(count)})


def prepare(study, workdir, given_lambda):
    """Writes (or links) the study's tables and its settings in workdir/NAME/; returns the settings."""
    folder = os.path.join(workdir, study.name)
    settings_path = os.path.join(folder, "study.json")
    if os.path.exists(settings_path):
        with open(settings_path) as f:
            settings = json.load(f)
        if settings["study"] == asdict(study) and (given_lambda is None or settings["lambda"] == given_lambda):
            return settings
    os.makedirs(folder, exist_ok=True)
    if study.expression:
        files = {"expression": os.path.abspath(study.expression)}
        if study.tfs:
            files["tfs"] = os.path.abspath(study.tfs)
        if study.target_file:
            files["targets"] = os.path.abspath(study.target_file)
    elif study.kind == "steady":
        files = write_steady(study, (following_blocks if study.follow else steady_blocks)(study), folder)
    else:
        files = write_course(study, generate_course(study), folder)
    settings = {"study": asdict(study), "files": files, "folder": folder}
    data = load_tables(settings)
    settings["lambda"] = given_lambda if given_lambda is not None else typical_lambda(data)
    settings["shape"] = {"genes": len(data["genes"]), "regulators": len(data["candidates_names"]),
                         "rows": int(data["rows"]), "targets": len(data["targets"])}
    with open(settings_path, "w") as f:
        json.dump(settings, f, indent=1)
    return settings


# ---------------------------------------------------------------------------------------------------------
# The tables as both sides read them, and each gene's program

def read_names(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def load_tables(settings):
    """The study's arrays: candidates (rows x regulators, dense or CSR), the responses of the targets,
    and per target the candidate column that is its own level (excluded in the steady-state model)."""
    import pandas as pd
    import scipy.sparse as sp
    files, kind = settings["files"], settings["study"]["kind"]
    if kind == "steady":
        chunks, genes, sparse = [], None, settings["study"]["density"] < 1
        for chunk in pd.read_csv(files["expression"], index_col=0, chunksize=5000, float_precision="round_trip"):
            genes = list(chunk.columns)
            values = chunk.to_numpy(dtype=np.float64)
            chunks.append(sp.csr_matrix(values) if sparse else values)
        levels = sp.vstack(chunks).tocsr() if sparse else np.vstack(chunks)
        column = {g: k for k, g in enumerate(genes)}
        tfs = read_names(files["tfs"]) if "tfs" in files else genes
        targets = read_names(files["targets"]) if "targets" in files else genes
        candidates = levels[:, [column[t] for t in tfs]]
        responses = levels[:, [column[t] for t in targets]]
        responses = responses.toarray() if sparse else responses
        tf_column = {t: k for k, t in enumerate(tfs)}
        own = [tf_column.get(t, -1) for t in targets]
        return {"kind": kind, "genes": genes, "candidates_names": tfs, "candidates": candidates, "targets": targets,
                "responses": np.ascontiguousarray(responses.T), "own": own, "exclude_own": True,
                "rows": levels.shape[0], "levels": levels}
    blocks = read_time_series(files["expression"])
    genes = blocks[0][1]
    starts = np.vstack([values[:-1] for _, _, values in blocks])
    slopes = np.vstack([(values[1:] - values[:-1]) / (times[1:] - times[:-1])[:, None] for times, _, values in blocks])
    targets = read_names(files["targets"]) if "targets" in files else genes
    column = {g: k for k, g in enumerate(genes)}
    regulators = read_names(files["tfs"]) if "tfs" in files else genes
    chosen = [column[r] for r in regulators]
    regulator_column = {r: k for k, r in enumerate(regulators)}
    return {"kind": kind, "genes": genes, "candidates_names": regulators,
            "candidates": np.ascontiguousarray(starts[:, chosen]), "targets": targets,
            "responses": np.ascontiguousarray(slopes[:, [column[t] for t in targets]].T),
            "own": [regulator_column.get(t, -1) for t in targets], "exclude_own": False, "rows": starts.shape[0],
            "blocks": blocks}


def read_time_series(path):
    """DREAM4's layout: a header (a label, then the genes), rows of a time and one level per gene, a blank
    line between courses. Returns [(times, genes, levels)] per course."""
    with open(path) as f:
        lines = f.read().split("\n")
    header = lines[0].rstrip("\r").split("\t")
    genes, blocks, current = [name.strip('"') for name in header[1:]], [], []
    for line in lines[1:] + [""]:
        line = line.rstrip("\r")
        if line.strip():
            current.append([float(v) for v in line.split("\t")])
        elif current:
            table = np.array(current)
            blocks.append((table[:, 0], genes, table[:, 1:]))
            current = []
    return blocks


def program_columns(data, position):
    """The design of target `position`: its candidate columns (own level left out in the steady-state
    model) and the free intercept last; returns (matrix rows x terms, candidate index of each term)."""
    import scipy.sparse as sp
    candidates = data["candidates"]
    count = candidates.shape[1]
    own = data["own"][position]
    keep = np.array([k for k in range(count) if not (data["exclude_own"] and k == own)], dtype=np.int64)
    rows = data["rows"]
    if sp.issparse(candidates):
        design = sp.hstack([candidates[:, keep], np.ones((rows, 1))], format="csr")
    else:
        design = np.hstack([candidates[:, keep], np.ones((rows, 1))])
    return design, keep


def primal_objective(design, y, b, lam, free_last=True):
    residual = y - design @ b
    penalised = b[:-1] if free_last else b
    return float(np.abs(residual).sum() + lam * np.abs(penalised).sum())


# ---------------------------------------------------------------------------------------------------------
# HiGHS: the dual of each gene's program

HIGHS_OPTIONS = None


def highs_options(method):
    from scipy.optimize._highs import _highs_constants as hc
    options = {"presolve": True, "sense": hc.HIGHS_OBJECTIVE_SENSE_MINIMIZE, "output_flag": False,
               "log_to_console": False, "highs_debug_level": hc.MESSAGE_LEVEL_NONE, "threads": 1}
    if method == "ipm":
        options["solver"] = "ipm"
    else:
        options.update(solver="simplex", simplex_strategy=hc.HIGHS_SIMPLEX_STRATEGY_DUAL)
    return options


def solve_dual(design, y, lam, options):
    """HiGHS on the dual: rows = terms (ranged, the intercept an equality at 0), columns = the rows r in
    [-1, 1], cost -y. Returns (objective, strengths, HiGHS' status text)."""
    import scipy.sparse as sp
    from scipy.optimize._highs._highs_wrapper import _highs_wrapper
    rows, terms = design.shape
    if sp.issparse(design):  # the CSR of the design is the CSC of its transpose, the dual's matrix
        indptr, indices, values = design.indptr, design.indices, design.data
    else:
        indptr = np.arange(0, rows * terms + 1, terms)
        indices = np.tile(np.arange(terms), rows)
        values = design.ravel()
    bound = np.full(terms, lam)
    bound[-1] = 0.0
    result = _highs_wrapper(-y, indptr.astype(np.int32), indices.astype(np.int32), np.asarray(values, np.float64),
                            -bound, bound, -np.ones(rows), np.ones(rows), np.empty(0, dtype=np.uint8), options)
    if "lambda" not in result or result.get("fun") is None:
        return math.nan, np.full(terms, math.nan), result.get("message", "no solution")
    return -float(result["fun"]), -np.asarray(result["lambda"]), result.get("message", "")


def solve_gene(position):
    """One gene in a worker: (position, dual objective, primal objective of its strengths, strengths over
    the candidates + intercept, status, seconds); None past the deadline."""
    data, lam, deadline = WORKER["data"], WORKER["lambda"], WORKER["deadline"]
    if time.monotonic() > deadline:
        return None
    started = time.perf_counter()
    design, keep = program_columns(data, position)
    y = data["responses"][position]
    objective, b, status = solve_dual(design, y, lam, WORKER["options"])
    seconds = time.perf_counter() - started
    full = np.zeros(data["candidates"].shape[1] + 1)
    full[keep] = b[:-1]
    full[-1] = b[-1]
    return position, objective, primal_objective(design, y, b, lam), full, status, seconds


WORKER = {}


def run_highs(args):
    """--solve-highs: every gene of the study in this process or on a pool of processes."""
    with open(args.solve_highs) as f:
        settings = json.load(f)
    data = load_tables(settings)
    WORKER.update(data=data, **{"lambda": settings["lambda"]}, options=highs_options(args.method),
                  deadline=time.monotonic() + args.deadline)
    count = len(data["targets"])
    started = time.perf_counter()
    if args.processes == 1:
        results = [solve_gene(p) for p in range(count)]
    else:
        import multiprocessing
        with multiprocessing.get_context("fork").Pool(args.processes) as pool:
            results = list(pool.imap_unordered(solve_gene, range(count)))
    seconds = time.perf_counter() - started
    import resource
    peak_kb = max(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss,
                  resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    done = [r for r in results if r is not None]
    strengths = np.full((count, data["candidates"].shape[1] + 1), np.nan)
    dual, primal, per_gene = (np.full(count, np.nan) for _ in range(3))
    statuses = [""] * count
    for position, objective, recomputed, b, status, gene_seconds in done:
        dual[position], primal[position], strengths[position], statuses[position] = objective, recomputed, b, status
        per_gene[position] = gene_seconds
    checked = primal_check(data, settings["lambda"]) if args.processes == 1 else np.full(0, np.nan)
    np.savez(args.out, dual=dual, primal=primal, strengths=strengths, per_gene=per_gene, seconds=seconds,
             peak_mb=peak_kb / 1024, done=len(done), statuses=np.array(statuses), primal_check=checked)


def primal_check(data, lam):
    """The first genes' programs in the primal form by scikit-learn's QuantileRegressor (median, its
    own HiGHS formulation): its objective (sum|r|/(2n) + alpha|b|) with alpha = lambda / (2n) is the
    program's over 2n. Untimed; only for studies of moderate size."""
    rows, terms = data["rows"], data["candidates"].shape[1] + 1
    if rows * terms > PRIMAL_CHECK_SIZE:
        return np.full(0, np.nan)
    import warnings
    from sklearn.linear_model import QuantileRegressor
    found = []
    for position in range(min(PRIMAL_CHECK_GENES, len(data["targets"]))):
        design, _ = program_columns(data, position)
        dense = design.toarray() if hasattr(design, "toarray") else design
        y = data["responses"][position]
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            model = QuantileRegressor(quantile=0.5, alpha=lam / (2 * rows), solver="highs").fit(dense[:, :-1], y)
        b = np.append(model.coef_, model.intercept_)
        found.append(primal_objective(dense, y, b, lam))
    return np.array(found)


# ---------------------------------------------------------------------------------------------------------
# The project: the program (timed) and the Python package (the per-gene results)

def project_command(build, settings, threads, edges):
    files, kind = settings["files"], settings["study"]["kind"]
    common = ["--intercept", "--lambda", repr(settings["lambda"]), "--threads", str(threads), "--edges", edges]
    command = [os.path.join(build, "cli", "grnlp"), "infer"]
    if kind == "steady":
        command += ["--expression", files["expression"], "--samples-in-rows"]
    else:
        command += ["--time-series", files["expression"]]
    for option in ("tfs", "targets"):
        if option in files:
            command += [f"--{option}", files[option]]
    return command + common


def run_grnlp(args):
    """--solve-grnlp: the study's fit by the package of the build on PYTHONPATH; every gene's objective,
    strengths (over the candidates + intercept) and the objective recomputed from them."""
    import pandas as pd
    import grnlp
    with open(args.solve_grnlp) as f:
        settings = json.load(f)
    data = load_tables(settings)
    lam = settings["lambda"]
    if data["kind"] == "steady":
        levels = data["levels"]
        levels = levels.toarray() if hasattr(levels, "toarray") else levels
        frame = pd.DataFrame(levels, columns=data["genes"], index=[f"c{k + 1}" for k in range(levels.shape[0])])
        del levels
        edges = grnlp.steady_state(frame, tf_names=data["candidates_names"], targets=data["targets"], lambda_=lam,
                                   intercept=True, threads=args.threads, progress=False)
    else:
        samples, series, times, rows = [], [], [], []
        for c, (block_times, _, values) in enumerate(data["blocks"]):
            for t, when in enumerate(block_times):
                samples.append(f"{c + 1}:{t + 1}")
                series.append(str(c + 1))
                times.append(when)
            rows.append(values)
        frame = pd.DataFrame(np.vstack(rows), columns=data["genes"], index=samples)
        edges = grnlp.time_course(frame, series=series, time=times, tf_names=data["candidates_names"],
                                  targets=data["targets"], lambda_=lam, intercept=True, threads=args.threads,
                                  progress=False)
    genes = edges.attrs["genes"]
    count, candidates = len(data["targets"]), data["candidates"].shape[1]
    strengths = np.zeros((count, candidates + 1))
    target_position = {t: k for k, t in enumerate(data["targets"])}
    candidate_column = {c: k for k, c in enumerate(data["candidates_names"])}
    for regulator, target, strength in zip(edges["regulator"], edges["target"], edges["strength"]):
        strengths[target_position[target], candidate_column[regulator]] = strength
    recomputed = np.full(count, np.nan)
    for row in genes.itertuples():
        p = target_position[row.target]
        strengths[p, -1] = row.intercept
        if not data["exclude_own"] and data["own"][p] >= 0:
            strengths[p, data["own"][p]] = row.self_strength
        design, keep = program_columns(data, p)
        b = np.append(strengths[p, keep], row.intercept)
        recomputed[p] = primal_objective(design, data["responses"][p], b, lam)
    order = [target_position[t] for t in genes["target"]]
    objective, outcome = np.full(count, np.nan), np.array([""] * count, dtype=object)
    objective[order] = genes["objective"].to_numpy()
    outcome[order] = genes["outcome"].astype(str).to_numpy()
    np.savez(args.out, objective=objective, strengths=strengths, recomputed=recomputed,
             outcome=outcome.astype(str))


# ---------------------------------------------------------------------------------------------------------
# Measured runs: /usr/bin/time -v under a time and memory cap

def tree_pss_kb(pid):
    """Proportional resident memory (shared pages divided among their sharers, so that forked workers
    are not counted with their parent's pages) of a process and all its descendants, in kB."""
    total, pending = 0, [pid]
    while pending:
        p = pending.pop()
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/children") as f:
                    pending += [int(c) for c in f.read().split()]
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            continue
    return total


def measured(command, cap, mem_cap_kb, cwd, env=None):
    """Runs `command` under /usr/bin/time -v in its own process group; stops it (that group, by id) at
    the time cap or when its process tree holds more than the memory cap."""
    report = os.path.join(cwd, "time.txt")
    with open(os.path.join(cwd, "stdout.txt"), "w") as out, open(os.path.join(cwd, "stderr.txt"), "w") as err:
        started = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report] + command, cwd=cwd, stdout=out, stderr=err,
                                   stdin=subprocess.DEVNULL, env=env, start_new_session=True)
        peak_tree, stopped = 0, ""
        while process.poll() is None:
            peak_tree = max(peak_tree, tree_pss_kb(process.pid))
            if time.monotonic() - started > cap:
                stopped = "time"
            elif peak_tree > mem_cap_kb:
                stopped = "memory"
            if stopped:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                break
            try:
                process.wait(timeout=0.05)
            except subprocess.TimeoutExpired:
                pass
    wall = time.monotonic() - started
    run = {"command": command, "status": process.returncode, "stopped": stopped, "wall": wall,
           "tree_mb": peak_tree / 1024, "cwd": cwd}
    if not stopped and os.path.exists(report):
        with open(report) as f:
            for line in f:
                line = line.strip()
                if line.startswith("Maximum resident set size"):
                    run["rss_mb"] = int(line.split(":")[1]) / 1024
                elif line.startswith("Exit status"):
                    run["status"] = int(line.split(":")[1])
    return run


def fresh_dir(parent, name):
    path = os.path.join(parent, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


# ---------------------------------------------------------------------------------------------------------
# One study, both sides

@dataclass
class Outcome:
    study: Study
    settings: dict
    runs: dict = field(default_factory=dict)     # project1, projectN, highs1, highsN, grnlp
    notes: list = field(default_factory=list)
    agreement: dict = field(default_factory=dict)


def run_study(study, args, skips):
    settings = prepare(study, args.workdir, args.given_lambda)
    outcome = Outcome(study, settings)
    folder = settings["folder"]
    mem_cap_kb = args.mem_cap_gb * 1024 * 1024
    python_env = dict(os.environ, PYTHONPATH=os.path.join(args.build, "python"), OPENBLAS_NUM_THREADS="1",
                      OMP_NUM_THREADS="1", MKL_NUM_THREADS="1")

    def family_skip(key):
        return study.family and skips.get((study.family, key))

    for key, threads in (("project1", 1), ("projectN", args.threads)):
        if family_skip(key):
            outcome.runs[key] = {"skipped": skips[(study.family, key)]}
            continue
        cwd = fresh_dir(folder, key)
        run = measured(project_command(args.build, settings, threads, os.path.join(cwd, "edges.tsv")), args.cap,
                       mem_cap_kb, cwd)
        outcome.runs[key] = run
        if run["stopped"] and study.family:
            skips[(study.family, key)] = f"a smaller study of the family passed the {run['stopped']} cap"
        if not run["stopped"] and run["status"] != 0:
            outcome.notes.append(f"{key}: exit status {run['status']} ({last_line(os.path.join(cwd, 'stderr.txt'))})")

    grnlp_out = None
    if math.isnan(seconds_of(outcome.runs["projectN"])):
        outcome.notes.append("no per-gene check: the project's run at N threads did not finish in the caps")
    else:
        cwd = fresh_dir(folder, "grnlp")
        grnlp_out = os.path.join(cwd, "grnlp.npz")
        run = measured([sys.executable, HERE, "--solve-grnlp", os.path.join(folder, "study.json"), "--threads",
                        str(args.threads), "--out", grnlp_out], args.cap, mem_cap_kb, cwd, env=python_env)
        outcome.runs["grnlp"] = run
        if run["stopped"] or run["status"] != 0:
            outcome.notes.append(f"grnlp: {run['stopped'] or 'status ' + str(run['status'])} "
                                 f"({last_line(os.path.join(cwd, 'stderr.txt'))})")
            grnlp_out = None

    highs_out = {}
    for key, processes in (("highs1", 1), ("highsN", args.threads)):
        cwd = fresh_dir(folder, key)
        out = os.path.join(cwd, "highs.npz")
        run = measured([sys.executable, HERE, "--solve-highs", os.path.join(folder, "study.json"), "--processes",
                        str(processes), "--deadline", str(args.cap), "--method", args.method, "--out", out],
                       args.cap + 60, mem_cap_kb, cwd, env=python_env)
        outcome.runs[key] = run
        if run["stopped"] or run["status"] != 0 or not os.path.exists(out):
            outcome.notes.append(f"{key}: {run['stopped'] or 'status ' + str(run['status'])} "
                                 f"({last_line(os.path.join(cwd, 'stderr.txt'))})")
            continue
        result = dict(np.load(out))
        run["solve_seconds"] = float(result["seconds"])
        run["rss_mb"] = float(result["peak_mb"])  # the solve's, before the untimed primal check
        run["done"] = int(result["done"])
        run["genes"] = len(result["dual"])
        run["per_gene_median"] = float(np.nanmedian(result["per_gene"])) if run["done"] else math.nan
        highs_out[key] = result
    if "highs1" in highs_out or "highsN" in highs_out:
        outcome.agreement = agreement(merged(highs_out), np.load(grnlp_out) if grnlp_out else None, highs_out)
    return outcome


def merged(highs_out):
    """The HiGHS results of both runs, each gene from whichever run solved it."""
    runs = [highs_out[k] for k in ("highs1", "highsN") if k in highs_out]
    result = {name: np.array(runs[0][name]) for name in ("dual", "primal", "strengths")}
    for other in runs[1:]:
        missing = np.isnan(result["dual"])
        for name in result:
            result[name][missing] = other[name][missing]
    result["primal_check"] = highs_out["highs1"]["primal_check"] if "highs1" in highs_out else np.full(0, np.nan)
    return result


def relative(a, b):
    return np.abs(a - b) / np.maximum(np.abs(b), 1e-300)


def agreement(highs, project, highs_out):
    """Objectives and strengths of the project against HiGHS, gene by gene."""
    found = {}
    dual, primal = highs["dual"], highs["primal"]
    solved = ~np.isnan(dual)
    found["highs_duality_gap"] = float(np.nanmax(relative(primal, dual))) if solved.any() else math.nan
    check = highs["primal_check"]
    if check.size:
        found["primal_check"] = float(np.max(relative(check, dual[:check.size])))
    if "highs1" in highs_out and "highsN" in highs_out:
        both = ~np.isnan(highs_out["highs1"]["dual"]) & ~np.isnan(highs_out["highsN"]["dual"])
        if both.any():
            one, many = highs_out["highs1"]["dual"][both], highs_out["highsN"]["dual"][both]
            found["highs_runs"] = float(np.max(relative(many, one)))
    if project is None:
        return found
    objective = project["objective"]
    compared = solved & ~np.isnan(objective)
    gap = relative(objective[compared], dual[compared])
    found["genes"] = int(compared.sum())
    found["objective_max"] = float(gap.max()) if gap.size else math.nan
    found["objective_ok"] = int((gap <= AGREEMENT).sum())
    not_optimal = [o for o in project["outcome"] if o != "optimal"]
    found["not_optimal"] = len(not_optimal)
    same = ties = 0
    for p in np.flatnonzero(compared):
        a, b = project["strengths"][p], highs["strengths"][p]
        size = max(1.0, np.max(np.abs(a)), np.max(np.abs(b)))
        if np.max(np.abs(a - b)) / size <= AGREEMENT:
            same += 1
        elif relative(project["recomputed"][p], dual[p]) <= AGREEMENT and relative(primal[p], dual[p]) <= AGREEMENT:
            ties += 1  # both strength vectors reach the optimum: it is not unique
    found["strengths_same"], found["strengths_ties"] = same, ties
    found["strengths_differ"] = int(compared.sum()) - same - ties
    return found


def last_line(path):
    try:
        with open(path) as f:
            lines = [line.strip() for line in f if line.strip()]
        return lines[-1][:160] if lines else "no message"
    except FileNotFoundError:
        return "no message"


# ---------------------------------------------------------------------------------------------------------
# The table

def seconds_of(run, highs=False):
    if not run or run.get("skipped") or run.get("stopped") or run.get("status") not in (0, None):
        return math.nan
    if highs:
        return run["solve_seconds"] if run.get("done") == run.get("genes") else math.nan
    return run["wall"]


def cell(run, cap, highs=False, processes=1):
    if not run:
        return "n/a"
    if run.get("skipped"):
        return f"skipped: {run['skipped']}"
    if run.get("stopped") == "time":
        return f"> {cap:.0f} s (cap)"
    if run.get("stopped") == "memory":
        return f"> memory cap ({run['tree_mb'] / 1024:.1f} GB)"
    if run.get("status") != 0:
        return f"failed ({run.get('status')})"
    if highs:
        if run.get("done") != run.get("genes"):
            return f"> {cap:.0f} s (cap; {run['done']}/{run['genes']} genes)"
        memory = f"{run['rss_mb']:.0f} MB" + (f", {run['tree_mb']:.0f} MB all" if processes > 1 else "")
        return f"{duration(run['solve_seconds'])}, {memory}"
    return f"{duration(run['wall'])}, {run['rss_mb']:.0f} MB"


def duration(seconds):
    return f"{seconds:.3f} s" if seconds < 1 else f"{seconds:.2f} s" if seconds < 100 else f"{seconds:.0f} s"


def ratio(project, highs, cap):
    """project / HiGHS; a project run stopped at the time cap gives a lower bound."""
    h = seconds_of(highs, True)
    if not (h == h and h > 0):
        return "-"
    if project and project.get("stopped") == "time":
        return f"> {figure(cap / h)}"
    p = seconds_of(project)
    return figure(p / h) if p == p else "-"


def figure(value):
    return f"{value:.2g}" if value < 100 else f"{value:.0f}"


def growth(outcomes, index, key, highs):
    """Time per doubling of the rows against the previous study of the same family."""
    current = outcomes[index]
    if not current.study.family:
        return "-"
    for earlier in reversed(outcomes[:index]):
        if earlier.study.family == current.study.family:
            a, b = seconds_of(earlier.runs.get(key), highs), seconds_of(current.runs.get(key), highs)
            doublings = math.log2(current.study.rows / earlier.study.rows)
            if a == a and b == b and a > 0 and doublings > 0:
                return f"x{(b / a) ** (1 / doublings):.2f}"
            return "-"
    return "-"


def agreement_cell(found):
    if "genes" not in found:
        parts = ["not compared"]
    else:
        parts = [f"{found['objective_ok']}/{found['genes']} objectives (max {found['objective_max']:.1e})",
                 f"strengths {found['strengths_same']} same" + (f", {found['strengths_ties']} other optima"
                                                                if found["strengths_ties"] else "") +
                 (f", **{found['strengths_differ']} differ**" if found["strengths_differ"] else "")]
        if found["not_optimal"]:
            parts.append(f"{found['not_optimal']} not optimal in the project")
    if "primal_check" in found:
        parts.append(f"primal form {found['primal_check']:.0e}")
    return "; ".join(parts)


def table(outcomes, args):
    n = args.threads
    lines = [f"| study | lambda | project, 1 thread | project, {n} threads | HiGHS, 1 process | HiGHS, {n} processes "
             f"| project / HiGHS (1, {n}) | growth per row doubling (project, HiGHS; 1 thread) | agreement |",
             "|---|---|---|---|---|---|---|---|---|"]
    for k, o in enumerate(outcomes):
        r = o.runs
        ratios = (f"{ratio(r.get('project1'), r.get('highs1'), args.cap)}, "
                  f"{ratio(r.get('projectN'), r.get('highsN'), args.cap)}")
        growths = f"{growth(outcomes, k, 'project1', False)}, {growth(outcomes, k, 'highs1', True)}"
        lines.append(f"| {o.study.label()} | {o.settings['lambda']:.4g} | {cell(r.get('project1'), args.cap)} | "
                     f"{cell(r.get('projectN'), args.cap)} | {cell(r.get('highs1'), args.cap, True)} | "
                     f"{cell(r.get('highsN'), args.cap, True, n)} | {ratios} | {growths} | "
                     f"{agreement_cell(o.agreement)} |")
    notes = [f"- {o.study.name}: {note}" for o in outcomes for note in o.notes]
    return "\n".join(lines + ([""] + notes if notes else []))


# ---------------------------------------------------------------------------------------------------------

def typical_lambda(data, ratio_of_max=0.2, sample=50):
    """0.2 x the median, over up to `sample` targets, of max_j |x_j' sign(y - median y)|: about a fifth
    of a typical gene's lambda_max with an intercept, so the fits keep a few strengths each."""
    values = []
    for position in target_indices(len(data["targets"]), min(sample, len(data["targets"]))):
        design, _ = program_columns(data, position)
        y = data["responses"][position]
        signs = np.sign(y - np.median(y))
        values.append(np.max(np.abs(design.T @ signs)[:-1]))
    return float(f"{ratio_of_max * float(np.median(values)):.3g}")


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--quick", action="store_true", help="tiny studies, a smoke run of well under a minute")
    mode.add_argument("--large", action="store_true",
                      help="also 2,000 genes x 200 TFs x 100,000 cells, 10 %% non-zero, plain and following")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build directory compared")
    parser.add_argument("--threads", type=int, default=os.cpu_count(), help="N: threads and processes")
    parser.add_argument("--cap", type=float, default=120, help="seconds per run (default 120)")
    parser.add_argument("--mem-cap-gb", type=float, default=8, help="resident memory per run (default 8)")
    parser.add_argument("--only", nargs="+", default=None, help="study names (ss60x30x500, tc100x50, ...)")
    parser.add_argument("--workdir", default=None, help="scratch directory, kept (default: a new one in $TMPDIR)")
    parser.add_argument("--json", default=None, help="write every measurement to this file")
    parser.add_argument("--method", choices=("ds", "ipm"), default="ds", help="HiGHS' dual simplex or its IPM")
    parser.add_argument("--lambda", dest="given_lambda", type=float, default=None,
                        help="one weight for every study (default: 0.2 x a typical lambda_max of each)")
    parser.add_argument("--expression", help="a steady-state table to add (cells in rows)")
    parser.add_argument("--tfs", help="its TF list")
    parser.add_argument("--time-series", help="a time-series table to add (DREAM4's layout)")
    parser.add_argument("--targets", help="its target list")
    parser.add_argument("--table-from", metavar="JSON", help="print the table of an earlier run's --json file")
    parser.add_argument("--solve-highs", help=argparse.SUPPRESS)
    parser.add_argument("--solve-grnlp", help=argparse.SUPPRESS)
    parser.add_argument("--processes", type=int, default=1, help=argparse.SUPPRESS)
    parser.add_argument("--deadline", type=float, default=1e9, help=argparse.SUPPRESS)
    parser.add_argument("--out", help=argparse.SUPPRESS)
    return parser.parse_args()


def chosen_studies(args):
    chosen = studies_of("quick" if args.quick else "large" if args.large else "default")
    if args.expression or args.time_series:
        chosen = []
    if args.expression:
        chosen.append(Study(os.path.basename(args.expression).split(".")[0], "steady", 0, 0, 0, density=1.0,
                            expression=args.expression, tfs=args.tfs or "", target_file=args.targets or ""))
    if args.time_series:
        chosen.append(Study(os.path.basename(args.time_series).split(".")[0], "course", 0, 0, 0,
                            expression=args.time_series, target_file=args.targets or ""))
    if args.only:
        chosen = [s for s in chosen if s.name in args.only]
    return chosen


def print_table_from(args):
    with open(args.table_from) as f:
        saved = json.load(f)
    outcomes = [Outcome(Study(**entry["study"]), {"lambda": entry["lambda"]}, entry["runs"], entry["notes"],
                        entry["agreement"]) for entry in saved]
    if saved:
        args.cap, args.threads = saved[0].get("cap", args.cap), saved[0].get("threads", args.threads)
    print(table(outcomes, args))
    return 0


def main():
    args = arguments()
    if args.solve_highs:
        return run_highs(args)
    if args.solve_grnlp:
        return run_grnlp(args)
    if args.table_from:
        return print_table_from(args)
    args.build = os.path.abspath(args.build)
    for program in ("cli/grnlp",):
        if not os.access(os.path.join(args.build, program), os.X_OK):
            sys.exit(f"highs_compare.py: {args.build}/{program} is missing: build the project first")
    if args.quick:
        args.cap = min(args.cap, 30)
    args.workdir = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="highs_compare."))
    os.makedirs(args.workdir, exist_ok=True)
    print(f"build {args.build}, {args.threads} threads, cap {args.cap:.0f} s / {args.mem_cap_gb:g} GB, "
          f"HiGHS {args.method}, work directory {args.workdir}", file=sys.stderr)
    outcomes, skips = [], {}
    for study in chosen_studies(args):
        started = time.monotonic()
        outcomes.append(run_study(study, args, skips))
        print(f"  {study.name}: {time.monotonic() - started:.0f} s", file=sys.stderr)
    text = table(outcomes, args)
    print(text)
    with open(os.path.join(args.workdir, "table.md"), "w") as f:
        f.write(text + "\n")
    if args.json:
        with open(args.json, "w") as f:
            json.dump([{"study": asdict(o.study), "lambda": o.settings["lambda"], "shape": o.settings["shape"],
                        "runs": o.runs, "agreement": o.agreement, "notes": o.notes, "cap": args.cap,
                        "threads": args.threads, "build": args.build} for o in outcomes], f, indent=1)
    failed = any(o.agreement.get("objective_ok", 0) != o.agreement.get("genes", 0) for o in outcomes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
