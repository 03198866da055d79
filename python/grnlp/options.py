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


def perturbed_until_of(until):
    """The time before which each course's own covariate is 1 (--perturbed-until): a finite number."""
    value = _number(until, "perturbed_until")
    if not math.isfinite(value):
        raise ValueError(f"perturbed_until {value!r} is not a finite number")
    return value


def course_ensemble_of(course_ensemble, perturbed_until, lambda_, lambda_path, select, stability):
    """Whether the edges are ranked by the course ensemble (--course-ensemble), checked as the command line
    checks it."""
    if not course_ensemble:
        return False
    if perturbed_until is None:
        raise ValueError("course_ensemble needs perturbed_until T (the end of each course's perturbation)")
    if lambda_ is not None:
        raise ValueError("course_ensemble takes its weight as lambda_ratio, not lambda_")
    for name, value in (("lambda_path", lambda_path), ("select", select), ("stability", stability)):
        if value is not None:
            raise ValueError(f"course_ensemble ranks by its own readings: not with {name}")
    return True


def threshold_of(threshold):
    """The edges' threshold (--threshold): a number >= 0."""
    value = _number(threshold, "threshold")
    if not (math.isfinite(value) and value >= 0):
        raise ValueError(f"threshold {value!r} is not a number >= 0")
    return value


# The path's settings when none is asked for: model::PathOptions' defaults, and model::stability_path()
# for stability ranking.
DEFAULT_PATH = dict(weights=100, min_ratio=0.01)
STABILITY_PATH = dict(weights=10, min_ratio=0.2)
DEFAULT_FOLDS = 10
DEFAULT_SUBSAMPLE = 0.5
DEFAULT_SEED = 1


def _select(select):
    """'cv', 'cv:K', 'cv:1se' or 'cv:K:1se' (K >= 2) as (folds, one_se)."""
    if not isinstance(select, str):
        raise TypeError(f"select must be a string (cv[:K][:1se]), not {type(select).__name__}")
    parts = select.split(":")
    rest = parts[1:]
    one_se = bool(rest) and rest[-1] == "1se"
    if one_se:
        rest = rest[:-1]
    folds = DEFAULT_FOLDS
    if len(rest) == 1 and rest[0].isascii() and rest[0].isdigit():
        folds = int(rest[0])
        rest = []
    if parts[0] != "cv" or rest or folds < 2:
        raise ValueError(f"select '{select}' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se")
    return folds, one_se


def path_options(lambda_, lambda_ratio, lambda_path, lambda_min_ratio, select, stability, subsample, randomize,
                 subsample_intervals, seed):
    """The weight path's settings for the core's fit_path, or None for the plain fit at one weight."""
    paths = [name for name, value in (("lambda_path", lambda_path), ("select", select), ("stability", stability))
             if value is not None]
    for weight, value in (("lambda_", lambda_), ("lambda_ratio", lambda_ratio)):
        if value is not None and paths:
            raise ValueError(f"{weight} gives one weight and {paths[0]} a path of weights: give one of them")
    if select is not None and stability is not None:
        raise ValueError("select and stability both choose along the path: give one of them")
    if lambda_min_ratio is not None and not paths:
        raise ValueError("lambda_min_ratio goes with lambda_path, select or stability")
    for name, value in (("subsample", subsample), ("randomize", randomize),
                        ("subsample_intervals", subsample_intervals or None)):
        if value is not None and stability is None:
            raise ValueError(f"{name} goes with stability")
    if seed is not None and select is None and stability is None:
        raise ValueError("seed goes with select or stability")
    if not paths:
        return None

    # Stability ranking takes its own short path unless the path is asked for.
    short = stability is not None and lambda_path is None and lambda_min_ratio is None
    settings = dict(STABILITY_PATH if short else DEFAULT_PATH, mode="path", folds=DEFAULT_FOLDS, one_se=False,
                    subsamples=1, fraction=DEFAULT_SUBSAMPLE, intervals=False, randomize=None, seed=DEFAULT_SEED)
    if lambda_path is not None:
        settings["weights"] = _whole(lambda_path, "lambda_path")
        if settings["weights"] < 2:
            raise ValueError(f"lambda_path {lambda_path!r} is not a whole number >= 2")
    if lambda_min_ratio is not None:
        settings["min_ratio"] = _number(lambda_min_ratio, "lambda_min_ratio")
        if not (0 < settings["min_ratio"] < 1):
            raise ValueError(f"lambda_min_ratio {lambda_min_ratio!r} is not a number in (0, 1)")
    if seed is not None:
        settings["seed"] = _whole(seed, "seed", "a whole number")
        if not 0 <= settings["seed"] < 2 ** 64:
            raise ValueError(f"seed {seed!r} is not a whole number >= 0 (of 64 bits)")
    if select is not None:
        settings["mode"] = "cv"
        settings["folds"], settings["one_se"] = _select(select)
    if stability is not None:
        settings["mode"] = "stability"
        settings["subsamples"] = _whole(stability, "stability")
        if settings["subsamples"] < 1:
            raise ValueError(f"stability {stability!r} is not a whole number >= 1")
        for name, value, low_open in (("subsample", subsample, "fraction"), ("randomize", randomize, "randomize")):
            if value is not None:
                settings[low_open] = _number(value, name)
                if not (0 < settings[low_open] <= 1):
                    raise ValueError(f"{name} {value!r} is not a number in (0, 1]")
        settings["intervals"] = bool(subsample_intervals)
    return settings
