#!/usr/bin/python3
"""grnlp infer on the DREAM4 networks, time courses and steady states, beside a per-gene LASSO baseline.

For each network under DATA (default ../shared/dream4 from the top of the repository):
  quarn   grnlp infer's time courses: timeseries.tsv, straight in with --time-series; also with one
          covariate per course, 1 while that course's perturbation acts (--perturbed-until 500), and the
          decay term free; under stability ranking; ranked by the course ensemble (--course-ensemble);
          each also with the knockouts, knockdowns and wildtype;
  sorvik  grnlp infer's steady states: knockouts, knockdowns and (at size 10) multifactorial stacked
          into one samples-in-rows table, and on multifactorial alone (size 10; the size-100
          multifactorial folders belong to separate networks and are left out);
  departures  grnlp infer --perturbation-fit on the knockouts, knockdowns and wildtype: the fit of
          their departures alone (its ensemble column) and ranked with the knockout evidence;
          also with --knockout-factors;
  LASSO   sklearn's Lasso on the same time-series slopes (every interval's slope of the target
          by every gene's level at the interval's start, regressors scaled to unit sd), at the
          weight of a grid that is best on the gold standards (the comparator's choice) and at a
          fixed weight;
all ranked edge lists scored by the project's netscore (AUPR, AUROC, the DREAM convention).

  bench/dream4.py [--build BUILD] [--data DATA] [--prefix NAME] [--sweep] [--steady-states]

--sweep also runs the grid of settings the recommended options were chosen from (intercept,
scale, self term, weight ratio) and prints the mean AUPR/AUROC per size for each. Without the
data the script says so and exits 0. --steady-states runs the steady-state columns alone and prints
each one's mean AUPR and AUROC per size with the standard error of the mean AUPR, and for a column that
combines two (+ko) how many networks it ranks more than 0.02 AUPR under the better of them. --prefix reads
NAME_size{N}_{K} folders (sim for bench/simulator/simulate.py's, whose multifactorial states belong
to their network at every size).
"""
import argparse
import itertools
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pandas as pd

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The settings the README recommends (chosen with --sweep on networks 1-3).
QUARN_RECOMMENDED = ["--intercept"]
SORVIK_RECOMMENDED = ["--intercept"]
# Beside a per-course phase covariate (quarn_phases) the decay term is left free.
PHASES_FREE = ["--self-term", "free"]
# Stability ranking over single intervals along the default stability path.
STABILITY = ["--stability", "100", "--subsample-intervals"]
LASSO_FIXED_ALPHA = 0.01
LASSO_GRID = [0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1]


def networks(data, prefix="insilico"):
    found = []
    for size in (10, 100):
        k = 1
        while os.path.isdir(os.path.join(data, f"{prefix}_size{size}_{k}")):
            found.append((size, k, os.path.join(data, f"{prefix}_size{size}_{k}")))
            k += 1
    return found


def multifactorial(size, folder):
    """The network's multifactorial states, or None for DREAM4 at size 100: the folders
    insilico_size100_K_multifactorial hold the states of separate networks (see the data's README), so they are
    never scored against network K."""
    path = os.path.join(folder, "multifactorial.tsv")
    return path if os.path.exists(path) and (size == 10 or not os.path.basename(folder).startswith("insilico")) \
        else None


def score(build, prediction, gold):
    out = subprocess.run([os.path.join(build, "netscore", "netscore"), prediction, gold],
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("\t", 1) for line in out.splitlines())
    return float(values["AUPR"]), float(values["AUROC"])


def score_column(build, prediction, gold, column):
    """The AUPR and AUROC of the ranking by one column of an edge list."""
    table = pd.read_csv(prediction, sep="\t")
    ranked = f"{prediction}.{column}.tsv"
    table[["regulator", "target", column]].rename(columns={column: "score"}).to_csv(ranked, sep="\t", index=False)
    return score(build, ranked, gold)


def run_program(build, program, args, out_file):
    """grnlp infer on the tables of `args`; `program` (quarn: time courses, sorvik: steady states) names the run."""
    command = [os.path.join(build, "cli", "grnlp"), "infer", "--threads", "2", "--edges", out_file] + args
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode not in (0, 3):
        sys.exit(f"{program} {' '.join(args)}: status {result.returncode}: {result.stderr}")


def stacked_steady_states(folder, mf_path, out_file):
    tables = []
    for name, path in (("ko", os.path.join(folder, "knockouts.tsv")), ("kd", os.path.join(folder, "knockdowns.tsv")),
                       ("mf", mf_path)):
        if path is None:
            continue
        table = pd.read_csv(path, sep="\t")
        table.index = [f"{name}{i + 1}" for i in range(len(table))]
        tables.append(table)
    stacked = pd.concat(tables)
    stacked.index.name = "sample"
    stacked.to_csv(out_file, sep="\t")


