"""A worked example of the Python package: DREAM4-shaped time courses in, the ranked edges, their AUPR
against the known network, the same with the knockouts' evidence beside the time courses, and the drawing.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/dream4_walkthrough.py [OUT_DIR]

It reads DREAM4's network 1 of size 10 from ../shared/dream4 when that folder is beside the repository,
and otherwise makes data of the same shape (10 genes, 5 time courses of 21 points, a perturbation on a
third of the genes until t = 500, and a knockout of every gene) from a known network of its own.
"""
import pathlib
import sys

import matplotlib
import numpy as np
import pandas as pd

import grnlp

matplotlib.use("Agg")  # writes files; no display needed

HERE = pathlib.Path(__file__).resolve()
DREAM4 = HERE.parents[3] / "shared" / "dream4" / "insilico_size10_1"


def dream4_like(seed=4):
    """A time-series table and knockouts in DREAM4's layout and the gold standard, from a random signed
    network."""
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
    knockouts = []
    for gene in range(10):  # the steady state with the gene deleted (row i: gene i at 0)
        x = np.full(10, 0.5)
        for _ in range(200):
            x = x + 0.2 * (1 / (1 + np.exp(-4 * (x @ weights))) - x)
            x[gene] = 0.0
        knockouts.append(x + random.normal(0, 0.01, 10) * (np.arange(10) != gene))
    knockouts = pd.DataFrame(knockouts, columns=genes)
    gold = pd.DataFrame([(genes[i], genes[j], int(weights[i, j] != 0)) for i in range(10) for j in range(10)
                         if i != j])
    return table, gold, knockouts


def main(out):
    out.mkdir(parents=True, exist_ok=True)
    # 1. Levels: a row per sample, a column per gene; each course starts again at time 0.
    if DREAM4.exists():
        table = pd.read_csv(DREAM4 / "timeseries.tsv", sep="\t")
        gold = pd.read_csv(DREAM4 / "goldStandard.tsv", sep="\t", header=None)
        knockouts = pd.read_csv(DREAM4 / "knockouts.tsv", sep="\t")  # row i: gene i knocked out
    else:
        table, gold, knockouts = dream4_like()
    course = (table["Time"] == 0).cumsum().astype(str)
    levels = table.drop(columns="Time")

    # 2. The ranked edges of the time-course model (default weight: 0.2 x each gene's lambda_max).
    edges = grnlp.time_course(levels, series=course, time=table["Time"], intercept=True)
    print(edges.head(10).to_string(index=False))
    (out / "edges.tsv").write_text(grnlp.edge_list_text(edges))

    # 3. How well they recover the known network.
    scores = grnlp.score(edges, gold, at=(5, 10))
    print(f"AUPR {scores['aupr']:.3f}  AUROC {scores['auroc']:.3f}  precision at 5 {scores['precision_at'][5]:.2f}")

    # 4. The knockouts' evidence ranks the edges together with the fit (a knockout column; pairs with
    #    evidence alone are listed with strength 0 and sign 0).
    with_knockouts = grnlp.time_course(levels, series=course, time=table["Time"], intercept=True,
                                       knockouts=knockouts)
    print(with_knockouts.head(5).to_string(index=False))
    print(f"with the knockouts: AUPR {grnlp.score(with_knockouts, gold)['aupr']:.3f}")

    # 5. The drawing of the 15 strongest edges, and the network as a graph.
    ax = grnlp.draw(edges, top=15)
    ax.figure.savefig(out / "network.png", dpi=120, bbox_inches="tight")
    graph = grnlp.to_networkx(edges)
    print(f"{graph.number_of_nodes()} genes, {graph.number_of_edges()} edges; written to {out}")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "grnlp-example"))
