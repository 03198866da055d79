#!/usr/bin/python3
"""Named settings of the table path on simulated networks, scored against their gold standards.

  bench/simulator/harness.py --size 10 --networks 20 --design held [--settings plain,recommended,...]
      [--build BUILD] [--data DIR] [--seed S] [--noise ...] [--noise-level L] [--process-noise P]
      [--steady-noise-level L]
      [--per-network]

simulates the networks (simulate.py, into a scratch folder; --data DIR reads sim_size{SIZE}_{K}/ folders
written before) and runs each setting on every network, 4 at a time. Printed per setting: mean AUPR and
AUROC (netscore, the DREAM convention of bench/dream4.py); when `recommended` (the time courses alone) and
`knockouts` (the knockout evidence alone) ran, the setting's AUPR minus the better of those two on the same
network, its mean with the standard error of that mean, its worst and on how many networks it lies more than
0.02 below; and of the 100 best listed edges, how many carry no sign and the share of true edges among the
signed ones whose sign is right. Without --build's programs the script says so and exits 1.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from dream4 import score  # noqa: E402
from simulate import arguments, network_folder, simulate  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))

# The single fit at the table path's default weight and nothing beyond the regulators' terms. The weight is named:
# with no modelling option the table path runs its recommended setting (AUTO) instead.
PLAIN = ["--lambda-ratio", "0.2"]
RECOMMENDED = ["--intercept", "--self-term", "free", "--perturbed-until", "500", "--course-ensemble"]
# The same with each course's switch estimated from its levels.
AUTO = ["--intercept", "--self-term", "free", "--perturbed-until", "auto", "--course-ensemble"]
TABLES = ("knockouts", "knockdowns", "wildtype")
# The gap report counts the networks whose AUPR lies more than this below the better single source.
BELOW = 0.02

# name: (options, whether the perturbation tables are given, the column ranked by, None for the score)
SETTINGS = {
    "plain": (PLAIN, False, None),
    "single": (["--intercept"], False, None),
    "recommended": (RECOMMENDED, False, None),
    "tables": (RECOMMENDED, True, None),
    "plain+tables": (PLAIN, True, None),
    "auto": (AUTO, False, None),
    "auto+tables": (AUTO, True, None),
    "phases": (RECOMMENDED[:-1], False, None),
    "phases-auto": (AUTO[:-1], False, None),
    "offsets": (RECOMMENDED[:3] + ["--perturbed-until", "1e300", "--course-ensemble"], False, None),
    "offsets+tables": (RECOMMENDED[:3] + ["--perturbed-until", "1e300", "--course-ensemble"], True, None),
    "knockouts": (RECOMMENDED, True, "knockout"),
    "stability": (["--intercept", "--stability", "100", "--subsample-intervals", "--seed", "1"], False, None),
}


def table_command(build):
    """The command of the time-course table path up to the courses' file: the one place to switch it."""
    return [os.path.join(build, "cli", "grnlp"), "infer", "--time-series"]


def run_setting(build, folder, name, work):
    options, tables, column = SETTINGS[name]
    args = list(options)
    if tables:
        for table in TABLES:
            args += [f"--{table}", os.path.join(folder, f"{table}.tsv")]
    out = os.path.join(work, f"{os.path.basename(folder)}_{name}.tsv")
    command = table_command(build) + [os.path.join(folder, "timeseries.tsv"), "--threads", "2", "--edges", out]
    result = subprocess.run(command + args, capture_output=True, text=True)
    if result.returncode not in (0, 3):
        raise RuntimeError(f"{' '.join(command + args)}: status {result.returncode}: {result.stderr}")
    gold = os.path.join(folder, "goldStandard.tsv")
    aupr, auroc = score_by(build, out, gold, column)
    return aupr, auroc, *sign_check(out, os.path.join(folder, "goldStandard_signed.tsv"), column)


