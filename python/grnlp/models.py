"""The two models: a time-course study (every gene's slope over each interval) and a steady-state study
(every gene's level in each sample), each fitted gene by gene by the C++ core, on this machine or on a
Dask cluster, and returned as the ranked edge list the command line writes, ranked by the command line's
own functions in the core."""
import warnings

import numpy as np
import pandas as pd

from . import _core, frames, memory
from .distributed import fit_on_cluster
from .docstrings import fit_parameters
from .fit_part import ensemble_scores, fit_part
from .levels import read_levels
from .options import DEFAULT_LAMBDA_RATIO, fit_settings
from .progress import progress_bar

__all__ = ["time_course", "steady_state", "DEFAULT_LAMBDA_RATIO", "EDGE_COLUMNS", "PAIR_COLUMNS"]

EDGE_COLUMNS = ["regulator", "target", "strength", "sign", "score"]
# The further columns an edge list may carry, in its order: a weight path's entry ratio, stability
# ranking's score, the course ensemble's score, perturbation evidence.
PAIR_COLUMNS = ["entry_ratio", "stability", "ensemble", "knockout"]


@fit_parameters
def time_course(levels, samples=None, *, series=None, time=None, gene_names=None, sample_names=None, layer=None,
                tf_names=None, targets=None, log2=False, lambda_=None, lambda_ratio=None, lambda_path=None,
                lambda_min_ratio=None, select=None, stability=None, subsample=None, randomize=None,
                subsample_intervals=False, seed=None, intercept=False, scale=False, self_term=None, self_edges=False,
                penalty_factors=None, covariates=None, perturbed_until=None, knockouts=None, knockdowns=None,
                wildtype=None, knockout_factors=False, course_ensemble=False, threads=None, threshold=None,
                client=None, chunk_size=None, progress=None):
    """Fits the time-course model: every gene's slope over each interval of its courses by its regulators.

    The keyword options are the command line's (``grnlp infer`` with time courses), with its defaults and its messages
    under the keyword names; a value of the wrong kind raises TypeError, a wrong value ValueError, before anything is
    solved.

    {parameters}

    Returns
    -------
    DataFrame
        The ranked edges as the command line's edge list holds them: regulator, target, strength, sign (+1, -1,
        or 0 for a pair listed for its evidence alone) and score, then entry_ratio, stability, ensemble and
        knockout where the edge list has them. ``attrs["genes"]`` holds each target's weight, lambda_max, outcome,
        intercept, decay strength and objective; ``attrs["warnings"]`` the fit's warnings (also issued as
        RuntimeWarning).

    Examples
    --------
    >>> levels, sheet = grnlp.read_time_series("insilico_size10_1/timeseries.tsv")  # doctest: +SKIP
    >>> edges = grnlp.time_course(levels, sheet, intercept=True)  # doctest: +SKIP
    """
    settings = fit_settings("time_course", locals())
    data = _study_arrays(read_levels(levels, gene_names, sample_names, layer), tf_names, targets, log2,
                         penalty_factors, covariates, dict(knockouts=knockouts, knockdowns=knockdowns,
                                                           wildtype=wildtype), settings, client)
    courses = frames.time_courses(samples, series, time, data["genes"], data["samples"])
    ensemble_covariates = data["covariates"] if settings.course_ensemble else None
    if settings.perturbed_until is not None:
        data["covariates"] = _with_phases(data, courses, settings.perturbed_until)
    return _fit(data, courses, settings, client, chunk_size, progress, ensemble_covariates)


@fit_parameters
def steady_state(levels, *, gene_names=None, sample_names=None, layer=None, tf_names=None, targets=None, log2=False,
                 lambda_=None, lambda_ratio=None, lambda_path=None, lambda_min_ratio=None, select=None,
                 stability=None, subsample=None, randomize=None, seed=None, intercept=False, scale=False,
                 penalty_factors=None, covariates=None, knockouts=None, knockdowns=None, wildtype=None,
                 knockout_factors=False, perturbation_fit=False, threads=None, threshold=None, client=None,
                 chunk_size=None, progress=None):
    """Fits the steady-state model: every gene's level in each sample by its regulators' levels there.

    The keyword options are the command line's (``grnlp infer`` with steady states), with its defaults and its messages
    under the keyword names; a value of the wrong kind raises TypeError, a wrong value ValueError, before anything is
    solved.

    {parameters}

    Returns
    -------
    DataFrame
        The ranked edges, as `time_course` returns them.
    """
    settings = fit_settings("steady_state", locals())
    data = _study_arrays(read_levels(levels, gene_names, sample_names, layer), tf_names, targets, log2,
                         penalty_factors, covariates, dict(knockouts=knockouts, knockdowns=knockdowns,
                                                           wildtype=wildtype), settings, client)
    return _fit(data, [], settings, client, chunk_size, progress, None)


