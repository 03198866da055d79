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


def _is_bool(value):
    return isinstance(value, (bool, np.bool_))


def _converted(option, value):
    kind = option["kind"]
    if kind == "file":
        return True  # a frame: the package reads it; the checks need only that it was given
    if kind == "flag":
        if not _is_bool(value):
            raise TypeError(f"{option['keyword']} must be True or False, not {type(value).__name__}")
        return bool(value)
    if kind == "decimal" and option.get("words") and isinstance(value, str):
        return value  # a word in place of a number ("auto"): the core takes it or refuses it
    accepted, converted, expected = _TYPES[kind]
    if kind == "selection":
        expected += f" ({option['type_name']})"
    if _is_bool(value) or not isinstance(value, accepted):
        raise TypeError(f"{option['keyword']} must be {expected}, not {type(value).__name__}")
    return converted(value)


def check_package_keywords(arguments):
    """The keywords of the package alone, checked in the option table's words: progress True, False or None;
    chunk_size a count >= 1, with client."""
    progress = arguments.get("progress")
    if progress is not None and not _is_bool(progress):
        raise TypeError(f"progress must be True, False or None, not {type(progress).__name__}")
    chunk_size = arguments.get("chunk_size")
    if chunk_size is None:
        return
    count = _converted({"keyword": "chunk_size", "kind": "count"}, chunk_size)
    if count < 1:
        raise ValueError(f"chunk_size {chunk_size!r} is not a whole number >= 1")
    if arguments.get("client") is None:
        raise ValueError("chunk_size goes with client")


def fit_settings(program, arguments):
    """The core's settings of a fit of `program` ("time_course" or "steady_state") from the keyword
    arguments in `arguments` that are the option table's (None, and a flag's False, is not given), once the
    package's own keywords among them are checked."""
    check_package_keywords(arguments)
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