def perturbation_covariate(series_path, out_file):
    """A covariates table for the time-series layout: 1 while DREAM4's perturbation acts (t < 500)."""
    _, courses = read_time_series(series_path)
    with open(out_file, "w") as handle:
        handle.write("sample\tperturbed\n")
        for c, course in enumerate(courses):
            for p, time in enumerate(course[:, 0]):
                handle.write(f"{c + 1}:{p + 1}\t{1 if time < 500 else 0}\n")


def read_time_series(path):
    courses, current = [], []
    with open(path) as handle:
        header = handle.readline().rstrip("\n").split("\t")
        for line in handle:
            line = line.strip()
            if not line:
                if current:
                    courses.append(np.array(current))
                current = []
                continue
            current.append([float(v) for v in line.split("\t")])
    if current:
        courses.append(np.array(current))
    return [h.strip('"') for h in header[1:]], courses


def lasso_edges(series_path, alpha, out_file):
    from sklearn.linear_model import Lasso
    genes, courses = read_time_series(series_path)
    x = np.vstack([c[:-1, 1:] for c in courses])
    y = np.vstack([(c[1:, 1:] - c[:-1, 1:]) / (c[1:, :1] - c[:-1, :1]) for c in courses])
    sd = x.std(axis=0)
    sd[sd == 0] = 1
    xs = (x - x.mean(axis=0)) / sd
    rows = []
    for t, target in enumerate(genes):
        ys = y[:, t] / (y[:, t].std() or 1)
        coef = Lasso(alpha=alpha, max_iter=50000).fit(xs, ys).coef_
        for r, regulator in enumerate(genes):
            if r != t and coef[r] != 0:
                rows.append((regulator, target, coef[r], abs(coef[r])))
    rows.sort(key=lambda row: -row[3])
    with open(out_file, "w") as handle:
        handle.write("regulator\ttarget\tstrength\tscore\n")
        for regulator, target, strength, size in rows:
            handle.write(f"{regulator}\t{target}\t{strength!r}\t{size!r}\n")


class Bench:
    def __init__(self, build, data, work, prefix="insilico"):
        self.build, self.data, self.work = build, data, work
        self.nets = networks(data, prefix)

    def path(self, *parts):
        return os.path.join(self.work, "_".join(str(p) for p in parts))

    def quarn(self, net, args):
        size, k, folder = net
        out = self.path("quarn", size, k, *[os.path.basename(a).strip("-") for a in args])
        run_program(self.build, "quarn", ["--time-series", os.path.join(folder, "timeseries.tsv")] + args, out)
        return score(self.build, out, os.path.join(folder, "goldStandard.tsv"))

    def quarn_perturbed(self, net, args):
        size, k, folder = net
        covariates = self.path("covariates", size, k) + ".tsv"
        if not os.path.exists(covariates):
            perturbation_covariate(os.path.join(folder, "timeseries.tsv"), covariates)
        return self.quarn(net, args + ["--covariates", covariates])

    def quarn_phases(self, net, args):
        # A covariate per course, 1 while that course's perturbation acts (DREAM4: t < 500).
        return self.quarn(net, args + ["--perturbed-until", "500"])

    def perturbations(self, net):
        """The perturbation tables of a network as options: the knockout evidence that ranks with the fit."""
        folder = net[2]
        return ["--knockouts", os.path.join(folder, "knockouts.tsv"), "--knockdowns",
                os.path.join(folder, "knockdowns.tsv"), "--wildtype", os.path.join(folder, "wildtype.tsv")]

    def sorvik(self, net, args, source):
        size, k, folder = net
        mf = multifactorial(size, folder)
        if source == "mf" and mf is None:
            return None
        if source == "stacked":
            table = self.path("steady", size, k) + ".tsv"
            if not os.path.exists(table):
                stacked_steady_states(folder, mf, table)
        else:
            table = mf
        out = self.path("sorvik", source, size, k, *[os.path.basename(a).strip("-") for a in args])
        run_program(self.build, "sorvik", ["--expression", table, "--samples-in-rows"] + args, out)
        return score(self.build, out, os.path.join(folder, "goldStandard.tsv"))

    def departures(self, net, args, column="score"):
        """--perturbation-fit on the perturbation tables (the knockouts give the genes), ranked by `column`."""
        size, k, folder = net
        out = self.path("departures", size, k, *[a.strip("-") for a in args])
        if not os.path.exists(out):
            run_program(self.build, "departures", ["--expression", os.path.join(folder, "knockouts.tsv"),
                                                   "--samples-in-rows", "--perturbation-fit"] +
                        self.perturbations(net) + args, out)
        return score_column(self.build, out, os.path.join(folder, "goldStandard.tsv"), column)

    def lasso(self, net, alpha):
        size, k, folder = net
        out = self.path("lasso", size, k, alpha)
        lasso_edges(os.path.join(folder, "timeseries.tsv"), alpha, out)
        return score(self.build, out, os.path.join(folder, "goldStandard.tsv"))

    def over_networks(self, method):
        with ThreadPoolExecutor(max_workers=4) as pool:
            return list(pool.map(method, self.nets))


