"""The weight path, cross-validation, stability ranking and knockout evidence through the package against
the command line's table path on the same study written as table files: the edge list texts must be
equal (the same pairs in the same order, every number the same double)."""
import re
import subprocess

import numpy as np
import pandas as pd
import pytest

import conftest
import grnlp
from studies import network_levels, perturbations, table_edges, write_perturbations, write_tables

DREAM4 = conftest.DREAM4 / "insilico_size10_1"

FLAGS = ("intercept", "scale", "self_edges", "subsample_intervals", "log2", "knockout_factors", "course_ensemble",
         "perturbation_fit")


def cli_options(kwargs):
    """The command line's options for the package's keyword arguments (frames excepted)."""
    options = []
    for name, value in kwargs.items():
        option = "--lambda" if name == "lambda_" else "--" + name.replace("_", "-")
        if name in FLAGS:
            options += [option] * bool(value)
        else:
            options += [option, value if isinstance(value, str) else repr(value)]
    return options


TIME_COURSE_CASES = {
    "path": dict(lambda_path=12, intercept=True),
    "path to a ratio, free decay, self edges": dict(lambda_path=8, lambda_min_ratio=0.05, self_term="free",
                                                    self_edges=True),
    "cv:3": dict(select="cv:3", lambda_path=10, intercept=True),
    "cv:3:1se, seed, scale": dict(select="cv:3:1se", lambda_path=10, seed=5, scale=True),
    "stability": dict(stability=12, intercept=True),
    "stability, randomized": dict(stability=12, randomize=0.5, seed=3, intercept=True),
    "stability of intervals, subsample, path, threshold": dict(stability=6, subsample=0.3, subsample_intervals=True,
                                                               lambda_path=6, lambda_min_ratio=0.1,
                                                               threshold=0.001),
    "a covariate per course, free decay": dict(perturbed_until=35.0, self_term="free", intercept=True),
    "the same under stability": dict(perturbed_until=35.0, self_term="free", stability=6, subsample_intervals=True),
    "the course ensemble": dict(course_ensemble=True, perturbed_until=35.0, intercept=True, self_term="free"),
    "the course ensemble at a ratio, a threshold": dict(course_ensemble=True, perturbed_until=20.0, lambda_ratio=0.3,
                                                        threshold=0.01),
}


@pytest.mark.parametrize("case", TIME_COURSE_CASES)
def test_time_course_path_edges_are_the_command_lines(build_dir, tmp_path, case):
    kwargs = TIME_COURSE_CASES[case]
    levels, sheet, tfs = network_levels(seed=30 + len(case))
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, threads=2, **kwargs)
    options = write_tables(tmp_path, levels, sheet, tfs=tfs) + cli_options(kwargs)
    assert len(edges) > 0
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)


STEADY_STATE_CASES = {
    "path": dict(lambda_path=8, lambda_min_ratio=0.02),
    "cv:4": dict(select="cv:4", lambda_path=8, intercept=True),
    "stability, randomized": dict(stability=10, randomize=0.7, subsample=0.6, intercept=True),
}


@pytest.mark.parametrize("case", STEADY_STATE_CASES)
def test_steady_state_path_edges_are_the_command_lines(build_dir, tmp_path, case):
    kwargs = STEADY_STATE_CASES[case]
    levels, _, tfs = network_levels(genes=14, courses=4, points=10, steady=True, seed=len(case))
    edges = grnlp.steady_state(levels, tf_names=tfs, **kwargs)
    options = write_tables(tmp_path, levels, tfs=tfs) + cli_options(kwargs)
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=False)


