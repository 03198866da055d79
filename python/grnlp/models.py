"""The two models: a time-course study (every gene's slope over each interval) and a steady-state study
(every gene's level in each sample), each fitted gene by gene by the C++ core, on this machine or on a
Dask cluster, and returned as the ranked edge list the command line writes, ranked by the command line's
own functions in the core."""
import warnings

import numpy as np
import pandas as pd

from . import _core, frames, memory
from .distributed import fit_on_cluster
from .fit_part import fit_part
from .options import DEFAULT_LAMBDA_RATIO, fit_settings
from .progress import progress_bar

__all__ = ["time_course", "steady_state", "DEFAULT_LAMBDA_RATIO", "EDGE_COLUMNS", "PAIR_COLUMNS"]

EDGE_COLUMNS = ["regulator", "target", "strength", "sign", "score"]
# The further columns an edge list may carry, in its order: a weight path's entry ratio, stability
# ranking's score, the course ensemble's score, perturbation evidence.
PAIR_COLUMNS = ["entry_ratio", "stability", "ensemble", "knockout"]


def time_course(levels, samples=None, *, series=None, time=None, tf_names=None, targets=None, log2=False,
                lambda_=None, lambda_ratio=None, lambda_path=None, lambda_min_ratio=None, select=None,
                stability=None, subsample=None, randomize=None, subsample_intervals=False, seed=None,
                intercept=False, scale=False, self_term=None, self_edges=False, penalty_factors=None,
                covariates=None, perturbed_until=None, knockouts=None, knockdowns=None, wildtype=None,
                knockout_factors=False, course_ensemble=False, threads=None, threshold=None, client=None,
                chunk_size=None, progress=None):
    """Fits the time-course model; returns the ranked edges (regulator, target, strength, sign, score, and
    entry_ratio, stability, knockout where the command line's edge list has them).

    The time of every sample comes from `samples`, a sample sheet (columns sample, series, time, or
    indexed by sample; or a pseudotime table whose columns all begin with PseudoTime), or from `time` and
    `series`, a value per sample (a Series indexed by sample, or a sequence in the levels' row order).
    `perturbed_until` T adds a free covariate per time course, 1 at its samples before T (--perturbed-until);
    `course_ensemble` ranks the edges by the fits with and without those covariates, the slope
    correlations and the subset average combined (--course-ensemble; its readings are computed in
    this process). An option left at None takes the command line's default (grnlp._core.option_defaults()).
    """
    settings = fit_settings("time_course", locals())
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates,
                         dict(knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype), settings, client)
    courses = frames.time_courses(samples, series, time, data["genes"], data["samples"])
    ensemble_covariates = data["covariates"] if settings.course_ensemble else None
    if settings.perturbed_until is not None:
        data["covariates"] = _with_phases(data["covariates"], len(data["samples"]), courses, settings.perturbed_until)
    return _fit(data, courses, settings, client, chunk_size, progress, ensemble_covariates)


def steady_state(levels, *, tf_names=None, targets=None, log2=False, lambda_=None, lambda_ratio=None,
                 lambda_path=None, lambda_min_ratio=None, select=None, stability=None, subsample=None,
                 randomize=None, seed=None, intercept=False, scale=False, penalty_factors=None, covariates=None,
                 knockouts=None, knockdowns=None, wildtype=None, knockout_factors=False, threads=None, threshold=None,
                 client=None, chunk_size=None, progress=None):
    """Fits the steady-state model (every sample one observation); returns the ranked edges."""
    settings = fit_settings("steady_state", locals())
    data = _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates,
                         dict(knockouts=knockouts, knockdowns=knockdowns, wildtype=wildtype), settings, client)
    return _fit(data, [], settings, client, chunk_size, progress, None)


def _study_arrays(levels, tf_names, targets, log2, penalty_factors, covariates, perturbations, settings, client):
    """The study's arrays from the frames; MemoryError before any frame is converted when the fit would take
    more memory than the process can have."""
    genes, samples = frames.level_names(levels)
    regulators = frames.gene_numbers(tf_names, "TF", genes, samples)
    target_numbers = frames.gene_numbers(targets, "target", genes, samples)
    shape = memory.StudyShape(genes=len(genes), samples=len(samples), regulators=len(regulators),
                              targets=len(target_numbers), covariates=_column_count(covariates),
                              perturbed_genes=_perturbed_genes(perturbations, len(genes)))
    memory.check_fits(memory.fit_parts(shape, settings.threads, settings.ranking != "fit", client is not None))
    values = frames.level_array(levels, genes, samples, bool(log2))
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


def _with_phases(covariates, sample_count, courses, until):
    """The covariates and after them one per course, 1 at its samples before `until` (the C++ rule)."""
    names, values = covariates
    phase_names, phase_values = _core.phase_covariates(sample_count, courses, until)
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
    covariates without the phase terms), by the course ensemble's readings."""
    study = _study(data, courses, data["covariates"])
    if settings.knockout_factors:
        study.guide_by_perturbations()
    with progress_bar(len(data["targets"]), progress) as bar:
        if client is None:
            result = fit_part(study, None, settings, bar.update_to)
        else:
            result = fit_on_cluster(client, study, settings, chunk_size, bar.update_to)
    scores = None
    if ensemble_covariates is not None:
        scores = _core.course_ensemble(_study(data, courses, ensemble_covariates), settings)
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