def means(nets, scores):
    result = {}
    for size in (10, 100):
        picked = [s for n, s in zip(nets, scores) if n[0] == size and s is not None]
        if picked:
            result[size] = tuple(float(np.mean([p[i] for p in picked])) for i in (0, 1))
    return result


def cell(scores):
    """AUPR / AUROC, or - where the setting has no data at that size."""
    return "-" if scores is None else f"{scores[0]:.3f} / {scores[1]:.3f}"


def steady_state_columns(bench):
    return [
        ("sorvik all", lambda net: bench.sorvik(net, SORVIK_RECOMMENDED, "stacked")),
        ("departures", lambda net: bench.departures(net, [], "ensemble")),
        ("departures, ko factors", lambda net: bench.departures(net, ["--knockout-factors"], "ensemble")),
        ("knockout evidence", lambda net: bench.departures(net, [], "knockout")),
        ("departures +ko", lambda net: bench.departures(net, [])),
        ("departures, factors +ko", lambda net: bench.departures(net, ["--knockout-factors"])),
        ("sorvik mf", lambda net: bench.sorvik(net, SORVIK_RECOMMENDED, "mf")),
        ("sorvik mf +knockouts", lambda net: bench.sorvik(net, SORVIK_RECOMMENDED + bench.perturbations(net), "mf")),
    ]


# The two sources of each combined steady-state column: its networks more than BELOW_BETTER under the better
# of the two (AUPR) are counted.
COMBINED_SOURCES = {
    "departures +ko": ("departures", "knockout evidence"),
    "departures, factors +ko": ("departures, ko factors", "knockout evidence"),
}
BELOW_BETTER = 0.02


def below_better(nets, scores, size, label):
    """How many networks of a size the combined column `label` ranks more than BELOW_BETTER under its better
    source, or None for a column that combines none."""
    if label not in COMBINED_SOURCES:
        return None
    first, second = (scores[source] for source in COMBINED_SOURCES[label])
    return sum(1 for n, s, a, b in zip(nets, scores[label], first, second)
               if n[0] == size and s is not None and s[0] < max(a[0], b[0]) - BELOW_BETTER)


def steady_states(bench):
    """Each steady-state column's mean AUPR / AUROC per size, with the standard error of the mean AUPR; for a
    combined column also how many networks fall more than BELOW_BETTER under the better of its sources."""
    print("steady states: mean AUPR +- standard error / AUROC (networks; of them below the better source)")
    scores = {}
    for label, method in steady_state_columns(bench):
        scores[label] = bench.over_networks(method)
        cells = []
        for size in (10, 100):
            picked = np.array([s for n, s in zip(bench.nets, scores[label]) if n[0] == size and s is not None])
            if len(picked):
                se = picked[:, 0].std(ddof=1) / np.sqrt(len(picked)) if len(picked) > 1 else 0.0
                below = below_better(bench.nets, scores, size, label)
                count = f"{len(picked)}" if below is None else f"{len(picked)}; {below} below"
                cells.append(f"{size}: {picked[:, 0].mean():.3f} +- {se:.3f} / {picked[:, 1].mean():.3f} ({count})")
        print(f"{label:26s} " + "   ".join(cells))
        sys.stdout.flush()


