"""Bad input through the Python API: each case raises the documented exception with its message, before
anything is solved."""
import numpy as np
import pandas as pd
import pytest

import grnlp
from studies import network_levels, perturbations

LEVELS, SHEET, TFS = network_levels(genes=6, tfs=2, courses=2, points=4, seed=1)
KNOCKOUTS, WILDTYPE = perturbations(LEVELS, TFS)


def with_nan():
    levels = LEVELS.copy()
    levels.iloc[2, 3] = np.nan
    return levels


def with_na(frame, dtype):
    """The frame as a nullable dtype, NA at row 2 of column 3."""
    frame = frame.astype(dtype)
    frame.iloc[2, 3] = pd.NA
    return frame


def renamed(frame, **names):
    return frame.rename(**names)


CASES = {
    "not levels": (lambda: grnlp.steady_state(LEVELS.to_numpy().tolist()), TypeError,
                   "levels must be a pandas DataFrame, a numpy array, a scipy.sparse matrix or an AnnData object, "
                   "not list"),
    "genes as rows (TF names)": (lambda: grnlp.steady_state(LEVELS.T, tf_names=TFS), ValueError,
                                 "the levels hold genes as rows; pass levels.T"),
    "genes as rows (sample sheet)": (lambda: grnlp.time_course(LEVELS.T, SHEET), ValueError,
                                     "hold genes as rows; pass levels.T"),
    "genes as rows (numbered columns)": (lambda: grnlp.steady_state(pd.DataFrame(LEVELS.T.to_numpy(),
                                                                                 index=LEVELS.columns)),
                                         ValueError, "pass levels.T"),
    "a Time column (DREAM4's file read by pandas)": (
        lambda: grnlp.time_course(LEVELS.assign(Time=SHEET["time"].to_numpy()), SHEET), ValueError,
        "the levels' column 'Time' holds the samples' times, not a gene: drop it from the levels and pass the times "
        "as time= \\(and series=\\), or read the file with grnlp.read_time_series"),
    "text levels": (lambda: grnlp.steady_state(LEVELS.astype(str)), TypeError,
                    "the levels of gene 'G1' are not numbers \\(dtype object\\)"),
    "boolean levels": (lambda: grnlp.steady_state(LEVELS > 2), TypeError, "are not numbers \\(dtype bool\\)"),
    "NaN": (lambda: grnlp.steady_state(with_nan()), ValueError,
            "the level nan is not a finite number \\(gene 'G4', sample 'c0_t2'\\)"),
    "Int64 NA": (lambda: grnlp.steady_state(with_na((LEVELS * 100).round(), "Int64")), ValueError,
                 "the level <NA> is not a finite number \\(gene 'G4', sample 'c0_t2'\\)"),
    "Float64 NA": (lambda: grnlp.steady_state(with_na(LEVELS, "Float64")), ValueError,
                   "the level <NA> is not a finite number \\(gene 'G4', sample 'c0_t2'\\)"),
    "nullable boolean levels": (lambda: grnlp.steady_state((LEVELS > 2).astype("boolean")), TypeError,
                                "the levels of gene 'G1' are not numbers \\(dtype boolean\\)"),
    "category levels": (lambda: grnlp.steady_state(LEVELS.astype({"G2": "category"})), TypeError,
                        "the levels of gene 'G2' are not numbers \\(dtype category\\)"),
    "number text names its sample": (lambda: grnlp.steady_state(LEVELS.astype({"G3": str})), TypeError,
                                     "gene 'G3' are not numbers \\(dtype object\\): the value '[-0-9.]+' \\(str\\) "
                                     "in sample 'c0_t0'; pandas.to_numeric reads text as numbers"),
    "log2 overflow": (lambda: grnlp.steady_state(LEVELS * 1e4, log2=True), ValueError,
                      "the level 2\\^v of the log2 inf is not a finite number"),
    "no gene": (lambda: grnlp.steady_state(LEVELS.iloc[:, :0]), ValueError, "the levels hold no gene"),
    "no sample": (lambda: grnlp.steady_state(LEVELS.iloc[:0]), ValueError, "the levels hold no sample"),
    "duplicate gene": (lambda: grnlp.steady_state(renamed(LEVELS, columns={"G2": "G1"})), ValueError,
                       "the gene 'G1' appears twice in the levels' columns"),
    "duplicate sample": (lambda: grnlp.steady_state(renamed(LEVELS, index={"c0_t1": "c0_t0"})), ValueError,
                         "the sample 'c0_t0' appears twice in the levels' index"),
    "unknown TF": (lambda: grnlp.steady_state(LEVELS, tf_names=["G1", "X"]), ValueError,
                   "the TF 'X' is not a gene of the levels"),
    "TF twice": (lambda: grnlp.steady_state(LEVELS, tf_names=["G1", "G1"]), ValueError, "the TF 'G1' is listed twice"),
    "unknown target": (lambda: grnlp.steady_state(LEVELS, targets=["Y"]), ValueError,
                       "the target 'Y' is not a gene of the levels"),
    "both weights": (lambda: grnlp.steady_state(LEVELS, lambda_=1, lambda_ratio=0.5), ValueError,
                     "lambda_ and lambda_ratio both set the weight: give one of them"),
    "negative weight": (lambda: grnlp.steady_state(LEVELS, lambda_=-1), ValueError, "lambda_ -1 is not a number >= 0"),
    "ratio above 1": (lambda: grnlp.steady_state(LEVELS, lambda_ratio=1.5), ValueError,
                      "lambda_ratio 1.5 is not a number in \\(0, 1\\]"),
    "weight as text": (lambda: grnlp.steady_state(LEVELS, lambda_="0.1"), TypeError, "lambda_ must be a number"),
    "self term": (lambda: grnlp.time_course(LEVELS, SHEET, self_term="decay"), ValueError,
                  "self_term 'decay' is not penalised, free or excluded"),
    "flag as text": (lambda: grnlp.steady_state(LEVELS, intercept="no"), TypeError,
                     "intercept must be True or False, not str"),
    "flag as a number": (lambda: grnlp.time_course(LEVELS, SHEET, log2=1), TypeError,
                         "log2 must be True or False, not int"),
    "progress as text": (lambda: grnlp.steady_state(LEVELS, progress="yes"), TypeError,
                         "progress must be True, False or None, not str"),
    # Checked before the cluster is reached: the address is never contacted.
    "chunk size 0": (lambda: grnlp.steady_state(LEVELS, client="tcp://nowhere:1", chunk_size=0), ValueError,
                     "chunk_size 0 is not a whole number >= 1"),
    "chunk size as a float": (lambda: grnlp.steady_state(LEVELS, client="tcp://nowhere:1", chunk_size=2.0),
                              TypeError, "chunk_size must be a count, not float"),
    "chunk size without a client": (lambda: grnlp.steady_state(LEVELS, chunk_size=2), ValueError,
                                    "chunk_size goes with client"),
    "threads 0": (lambda: grnlp.steady_state(LEVELS, threads=0), ValueError, "threads 0 is not a whole number >= 1"),
    "no times": (lambda: grnlp.time_course(LEVELS), ValueError, "needs the time of every sample"),
    "sample missing from sheet": (lambda: grnlp.time_course(LEVELS, SHEET.iloc[1:]), ValueError,
                                  "the sample 'c0_t0' has no row in the sample sheet"),
    "sheet sample not in levels": (lambda: grnlp.time_course(LEVELS, SHEET.replace("c0_t0", "zz")), ValueError,
                                   "the sample 'zz' of the sample sheet is not a sample \\(row\\) of the levels"),
    "times do not increase": (lambda: grnlp.time_course(LEVELS, SHEET.assign(time=0.0)), ValueError,
                              "the time '0.0' does not increase on the time of sample 'c0_t0' in series 'course0'"),
    "single sample course": (lambda: grnlp.time_course(LEVELS, SHEET.assign(series=["b"] * 7 + ["a"], time=range(8))),
                             ValueError, "series 'a' holds a single sample; a time course needs two time points at "
                             "least \\(sample 'c1_t3'\\)"),
    "time not a number": (lambda: grnlp.time_course(LEVELS, SHEET.assign(time=["x"] * 8)), ValueError,
                          "the time 'x' is not a finite number \\(sample 'c0_t0'\\)"),
    "series and time length": (lambda: grnlp.time_course(LEVELS, time=[1, 2]), ValueError,
                               "time holds 2 values for the levels' 8 samples"),
    "factor negative": (lambda: grnlp.steady_state(LEVELS, penalty_factors=pd.DataFrame(
        {"regulator": ["G1"], "target": ["G3"], "factor": [-1]})), ValueError, "the factor '-1' is negative"),
    "factor gene": (lambda: grnlp.steady_state(LEVELS, penalty_factors=pd.DataFrame(
        {"regulator": ["Q"], "target": ["G3"], "factor": [1]})), ValueError, "the regulator 'Q' is not a gene"),
    "covariate NaN": (lambda: grnlp.steady_state(LEVELS, covariates=pd.DataFrame(
        {"dose": [np.nan] + [1.0] * 7}, index=LEVELS.index)), ValueError,
        "covariate 'dose': the value nan is not a finite number \\(sample 'c0_t0'\\)"),
    "covariate NA": (lambda: grnlp.steady_state(LEVELS, covariates=pd.DataFrame(
        {"dose": pd.array([1.0, None] + [1.0] * 6, dtype="Float64")}, index=LEVELS.index)), ValueError,
        "covariate 'dose': the value <NA> is not a finite number \\(sample 'c0_t1'\\)"),
    "covariate sample missing": (lambda: grnlp.steady_state(LEVELS, covariates=pd.DataFrame(
        {"dose": [1.0] * 7}, index=LEVELS.index[1:])), ValueError, "the sample 'c0_t0' has no row in the covariates"),
    "client of the wrong kind": (lambda: grnlp.steady_state(LEVELS, client=3), TypeError,
                                 "client must be a dask.distributed Client or a scheduler address"),
    # The weight path and what is chosen along it: the command line's usage errors.
    "weight and path": (lambda: grnlp.steady_state(LEVELS, lambda_=0.1, lambda_path=10), ValueError,
                        "lambda_ gives one weight and lambda_path a path of weights: give one of them"),
    "ratio and stability": (lambda: grnlp.steady_state(LEVELS, lambda_ratio=0.1, stability=10), ValueError,
                            "lambda_ratio gives one weight and stability a path of weights: give one of them"),
    "select and stability": (lambda: grnlp.steady_state(LEVELS, select="cv", stability=10), ValueError,
                             "select and stability both choose along the path: give one of them"),
    "min ratio alone": (lambda: grnlp.steady_state(LEVELS, lambda_min_ratio=0.1), ValueError,
                        "lambda_min_ratio goes with lambda_path, select or stability"),
    "subsample without stability": (lambda: grnlp.steady_state(LEVELS, select="cv", subsample=0.5), ValueError,
                                    "subsample goes with stability"),
    "randomize without stability": (lambda: grnlp.steady_state(LEVELS, randomize=0.5), ValueError,
                                    "randomize goes with stability"),
    "intervals without stability": (lambda: grnlp.time_course(LEVELS, SHEET, subsample_intervals=True), ValueError,
                                    "subsample_intervals goes with stability"),
    "seed on a plain path": (lambda: grnlp.steady_state(LEVELS, lambda_path=5, seed=2), ValueError,
                             "seed goes with select or stability"),
    "knockout factors without knockouts": (lambda: grnlp.steady_state(LEVELS, knockout_factors=True), ValueError,
                                           "knockout_factors goes with knockouts or knockdowns"),
    "perturbation fit without perturbations": (lambda: grnlp.steady_state(LEVELS, perturbation_fit=True), ValueError,
                                               "perturbation_fit goes with knockouts or knockdowns"),
    "perturbation fit on a path": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS, perturbation_fit=True,
                                                              lambda_path=5), ValueError,
                                   "perturbation_fit fits at one weight: not with lambda_path"),
    "perturbation fit as a number": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS, perturbation_fit=1),
                                     TypeError, "perturbation_fit must be True or False, not int"),
    # The perturbation fit is a steady-state fit: time_course has no such keyword.
    "perturbation fit of time courses": (lambda: grnlp.time_course(LEVELS, SHEET, knockouts=KNOCKOUTS,
                                                                   perturbation_fit=True), TypeError,
                                         "unexpected keyword argument 'perturbation_fit'"),
    "course ensemble without its time": (lambda: grnlp.time_course(LEVELS, SHEET, course_ensemble=True), ValueError,
                                         "course_ensemble needs perturbed_until T or auto"),
    "course ensemble on a path": (lambda: grnlp.time_course(LEVELS, SHEET, course_ensemble=True, perturbed_until=1,
                                                            stability=5), ValueError,
                                  "course_ensemble ranks by its own readings: not with stability"),
    "perturbed until no time": (lambda: grnlp.time_course(LEVELS, SHEET, perturbed_until=float("nan")), ValueError,
                                "perturbed_until nan is not a finite number"),
    "perturbed until as text": (lambda: grnlp.time_course(LEVELS, SHEET, perturbed_until="500"), ValueError,
                                "perturbed_until '500' is not a finite number or auto"),
    "perturbed until as a list": (lambda: grnlp.time_course(LEVELS, SHEET, perturbed_until=[500]), TypeError,
                                  "perturbed_until must be a number, not list"),
    "path of one weight": (lambda: grnlp.steady_state(LEVELS, lambda_path=1), ValueError,
                           "lambda_path 1 is not a whole number >= 2"),
    "path beyond the largest count": (lambda: grnlp.steady_state(LEVELS, lambda_path=4000000000), ValueError,
                                      "lambda_path 4000000000 is out of range: it must lie in \\[2, 2147483647\\]"),
    "path beyond 64 bits": (lambda: grnlp.steady_state(LEVELS, lambda_path=2 ** 70), ValueError,
                            "lambda_path 1180591620717411303424 is out of range: it must lie in \\[2, 2147483647\\]"),
    "path as a float": (lambda: grnlp.steady_state(LEVELS, lambda_path=10.0), TypeError,
                        "lambda_path must be a count, not float"),
    "min ratio 1": (lambda: grnlp.steady_state(LEVELS, lambda_path=5, lambda_min_ratio=1), ValueError,
                    "lambda_min_ratio 1 is not a number in \\(0, 1\\)"),
    "select text": (lambda: grnlp.steady_state(LEVELS, select="cv:1"), ValueError,
                    "select 'cv:1' is not cv, cv:K \\(K >= 2 folds\\), cv:1se or cv:K:1se"),
    "select folds as a number": (lambda: grnlp.steady_state(LEVELS, select=5), TypeError, "select must be a string"),
    "more folds than samples": (lambda: grnlp.steady_state(LEVELS, select="cv:9"), ValueError,
                                "cross-validation with 9 folds needs at least as many rows; the study has 8"),
    "no subsample": (lambda: grnlp.steady_state(LEVELS, stability=0), ValueError,
                     "stability 0 is not a whole number >= 1"),
    "subsample share": (lambda: grnlp.steady_state(LEVELS, stability=5, subsample=1.5), ValueError,
                        "subsample 1.5 is not a number in \\(0, 1\\]"),
    "randomize 0": (lambda: grnlp.steady_state(LEVELS, stability=5, randomize=0), ValueError,
                    "randomize 0 is not a number in \\(0, 1\\]"),
    "negative seed": (lambda: grnlp.steady_state(LEVELS, stability=5, seed=-1), ValueError,
                      "seed -1 is not a whole number >= 0"),
    "seed as text": (lambda: grnlp.steady_state(LEVELS, stability=5, seed="1"), TypeError,
                     "seed must be a whole number, not str"),
    # Perturbation frames: a row per perturbed gene (or the wildtype's one row), a column per gene.
    "knockouts not a frame": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.to_numpy()), TypeError,
                              "knockouts must be a pandas DataFrame"),
    "knockouts lack a gene": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.drop(columns="G3")),
                              ValueError, "the knockouts lack the study's gene 'G3'"),
    "knockout gene unknown": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.assign(X=1.0)), ValueError,
                              "the gene 'X' of the knockouts is not a gene of the levels"),
    "knockdowns rows": (lambda: grnlp.steady_state(LEVELS, knockdowns=KNOCKOUTS.iloc[:4]), ValueError,
                        "the knockdowns hold 4 rows of levels, but one per gene is needed: 6"),
    "knockout row unknown": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.set_axis(
        ["G1", "G2", "G3", "G4", "G5", "Z"])), ValueError, "the row 'Z' of the knockouts is not a gene of the levels"),
    "knockout row twice": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.set_axis(
        ["G1", "G2", "G3", "G4", "G5", "G1"])), ValueError, "the gene 'G1' appears twice in the knockouts' index"),
    "knockout NaN": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.replace(0.0, np.nan)), ValueError,
                     "the level nan is not a finite number \\(gene 'G1', knockout of 'G1'\\)"),
    "knockout NA": (lambda: grnlp.steady_state(LEVELS, knockouts=with_na(KNOCKOUTS, "Float64")), ValueError,
                    "the level <NA> is not a finite number \\(gene 'G4', knockout of 'G3'\\)"),
    "knockout text": (lambda: grnlp.steady_state(LEVELS, knockouts=KNOCKOUTS.astype(str)), TypeError,
                      "the knockouts levels of gene 'G1' are not numbers"),
    "wildtype rows": (lambda: grnlp.steady_state(LEVELS, wildtype=pd.concat([WILDTYPE, WILDTYPE])), ValueError,
                      "the wildtype holds 2 rows of levels, but a wildtype holds one"),
    "wildtype log2 overflow": (lambda: grnlp.steady_state(LEVELS, log2=True, wildtype=WILDTYPE * 1e4), ValueError,
                               "the level 2\\^v of the log2 inf is not a finite number \\(gene 'G1', wildtype\\)"),
    "gold without edge": (lambda: grnlp.score(grnlp.steady_state(LEVELS), pd.DataFrame(
        {"regulator": ["G1"], "target": ["G2"], "edge": [0]})), ValueError, "the gold standard has no edge"),
    "gold label": (lambda: grnlp.score(grnlp.steady_state(LEVELS), pd.DataFrame([["G1", "G2", 2]])), ValueError,
                   "the label '2' is not 0 or 1"),
}