KNOCKOUT_CASES = {
    "time course, knockouts and wildtype": (True, dict(intercept=True), ("knockouts", "wildtype")),
    "time course, knockdowns alone, log2": (True, dict(log2=True), ("knockdowns",)),
    "time course, stability with knockouts": (True, dict(stability=8, subsample_intervals=True),
                                              ("knockouts", "wildtype")),
    "steady state, knockouts, cv": (False, dict(select="cv:3", lambda_path=6), ("knockouts",)),
    "time course, the course ensemble with knockouts": (True, dict(course_ensemble=True, perturbed_until=35.0,
                                                                   self_term="free"), ("knockouts", "wildtype")),
    "time course, knockouts guiding the fit": (True, dict(knockout_factors=True, intercept=True),
                                               ("knockouts", "wildtype")),
    "steady state, knockouts guiding the fit": (False, dict(knockout_factors=True), ("knockouts",)),
}


@pytest.mark.parametrize("case", KNOCKOUT_CASES)
def test_knockout_evidence_is_the_command_lines(build_dir, tmp_path, case):
    time_course, kwargs, given = KNOCKOUT_CASES[case]
    levels, sheet, tfs = network_levels(genes=10, tfs=3, steady=not time_course, seed=8)
    knocked, wildtype = perturbations(levels, tfs, seed=len(case))
    if kwargs.get("log2"):
        levels, knocked, wildtype = np.log2(levels.abs() + 1), np.log2(knocked.abs() + 1), np.log2(wildtype + 1)
    frames = {name: wildtype if name == "wildtype" else knocked for name in given}
    targets = list(levels.columns[:0:-1])  # all but the first, in reverse: the evidence follows the targets' order
    study = dict(tf_names=tfs, targets=targets, **frames, **kwargs)
    edges = grnlp.time_course(levels, sheet, **study) if time_course else grnlp.steady_state(levels, **study)
    options = write_tables(tmp_path, levels, sheet, tfs=tfs, targets=targets) + write_perturbations(tmp_path, **frames)
    # Pairs listed for their evidence alone carry the sign of the knockout's effect.
    assert "knockout" in edges.columns and ((edges["strength"] == 0) & (edges["sign"] != 0)).any()
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options + cli_options(kwargs),
                                                      time_course)


PERTURBATION_FIT_CASES = {
    "knockouts, knockdowns and wildtype": (dict(intercept=True), ("knockouts", "knockdowns", "wildtype")),
    "knockdowns alone, guiding the fit, a ratio": (dict(knockout_factors=True, lambda_ratio=0.3), ("knockdowns",)),
    "knockouts and knockdowns, log2, a threshold": (dict(log2=True, threshold=0.01), ("knockouts", "knockdowns")),
}


@pytest.mark.parametrize("case", PERTURBATION_FIT_CASES)
def test_perturbation_fit_is_the_command_lines(build_dir, tmp_path, case):
    """The departures' fit of the perturbation frames, ranked by their ensemble with the knockout evidence:
    the command line's edge list, with its columns ensemble and knockout."""
    kwargs, given = PERTURBATION_FIT_CASES[case]
    levels, _, tfs = network_levels(genes=12, tfs=4, steady=True, seed=9)
    knocked, wildtype = perturbations(levels, tfs, seed=len(case))
    # A knockdown halves the knockout's effect on the others; the gene itself keeps a third of its level.
    knocked_down = (knocked + wildtype.to_numpy()) / 2
    np.fill_diagonal(knocked_down.values, wildtype.to_numpy()[0] / 3)
    frames = dict(knockouts=knocked, knockdowns=knocked_down, wildtype=wildtype)
    if kwargs.get("log2"):
        levels, frames = np.log2(levels.abs() + 1), {name: np.log2(f.abs() + 1) for name, f in frames.items()}
    frames = {name: frames[name] for name in given}
    targets = list(levels.columns[:0:-1])  # the ensemble's scores follow the targets' order
    edges = grnlp.steady_state(levels, tf_names=tfs, targets=targets, perturbation_fit=True, **frames, **kwargs)
    options = write_tables(tmp_path, levels, tfs=tfs, targets=targets) + write_perturbations(tmp_path, **frames)
    assert list(edges.columns[-2:]) == ["ensemble", "knockout"] and (edges["strength"] != 0).any()
    assert grnlp.edge_list_text(edges) == table_edges(
        build_dir, tmp_path, options + cli_options(dict(perturbation_fit=True, **kwargs)), time_course=False)


