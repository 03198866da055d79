"""The two models: a time-course study (every gene's slope over each interval) and a steady-state study
(every gene's level in each sample), each fitted gene by gene by the C++ core, on this machine or on a
Dask cluster, and returned as the ranked edge list the command line writes."""
import math
import numbers
import warnings

import numpy as np
import pandas as pd

from . import _core, frames
from .progress import progress_bar

# The weight share of each gene's lambda_max taken when neither lambda_ nor lambda_ratio is given: the
# command line's table path default.
DEFAULT_LAMBDA_RATIO = 0.2

# Warnings of a fit shown at most, as the command line does.
WARNINGS_SHOWN = 10

EDGE_COLUMNS = ["regulator", "target", "strength", "sign", "score"]


def time_course(levels, samples=None, *, series=None, time=None, tf_names=None, targets=None, log2=False,
                lambda_=None, lambda_ratio=None, intercept=False, scale=False, self_term="penalised",
                self_edges=False, penalty_factors=None, covariates=None, threads=None, threshold=0.0,
                client=None, chunk_size=None, progress=None):
    """Fits the time-course model; returns the ranked edges (regulator, target, strength, sign, score).

    The time of every sample comes from `samples`, a sample sheet (columns sample, series, time, or
    indexed by sample; or a pseudotime table whose columns all begin with PseudoTime), or from `time` and
    `series`, a value per sample (a Series indexed by sample, or a sequence in the levels' row order).
    """
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates)
    courses = frames.time_courses(samples, series, time, data["genes"], data["samples"])
    return _fit(data, courses, lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads, threshold,
                client, chunk_size, progress)


def steady_state(levels, *, tf_names=None, targets=None, log2=False, lambda_=None, lambda_ratio=None,
                 intercept=False, scale=False, penalty_factors=None, covariates=None, threads=None, threshold=0.0,
                 client=None, chunk_size=None, progress=None):
    """Fits the steady-state model (every sample one observation); returns the ranked edges."""
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates)
    return _fit(data, [], lambda_, lambda_ratio, intercept, scale, "penalised", False, threads, threshold, client,
                chunk_size, progress)


def _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates):
    values, genes, samples = frames.level_array(levels, bool(log2))
    regulators = frames.gene_numbers(tf_names, "TF", genes, samples)
    target_numbers = frames.gene_numbers(targets, "target", genes, samples)
    factor_from, factor_to, factors = frames.penalty_factor_arrays(penalty_factors, genes)
    covariate_names, covariate_values = frames.covariate_arrays(covariates, genes, samples)
    return dict(values=values, genes=genes, samples=samples, regulators=regulators, targets=target_numbers,
                factors=(factor_from, factor_to, factors), covariates=(covariate_names, covariate_values))


def _number(value, what):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    return float(value)


def fit_options(lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads):
    """The core's options from the keyword arguments, checked as the command line checks its own."""
    if lambda_ is not None and lambda_ratio is not None:
        raise ValueError("lambda_ and lambda_ratio both set the weight: give one of them")
    if lambda_ is not None:
        value = _number(lambda_, "lambda_")
        if not (math.isfinite(value) and value >= 0):
            raise ValueError(f"lambda_ {lambda_!r} is not a number >= 0")
        weight = dict(lambda_=value, lambda_ratio=None)
    else:
        ratio = DEFAULT_LAMBDA_RATIO if lambda_ratio is None else _number(lambda_ratio, "lambda_ratio")
        if not (0 < ratio <= 1):
            raise ValueError(f"lambda_ratio {lambda_ratio!r} is not a number in (0, 1]")
        weight = dict(lambda_=None, lambda_ratio=ratio)
    if not isinstance(self_term, str):
        raise TypeError(f"self_term must be a string, not {type(self_term).__name__}")
    if self_term not in ("penalised", "free", "excluded"):
        raise ValueError(f"self_term '{self_term}' is not penalised, free or excluded")
    if threads is None:
        threads = 0
    elif isinstance(threads, (bool, np.bool_)) or not isinstance(threads, numbers.Integral):
        raise TypeError(f"threads must be a count, not {type(threads).__name__}")
    elif threads < 1:
        raise ValueError(f"threads {threads} is not a count >= 1")
    return dict(weight, intercept=bool(intercept), scale=bool(scale), self_term=self_term,
                self_edges=bool(self_edges), threads=int(threads))


def _fit(data, courses, lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads, threshold, client,
         chunk_size, progress):
    options = fit_options(lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads)
    threshold = _number(threshold, "threshold")
    if not (math.isfinite(threshold) and threshold >= 0):
        raise ValueError(f"threshold {threshold!r} is not a number >= 0")
    factor_from, factor_to, factors = data["factors"]
    covariate_names, covariate_values = data["covariates"]
    study = _core.Study(data["values"], data["genes"], data["samples"], courses, data["regulators"], data["targets"],
                        covariate_names, covariate_values, factor_from, factor_to, factors)
    with progress_bar(len(data["targets"]), progress) as bar:
        if client is None:
            result = _core.fit(study, None, progress=bar.update_to, **options)
        else:
            from .distributed import fit_on_cluster
            result = fit_on_cluster(client, study, options, chunk_size, bar.update_to)
    return _edge_frame(result, data["genes"], threshold)


def _edge_frame(result, genes, threshold):
    order = _core.rank(result["edge_target"], result["scaled_size"])
    strength = result["strength"][order]
    names = np.asarray(genes, dtype=object)
    edges = pd.DataFrame({
        "regulator": names[result["edge_regulator"][order]],
        "target": names[result["edge_target"][order]],
        "strength": strength,
        "sign": np.where(strength > 0, 1, -1).astype(np.int64),
        "score": result["scaled_size"][order],
    }, columns=EDGE_COLUMNS)
    edges = edges[np.abs(edges["strength"].to_numpy()) > threshold].reset_index(drop=True)
    edges.attrs["genes"] = pd.DataFrame({
        "target": names[result["target"]], "lambda": result["lambda"], "lambda_max": result["lambda_max"],
        "outcome": result["outcome"], "intercept": result["intercept"], "self_strength": result["self_strength"],
        "objective": result["objective"]})
    edges.attrs["warnings"] = list(result["warnings"])
    _warn(result, names)
    return edges


def _warn(result, names):
    lines = list(result["warnings"])
    for line in lines[:WARNINGS_SHOWN]:
        warnings.warn(line, RuntimeWarning, stacklevel=4)
    if len(lines) > WARNINGS_SHOWN:
        warnings.warn(f"... and {len(lines) - WARNINGS_SHOWN} more warnings", RuntimeWarning, stacklevel=4)
    failed = [f"{names[t]} ({o})" for t, o in zip(result["target"], result["outcome"]) if o != "optimal"]
    if failed:
        shown = ", ".join(failed[:10]) + (f" and {len(failed) - 10} more" if len(failed) > 10 else "")
        warnings.warn(("gene " if len(failed) == 1 else "genes ") + shown +
                      ": the program is not optimal; the network is not an optimal solution", RuntimeWarning,
                      stacklevel=4)
