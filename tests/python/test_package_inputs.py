"""Levels in every form the package takes (a numpy array, scipy.sparse matrices, AnnData objects) give the edges of
the DataFrame of the same values and names, to the bit; the forms' own faults raise with the fix."""
import anndata
import numpy as np
import pandas as pd
import pytest
import scipy.sparse as sparse

import grnlp
from grnlp.levels import gene_major_of_sparse
from studies import network_levels


def sparse_levels(steady, seed=6):
    """A study whose levels are half zeros (a sparse matrix's usual case), as a frame, and its sheet and TFs."""
    levels, sheet, tfs = network_levels(genes=14, courses=3, points=8, steady=steady, seed=seed)
    random = np.random.default_rng(seed)
    return levels.where(random.random(levels.shape) < 0.5, 0.0), sheet, tfs


def named(frame):
    return dict(gene_names=list(frame.columns), sample_names=list(frame.index))


def annotated(frame, values, **layers):
    return anndata.AnnData(X=values, obs=pd.DataFrame(index=frame.index), var=pd.DataFrame(index=frame.columns),
                           layers=layers, dtype=np.float64)


# Each form of the frame's levels, as (levels, keyword arguments).
FORMS = {
    "numpy array": lambda f: (f.to_numpy(), named(f)),
    "Fortran-order array": lambda f: (np.asfortranarray(f.to_numpy()), named(f)),
    "float32 array": lambda f: (f.to_numpy(np.float32), named(f)),
    "CSR": lambda f: (sparse.csr_matrix(f.to_numpy()), named(f)),
    "CSC": lambda f: (sparse.csc_matrix(f.to_numpy()), named(f)),
    "COO": lambda f: (sparse.coo_matrix(f.to_numpy()), named(f)),
    "CSR array": lambda f: (sparse.csr_array(f.to_numpy()), named(f)),
    "AnnData, dense X": lambda f: (annotated(f, f.to_numpy()), {}),
    "AnnData, sparse X": lambda f: (annotated(f, sparse.csr_matrix(f.to_numpy())), {}),
    "AnnData, a layer": lambda f: (annotated(f, np.ones(f.shape), counts=sparse.csc_matrix(f.to_numpy())),
                                   dict(layer="counts")),
}


def as_frame(frame, form):
    """The frame the form stands for: a float32 array's values are its float32 numbers."""
    return frame.astype(np.float32) if form == "float32 array" else frame


@pytest.mark.parametrize("form", FORMS)
def test_each_form_gives_the_frames_edges(form):
    frame, sheet, tfs = sparse_levels(steady=False)
    levels, kwargs = FORMS[form](frame)
    expected = grnlp.time_course(as_frame(frame, form), sheet, tf_names=tfs, lambda_ratio=0.1, intercept=True)
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, lambda_ratio=0.1, intercept=True, **kwargs)
    assert len(edges) > 0
    pd.testing.assert_frame_equal(expected, edges, check_exact=True)
    pd.testing.assert_frame_equal(expected.attrs["genes"], edges.attrs["genes"], check_exact=True)


def test_steady_state_of_an_anndata_object_and_its_obs_as_the_sample_sheet():
    """scanpy's way: the cells' annotations in obs; obs's series and time columns are the time courses' sheet."""
    frame, sheet, tfs = sparse_levels(steady=False)
    data = annotated(frame, sparse.csr_matrix(frame.to_numpy()))
    data.obs["series"] = pd.Categorical(sheet["series"].to_numpy())
    data.obs["time"] = sheet["time"].to_numpy()
    pd.testing.assert_frame_equal(grnlp.time_course(data, data.obs[["series", "time"]], tf_names=tfs),
                                  grnlp.time_course(frame, sheet, tf_names=tfs), check_exact=True)
    steady, _, tfs = sparse_levels(steady=True)
    pd.testing.assert_frame_equal(grnlp.steady_state(annotated(steady, sparse.csr_matrix(steady.to_numpy())),
                                                     tf_names=tfs, log2=True),
                                  grnlp.steady_state(steady, tf_names=tfs, log2=True), check_exact=True)


def test_an_unnamed_array_is_named_as_a_frame_of_it_would_be():
    frame, _, _ = sparse_levels(steady=True)
    values = frame.to_numpy()
    edges = grnlp.steady_state(values, tf_names=["0", "1", "2"])
    pd.testing.assert_frame_equal(edges, grnlp.steady_state(pd.DataFrame(values), tf_names=["0", "1", "2"]),
                                  check_exact=True)
    assert set(edges["regulator"]) <= {"0", "1", "2"}


