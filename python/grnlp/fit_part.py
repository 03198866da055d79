"""The core's fit of some or all of a study's targets: the one call that the local fit and every Dask
chunk make."""
from . import _core


def fit_part(study, positions, settings, progress):
    """The fit of the targets at `positions` (None: all of them) under `settings` (a FitSettings): the
    plain fit, or along the weight path, as the settings ask."""
    return _core.fit(study, positions, settings, progress)
