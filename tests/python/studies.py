"""Generated studies for the package's tests: levels driven by a known signed network, as frames (samples
as rows) and as the table files the command line reads."""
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