@pytest.mark.parametrize("form", ["csr", "csc", "coo"])
def test_sparse_conversion_block_by_block_is_the_dense_transpose(form):
    """Blocks of one, three and all rows (columns for CSC), none of which divides the matrix evenly but the last."""
    matrix = sparse.random(23, 17, density=0.3, format=form, random_state=np.random.default_rng(2))
    dense = matrix.toarray().T
    for rows in (1, 3, 1000):
        converted = gene_major_of_sparse(matrix, block_bytes=8 * rows * max(matrix.shape))
        assert converted.flags.c_contiguous and converted.dtype == np.float64
        np.testing.assert_array_equal(converted, dense)


FRAME, SHEET, TFS = sparse_levels(steady=True)
VALUES = FRAME.to_numpy()
GENES, SAMPLES = list(FRAME.columns), list(FRAME.index)


def with_nan(matrix):
    matrix = matrix.copy()
    matrix[3, 5] = np.nan
    return matrix


CASES = {
    "array transposed": (lambda: grnlp.steady_state(VALUES.T, gene_names=GENES), ValueError,
                         "gene_names holds 14 names, as many as the levels' rows, not their 24 columns: the levels "
                         "hold genes as rows; pass levels.T"),
    "sample names transposed": (lambda: grnlp.steady_state(VALUES.T, sample_names=SAMPLES), ValueError,
                                "sample_names holds 24 names, as many as the levels' columns, not their 14 rows: the "
                                "levels hold genes as rows; pass levels.T"),
    "gene names short": (lambda: grnlp.steady_state(VALUES, gene_names=GENES[1:]), ValueError,
                         "gene_names holds 13 names for the levels' 14 columns"),
    "gene names one string": (lambda: grnlp.steady_state(VALUES, gene_names="G1"), TypeError,
                              "gene_names must be a list of names, not one string"),
    "gene named twice": (lambda: grnlp.steady_state(VALUES, gene_names=["G1"] + GENES[:-1]), ValueError,
                         "the gene 'G1' appears twice in gene_names"),
    "TFs named in the rows": (lambda: grnlp.steady_state(VALUES.T, sample_names=GENES, tf_names=TFS), ValueError,
                              "the TF names are in the levels' index, not its columns: the levels hold genes as rows; "
                              "pass levels.T"),
    "a Time column in an array": (lambda: grnlp.steady_state(VALUES, gene_names=["Time"] + GENES[1:]), ValueError,
                                  "the levels' column 'Time' holds the samples' times, not a gene: drop it"),
    "NaN in a sparse matrix": (lambda: grnlp.steady_state(with_nan(sparse.lil_matrix(VALUES)), **named(FRAME)),
                               ValueError, "the level nan is not a finite number \\(gene 'G6', sample 's3'\\)"),
    "boolean array": (lambda: grnlp.steady_state(VALUES > 0), TypeError, "the levels are not numbers \\(dtype bool\\)"),
    "text array": (lambda: grnlp.steady_state(VALUES.astype(str)), TypeError, "the levels are not numbers \\(dtype <U"),
    "complex sparse": (lambda: grnlp.steady_state(sparse.csr_matrix(VALUES.astype(complex))), TypeError,
                       "the levels are not numbers \\(dtype complex128\\)"),
    "one dimension": (lambda: grnlp.steady_state(VALUES[0]), ValueError, "the levels array has 1 dimensions, not 2"),
    "no gene": (lambda: grnlp.steady_state(VALUES[:, :0]), ValueError, "the levels hold no gene"),
    "names with a frame": (lambda: grnlp.steady_state(FRAME, gene_names=GENES), TypeError,
                           "gene_names goes with a numpy array or a scipy.sparse matrix: a DataFrame names them"),
    "names with AnnData": (lambda: grnlp.steady_state(annotated(FRAME, VALUES), sample_names=SAMPLES), TypeError,
                           "sample_names goes with a numpy array or a scipy.sparse matrix: an AnnData object names "
                           "them by var_names and obs_names"),
    "layer with a frame": (lambda: grnlp.steady_state(FRAME, layer="counts"), TypeError,
                           "layer goes with an AnnData object, not DataFrame"),
    "unknown layer": (lambda: grnlp.steady_state(annotated(FRAME, VALUES, raw=VALUES), layer="counts"), ValueError,
                      "the AnnData object has no layer 'counts' \\(its layers: 'raw'\\)"),
    "layer as a number": (lambda: grnlp.steady_state(annotated(FRAME, VALUES), layer=0), TypeError,
                          "layer must be a string"),
    "AnnData without X": (lambda: grnlp.steady_state(anndata.AnnData(obs=pd.DataFrame(index=SAMPLES),
                                                                     var=pd.DataFrame(index=GENES))),
                          ValueError, "the AnnData object holds no X: pass layer="),
}


@pytest.mark.parametrize("case", CASES)
def test_bad_levels_raise_their_message(case):
    call, kind, message = CASES[case]
    with pytest.raises(kind, match=message):
        call()