def test_knockouts_indexed_by_gene_in_any_order_read_as_the_file():
    """A knockout frame indexed by the knocked-out gene, its rows and columns shuffled, holds the same
    experiments as the file's form (row i knocks out the columns' gene i)."""
    levels, sheet, tfs = network_levels(genes=10, tfs=3, seed=8)
    knocked, wildtype = perturbations(levels, tfs)
    by_name = knocked.set_axis(knocked.columns, axis=0)
    order = np.random.default_rng(0).permutation(len(by_name))
    shuffled = by_name.iloc[order, order]
    plain = grnlp.time_course(levels, sheet, knockouts=knocked, wildtype=wildtype)
    pd.testing.assert_frame_equal(plain, grnlp.time_course(levels, sheet, knockouts=shuffled, wildtype=wildtype),
                                  check_exact=True)


@pytest.mark.dream4
@pytest.mark.parametrize("kwargs", [dict(intercept=True), dict(stability=20, subsample_intervals=True,
                                                               intercept=True, self_term="free")],
                         ids=["fit", "stability"])
def test_dream4_time_courses_with_perturbations(build_dir, tmp_path, kwargs):
    """DREAM4's files read by pandas as they are, against the tables' readers of the same files."""
    table = pd.read_csv(DREAM4 / "timeseries.tsv", sep="\t")
    course = (table["Time"] == 0).cumsum().astype(str)
    frames = {name: pd.read_csv(DREAM4 / f"{name}.tsv", sep="\t") for name in ("knockouts", "knockdowns", "wildtype")}
    edges = grnlp.time_course(table.drop(columns="Time"), series=course, time=table["Time"], **frames, **kwargs)
    options = ["--time-series", str(DREAM4 / "timeseries.tsv")] + cli_options(kwargs)
    for name in frames:
        options += [f"--{name}", str(DREAM4 / f"{name}.tsv")]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)
    gold = pd.read_csv(DREAM4 / "goldStandard.tsv", sep="\t", header=None)
    assert grnlp.score(edges, gold)["aupr"] > 0.4


PATH_KEYWORDS = ("lambda_ratio", "lambda_path", "lambda_min_ratio", "select", "stability", "subsample", "randomize",
                 "subsample_intervals", "seed")
CONFLICTS = {
    "lambda and a path": dict(lambda_=0.1, lambda_path=5),
    "ratio and cross-validation": dict(lambda_ratio=0.1, select="cv:3"),
    "lambda and stability": dict(lambda_=0.1, stability=3),
    "selection and stability": dict(select="cv", stability=3),
    "smallest ratio without a path": dict(lambda_min_ratio=0.1),
    "subsample without stability": dict(subsample=0.5, lambda_path=4),
    "randomize without stability": dict(randomize=0.5),
    "intervals without stability": dict(subsample_intervals=True, select="cv"),
    "seed on a plain path": dict(seed=3, lambda_path=4),
}


@pytest.mark.parametrize("case", CONFLICTS)
def test_conflicts_are_the_command_lines_usage_errors(build_dir, tmp_path, case):
    """The package refuses what grnlp infer refuses, in its words under the keyword names."""
    kwargs = CONFLICTS[case]
    levels, sheet, _ = network_levels(genes=6, courses=2, points=4)
    options = write_tables(tmp_path, levels, sheet) + cli_options(kwargs)
    run = subprocess.run([str(build_dir / "cli/grnlp"), "infer"] + options, capture_output=True, text=True)
    assert run.returncode == 2
    keyword = {"--lambda": "lambda_"} | {"--" + name.replace("_", "-"): name for name in PATH_KEYWORDS}
    message = re.sub("--[a-z-]+", lambda option: keyword[option.group()],
                     run.stderr.splitlines()[0].removeprefix("grnlp infer: "))
    with pytest.raises(ValueError) as raised:
        grnlp.time_course(levels, sheet, **kwargs)
    assert str(raised.value) == message


