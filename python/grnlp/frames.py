"""The frames a caller passes, checked and turned into the arrays of a study.

Levels are a row per sample and a column per gene (as pandas and scanpy hold them); a frame of them is checked
here, and every other form of them in levels.py.
Every check here raises before anything is solved: ValueError for a value or a name that is wrong,
TypeError for a frame or column of the wrong kind. Messages name the gene, sample or pair concerned,
in the words the command line's table readers use.
"""
import math
import numbers

import numpy as np
import pandas as pd

from . import _core

TRANSPOSE_HINT = "pass levels.T: the levels take a row per sample and a column per gene"


def quoted(name):
    return "'" + str(name) + "'"


def unique_names(labels, what, where):
    names = [str(label) for label in labels]
    seen = set()
    for name in names:
        if name in seen:
            raise ValueError(f"the {what} {quoted(name)} appears twice in {where}")
        seen.add(name)
    return names


# The names of a column of times, which a table of time points (DREAM4's time-series file) holds beside its genes.
TIME_COLUMNS = ("time",)


def check_not_a_time_column(genes):
    """ValueError when a gene bears the name of a column of times ('Time', the label of DREAM4's)."""
    for gene in genes:
        if gene.strip().lower() in TIME_COLUMNS:
            raise ValueError(f"the levels' column {quoted(gene)} holds the samples' times, not a gene: drop it from "
                             "the levels and pass the times as time= (and series=), or read the file with "
                             "grnlp.read_time_series")


def level_names(levels):
    """The gene and sample names of a frame of levels, once the frame's shape, names and dtypes are checked."""
    if levels.shape[1] == 0:
        raise ValueError("the levels hold no gene (no column)")
    if levels.shape[0] == 0:
        raise ValueError("the levels hold no sample (no row)")
    if isinstance(levels.columns, pd.RangeIndex) and not isinstance(levels.index, pd.RangeIndex) and \
            all(isinstance(label, str) for label in levels.index):
        raise ValueError("the levels' columns are numbered and its index holds names: the levels hold genes as "
                         f"rows; {TRANSPOSE_HINT}")
    genes = unique_names(levels.columns, "gene", "the levels' columns")
    samples = unique_names(levels.index, "sample", "the levels' index")
    check_not_a_time_column(genes)
    for k, (gene, dtype) in enumerate(zip(genes, levels.dtypes)):
        if pd.api.types.is_bool_dtype(dtype) or not pd.api.types.is_numeric_dtype(dtype) or \
                pd.api.types.is_complex_dtype(dtype):
            raise TypeError(f"the levels of gene {quoted(gene)} are not numbers (dtype {dtype})"
                            f"{_first_non_number(levels.iloc[:, k], dtype, 'sample')}")
    return genes, samples


def _first_non_number(column, dtype, row):
    """For a column of Python objects (text read as text, most often), the first value that is not a number,
    and where it is."""
    if dtype != object:
        return ""
    for label, value in column.items():
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
            return (f": the value {quoted(value)} ({type(value).__name__}) in {row} {quoted(label)}; "
                    "pandas.to_numeric reads text as numbers")
    return ": pass it as a numeric dtype (astype(float))"


def float_values(frame):
    """The frame's values as doubles, and where a nullable column (Int64, Float64) holds NA (None when no column
    is nullable): NA reads as NaN, for the finite checks to name; a nullable column without NA reads as its
    numbers."""
    if not any(pd.api.types.is_extension_array_dtype(dtype) for dtype in frame.dtypes):
        return frame.to_numpy(dtype=np.float64), None
    return frame.to_numpy(dtype=np.float64, na_value=np.nan), frame.isna().to_numpy()


def shown_value(values, missing, at):
    """A value as a message shows it: NA as pandas writes it."""
    return "<NA>" if missing is not None and missing[at] else repr(values[at])


def check_finite(values, genes, samples, what, missing=None):
    bad = ~np.isfinite(values)
    if bad.any():
        gene, sample = np.argwhere(bad)[0]
        raise ValueError(f"the {what} {shown_value(values, missing, (gene, sample))} is not a finite number "
                         f"(gene {quoted(genes[gene])}, sample {quoted(samples[sample])})")


def gene_numbers(names, kind, genes, samples):
    """The gene numbers of a list of gene names (TFs, targets); None: every gene."""
    if names is None:
        return np.arange(len(genes), dtype=np.int64)
    if isinstance(names, str):
        raise TypeError(f"the {kind} names must be a list of names, not one string")
    names = [str(name) for name in names]
    numbers = {gene: k for k, gene in enumerate(genes)}
    missing = [name for name in names if name not in numbers]
    if missing and samples is not None and all(name in set(samples) for name in names):
        raise ValueError(f"the {kind} names are in the levels' index, not its columns: the levels hold genes "
                         f"as rows; {TRANSPOSE_HINT}")
    if missing:
        raise ValueError(f"the {kind} {quoted(missing[0])} is not a gene of the levels")
    seen = set()
    for name in names:
        if name in seen:
            raise ValueError(f"the {kind} {quoted(name)} is listed twice")
        seen.add(name)
    return np.array([numbers[name] for name in names], dtype=np.int64)


