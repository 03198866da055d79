"""The core's work on some or all of a study's targets: the calls that the local fit and the Dask workers make
alike."""
from . import _core


def fit_part(study, positions, settings, progress):
    """The fit of the targets at `positions` (None: all of them) under `settings` (a FitSettings): the
    plain fit, or along the weight path, as the settings ask."""
    return _core.fit(study, positions, settings, progress)


def ensemble_scores(study, settings):
    """The scores of every pair of `study` that `settings` rank by: with perturbation_fit the ensemble of the
    departures' fits, else the course ensemble's (`study` without its phase covariates)."""
    if settings.perturbation_fit:
        return _core.departure_ensemble(study, settings)
    return _core.course_ensemble(study, settings)