@pytest.mark.parametrize("case", CASES)
def test_bad_input_raises_its_message(case):
    call, kind, message = CASES[case]
    with pytest.raises(kind, match=message):
        call()


def test_a_non_contiguous_frame_reads_as_its_values():
    """A frame over a strided view of a Fortran-order array: the same edges as its plain copy."""
    wide = np.zeros((LEVELS.shape[0], 2 * LEVELS.shape[1]), order="F")
    wide[:, ::2] = LEVELS.to_numpy()
    strided = pd.DataFrame(wide[:, ::2], index=LEVELS.index, columns=LEVELS.columns)
    plain = pd.DataFrame(np.ascontiguousarray(LEVELS.to_numpy()), index=LEVELS.index, columns=LEVELS.columns)
    pd.testing.assert_frame_equal(grnlp.steady_state(strided), grnlp.steady_state(plain), check_exact=True)


def test_a_nullable_frame_without_na_reads_as_its_numbers():
    """Int64 and Float64 columns (levels, covariates, knockouts, a pseudotime table with NA off a lineage):
    the edges of the same numbers as float64."""
    counts = (LEVELS * 100).round()
    pd.testing.assert_frame_equal(grnlp.steady_state(counts.astype("Int64")), grnlp.steady_state(counts),
                                  check_exact=True)
    dose = pd.DataFrame({"dose": np.arange(8.0) % 3}, index=LEVELS.index)
    plain = grnlp.steady_state(LEVELS, covariates=dose, knockouts=KNOCKOUTS, tf_names=TFS)
    nullable = grnlp.steady_state(LEVELS.astype("Float64"), covariates=dose.astype("Float64"),
                                  knockouts=KNOCKOUTS.astype("Float64"), tf_names=TFS)
    pd.testing.assert_frame_equal(plain, nullable, check_exact=True)
    times = np.arange(8.0)
    lineages = pd.DataFrame({"PseudoTime1": times, "PseudoTime2": times[::-1]}, index=LEVELS.index)
    lineages.iloc[0, 1] = np.nan
    pd.testing.assert_frame_equal(grnlp.time_course(LEVELS, lineages),
                                  grnlp.time_course(LEVELS, lineages.astype("Float64")), check_exact=True)