def _finite_number(value):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        return None
    value = float(value)
    return value if math.isfinite(value) else None


def _sample_positions(sample_ids, genes, samples, where):
    """Positions in the levels of the samples a table names; every level sample named once."""
    position = {sample: k for k, sample in enumerate(samples)}
    ids = [str(s) for s in sample_ids]
    if ids and not any(s in position for s in ids) and all(s in set(genes) for s in ids):
        raise ValueError(f"the samples of {where} are the levels' columns: the levels hold genes as rows; "
                         f"{TRANSPOSE_HINT}")
    seen = set()
    for s in ids:
        if s not in position:
            raise ValueError(f"the sample {quoted(s)} of {where} is not a sample (row) of the levels")
        if s in seen:
            raise ValueError(f"the sample {quoted(s)} appears twice in {where}")
        seen.add(s)
    for s in samples:
        if s not in seen:
            raise ValueError(f"the sample {quoted(s)} has no row in {where}")
    return [position[s] for s in ids]


def _sheet_columns(sheet):
    lower = {}
    for column in sheet.columns:
        name = str(column).lower()
        if name in lower:
            raise ValueError(f"the sample sheet names the column {quoted(name)} twice")
        lower[name] = column
    return lower


def time_courses(samples, series, time, genes, sample_names):
    """The courses of a time-course study, as (name, sample positions, times) in increasing time."""
    if samples is not None and (series is not None or time is not None):
        raise ValueError("the times come from samples= (a sample sheet) or from series= and time=, not both")
    if samples is not None:
        if not isinstance(samples, pd.DataFrame):
            raise TypeError(f"samples must be a pandas DataFrame (the sample sheet), not {type(samples).__name__}")
        if samples.shape[0] == 0:
            raise ValueError("the sample sheet holds no sample rows")
        if samples.shape[1] > 0 and all(str(c).lower().startswith("pseudotime") for c in samples.columns):
            return _pseudotime_courses(samples, genes, sample_names)
        columns = _sheet_columns(samples)
        for needed in ("series", "time"):
            if needed not in columns:
                raise ValueError(f"the sample sheet names no column {quoted(needed)}")
        ids = samples[columns["sample"]] if "sample" in columns else samples.index
        return _named_courses(list(ids), list(samples[columns["series"]]), list(samples[columns["time"]]),
                              genes, sample_names, "the sample sheet")
    if time is None:
        raise ValueError("the time-course model needs the time of every sample: samples= (a sample sheet with "
                         "columns sample, series, time) or time= (and series= for several courses)")
    time = _aligned(time, "time", sample_names)
    series = ["1"] * len(sample_names) if series is None else _aligned(series, "series", sample_names)
    return _named_courses(sample_names, series, time, genes, sample_names, "the series and time")


def _aligned(values, what, sample_names):
    """A value per sample: a Series indexed by the levels' samples, or a sequence in the levels' row order."""
    if isinstance(values, pd.Series):
        index = [str(i) for i in values.index]
        if sorted(index) == sorted(sample_names) and len(set(index)) == len(index):
            return list(values.set_axis(index).reindex(sample_names))
        if isinstance(values.index, pd.RangeIndex) and len(values) == len(sample_names):
            return list(values)
        raise ValueError(f"{what}: its index is not the levels' samples")
    values = list(values)
    if len(values) != len(sample_names):
        raise ValueError(f"{what} holds {len(values)} values for the levels' {len(sample_names)} samples")
    return values


def _named_courses(ids, series_names, times, genes, sample_names, where):
    positions = _sample_positions(ids, genes, sample_names, where)
    courses = {}
    for sample, position, name, value in zip(ids, positions, series_names, times):
        if name is None or name is pd.NA or (isinstance(name, float) and math.isnan(name)) or str(name) == "":
            raise ValueError(f"the series is empty (sample {quoted(sample)})")
        t = _finite_number(value)
        if t is None:
            raise ValueError(f"the time {quoted(value)} is not a finite number (sample {quoted(sample)})")
        course = courses.setdefault(str(name), ([], [], []))
        if course[1] and not t > course[1][-1]:
            raise ValueError(f"the time {quoted(value)} does not increase on the time of sample "
                             f"{quoted(course[2][-1])} in series {quoted(name)} (sample {quoted(sample)})")
        course[0].append(position)
        course[1].append(t)
        course[2].append(str(sample))
    for name, (_, _, members) in courses.items():
        if len(members) < 2:
            raise ValueError(f"series {quoted(name)} holds a single sample; a time course needs two time points "
                             f"at least (sample {quoted(members[0])})")
    return [(name, np.array(p, dtype=np.int64), np.array(t, dtype=np.float64))
            for name, (p, t, _) in courses.items()]


