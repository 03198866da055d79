"""The two models: a time-course study (every gene's slope over each interval) and a steady-state study
(every gene's level in each sample), each fitted gene by gene by the C++ core, on this machine or on a
Dask cluster, and returned as the ranked edge list the command line writes, ranked by the command line's
own functions in the core."""
import warnings

import numpy as np
import pandas as pd

from . import _core, frames
from .options import (DEFAULT_LAMBDA_RATIO, course_ensemble_of, fit_options, path_options, perturbed_until_of,
                      threshold_of)
from .progress import progress_bar

__all__ = ["time_course", "steady_state", "DEFAULT_LAMBDA_RATIO", "EDGE_COLUMNS", "PAIR_COLUMNS"]

# Warnings of a fit shown at most, as the command line does.
WARNINGS_SHOWN = 10

EDGE_COLUMNS = ["regulator", "target", "strength", "sign", "score"]
# The further columns an edge list may carry, in its order: a weight path's entry ratio, stability
# ranking's score, the course ensemble's score, perturbation evidence.
PAIR_COLUMNS = ["entry_ratio", "stability", "ensemble", "knockout"]


def time_course(levels, samples=None, *, series=None, time=None, tf_names=None, targets=None, log2=False,
                lambda_=None, lambda_ratio=None, lambda_path=None, lambda_min_ratio=None, select=None,
                stability=None, subsample=None, randomize=None, subsample_intervals=False, seed=None,
                intercept=False, scale=False, self_term="penalised", self_edges=False, penalty_factors=None,
                covariates=None, perturbed_until=None, knockouts=None, knockdowns=None, wildtype=None,
                knockout_factors=False, course_ensemble=False, threads=None, threshold=0.0, client=None,
                chunk_size=None, progress=None):
    """Fits the time-course model; returns the ranked edges (regulator, target, strength, sign, score, and
    entry_ratio, stability, knockout where the command line's edge list has them).

    The time of every sample comes from `samples`, a sample sheet (columns sample, series, time, or
    indexed by sample; or a pseudotime table whose columns all begin with PseudoTime), or from `time` and
    `series`, a value per sample (a Series indexed by sample, or a sequence in the levels' row order).
    `perturbed_until` T adds a free covariate per time course, 1 at its samples before T (--perturbed-until);
    `course_ensemble` ranks the edges by the fits with and without those covariates, the slope
    correlations and the subset average combined (--course-ensemble; its readings are computed in
    this process).
    """
    ensemble = course_ensemble_of(course_ensemble, perturbed_until, lambda_, lambda_path, select, stability)
    path = path_options(lambda_, lambda_ratio, lambda_path, lambda_min_ratio, select, stability, subsample,
                        randomize, subsample_intervals, seed)
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates,
                         dict(knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype), knockout_factors)
    courses = frames.time_courses(samples, series, time, data["genes"], data["samples"])
    if ensemble:
        ensemble = dict(covariates=data["covariates"], until=perturbed_until_of(perturbed_until))
    if perturbed_until is not None:
        data["covariates"] = _with_phases(data["covariates"], len(data["samples"]), courses, perturbed_until)
    options = fit_options(lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads, path)
    return _fit(data, courses, options, path, threshold, client, chunk_size, progress, ensemble or None)


def steady_state(levels, *, tf_names=None, targets=None, log2=False, lambda_=None, lambda_ratio=None,
                 lambda_path=None, lambda_min_ratio=None, select=None, stability=None, subsample=None,
                 randomize=None, seed=None, intercept=False, scale=False, penalty_factors=None, covariates=None,
                 knockouts=None, knockdowns=None, wildtype=None, knockout_factors=False, threads=None, threshold=0.0,
                 client=None, chunk_size=None, progress=None):
    """Fits the steady-state model (every sample one observation); returns the ranked edges."""
    path = path_options(lambda_, lambda_ratio, lambda_path, lambda_min_ratio, select, stability, subsample,
                        randomize, False, seed)
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates,
                         dict(knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype), knockout_factors)
    options = fit_options(lambda_, lambda_ratio, intercept, scale, "penalised", False, threads, path)
    return _fit(data, [], options, path, threshold, client, chunk_size, progress, None)


