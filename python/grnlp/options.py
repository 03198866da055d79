"""The keyword arguments of a fit as the core's FitSettings. Each value is converted here to its option's
type (TypeError for a value of the wrong kind); the core then checks and completes them by the command
line's own option table, with its defaults (ValueError with the command line's message, under the keyword
names)."""
import numbers

import numpy as np

from . import _core

# The option table's keyword options, by keyword.
OPTIONS = {option["keyword"]: option for option in _core.option_table()}

# The weight share of each gene's lambda_max taken when neither lambda_ nor lambda_ratio is given: the
# command line's table path default.
DEFAULT_LAMBDA_RATIO = _core.option_defaults()["lambda_ratio"]

# By the option's kind: the Python types taken, the type given to the core, what the value must be.
_TYPES = {
    "decimal": (numbers.Real, float, "a number"),
    "count": (numbers.Integral, int, "a count"),
    "whole number": (numbers.Integral, int, "a whole number"),
    "choice": (str, str, "a string"),
    "selection": (str, str, "a string"),
}


def _converted(option, value):
    kind = option["kind"]
    if kind == "file":
        return True  # a frame: the package reads it; the checks need only that it was given
    if kind == "flag":
        return bool(value)
    accepted, converted, expected = _TYPES[kind]
    if kind == "selection":
        expected += f" ({option['type_name']})"
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, accepted):
        raise TypeError(f"{option['keyword']} must be {expected}, not {type(value).__name__}")
    return converted(value)


def fit_settings(program, arguments):
    """The core's settings of a fit of `program` ("time_course" or "steady_state") from the keyword
    arguments in `arguments` that are the option table's (None, and a flag's False, is not given)."""
    values, shown = {}, {}
    for keyword, value in arguments.items():
        option = OPTIONS.get(keyword)
        if option is None or program not in option["programs"] or value is None:
            continue
        converted = _converted(option, value)
        if converted is False:
            continue
        values[keyword] = converted
        shown[keyword] = repr(value)
    return _core.FitSettings(program, values, shown)