def _pseudotime_courses(sheet, genes, sample_names):
    ids = [str(s) for s in sheet.index]
    positions = _sample_positions(ids, genes, sample_names, "the pseudotime table")
    on_a_lineage = np.zeros(len(ids), dtype=bool)
    courses = []
    for column in sheet.columns:
        values = pd.to_numeric(sheet[column], errors="coerce").to_numpy(dtype=np.float64, na_value=np.nan)
        raw = list(sheet[column])
        for k, (value, text) in enumerate(zip(values, raw)):
            if math.isnan(value) and not pd.isna(text) and str(text) not in ("", "NA"):
                raise ValueError(f"the pseudotime {quoted(text)} is not a finite number (sample {quoted(ids[k])})")
            if math.isinf(value):
                raise ValueError(f"the pseudotime {quoted(text)} is not a finite number (sample {quoted(ids[k])})")
        members = np.flatnonzero(~np.isnan(values))
        on_a_lineage[members] = True
        order = members[np.argsort(values[members], kind="stable")]
        for a, b in zip(order[:-1], order[1:]):
            if values[a] == values[b]:
                raise ValueError(f"the pseudotime equals that of sample {quoted(ids[a])} in {quoted(column)} "
                                 f"(sample {quoted(ids[b])})")
        if len(order) < 2:
            raise ValueError(f"series {quoted(column)} holds fewer than two samples; a time course needs two time "
                             "points at least")
        courses.append((str(column), np.array([positions[k] for k in order], dtype=np.int64), values[order]))
    for k in np.flatnonzero(~on_a_lineage):
        raise ValueError(f"the sample has no pseudotime in any column (sample {quoted(ids[k])})")
    return courses


def penalty_factor_arrays(factors, genes):
    """Regulator and target gene numbers and the factors of a frame of pairs."""
    empty = (np.zeros(0, dtype=np.int64), np.zeros(0, dtype=np.int64), np.zeros(0))
    if factors is None:
        return empty
    if not isinstance(factors, pd.DataFrame):
        raise TypeError(f"penalty_factors must be a pandas DataFrame (regulator, target, factor), "
                        f"not {type(factors).__name__}")
    columns = _sheet_columns(factors)
    if all(c in columns for c in ("regulator", "target", "factor")):
        frame = factors[[columns["regulator"], columns["target"], columns["factor"]]]
    elif factors.shape[1] == 3:
        frame = factors
    else:
        raise ValueError("the penalty factors take three columns: regulator, target, factor")
    numbers = {gene: k for k, gene in enumerate(genes)}
    regulators, targets, values, seen = [], [], [], set()
    for regulator, target, factor in frame.itertuples(index=False, name=None):
        regulator, target = str(regulator), str(target)
        pair = f"({quoted(regulator)} -> {quoted(target)})"
        if regulator not in numbers:
            raise ValueError(f"the regulator {quoted(regulator)} is not a gene of the levels")
        if target not in numbers:
            raise ValueError(f"the target {quoted(target)} is not a gene of the levels")
        value = _finite_number(factor)
        if value is None:
            raise ValueError(f"the factor {quoted(factor)} is not a finite number {pair}")
        if value < 0:
            raise ValueError(f"the factor {quoted(factor)} is negative {pair}")
        if (regulator, target) in seen:
            raise ValueError(f"the pair {pair} appears twice in the penalty factors")
        seen.add((regulator, target))
        regulators.append(numbers[regulator])
        targets.append(numbers[target])
        values.append(value)
    return np.array(regulators, dtype=np.int64), np.array(targets, dtype=np.int64), np.array(values)