def sweep(bench):
    print("Sweep: mean AUPR / AUROC per size (networks found)")
    rows = []
    for intercept, scale, self_term, ratio in itertools.product((False, True), (False, True),
                                                                ("penalised", "free", "excluded"),
                                                                (0.02, 0.05, 0.1, 0.2, 0.35, 0.5)):
        args = (["--intercept"] if intercept else []) + (["--scale"] if scale else []) + [
            "--self-term", self_term, "--lambda-ratio", str(ratio)]
        m = means(bench.nets, bench.over_networks(lambda net: bench.quarn(net, args)))
        rows.append(("quarn " + " ".join(args), m))
    for source, intercept, scale, ratio in itertools.product(("stacked", "mf"), (False, True), (False, True),
                                                             (0.02, 0.05, 0.1, 0.2, 0.35, 0.5)):
        args = (["--intercept"] if intercept else []) + (["--scale"] if scale else []) + ["--lambda-ratio", str(ratio)]
        m = means(bench.nets, bench.over_networks(lambda net: bench.sorvik(net, args, source)))
        rows.append((f"sorvik {source} " + " ".join(args), m))
    for alpha in LASSO_GRID:
        m = means(bench.nets, bench.over_networks(lambda net: bench.lasso(net, alpha)))
        rows.append((f"lasso alpha {alpha}", m))
    for label, m in rows:
        cells = "  ".join(f"{size}: {a:.3f} / {r:.3f}" for size, (a, r) in m.items())
        print(f"{label:70s} {cells}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "dream4"))
    parser.add_argument("--prefix", default="insilico")
    parser.add_argument("--sweep", action="store_true")
    parser.add_argument("--steady-states", action="store_true")
    options = parser.parse_args()
    if not networks(options.data, options.prefix):
        print(f"dream4: no {options.prefix}_size* networks under {options.data}; nothing to do")
        return 0
    with tempfile.TemporaryDirectory(prefix="dream4.") as work:
        bench = Bench(os.path.abspath(options.build), options.data, work, options.prefix)
        if options.steady_states:
            steady_states(bench)
            return 0
        if options.sweep:
            sweep(bench)
        best_alpha = max(LASSO_GRID, key=lambda a: np.mean(
            [s[0] for s in bench.over_networks(lambda net: bench.lasso(net, a))]))
        columns = [
            ("quarn", lambda net: bench.quarn(net, QUARN_RECOMMENDED)),
            ("quarn single fit", lambda net: bench.quarn(net, ["--lambda-ratio", "0.2"])),
            ("quarn +covariate", lambda net: bench.quarn_perturbed(net, QUARN_RECOMMENDED)),
            ("quarn +knockouts", lambda net: bench.quarn(net, QUARN_RECOMMENDED + bench.perturbations(net))),
            ("quarn +phases free", lambda net: bench.quarn_phases(net, QUARN_RECOMMENDED + PHASES_FREE)),
            ("quarn +phases free +ko", lambda net: bench.quarn_phases(
                net, QUARN_RECOMMENDED + PHASES_FREE + bench.perturbations(net))),
            ("quarn stab free", lambda net: bench.quarn(net, QUARN_RECOMMENDED + PHASES_FREE + STABILITY)),
            ("quarn stab +phases free", lambda net: bench.quarn_phases(
                net, QUARN_RECOMMENDED + PHASES_FREE + STABILITY)),
            ("quarn ensemble", lambda net: bench.quarn_phases(
                net, QUARN_RECOMMENDED + PHASES_FREE + ["--course-ensemble"])),
            ("quarn ensemble +ko", lambda net: bench.quarn_phases(
                net, QUARN_RECOMMENDED + PHASES_FREE + ["--course-ensemble"] + bench.perturbations(net))),
        ] + steady_state_columns(bench) + [
            (f"LASSO a={best_alpha}", lambda net: bench.lasso(net, best_alpha)),
            (f"LASSO a={LASSO_FIXED_ALPHA}", lambda net: bench.lasso(net, LASSO_FIXED_ALPHA)),
        ]
        table = {label: bench.over_networks(method) for label, method in columns}
        print(f"quarn: {' '.join(QUARN_RECOMMENDED) or '(defaults)'}; sorvik: {' '.join(SORVIK_RECOMMENDED)}; "
              f"LASSO: weight {best_alpha} best of the grid on the gold standards, {LASSO_FIXED_ALPHA} fixed")
        print("AUPR / AUROC")
        print(f"{'network':14s}" + "".join(f"{label:>24s}" for label, _ in columns))
        for n, net in enumerate(bench.nets):
            print(f"{f'size{net[0]}_{net[1]}':14s}" +
                  "".join(f"{cell(table[label][n]):>24s}" for label, _ in columns))
        for size in (10, 100):
            cells = []
            if not any(net[0] == size for net in bench.nets):
                continue
            for label, _ in columns:
                cells.append(cell(means(bench.nets, table[label]).get(size)))
            if cells:
                print(f"{f'mean {size}':14s}" + "".join(f"{c:>24s}" for c in cells))
    return 0


if __name__ == "__main__":
    sys.exit(main())