def _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates, perturbations, knockout_factors):
    if knockout_factors and perturbations["knockouts"] is None and perturbations["knockdowns"] is None:
        raise ValueError("knockout_factors goes with knockouts or knockdowns")
    values, genes, samples = frames.level_array(levels, bool(log2))
    regulators = frames.gene_numbers(tf_names, "TF", genes, samples)
    target_numbers = frames.gene_numbers(targets, "target", genes, samples)
    factor_from, factor_to, factors = frames.penalty_factor_arrays(penalty_factors, genes)
    covariate_names, covariate_values = frames.covariate_arrays(covariates, genes, samples)
    return dict(values=values, genes=genes, samples=samples, regulators=regulators, targets=target_numbers,
                factors=(factor_from, factor_to, factors), covariates=(covariate_names, covariate_values),
                perturbations=frames.perturbation_arrays(perturbations, genes, bool(log2)),
                knockout_factors=bool(knockout_factors))


def _with_phases(covariates, sample_count, courses, until):
    """The covariates and after them one per course, 1 at its samples before `until` (the C++ rule)."""
    names, values = covariates
    phase_names, phase_values = _core.phase_covariates(sample_count, courses, perturbed_until_of(until))
    return list(names) + list(phase_names), np.concatenate([np.asarray(values, dtype=np.float64), phase_values])


def _study(data, courses, covariates):
    factor_from, factor_to, factors = data["factors"]
    covariate_names, covariate_values = covariates
    return _core.Study(data["values"], data["genes"], data["samples"], courses, data["regulators"], data["targets"],
                       covariate_names, covariate_values, factor_from, factor_to, factors, *data["perturbations"])


def _fit(data, courses, options, path, threshold, client, chunk_size, progress, ensemble):
    """The fit of the study, ranked as the command line ranks it; `ensemble` (the covariates without the
    phase terms and the time they end), the course ensemble's ranking."""
    threshold = threshold_of(threshold)
    study = _study(data, courses, data["covariates"])
    if data["knockout_factors"]:
        study.guide_by_perturbations()
    if path is not None:
        options = dict(options, **path)
    with progress_bar(len(data["targets"]), progress) as bar:
        if client is None:
            result = fit_part(study, None, options, bar.update_to)
        else:
            from .distributed import fit_on_cluster
            result = fit_on_cluster(client, study, options, chunk_size, bar.update_to)
    ranking = "fit" if path is None else "stability" if path["mode"] == "stability" else "entry"
    scores = None
    if ensemble is not None:
        scores = _core.course_ensemble(_study(data, courses, ensemble["covariates"]), options["lambda_ratio"],
                                       ensemble["until"], options["threads"])
    return _edge_frame(study, result, ranking, data["genes"], threshold, scores)


def fit_part(study, positions, options, progress):
    """The core's fit of the targets at `positions` (None: all of them): the plain fit, or with a `mode`
    in the options, the weight path."""
    if "mode" in options:
        return _core.fit_path(study, positions, progress=progress, **options)
    return _core.fit(study, positions, progress=progress, **options)


def _edge_frame(study, result, ranking, genes, threshold, ensemble):
    network = _core.network(study, result, ranking, threshold, ensemble)
    strength = network["strength"]
    columns = {
        "regulator": np.asarray(network["tf_names"], dtype=object)[network["tf"]],
        "target": np.asarray(network["gene_names"], dtype=object)[network["gene"]],
        "strength": strength,
        "sign": np.sign(strength).astype(np.int64),
        "score": network["score"],
    }
    columns.update((name, values) for name, values in network["extra"])
    edges = pd.DataFrame(columns, columns=list(columns))
    names = np.asarray(genes, dtype=object)
    per_gene = {"target": names[result["target"]], "lambda": result["lambda"], "lambda_max": result["lambda_max"]}
    if "ratio" in result:
        per_gene["ratio"] = result["ratio"]
    per_gene.update(outcome=result["outcome"], intercept=result["intercept"], self_strength=result["self_strength"],
                    objective=result["objective"])
    edges.attrs["genes"] = pd.DataFrame(per_gene)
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
