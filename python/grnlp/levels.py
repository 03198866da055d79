"""The levels of a study in each form a caller may hold them, read one way: a row per sample (cell) and a column
per gene, named.

- a pandas DataFrame: the genes are its columns, the samples its index;
- a numpy array or a scipy.sparse matrix (CSR, CSC or any other format) of samples x genes: the genes named by
  `gene_names`, the samples by `sample_names`, each by default its position from 0 as text ("0", "1", ...), the
  names pd.DataFrame(array) gives;
- an AnnData object: its cells (obs_names) are the samples and its var_names the genes; the values are X, or the
  layer named by `layer`.

Each form gives the same study as the DataFrame of the same values and names: the same checks, the same messages,
the same edges. The values reach the core as one dense genes x samples array of doubles; a sparse matrix is
turned into it a block at a time (gene_major_of_sparse), so the conversion holds that array and one block.
"""
import sys
from dataclasses import dataclass

import numpy as np
import pandas as pd

from . import _core, frames

# The bytes of dense doubles that one block of a sparse matrix's conversion holds at most.
SPARSE_BLOCK_BYTES = 32 << 20


@dataclass(frozen=True)
class Levels:
    """The names of a study's levels, and their values, samples x genes, in the form given."""
    genes: list
    samples: list
    values: object  # a DataFrame, a numpy array or a scipy.sparse matrix

    def gene_major(self, log2):
        """The levels as genes x samples doubles (C order), every one finite; with `log2`, 2^v of each."""
        if isinstance(self.values, pd.DataFrame):
            values, missing = frames.float_values(self.values)
            values, missing = np.ascontiguousarray(values.T), None if missing is None else missing.T
        elif _is_sparse(self.values):
            values, missing = gene_major_of_sparse(self.values), None
        else:
            values, missing = np.ascontiguousarray(self.values.T, dtype=np.float64), None
        frames.check_finite(values, self.genes, self.samples, "level", missing)
        if log2:
            values = _core.exp2(values)
            frames.check_finite(values, self.genes, self.samples, "level 2^v of the log2")
        return values


def read_levels(levels, gene_names=None, sample_names=None, layer=None):
    """The Levels of `levels` (any form above), once their shape, names and number type are checked; the names
    and the layer go only with the forms that take them."""
    if _is_anndata(levels):
        _refuse_names(gene_names, sample_names, "an AnnData object names them by var_names and obs_names")
        return _anndata_levels(levels, layer)
    if layer is not None:
        raise TypeError(f"layer goes with an AnnData object, not {type(levels).__name__}")
    if isinstance(levels, pd.DataFrame):
        _refuse_names(gene_names, sample_names, "a DataFrame names them by its columns and index")
        genes, samples = frames.level_names(levels)
        return Levels(genes, samples, levels)
    if isinstance(levels, np.ndarray) or _is_sparse(levels):
        return _matrix_levels(levels, gene_names, sample_names)
    raise TypeError(f"levels must be a pandas DataFrame, a numpy array, a scipy.sparse matrix or an AnnData object, "
                    f"not {type(levels).__name__}: a row per sample and a column per gene")


def _is_sparse(value):
    sparse = sys.modules.get("scipy.sparse")  # a sparse matrix exists only once scipy.sparse is imported
    return sparse is not None and sparse.issparse(value)


def _is_anndata(value):
    anndata = sys.modules.get("anndata")
    return anndata is not None and isinstance(value, anndata.AnnData)


def _refuse_names(gene_names, sample_names, why):
    for keyword, given in (("gene_names", gene_names), ("sample_names", sample_names)):
        if given is not None:
            raise TypeError(f"{keyword} goes with a numpy array or a scipy.sparse matrix: {why}")


def _matrix_levels(matrix, gene_names, sample_names):
    if matrix.ndim != 2:
        raise ValueError(f"the levels array has {matrix.ndim} dimensions, not 2: a row per sample and a column per "
                         "gene")
    dtype = matrix.dtype
    if dtype == np.bool_ or not (np.issubdtype(dtype, np.integer) or np.issubdtype(dtype, np.floating)):
        raise TypeError(f"the levels are not numbers (dtype {dtype}): pass them as a numeric dtype (astype(float))")
    rows, columns = matrix.shape
    genes = _given_names(gene_names, "gene_names", columns, rows, "columns")
    samples = _given_names(sample_names, "sample_names", rows, columns, "rows")
    _check_shape(genes, samples)
    genes = frames.unique_names(genes, "gene", "gene_names")
    samples = frames.unique_names(samples, "sample", "sample_names")
    return Levels(genes, samples, matrix)


def _given_names(names, keyword, count, other_count, axis):
    """The names of the matrix's `count` columns (or rows), by default their positions."""
    if names is None:
        return [str(k) for k in range(count)]
    if isinstance(names, str):
        raise TypeError(f"{keyword} must be a list of names, not one string")
    names = [str(name) for name in names]
    if len(names) != count:
        flipped = "rows" if axis == "columns" else "columns"
        if len(names) == other_count:
            raise ValueError(f"{keyword} holds {len(names)} names, as many as the levels' {flipped}, not their {count} "
                             f"{axis}: the levels hold genes as rows; {frames.TRANSPOSE_HINT}")
        raise ValueError(f"{keyword} holds {len(names)} names for the levels' {count} {axis}")
    return names


def _check_shape(genes, samples):
    if not genes:
        raise ValueError("the levels hold no gene (no column)")
    if not samples:
        raise ValueError("the levels hold no sample (no row)")
    frames.check_not_a_time_column(genes)


def _anndata_levels(data, layer):
    if layer is None:
        matrix, where = data.X, "X"
    else:
        if not isinstance(layer, str):
            raise TypeError(f"layer must be a string (the name of a layer), not {type(layer).__name__}")
        if layer not in data.layers:
            known = ", ".join(frames.quoted(name) for name in data.layers) or "none"
            raise ValueError(f"the AnnData object has no layer {frames.quoted(layer)} (its layers: {known})")
        matrix, where = data.layers[layer], f"layer {frames.quoted(layer)}"
    if matrix is None:
        raise ValueError("the AnnData object holds no X: pass layer= to read one of its layers")
    if not (isinstance(matrix, np.ndarray) or _is_sparse(matrix)):
        matrix = np.asarray(matrix)  # a backed or array-like X, read into memory
    genes, samples = list(map(str, data.var_names)), list(map(str, data.obs_names))
    if matrix.shape != (len(samples), len(genes)):
        raise ValueError(f"the AnnData object's {where} is {matrix.shape[0]} x {matrix.shape[1]}, not cells x genes "
                         f"({len(samples)} x {len(genes)})")
    return _matrix_levels(matrix, genes, samples)


def gene_major_of_sparse(matrix, block_bytes=SPARSE_BLOCK_BYTES):
    """A sparse samples x genes matrix as the dense genes x samples doubles the core takes, filled a block at a
    time: blocks of genes from a CSC matrix, of samples from any other (as CSR), each at most `block_bytes` of
    doubles, so that the conversion holds the result and one block."""
    samples, genes = matrix.shape
    out = np.empty((genes, samples), dtype=np.float64)
    if matrix.format == "csc":
        step = max(1, block_bytes // (8 * max(1, samples)))
        for first in range(0, genes, step):
            out[first:first + step] = matrix[:, first:first + step].toarray().T
    else:
        matrix = matrix.tocsr()
        step = max(1, block_bytes // (8 * max(1, genes)))
        for first in range(0, samples, step):
            out[:, first:first + step] = matrix[first:first + step].toarray().T
    return out