def covariate_arrays(covariates, genes, samples):
    """Covariate names and values (covariate-major) from a frame indexed by sample."""
    if covariates is None:
        return [], np.zeros(0)
    if not isinstance(covariates, pd.DataFrame):
        raise TypeError(f"covariates must be a pandas DataFrame indexed by sample, not {type(covariates).__name__}")
    if covariates.shape[1] == 0:
        raise ValueError("the covariates name no covariate (no column)")
    names = unique_names(covariates.columns, "covariate", "the covariates' columns")
    for name, dtype in zip(names, covariates.dtypes):
        if pd.api.types.is_bool_dtype(dtype) or not pd.api.types.is_numeric_dtype(dtype):
            raise TypeError(f"covariate {quoted(name)}: the values are not numbers (dtype {dtype})")
    positions = _sample_positions(covariates.index, genes, samples, "the covariates")
    given, given_missing = float_values(covariates)
    values = np.zeros((len(names), len(samples)))
    values[:, positions] = given.T
    missing = None
    if given_missing is not None:
        missing = np.zeros(values.shape, dtype=bool)
        missing[:, positions] = given_missing.T
    bad = ~np.isfinite(values)
    if bad.any():
        c, s = np.argwhere(bad)[0]
        raise ValueError(f"covariate {quoted(names[c])}: the value {shown_value(values, missing, (c, s))} is not a "
                         f"finite number (sample {quoted(samples[s])})")
    return names, np.ascontiguousarray(values).ravel()


# The perturbation frames: their keyword, the name of one row in messages.
PERTURBATIONS = (("knockouts", "knockout"), ("knockdowns", "knockdown"), ("wildtype", "wildtype"))


def perturbation_arrays(frames_by_name, genes, log2):
    """The knockouts, knockdowns and wildtype as the study's arrays: genes x genes (column k the levels after
    gene k's perturbation) and genes x 1, empty where not given; their levels 2^v with log2 as the levels'."""
    return [_perturbation_array(frames_by_name.get(name), name, row, genes, log2) for name, row in PERTURBATIONS]


def _perturbation_array(frame, name, row, genes, log2):
    if frame is None:
        return np.zeros((0, 0))
    if not isinstance(frame, pd.DataFrame):
        raise TypeError(f"{name} must be a pandas DataFrame (a row per {row}, a column per gene), "
                        f"not {type(frame).__name__}")
    plural = name != "wildtype"
    columns = unique_names(frame.columns, "gene", f"the {name}' columns" if plural else f"the {name}'s columns")
    known = set(genes)
    for gene in columns:
        if gene not in known:
            raise ValueError(f"the gene {quoted(gene)} of the {name} is not a gene of the levels")
    present = set(columns)
    for gene in genes:
        if gene not in present:
            raise ValueError(f"the {name} {'lack' if plural else 'lacks'} the study's gene {quoted(gene)}")
    for k, (gene, dtype) in enumerate(zip(columns, frame.dtypes)):
        if pd.api.types.is_bool_dtype(dtype) or not pd.api.types.is_numeric_dtype(dtype) or \
                pd.api.types.is_complex_dtype(dtype):
            raise TypeError(f"the {name} levels of gene {quoted(gene)} are not numbers (dtype {dtype})"
                            f"{_first_non_number(frame.iloc[:, k], dtype, 'row')}")
    rows = _perturbation_rows(frame, name, columns, genes)
    order = [columns.index(g) for g in genes]
    given, missing = float_values(frame[columns])
    values = np.ascontiguousarray(given[rows][:, order].T)
    if missing is not None:
        missing = missing[rows][:, order].T
    row_names = [f"{row} of {quoted(gene)}" for gene in genes] if plural else ["wildtype"]
    _check_perturbation_finite(values, genes, row_names, "level", missing)
    if log2:
        values = _core.exp2(values)
        _check_perturbation_finite(values, genes, row_names, "level 2^v of the log2")
    return values


def _perturbation_rows(frame, name, columns, genes):
    """The frame's row of each perturbation in the study's gene order (the wildtype: its one row)."""
    if name == "wildtype":
        if frame.shape[0] != 1:
            raise ValueError(f"the wildtype holds {frame.shape[0]} rows of levels, but a wildtype holds one")
        return [0]
    if frame.shape[0] != len(genes):
        raise ValueError(f"the {name} hold {frame.shape[0]} rows of levels, but one per gene is needed: {len(genes)}")
    if isinstance(frame.index, pd.RangeIndex):
        # As the file reads: row i perturbs the columns' gene i.
        place = {gene: k for k, gene in enumerate(columns)}
    else:
        index = unique_names(frame.index, "gene", f"the {name}' index")
        known = set(genes)
        for gene in index:
            if gene not in known:
                raise ValueError(f"the row {quoted(gene)} of the {name} is not a gene of the levels")
        place = {gene: k for k, gene in enumerate(index)}
    return [place[gene] for gene in genes]


def _check_perturbation_finite(values, genes, row_names, what, missing=None):
    bad = ~np.isfinite(values)
    if bad.any():
        gene, row = np.argwhere(bad)[0]
        raise ValueError(f"the {what} {shown_value(values, missing, (gene, row))} is not a finite number "
                         f"(gene {quoted(genes[gene])}, {row_names[row]})")