def test_options_left_out_take_the_cores_defaults(build_dir, tmp_path):
    """Each option left out is the same fit as its default (read from the core's option table) given, and
    the plain fit is the command line's with no weight option."""
    defaults = grnlp._core.option_defaults()
    assert grnlp.DEFAULT_LAMBDA_RATIO == defaults["lambda_ratio"]
    levels, sheet, tfs = network_levels(genes=8, seed=12)
    options = write_tables(tmp_path, levels, sheet, tfs=tfs)
    # No modelling option: the recommended setting, on both sides.
    recommended = dict(intercept=True, self_term="free", perturbed_until="auto", course_ensemble=True)
    fit = grnlp.time_course(levels, sheet, tf_names=tfs)
    assert grnlp.edge_list_text(fit) == table_edges(build_dir, tmp_path, options, time_course=True)
    assert grnlp.edge_list_text(fit) == grnlp.edge_list_text(grnlp.time_course(levels, sheet, tf_names=tfs,
                                                                               **recommended))
    assert grnlp.edge_list_text(fit) == table_edges(
        build_dir, tmp_path, options + ["--intercept", "--self-term", "free", "--perturbed-until", "auto",
                                        "--course-ensemble"], time_course=True)
    ratio = defaults["lambda_ratio"]
    plain = grnlp.time_course(levels, sheet, tf_names=tfs, lambda_ratio=ratio)
    assert grnlp.edge_list_text(plain) == table_edges(build_dir, tmp_path, options + ["--lambda-ratio", str(ratio)],
                                                      time_course=True)
    assert list(plain.columns) == ["regulator", "target", "strength", "sign", "score"]
    pairs = [
        (dict(lambda_ratio=ratio), dict(lambda_ratio=ratio, self_term=defaults["self_term"],
                                        threshold=defaults["threshold"])),
        (dict(select="cv:3"), dict(select="cv:3", lambda_path=defaults["lambda_path"],
                                   lambda_min_ratio=defaults["lambda_min_ratio"], seed=defaults["seed"])),
        (dict(stability=4), dict(stability=4, subsample=defaults["subsample"], seed=defaults["seed"])),
    ]
    for left_out, given in pairs:
        pd.testing.assert_frame_equal(grnlp.time_course(levels, sheet, tf_names=tfs, **left_out),
                                      grnlp.time_course(levels, sheet, tf_names=tfs, **given), check_exact=True)


def test_settings_and_study_survive_pickling():
    """What Dask sends to a worker: the study and the fit's settings, each rebuilt from its named state,
    fit as the originals do."""
    import pickle
    from grnlp import models
    levels, _, tfs = network_levels(genes=8, steady=True, seed=3)
    settings = grnlp.options.fit_settings("steady_state", dict(stability=3, seed=4, threshold=0.5, threads=2))
    data = models._study_arrays(grnlp.levels.read_levels(levels), tfs, None, False, None, None,
                                dict(knockouts=None, knockdowns=None, wildtype=None), settings, None)
    study = models._study(data, [], data["covariates"])
    study_copy, settings_copy = pickle.loads(pickle.dumps((study, settings)))
    assert (settings_copy.ranking, settings_copy.threshold, settings_copy.threads) == ("stability", 0.5, 2)
    assert settings.with_threads(1).threads == 1
    original = grnlp._core.fit(study, None, settings, None)
    copied = grnlp._core.fit(study_copy, None, settings_copy, None)
    assert original.keys() == copied.keys()
    for key in original:
        assert np.array_equal(np.asarray(original[key]), np.asarray(copied[key])), key