def _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates, perturbations, settings, client):
    """The study's arrays from the Levels and the frames; MemoryError before any of them is converted when the fit
    would take more memory than the process can have."""
    genes, samples = levels.genes, levels.samples
    regulators = frames.gene_numbers(tf_names, "TF", genes, samples)
    target_numbers = frames.gene_numbers(targets, "target", genes, samples)
    shape = memory.StudyShape(genes=len(genes), samples=len(samples), regulators=len(regulators),
                              targets=len(target_numbers), covariates=_column_count(covariates),
                              perturbed_genes=_perturbed_genes(perturbations, len(genes)))
    memory.check_fits(memory.fit_parts(shape, settings.threads, settings.ranking != "fit", client is not None))
    values = levels.gene_major(bool(log2))
    factor_from, factor_to, factors = frames.penalty_factor_arrays(penalty_factors, genes)
    covariate_names, covariate_values = frames.covariate_arrays(covariates, genes, samples)
    return dict(values=values, genes=genes, samples=samples, regulators=regulators, targets=target_numbers,
                factors=(factor_from, factor_to, factors), covariates=(covariate_names, covariate_values),
                perturbations=frames.perturbation_arrays(perturbations, genes, bool(log2)))


def _column_count(frame):
    return frame.shape[1] if isinstance(frame, pd.DataFrame) else 0


def _perturbed_genes(perturbations, gene_count):
    """Columns of the perturbation arrays: a gene's for each knockout and knockdown, the wildtype's one."""
    counts = dict(knockouts=gene_count, knockdowns=gene_count, wildtype=1)
    return sum(counts[name] for name, frame in perturbations.items() if frame is not None)


def _with_phases(data, courses, until):
    """The covariates and after them one per course, 1 at its samples before `until`, or with "auto" before
    each course's switch estimated from the levels (the C++ rule; infinite, so 1 at all its samples, where no
    switch stands out)."""
    names, values = data["covariates"]
    if until == "auto":
        times = _core.switch_times(_study(data, courses, data["covariates"]))
    else:
        times = [until] * len(courses)
    phase_names, phase_values = _core.phase_covariates(len(data["samples"]), courses, times)
    return list(names) + list(phase_names), np.concatenate([np.asarray(values, dtype=np.float64), phase_values])


def _study(data, courses, covariates):
    factor_from, factor_to, factors = data["factors"]
    covariate_names, covariate_values = covariates
    knockouts, knockdowns, wildtype = data["perturbations"]
    return _core.Study(dict(levels=data["values"], genes=data["genes"], samples=data["samples"], series=courses,
                            regulators=data["regulators"], targets=data["targets"], covariate_names=covariate_names,
                            covariates=covariate_values, factor_regulators=factor_from, factor_targets=factor_to,
                            factors=factors, knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype))


def _fit(data, courses, settings, client, chunk_size, progress, ensemble_covariates):
    """The fit of the study, ranked as the command line ranks it; with `ensemble_covariates` (the
    covariates without the phase terms), by the course ensemble's readings, and with perturbation_fit by
    the ensemble of the departures' fits of the study itself, each computed where the fit is."""
    study = _study(data, courses, data["covariates"])
    if settings.knockout_factors:
        study.guide_by_perturbations()
    ensemble = None if ensemble_covariates is None else _study(data, courses, ensemble_covariates)
    if settings.perturbation_fit:
        ensemble = study
    with progress_bar(len(data["targets"]), progress) as bar:
        if client is None:
            result = fit_part(study, None, settings, bar.update_to)
            scores = None if ensemble is None else ensemble_scores(ensemble, settings)
        else:
            result, scores = fit_on_cluster(client, study, settings, chunk_size, bar.update_to, ensemble)
    return _edge_frame(study, result, settings, data["genes"], scores)


def _edge_frame(study, result, settings, genes, ensemble):
    network = _core.network(study, result, settings, ensemble)
    strength = network["strength"]
    columns = {
        "regulator": np.asarray(network["tf_names"], dtype=object)[network["tf"]],
        "target": np.asarray(network["gene_names"], dtype=object)[network["gene"]],
        "strength": strength,
        "sign": network["sign"].astype(np.int64),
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
    for line in _core.warning_lines(study, result, settings):
        warnings.warn(line, RuntimeWarning, stacklevel=3)
    return edges
