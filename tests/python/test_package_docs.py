"""Every public function's numpydoc docstring documents each of its parameters, in the signature's order, with
its default, and says what a default of None means."""
import inspect
import re

import pytest

import grnlp

PUBLIC = [name for name in grnlp.__all__ if inspect.isfunction(getattr(grnlp, name))]


def parameter_entries(docstring):
    """The entries of the docstring's Parameters section: name -> (its type line, its description)."""
    lines = inspect.cleandoc(docstring).splitlines()
    start = lines.index("Parameters") + 2
    assert set(lines[start - 1]) == {"-"}, "the Parameters title is not underlined"
    entries, name = {}, None
    for line in lines[start:]:
        if line and not line.startswith(" "):
            if set(line) == {"-"}:  # the underline of the next section: its title was the previous line
                entries.pop(name)
                break
            name, _, kind = line.partition(" : ")
            entries[name] = (kind, [])
        elif name is not None and line.strip():
            entries[name][1].append(line.strip())
    return {name: (kind, " ".join(text)) for name, (kind, text) in entries.items()}


def test_the_public_functions_are_the_ones_users_call():
    assert PUBLIC == ["time_course", "steady_state", "read_time_series", "to_networkx", "draw", "edge_list_text",
                      "score"]


@pytest.mark.parametrize("name", PUBLIC)
def test_every_parameter_is_documented_with_its_default(name):
    function = getattr(grnlp, name)
    signature = inspect.signature(function)
    entries = parameter_entries(function.__doc__)
    assert list(entries) == list(signature.parameters)
    for parameter in signature.parameters.values():
        kind, description = entries[parameter.name]
        assert kind and description, parameter.name
        if parameter.default is inspect.Parameter.empty:
            assert "default" not in kind, parameter.name
            continue
        assert kind.endswith(f", default {parameter.default!r}"), (parameter.name, kind)
        if parameter.default is None:
            assert re.search(r"\bNone\b", description), f"{parameter.name}: what None means is not said"


@pytest.mark.parametrize("name", PUBLIC)
def test_every_docstring_says_what_comes_back(name):
    lines = inspect.cleandoc(getattr(grnlp, name).__doc__).splitlines()
    assert "Returns" in lines and lines[lines.index("Returns") + 1].startswith("---")
