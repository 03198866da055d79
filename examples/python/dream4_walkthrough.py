"""A worked example of the Python package at the recommended setting: DREAM4's time courses in, the ranked
edges, their AUPR and AUROC against the gold standard, the same with the knockouts, knockdowns and wildtype
beside the time courses, and the drawing.

Run it whole, or cell by cell (the `# %%` lines are cells for editors and notebooks that read them):

    PYTHONPATH=build/python /usr/bin/python3 examples/python/dream4_walkthrough.py [NETWORK [OUT_DIR]]

NETWORK is a folder of ../shared/dream4 beside the repository (default insilico_size10_1). Without that
folder the script makes data of the same shape (10 genes, 5 time courses of 21 points, a perturbation on a
third of the genes until t = 500, a knockout and a knockdown of every gene, a wildtype) from a known network
of its own. examples/README.md has its command-line twin and the scores it prints.
"""
# %% Settings: which DREAM4 network, where the files go.
import pathlib
import sys

import matplotlib
import numpy as np
import pandas as pd

import grnlp

matplotlib.use("Agg")  # writes files; no display needed

ARGS = [arg for arg in sys.argv[1:] if not arg.startswith("-")]  # a notebook kernel passes its own -f FILE
NETWORK = ARGS[0] if ARGS else "insilico_size10_1"
OUT = pathlib.Path(ARGS[1] if len(ARGS) > 1 else "grnlp-example")
DREAM4 = pathlib.Path(__file__).resolve().parents[3] / "shared" / "dream4" / NETWORK if "__file__" in globals() \
    else pathlib.Path("../shared/dream4") / NETWORK
OUT.mkdir(parents=True, exist_ok=True)


# %% Data of DREAM4's shape, for a reader without DREAM4's files.
def dream4_like(seed=4):
    """A time-series table in DREAM4's layout, its knockouts, knockdowns and wildtype, and the gold standard,
    from a random signed network."""
    random = np.random.default_rng(seed)
    genes = [f"G{k + 1}" for k in range(10)]
    weights = np.where(random.random((10, 10)) < 0.15, random.choice([-1.0, 1.0], (10, 10)), 0.0)
    np.fill_diagonal(weights, 0)
    rows = []
    for course in range(5):
        x = random.uniform(0.2, 0.8, 10)
        push = np.where(random.random(10) < 1 / 3, random.normal(0, 0.3, 10), 0.0)
        for t in range(0, 1001, 50):
            rows.append([float(t)] + list(x))
            drive = 1 / (1 + np.exp(-4 * (x @ weights))) + (push if t < 500 else 0)
            x = np.clip(x + 0.2 * (drive - x) + random.normal(0, 0.01, 10), 0, None)
    table = pd.DataFrame(rows, columns=["Time"] + genes)

    def steady(gene, level):  # the steady state with the gene held at level times its own (None: unperturbed)
        x = np.full(10, 0.5)
        for _ in range(200):
            x = x + 0.2 * (1 / (1 + np.exp(-4 * (x @ weights))) - x)
            if gene is not None:
                x[gene] *= level
        return x + random.normal(0, 0.01, 10) * (np.arange(10) != gene)

    knockouts = pd.DataFrame([steady(gene, 0.0) for gene in range(10)], columns=genes)
    knockdowns = pd.DataFrame([steady(gene, 0.5) for gene in range(10)], columns=genes)
    wildtype = pd.DataFrame([steady(None, 1.0)], columns=genes)
    gold = pd.DataFrame([(genes[i], genes[j], int(weights[i, j] != 0)) for i in range(10) for j in range(10)
                         if i != j])
    return table, gold, knockouts, knockdowns, wildtype


# %% The levels: a row per sample, a column per gene; the sample sheet gives each sample's course and time.
if DREAM4.exists():
    levels, sheet = grnlp.read_time_series(DREAM4 / "timeseries.tsv")
    gold = pd.read_csv(DREAM4 / "goldStandard.tsv", sep="\t", header=None)
    knockouts, knockdowns, wildtype = (pd.read_csv(DREAM4 / f"{kind}.tsv", sep="\t")  # row i: gene i perturbed
                                       for kind in ("knockouts", "knockdowns", "wildtype"))
    source = str(DREAM4)
else:
    table, gold, knockouts, knockdowns, wildtype = dream4_like()
    levels, sheet = table.drop(columns="Time"), pd.DataFrame(
        {"sample": table.index.astype(str), "series": (table["Time"] == 0).cumsum(), "time": table["Time"]})
    levels.index = sheet["sample"]
    source = "data of DREAM4's shape (no " + str(DREAM4) + ")"
print(f"{source}: {levels.shape[1]} genes, {sheet['series'].nunique()} time courses, {len(levels)} samples")


# %% The recommended setting on the time courses alone: an intercept, a free decay term, a free covariate per
# course while its perturbation acts (DREAM4's end at t = 500), and the course ensemble's five readings.
RECOMMENDED = dict(intercept=True, self_term="free", perturbed_until=500, course_ensemble=True)
edges = grnlp.time_course(levels, sheet, **RECOMMENDED)
print(edges.head(10).to_string(index=False))


def report(name, ranked):
    scores = grnlp.score(ranked, gold, at=(10,))
    print(f"{name}: AUPR {scores['aupr']:.3f}  AUROC {scores['auroc']:.3f}  "
          f"precision at 10 {scores['precision_at'][10]:.2f}")


report("time courses, recommended setting", edges)

# %% Every data kind: the knockouts, knockdowns and wildtype beside the time courses. Their evidence ranks the
# pairs together with the readings (a column knockout; pairs with evidence alone have strength 0 and sign 0).
every_kind = grnlp.time_course(levels, sheet, knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype,
                               **RECOMMENDED)
print(every_kind.head(10).to_string(index=False))
report("every data kind, recommended setting", every_kind)

# %% For comparison, the single fit at the default weight (0.2 x each gene's lambda_max) with an intercept.
report("time courses, single fit --intercept", grnlp.time_course(levels, sheet, intercept=True))

# %% The edge list as the command line writes it, the drawing of the 20 best-ranked edges, and the graph.
(OUT / "edges.tsv").write_text(grnlp.edge_list_text(every_kind))
ax = grnlp.draw(every_kind, top=20)
ax.figure.savefig(OUT / "network.png", dpi=120, bbox_inches="tight")
graph = grnlp.to_networkx(every_kind[every_kind["sign"] != 0])  # the pairs the fit gives a strength
print(f"{graph.number_of_nodes()} genes, {graph.number_of_edges()} edges with a strength; edges.tsv and network.png "
      f"in {OUT}")
