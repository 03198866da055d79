"""The keyword arguments of a fit, checked as the command line's table path checks its options, and turned
into the core's settings: the model, and either one weight per gene or a weight path with what is chosen
along it. TypeError for a value of the wrong kind, ValueError for one out of range or for arguments that
do not go together, in the command line's words with the keyword names."""
import math
import numbers

import numpy as np

# The weight share of each gene's lambda_max taken when neither lambda_ nor lambda_ratio is given: the
# command line's table path default.
DEFAULT_LAMBDA_RATIO = 0.2


def _number(value, what):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    return float(value)


def _whole(value, what, kind="a count"):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{what} must be {kind}, not {type(value).__name__}")
    return int(value)


def fit_options(lambda_, lambda_ratio, intercept, scale, self_term, self_edges, threads, path=None):
    """The core's model options; the weight (lambda_ or lambda_ratio) only without a weight path."""
    if lambda_ is not None and lambda_ratio is not None:
        raise ValueError("lambda_ and lambda_ratio both set the weight: give one of them")
    if path is not None:
        weight = dict()
    elif lambda_ is not None:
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
    else:
        threads = _whole(threads, "threads")
        if threads < 1:
            raise ValueError(f"threads {threads} is not a count >= 1")
    return dict(weight, intercept=bool(intercept), scale=bool(scale), self_term=self_term,
                self_edges=bool(self_edges), threads=threads)


# The path's settings when none is asked for: model::PathOptions' defaults, and model::stability_path()
# for stability ranking.
DEFAULT_PATH = dict(weights=100, min_ratio=0.01)
STABILITY_PATH = dict(weights=10, min_ratio=0.2)
DEFAULT_FOLDS = 10
DEFAULT_SUBSAMPLE = 0.5
DEFAULT_SEED = 1


def _select(select):
    """'cv', 'cv:K', 'cv:1se' or 'cv:K:1se' as (folds, one_se)."""
    if not isinstance(select, str):
        raise TypeError(f"select must be a string (cv[:K][:1se]), not {type(select).__name__}")
    parts = select.split(":")
    folds, one_se = DEFAULT_FOLDS, False
    rest = parts[1:]
    if rest and rest[-1] == "1se":
        one_se = True
        rest = rest[:-1]
    if len(rest) == 1 and rest[0].isdigit() and rest[0].isascii():
        folds = int(rest[0])
        rest = []
    if parts[0] != "cv" or rest:
        raise ValueError(f"select '{select}' is not cv[:K][:1se]")
    if folds < 2:
        raise ValueError(f"select '{select}': cross-validation needs at least 2 folds")
    return folds, one_se


def path_options(lambda_, lambda_ratio, lambda_path, lambda_min_ratio, select, stability, subsample, randomize,
                 subsample_intervals, seed):
    """The weight path's settings for the core's fit_path, or None for the plain fit at one weight."""
    given = {name: value for name, value in (("lambda_path", lambda_path), ("select", select),
                                             ("stability", stability)) if value is not None}
    for weight, value in (("lambda_", lambda_), ("lambda_ratio", lambda_ratio)):
        if value is not None and given:
            raise ValueError(f"{weight} and {next(iter(given))} both set the weight: give one of them")
    if select is not None and stability is not None:
        raise ValueError("select and stability both choose along the path: give one of them")
    if stability is None:
        for name, value in (("subsample", subsample), ("randomize", randomize),
                            ("subsample_intervals", subsample_intervals or None)):
            if value is not None:
                raise ValueError(f"{name} goes with stability")
    if not given:
        for name, value in (("lambda_min_ratio", lambda_min_ratio), ("seed", seed)):
            if value is not None:
                raise ValueError(f"{name} goes with lambda_path, select or stability")
        return None

    path = dict(STABILITY_PATH if stability is not None and lambda_path is None else DEFAULT_PATH)
    if lambda_path is not None:
        path["weights"] = _whole(lambda_path, "lambda_path")
        if path["weights"] < 2:
            raise ValueError(f"lambda_path {lambda_path!r} is not a count >= 2")
    if lambda_min_ratio is not None:
        path["min_ratio"] = _number(lambda_min_ratio, "lambda_min_ratio")
        if not (0 < path["min_ratio"] < 1):
            raise ValueError(f"lambda_min_ratio {lambda_min_ratio!r} is not a number in (0, 1)")
    settings = dict(mode="path", folds=DEFAULT_FOLDS, one_se=False, subsamples=1, fraction=DEFAULT_SUBSAMPLE,
                    intervals=False, randomize=None, seed=DEFAULT_SEED, **path)
    if seed is not None:
        settings["seed"] = _whole(seed, "seed", "a whole number")
        if not 0 <= settings["seed"] < 2 ** 64:
            raise ValueError(f"seed {seed!r} is not a whole number in [0, 2^64)")
    if select is not None:
        settings["mode"] = "cv"
        settings["folds"], settings["one_se"] = _select(select)
    if stability is not None:
        settings["mode"] = "stability"
        settings["subsamples"] = _whole(stability, "stability")
        if settings["subsamples"] < 1:
            raise ValueError(f"stability {stability!r} is not a count >= 1")
        if subsample is not None:
            settings["fraction"] = _number(subsample, "subsample")
            if not (0 < settings["fraction"] <= 1):
                raise ValueError(f"subsample {subsample!r} is not a number in (0, 1]")
        if randomize is not None:
            settings["randomize"] = _number(randomize, "randomize")
            if not (0 < settings["randomize"] <= 1):
                raise ValueError(f"randomize {randomize!r} is not a number in (0, 1]")
        settings["intervals"] = bool(subsample_intervals)
    return settings