def score_by(build, prediction, gold, column):
    if column is None:
        return score(build, prediction, gold)
    ranked = prediction + f".{column}.tsv"
    with open(prediction) as source, open(ranked, "w") as out:
        header = source.readline().rstrip("\n").split("\t")
        at = header.index(column)
        out.write("regulator\ttarget\tscore\n")
        for line in source:
            cells = line.rstrip("\n").split("\t")
            out.write(f"{cells[0]}\t{cells[1]}\t{cells[at]}\n")
    return score(build, ranked, gold)


def sign_check(prediction, signed_gold, column, top=100):
    """Of the `top` best rows: how many have sign 0; of the true edges among them with a sign, the share right."""
    signs = {}
    with open(signed_gold) as gold:
        for line in gold:
            r, t, s = line.split()
            signs[(r, t)] = 1 if s == "+" else -1
    with open(prediction) as edges:
        header = edges.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in edges]
    key = column or ("score" if "score" in header else None)
    if key:
        rows.sort(key=lambda row: -float(row[key]))
    else:
        rows.sort(key=lambda row: -abs(float(row["strength"])))
    best = rows[:top]
    unsigned = sum(1 for row in best if int(row["sign"]) == 0)
    judged = [(int(row["sign"]), signs[(row["regulator"], row["target"])]) for row in best
              if int(row["sign"]) != 0 and (row["regulator"], row["target"]) in signs]
    right = sum(1 for given, true in judged if given == true) / len(judged) if judged else float("nan")
    return unsigned, right


def measure(build, folders, names, work):
    with ThreadPoolExecutor(max_workers=4) as pool:
        return {name: list(pool.map(lambda folder: run_setting(build, folder, name, work), folders))
                for name in names}


def report(results, per_network):
    names = list(results)
    floor = None
    if "recommended" in results and "knockouts" in results:
        floor = [max(a[0], b[0]) for a, b in zip(results["recommended"], results["knockouts"])]
    print(f"{'setting':14s} {'AUPR':>7s} {'AUROC':>7s} {'vs better single: mean +- se, worst, below':>44s} "
          f"{'unsigned':>9s} {'signs right':>11s}")
    for name in names:
        rows = np.array(results[name], dtype=float)
        against = "-"
        if floor is not None:
            gap = rows[:, 0] - floor
            below = int((gap < -BELOW).sum())
            against = (f"{gap.mean():+.3f} +- {gap.std(ddof=1) / np.sqrt(len(gap)):.3f}, {gap.min():+.3f}, "
                       f"{below}/{len(gap)}")
        print(f"{name:14s} {rows[:, 0].mean():7.3f} {rows[:, 1].mean():7.3f} {against:>44s} "
              f"{rows[:, 2].mean():9.1f} {np.nanmean(rows[:, 3]):11.3f}")
    if per_network:
        print("AUPR per network: " + " ".join(names))
        for k in range(len(results[names[0]])):
            print(f"{k + 1:3d} " + " ".join(f"{results[name][k][0]:.3f}" for name in names))


def main():
    parser = arguments(argparse.ArgumentParser(description=__doc__,
                                               formatter_class=argparse.RawDescriptionHelpFormatter))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--data", help="read networks simulated before from this folder")
    parser.add_argument("--settings", default="plain,recommended,tables,plain+tables,knockouts")
    parser.add_argument("--per-network", action="store_true")
    o = parser.parse_args()
    names = o.settings.split(",")
    unknown = [n for n in names if n not in SETTINGS]
    if unknown:
        parser.error(f"unknown settings {', '.join(unknown)}; known: {', '.join(SETTINGS)}")
    build = os.path.abspath(o.build)
    if not os.path.exists(table_command(build)[0]):
        print(f"harness: no programs under {build}; build first", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="simulator.") as work:
        data = o.data or work
        if o.data:
            folders = [network_folder(data, o.size, k) for k in range(1, o.networks + 1)]
        else:
            folders = simulate(o.size, o.networks, o.seed, o.design, o.noise, o.noise_level, o.process_noise, data,
                               o.steady_noise_level)
        print(f"{o.networks} networks of {o.size} genes, design {o.design}, {o.noise} noise {o.noise_level}, "
              f"process noise {o.process_noise}, seed {o.seed}")
        report(measure(build, folders, names, work), o.per_network)
    return 0


if __name__ == "__main__":
    sys.exit(main())
