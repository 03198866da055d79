"""The Parameters sections of the two fits' docstrings (numpydoc), written once for the parameters they share.

fit_parameters(function) puts the entries of the function's parameters, in its signature's order, where its
docstring holds the line {parameters}; a parameter without an entry here is an error at import. The defaults an
entry names beside None are the option table's (_core.option_defaults()), the command line's own.
"""
import inspect
import textwrap

from . import _core

_DEFAULTS = _core.option_defaults()
_FROM_LEVELS = "a list of gene names, each a gene of the levels"

# The entry of each parameter: its numpydoc type and default, then its description.
FIT_PARAMETERS = {
    "levels": ("DataFrame, numpy array, scipy.sparse matrix or AnnData", """
        The levels: a row per sample (cell) and a column per gene. A DataFrame names the genes by its columns and
        the samples by its index; a numpy array or a sparse matrix (CSR, CSC or any other format) is named by
        `gene_names` and `sample_names`; an AnnData object holds the cells in ``obs`` and the genes in ``var``, its
        values in ``X`` or the layer named by `layer`. Each gives the edges of the DataFrame of the same values
        and names. A frame of genes as rows is refused with the fix (``pass levels.T``)."""),
    "samples": ("DataFrame, default None", """
        The sample sheet (``--samples``): columns sample, series and time (letter case ignored), or series and
        time indexed by sample; or a pseudotime table, every column named PseudoTime..., NaN off a lineage.
        ``grnlp.read_time_series`` returns one with the levels. None: the times come from `time` and `series`."""),
    "series": ("Series or sequence, default None", """
        The course of each sample, with `time` instead of `samples`: a Series indexed by sample, or a sequence in
        the levels' row order. None: all samples are one course."""),
    "time": ("Series or sequence of numbers, default None", """
        The time of each sample, as `series` gives its course; increasing within each course. None: the times
        come from `samples` (one of the two is needed)."""),
    "gene_names": ("list of str, default None", """
        The names of a numpy array's or sparse matrix's columns, one per column. None: their positions from 0
        as text ("0", "1", ...), as ``pd.DataFrame(array)`` names them. Not with a DataFrame or AnnData object,
        which name their own genes."""),
    "sample_names": ("list of str, default None", """
        The names of a numpy array's or sparse matrix's rows, one per row. None: their positions from 0 as
        text. Not with a DataFrame or AnnData object."""),
    "layer": ("str, default None", """
        The layer of an AnnData object whose values are fitted. None: its ``X``. Only with an AnnData object."""),
    "tf_names": (f"{_FROM_LEVELS}, default None", """
        The candidate regulators (``--tfs``). None: every gene."""),
    "targets": (f"{_FROM_LEVELS}, default None", """
        The genes to explain (``--targets``), fitted and listed in this order. None: every gene."""),
    "log2": ("bool, default False", """
        The levels are log2 (``--log2``): every level v, and every level of the perturbation frames, is taken as
        2^v."""),
    "lambda_": ("float, default None", """
        The penalty weight, >= 0, the same for every gene (``--lambda``; not with `lambda_ratio` or a path).
        None: the weight is `lambda_ratio`'s."""),
    "lambda_ratio": ("float, default None", f"""
        Each gene's weight as this share of its lambda_max, in (0, 1] (``--lambda-ratio``). None: with neither
        `lambda_` nor a path, {_DEFAULTS['lambda_ratio']!r} (``grnlp.DEFAULT_LAMBDA_RATIO``)."""),
    "lambda_path": ("int, default None", f"""
        Fits every gene along this many weights (>= 2) from its lambda_max down (``--lambda-path``); the edges
        are ranked by the share of lambda_max at which they enter. None: one weight, or with `select` or
        `stability` their path ({_DEFAULTS['lambda_path']!r} weights with `select`)."""),
    "lambda_min_ratio": ("float, default None", f"""
        The path's smallest weight as this share of lambda_max, in (0, 1) (``--lambda-min-ratio``; with
        `lambda_path`, `select` or `stability`). None: {_DEFAULTS['lambda_min_ratio']!r}."""),
    "select": ("str, default None", """
        Each gene's weight by K-fold cross-validation along the path (``--select``): "cv", "cv:K" (K >= 2),
        "cv:1se" or "cv:K:1se" (the largest weight within one standard error of the best). None: no
        selection; "cv" takes 10 folds."""),
    "stability": ("int, default None", """
        Ranks the pairs by their stability over this many random subsamples, >= 1 (``--stability``), along 10
        weights down to 0.2 x lambda_max, or along `lambda_path` and `lambda_min_ratio` when given. None: no
        stability ranking."""),
    "subsample": ("float, default None", f"""
        The share of the time courses (the samples of a steady-state study) in each subsample, in (0, 1]
        (``--subsample``; with `stability`). None: {_DEFAULTS['subsample']!r}."""),
    "randomize": ("float, default None", """
        In each subsample, each penalty divided by a weight drawn from [A, 1], A in (0, 1] (``--randomize``; with
        `stability`). None: penalties as they are."""),
    "subsample_intervals": ("bool, default False", """
        Subsamples single intervals instead of whole time courses (``--subsample-intervals``; with
        `stability`)."""),
    "seed": ("int, default None", f"""
        The seed of the folds and subsamples, a whole number >= 0 (``--seed``; with `select` or `stability`).
        None: {_DEFAULTS['seed']!r}."""),
    "intercept": ("bool, default False", """
        A free constant term in every gene's fit (``--intercept``)."""),
    "scale": ("bool, default False", """
        Every regressor and the response divided by its standard deviation before fitting (``--scale``)."""),
    "self_term": ("str, default None", f"""
        How a gene's own level (its decay) enters its fit (``--self-term``): "penalised", "free" or
        "excluded". None: {_DEFAULTS['self_term']!r}."""),
    "self_edges": ("bool, default False", """
        Lists a gene's own-level term among its edges (``--self-edges``)."""),
    "penalty_factors": ("DataFrame, default None", """
        Pairs regulator, target, factor (those column names, or three columns in that order): the pair's
        penalty multiplier, >= 0 (``--penalty-factors``). None: every factor 1."""),
    "covariates": ("DataFrame, default None", """
        Sample-level regressors, free of penalty and never edges (``--covariates``): indexed by sample, a
        column of numbers per covariate. None: no covariate."""),
    "perturbed_until": ("float or \"auto\", default None", """
        Adds a free covariate per time course, 1 at its samples before this time, or with "auto" before each
        course's switch estimated from its levels, at all its samples where no switch stands out
        (``--perturbed-until``). None: no such covariates. With every
        modelling keyword left at its default, the recommended setting runs (intercept, self_term "free",
        perturbed_until "auto", course_ensemble; steady states: intercept), as on the command line."""),
    "knockouts": ("DataFrame, default None", """
        The levels after each gene's knockout, in DREAM4's orientation (``--knockouts``): a column per gene of
        the levels, a row per gene, indexed by the knocked-out gene or, with a plain index, row i knocking out
        the columns' gene i. Their evidence ranks the edges with the fit. None: no knockouts."""),
    "knockdowns": ("DataFrame, default None", """
        The levels after each gene's knockdown, as `knockouts` (``--knockdowns``; their evidence is used when
        there are no knockouts). None: no knockdowns."""),
    "wildtype": ("DataFrame, default None", """
        The unperturbed levels, one row, a column per gene (``--wildtype``). None: no wildtype."""),
    "knockout_factors": ("bool, default False", """
        The perturbation evidence also guides the fit, dividing a pair's penalty (``--knockout-factors``; with
        `knockouts` or `knockdowns`)."""),
    "perturbation_fit": ("bool, default False", """
        Fits the states of the perturbation frames in place of the levels' samples (``--perturbation-fit``; with
        `knockouts` or `knockdowns`, at one weight: not with a path): each gene's departure from its resting
        level where it stands out of the gene's noise, 0 elsewhere, the gene's own knockout and knockdown left out
        of its fit. The levels give the genes alone (`covariates`, values of their samples, are not taken). The
        pairs are ranked by fits at several shares of each gene's lambda_max, their scaled sizes summed (a column
        ``ensemble``), together with the knockout evidence; with `client`, those fits run on a worker."""),
    "course_ensemble": ("bool, default False", """
        Ranks the pairs by the fits with and without the `perturbed_until` covariates, the slope correlations
        and the subset average combined (``--course-ensemble``; needs `perturbed_until`). With `client`, these
        readings are computed on a worker."""),
    "threads": ("int, default None", """
        At most this many genes fitted at once, >= 1 (``--threads``). None: the process's thread budget (its
        cores, ``grnlp._core.thread_budget()``). On a cluster each chunk takes one thread."""),
    "threshold": ("float, default None", f"""
        Only pairs with ``|strength| >`` this are edges (``--threshold``). None: {_DEFAULTS['threshold']!r}."""),
    "client": ("distributed.Client or str, default None", """
        Fits on a Dask cluster: a client, or a scheduler's address (a client is opened and closed for the
        fit). The result is the local one exactly. None: fits in this process."""),
    "chunk_size": ("int, default None", """
        With `client`: the targets in each chunk sent to a worker, >= 1. None: about four chunks per worker
        thread."""),
    "progress": ("bool, default None", """
        Shows a progress bar of the genes fitted (tqdm's, a widget in a notebook). None: shown when standard
        error is a terminal or in a Jupyter notebook."""),
}


def parameters_section(function, entries):
    """The numpydoc Parameters section of `function`, each of its parameters by its entry in `entries`."""
    lines = ["Parameters", "----------"]
    for name in inspect.signature(function).parameters:
        kind, description = entries[name]
        lines.append(f"{name} : {kind}")
        lines.extend("    " + line for line in textwrap.dedent(description).strip().splitlines())
    return "\n".join(lines)


def fit_parameters(function):
    """`function` with its docstring's {parameters} line replaced by its Parameters section."""
    section = textwrap.indent(parameters_section(function, FIT_PARAMETERS), "    ").lstrip()
    function.__doc__ = function.__doc__.replace("{parameters}", section)
    return function
