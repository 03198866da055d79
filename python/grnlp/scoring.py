"""How well ranked edges recover a known network, by the C++ scorer (netscore): AUPR, AUROC and precision
at chosen depths, in the DREAM challenges' convention (ties and left-out pairs count at their expectation;
self pairs are not scored)."""
import numpy as np
import pandas as pd

from . import _core
from .frames import quoted


def _gold_pairs(gold):
    """(regulators, targets, labels) of every pair of the gold standard's universe."""
    if not isinstance(gold, pd.DataFrame):
        raise TypeError(f"gold must be a pandas DataFrame, not {type(gold).__name__}")
    columns = {str(c).lower(): c for c in gold.columns}
    if "regulator" in columns and "target" in columns:
        frame = gold[[columns["regulator"], columns["target"]]].astype(str)
        if "edge" in columns:
            labels = gold[columns["edge"]]
        else:
            return _universe_of_edges(frame)
    elif gold.shape[1] == 3:
        frame = gold.iloc[:, :2].astype(str)
        labels = gold.iloc[:, 2]
    else:
        raise ValueError("the gold standard takes columns regulator, target[, edge] or DREAM's three columns "
                         "regulator, target, 0|1")
    values = pd.to_numeric(labels, errors="coerce").to_numpy(dtype=np.float64)
    bad = ~np.isin(values, (0.0, 1.0))
    if bad.any():
        raise ValueError(f"the label {quoted(list(labels)[np.flatnonzero(bad)[0]])} is not 0 or 1")
    regulators, targets, edges, seen = [], [], [], set()
    for (regulator, target), label in zip(frame.itertuples(index=False, name=None), values):
        if regulator == target:
            continue
        _note(seen, regulator, target, "the gold standard")
        regulators.append(regulator)
        targets.append(target)
        edges.append(bool(label == 1))
    return regulators, targets, edges


def _universe_of_edges(frame):
    """The edges listed, and every other ordered pair of distinct genes named as a non-edge."""
    genes, seen = [], set()
    known = set()
    regulators, targets, edges = [], [], []
    for regulator, target in frame.itertuples(index=False, name=None):
        for gene in (regulator, target):
            if gene not in known:
                known.add(gene)
                genes.append(gene)
        if regulator == target:
            continue
        _note(seen, regulator, target, "the gold standard")
        regulators.append(regulator)
        targets.append(target)
        edges.append(True)
    for regulator in genes:
        for target in genes:
            if regulator != target and (regulator, target) not in seen:
                regulators.append(regulator)
                targets.append(target)
                edges.append(False)
    return regulators, targets, edges


def _note(seen, regulator, target, where):
    if (regulator, target) in seen:
        raise ValueError(f"the pair {quoted(regulator)} -> {quoted(target)} appears twice in {where}")
    seen.add((regulator, target))


def score(edges, gold, at=None):
    """Scores ranked edges against a gold standard, as the netscore program does.

    Ties and pairs left out of the ranking count at their expectation; self pairs are not scored.

    Parameters
    ----------
    edges : DataFrame
        Ranked edges with columns regulator and target, ranked by their score column (else ``|strength|``),
        as ``time_course`` and ``steady_state`` return them.
    gold : DataFrame
        The known network: columns regulator, target and optionally edge (0 or 1; without it every listed
        pair is an edge and every other pair of its genes is not), or DREAM's three unnamed columns
        regulator, target, 0 or 1.
    at : sequence of int, default None
        The depths at which the precision is given. None: netscore's, ``grnlp._core.default_depths``.

    Returns
    -------
    dict
        aupr, auroc; the counts pairs, edges (the gold standard's), ranked, left_out and outside; and
        precision_at, depth -> expected precision.
    """
    if at is None:
        at = _core.default_depths
    if not isinstance(edges, pd.DataFrame):
        raise TypeError(f"edges must be a pandas DataFrame, not {type(edges).__name__}")
    for needed in ("regulator", "target"):
        if needed not in edges.columns:
            raise ValueError(f"the edges name no column {quoted(needed)}")
    if "score" in edges.columns:
        confidence = pd.to_numeric(edges["score"], errors="coerce").to_numpy(dtype=np.float64)
    elif "strength" in edges.columns:
        confidence = np.abs(pd.to_numeric(edges["strength"], errors="coerce").to_numpy(dtype=np.float64))
    else:
        raise ValueError("the edges name no column 'score' or 'strength' to rank by")
    if not np.isfinite(confidence).all():
        raise ValueError("the edges hold a confidence that is not a finite number")
    regulators = edges["regulator"].astype(str).tolist()
    targets = edges["target"].astype(str).tolist()
    keep = [k for k, (r, t) in enumerate(zip(regulators, targets)) if r != t]
    seen = set()
    for k in keep:
        _note(seen, regulators[k], targets[k], "the edges")
    gold_regulators, gold_targets, gold_edges = _gold_pairs(gold)
    result = _core.score([regulators[k] for k in keep], [targets[k] for k in keep],
                         np.ascontiguousarray(confidence[keep]), gold_regulators, gold_targets, gold_edges,
                         [int(depth) for depth in at])
    if result["edges"] == 0:
        raise ValueError("the gold standard has no edge")
    return result
