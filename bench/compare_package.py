#!/usr/bin/python3
"""Fits one study with the Python package under several keyword families and writes every result to the working
directory, for bench/compare_builds.sh --tables, which runs it with each build's package and compares the files.

    compare_package.py courses UNTIL [NETWORK]   # time courses: samples.tsv, sheet.tsv
    compare_package.py steady                    # steady states: samples.tsv

The working directory holds the study's rows layout (bench/compare_tables.sh): samples.tsv (a sample per row),
for time courses sheet.tsv, and tfs.txt, targets.txt, factors.tsv, covariates.tsv. UNTIL is the time the
per-course covariates end at; NETWORK, a DREAM4 network directory, adds the fits with its knockouts, knockdowns
and wildtype. For each fit NAME it writes NAME.frame.csv (the edge frame), NAME.edges.tsv (grnlp.edge_list_text)
and NAME.genes.csv (the per-gene attributes), or NAME.error when the fit raises; warnings.txt holds the warnings
of every fit, errors.txt the exceptions that bad arguments raise.
"""
import sys
import warnings

import numpy as np
import pandas as pd

import grnlp


def read_names(path):
    with open(path) as lines:
        return [line.strip() for line in lines if line.strip()]


def read_study():
    levels = pd.read_csv("samples.tsv", sep="\t", index_col=0)
    levels.index = levels.index.astype(str)
    sides = dict(tf_names=read_names("tfs.txt"), targets=read_names("targets.txt"),
                 penalty_factors=pd.read_csv("factors.tsv", sep="\t"))
    covariates = pd.read_csv("covariates.tsv", sep="\t", index_col=0)
    covariates.index = covariates.index.astype(str)
    sides["covariates"] = covariates
    return levels, sides


def shared_fits(sides):
    """The keyword families both models take."""
    return {
        "plain": {},
        "lambda": dict(lambda_=0.05),
        "ratio-intercept-scale": dict(lambda_ratio=0.1, intercept=True, scale=True),
        "lists": dict(tf_names=sides["tf_names"], targets=sides["targets"]),
        "penalty": dict(tf_names=sides["tf_names"], penalty_factors=sides["penalty_factors"]),
        "covariates": dict(intercept=True, covariates=sides["covariates"]),
        "log2": dict(log2=True),
        "path": dict(lambda_path=8, lambda_min_ratio=0.05),
        "cv": dict(select="cv:5", seed=3),
        "cv-1se": dict(intercept=True, select="cv:5:1se", seed=3),
        "stability": dict(stability=10, subsample=0.6, randomize=0.5, seed=4),
        "threshold": dict(intercept=True, threshold=0.01),
        "threads-1": dict(intercept=True, stability=6, seed=2, threads=1),
        "threads-4": dict(intercept=True, stability=6, seed=2, threads=4),
    }


def course_fits(until):
    """The time-course model's own families."""
    return {
        "stability-intervals": dict(stability=10, subsample_intervals=True, seed=5),
        "self-free-edges": dict(self_term="free", self_edges=True),
        "self-excluded": dict(self_term="excluded"),
        "perturbed": dict(intercept=True, self_term="free", perturbed_until=until),
        "ensemble": dict(intercept=True, self_term="free", perturbed_until=until, course_ensemble=True),
    }


def perturbation_fits(network):
    """The families with a DREAM4 network's perturbation tables, in both models (the steady-state one on the
    knockdowns)."""
    tables = {kind: pd.read_csv(f"{network}/{kind}.tsv", sep="\t") for kind in ("knockouts", "knockdowns", "wildtype")}
    every = dict(knockouts=tables["knockouts"], knockdowns=tables["knockdowns"], wildtype=tables["wildtype"])
    courses = {
        "knockouts": dict(intercept=True, knockouts=tables["knockouts"]),
        "knockout-factors": dict(intercept=True, knockouts=tables["knockouts"], wildtype=tables["wildtype"],
                                 knockout_factors=True),
        "recommended": dict(intercept=True, self_term="free", perturbed_until=500, course_ensemble=True, **every),
        "knockouts-stability": dict(intercept=True, stability=8, seed=2, **every),
    }
    steady = {
        "steady-knockouts": dict(intercept=True, knockouts=tables["knockouts"], wildtype=tables["wildtype"]),
        "steady-knockout-factors": dict(intercept=True, knockouts=tables["knockouts"], knockout_factors=True),
    }
    return courses, steady, tables["knockdowns"]


def refusals(levels, fit):
    """Arguments the package refuses, each with the exception it raises."""
    holed = levels.copy()
    holed.iloc[2, 1] = np.nan
    return {
        "two-weights": lambda: fit(levels, lambda_=0.1, lambda_ratio=0.2),
        "seed-alone": lambda: fit(levels, seed=2),
        "weight-and-stability": lambda: fit(levels, lambda_=0.1, stability=5),
        "subsample-alone": lambda: fit(levels, subsample=0.5),
        "nan-level": lambda: fit(holed),
        "genes-as-rows": lambda: fit(levels.T, tf_names=list(levels.columns[:2])),
        "unknown-tf": lambda: fit(levels, tf_names=["Z"]),
    }


def write_fit(name, edges, log):
    edges.to_csv(f"{name}.frame.csv", index=False)
    with open(f"{name}.edges.tsv", "w") as text:
        text.write(grnlp.edge_list_text(edges))
    edges.attrs["genes"].to_csv(f"{name}.genes.csv", index=False)
    for line in edges.attrs["warnings"]:
        log.write(f"{name}: attrs: {line}\n")


def run_fits(fits, fit, levels, log):
    """Each fit's files, or NAME.error with the exception a fit raises (levels that overflow as log2, say),
    so that one fit's fault leaves the others compared."""
    for name, keywords in fits.items():
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                edges = fit(levels, **keywords)
            except Exception as error:
                with open(f"{name}.error", "w") as text:
                    text.write(f"{type(error).__name__}: {error}\n")
                continue
        write_fit(name, edges, log)
        for warning in caught:
            log.write(f"{name}: {warning.category.__name__}: {warning.message}\n")


def main(argv):
    if len(argv) < 2 or argv[1] not in ("courses", "steady") or (argv[1] == "courses") != (len(argv) in (3, 4)):
        sys.stderr.write(__doc__)
        return 2
    levels, sides = read_study()
    if argv[1] == "courses":
        sheet = pd.read_csv("sheet.tsv", sep="\t")
        sheet["sample"] = sheet["sample"].astype(str)

        def fit(frame, **keywords):
            return grnlp.time_course(frame, sheet, progress=False, **keywords)

        fits = dict(shared_fits(sides), **course_fits(float(argv[2])))
    else:
        def fit(frame, **keywords):
            return grnlp.steady_state(frame, progress=False, **keywords)

        fits = shared_fits(sides)
    with open("warnings.txt", "w") as log:
        run_fits(fits, fit, levels, log)
        if len(argv) == 4:
            courses, steady, knockdowns = perturbation_fits(argv[3])
            run_fits(courses, fit, levels, log)
            run_fits(steady, lambda frame, **keywords: grnlp.steady_state(frame, progress=False, **keywords),
                     knockdowns, log)
    with open("errors.txt", "w") as errors:
        for name, call in refusals(levels, fit).items():
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    call()
                errors.write(f"{name}: no exception\n")
            except (TypeError, ValueError) as error:
                errors.write(f"{name}: {type(error).__name__}: {error}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
