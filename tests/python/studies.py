"""Generated studies for the package's tests: levels driven by a known signed network, as frames (samples
as rows) and as the table files the command line reads; and the command line's edge list of such files."""
import subprocess

import numpy as np
import pandas as pd


def network_levels(genes=12, tfs=4, courses=3, points=8, seed=0, steady=False):
    """Levels (samples x genes) and the sample sheet; the first `tfs` genes drive the others."""
    random = np.random.default_rng(seed)
    names = [f"G{k + 1}" for k in range(genes)]
    weights = np.where(random.random((tfs, genes)) < 0.35, random.normal(0, 1, (tfs, genes)), 0.0)
    if steady:
        tf_levels = random.normal(2, 1, (courses * points, tfs))
        levels = tf_levels @ weights + random.normal(0, 0.1, (courses * points, genes))
        levels[:, :tfs] = tf_levels
        sheet = None
    else:
        rows, sheet_rows = [], []
        for c in range(courses):
            x = random.normal(2, 1, genes)
            for t in range(points):
                rows.append(x.copy())
                sheet_rows.append((f"c{c}_t{t}", f"course{c}", 10.0 * t + c))
                x = x + 0.1 * (x[:tfs] @ weights) - 0.05 * x + random.normal(0, 0.05, genes)
        levels = np.array(rows)
        sheet = pd.DataFrame(sheet_rows, columns=["sample", "series", "time"])
    samples = [f"s{k}" for k in range(len(levels))] if sheet is None else list(sheet["sample"])
    frame = pd.DataFrame(levels, index=pd.Index(samples, name="sample"), columns=names)
    return frame, sheet, names[:tfs]


def write_tables(directory, levels, sheet=None, tfs=None, targets=None, factors=None, covariates=None):
    """The study as the command line's table files (genes in rows); returns their options."""
    options = []
    levels.T.to_csv(directory / "expression.tsv", sep="\t", index_label="gene", float_format="%.17g")
    options += ["--expression", str(directory / "expression.tsv")]
    if sheet is not None:
        sheet.to_csv(directory / "samples.tsv", sep="\t", index=False, float_format="%.17g")
        options += ["--samples", str(directory / "samples.tsv")]
    for name, values in (("tfs", tfs), ("targets", targets)):
        if values is not None:
            (directory / f"{name}.txt").write_text("".join(f"{v}\n" for v in values))
            options += [f"--{name}", str(directory / f"{name}.txt")]
    if factors is not None:
        factors.to_csv(directory / "factors.tsv", sep="\t", index=False, float_format="%.17g")
        options += ["--penalty-factors", str(directory / "factors.tsv")]
    if covariates is not None:
        covariates.to_csv(directory / "covariates.tsv", sep="\t", index_label="sample", float_format="%.17g")
        options += ["--covariates", str(directory / "covariates.tsv")]
    return options


def perturbations(levels, tfs, seed=0):
    """DREAM4-shaped knockouts and wildtype of the study's genes (a row per knocked-out gene, in the columns'
    order, the gene itself at 0; one wildtype row): the wildtype moved by each knocked-out TF's targets."""
    random = np.random.default_rng(seed)
    genes = list(levels.columns)
    wildtype = levels.mean().to_numpy()
    effect = np.zeros((len(genes), len(genes)))
    shape = (len(tfs), len(genes))
    effect[:len(tfs)] = np.where(random.random(shape) < 0.3, random.normal(0, 1, shape), 0.0)
    knockouts = wildtype + effect + random.normal(0, 0.05, effect.shape)
    np.fill_diagonal(knockouts, 0.0)
    return (pd.DataFrame(knockouts, columns=genes),
            pd.DataFrame([wildtype + random.normal(0, 0.05, len(genes))], columns=genes))


def write_perturbations(directory, **frames):
    """Each frame as a DREAM4 file (a header of gene names, no ids); returns their options."""
    options = []
    for name, frame in frames.items():
        frame.to_csv(directory / f"{name}.tsv", sep="\t", index=False, float_format="%.17g")
        options += [f"--{name}", str(directory / f"{name}.tsv")]
    return options


def table_edges(build_dir, directory, options, time_course):
    """The command line's edge list of the same study: grnlp infer, for time courses and steady states."""
    run = subprocess.run([str(build_dir / "cli/grnlp"), "infer"] + options + ["--edges", "edges.tsv"], cwd=directory,
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return (directory / "edges.tsv").read_text()
