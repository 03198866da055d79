#!/usr/bin/python3
"""HiGHS' time for the programs of a stability ranking: B subsamples of every gene of a time-course study.

  bench/highs_stability.py --tables DIR [--subsamples B] [--fraction F] [--genes N] [--weights K]
                           [--min-ratio R] [--seed S]

DIR holds the tables that `generate_inputs --tables DIR` writes (timeseries.tsv, tfs.txt, targets.txt).
Each gene's design is quarn's with `--intercept --self-term free`: the regulators' levels at the start of
each interval (penalised, factor 1), the gene's own level and the intercept (both free); the response is
the gene's slope over the interval. Each subsample takes round(F x intervals) single intervals at random
(`--subsample-intervals`). Its program is solved through its dual, as in bench/highs_compare.py:

    max_s  y's   s.t.  -lambda <= x_j's <= lambda (penalised),  z's = 0 (free),  -1 <= s_r <= 1

first with no penalised row (the free fit, whose signs give the subsample's lambda_max, max_j |x_j's|),
then at the K - 1 weights of the path below lambda_max (ratios from 1 down to R, geometric), each from
the start: scipy's HiGHS wrapper takes no start basis. HiGHS runs the dual simplex on one thread.

N genes (spread over the targets) are timed and the time scaled to all targets; one line per figure:
the programs of ratio R alone (B x genes programs, one weight each), the whole path's (B x genes x K), and
one plain fit's on all the intervals (the free fit and ratio R, 2 x genes programs), which the path's time
is also given in.
"""
import argparse
import math
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from highs_compare import highs_options, read_names, read_time_series  # noqa: E402


def gene_designs(folder):
    """Per target: (penalised columns rows x regulators, free columns rows x 2, slopes)."""
    blocks = read_time_series(os.path.join(folder, "timeseries.tsv"))
    genes = blocks[0][1]
    column = {g: k for k, g in enumerate(genes)}
    starts = np.vstack([values[:-1] for _, _, values in blocks])
    slopes = np.vstack([(values[1:] - values[:-1]) / (times[1:] - times[:-1])[:, None] for times, _, values in blocks])
    regulators = [column[r] for r in read_names(os.path.join(folder, "tfs.txt"))]
    targets = [column[t] for t in read_names(os.path.join(folder, "targets.txt"))]
    penalised = np.ascontiguousarray(starts[:, regulators])
    for t in targets:
        free = np.column_stack([starts[:, t], np.ones(starts.shape[0])])
        yield penalised, free, slopes[:, t]


def solve(design, bounds, y, options):
    """The dual above for `design` (rows x terms) with |x_j's| <= bounds_j; returns s, or None."""
    from scipy.optimize._highs._highs_wrapper import _highs_wrapper
    rows, terms = design.shape
    indptr = np.arange(0, rows * terms + 1, terms).astype(np.int32)
    indices = np.tile(np.arange(terms, dtype=np.int32), rows)
    result = _highs_wrapper(-y, indptr, indices, np.ascontiguousarray(design, np.float64).ravel(), -bounds, bounds,
                            -np.ones(rows), np.ones(rows), np.empty(0, dtype=np.uint8), options)
    x = result.get("x")
    return None if x is None else np.asarray(x)


def plain_fit(penalised, free, y, ratio, options):
    """The seconds of the free fit and the program at `ratio` x lambda_max on all rows; None without a solution."""
    started = time.perf_counter()
    signs = solve(free, np.zeros(free.shape[1]), y, options)
    if signs is None:
        return None
    bounds = np.zeros(penalised.shape[1] + free.shape[1])
    bounds[:penalised.shape[1]] = ratio * float(np.max(np.abs(penalised.T @ signs)))
    if solve(np.hstack([penalised, free]), bounds, y, options) is None:
        return None
    return time.perf_counter() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tables", required=True)
    parser.add_argument("--subsamples", type=int, default=100)
    parser.add_argument("--fraction", type=float, default=0.5)
    parser.add_argument("--genes", type=int, default=20)
    parser.add_argument("--weights", type=int, default=10)
    parser.add_argument("--min-ratio", type=float, default=0.2)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    options = highs_options("simplex")
    designs = list(gene_designs(args.tables))
    chosen = sorted({int(k * len(designs) / args.genes) for k in range(args.genes)})
    ratios = [args.min_ratio ** (k / (args.weights - 1)) for k in range(1, args.weights)]
    random = np.random.default_rng(args.seed)
    last_weight = path = plain = 0.0
    failed = 0
    for g in chosen:
        penalised, free, y = designs[g]
        rows = y.size
        take = max(1, int(math.floor(args.fraction * rows + 0.5)))
        design = np.hstack([penalised, free])
        seconds = plain_fit(penalised, free, y, args.min_ratio, options)
        failed += seconds is None
        plain += seconds or 0.0
        for _ in range(args.subsamples):
            sub = np.sort(random.choice(rows, size=take, replace=False))
            started = time.perf_counter()
            signs = solve(free[sub], np.zeros(free.shape[1]), y[sub], options)
            if signs is None:
                failed += 1
                continue
            lambda_max = float(np.max(np.abs(penalised[sub].T @ signs)))
            bounds = np.zeros(design.shape[1])
            for k, ratio in enumerate(ratios):
                bounds[:penalised.shape[1]] = ratio * lambda_max
                weight_started = time.perf_counter()
                failed += solve(design[sub], bounds, y[sub], options) is None
                if k == len(ratios) - 1:
                    last_weight += time.perf_counter() - weight_started
            path += time.perf_counter() - started
    scale = len(designs) / len(chosen)
    programs = args.subsamples * len(designs)
    print(f"HiGHS (dual simplex, 1 thread), {len(chosen)} of {len(designs)} genes timed, B = {args.subsamples}, "
          f"{take} of {rows} intervals each; scaled to all genes:")
    print(f"  ratio {args.min_ratio:g} alone: {programs} programs, {last_weight * scale:.1f} s")
    print(f"  the path of {args.weights} weights (the free fit and {len(ratios)} weights, each from the start): "
          f"{programs * args.weights} programs, {path * scale:.1f} s"
          + (f" ({path / plain:.0f} plain fits)" if plain > 0 else ""))
    print(f"  one plain fit (all {rows} intervals, the free fit and ratio {args.min_ratio:g}): "
          f"{2 * len(designs)} programs, {plain * scale:.2f} s")
    if failed:
        print(f"  {failed} programs without a solution")


if __name__ == "__main__":
    main()
