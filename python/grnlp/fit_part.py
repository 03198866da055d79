"""The core's work on some or all of a study's targets: the calls that the local fit and the Dask workers make
alike."""
from . import _core


def fit_part(study, positions, settings, progress):
    """The fit of the targets at `positions` (None: all of them) under `settings` (a FitSettings): the
    plain fit, or along the weight path, as the settings ask."""
    return _core.fit(study, positions, settings, progress)


def ensemble_scores(study, settings):
    """The course ensemble's scores of every pair of `study` (without its phase covariates) under `settings`."""
    return _core.course_ensemble(study, settings)
