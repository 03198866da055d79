"""The package's edges against the table path in C++ on the same study written as table files: the
command line's edge list (the programs' table path). The texts must be equal: every number the same double."""
import pathlib
import subprocess

import numpy as np
import pandas as pd
import pytest

import conftest
import grnlp
from studies import network_levels, table_edges, write_tables

DREAM4 = conftest.DREAM4
EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def cli_weight(kwargs):
    if "lambda_" in kwargs:
        return ["--lambda", repr(kwargs["lambda_"])]
    if "lambda_ratio" in kwargs:
        return ["--lambda-ratio", repr(kwargs["lambda_ratio"])]
    return []  # the default weight on both sides


TIME_COURSE_CASES = {
    "ratio": dict(lambda_ratio=0.3),
    "default weight": dict(),
    "lambda": dict(lambda_=0.05),
    "intercept and scale": dict(lambda_ratio=0.2, intercept=True, scale=True),
    "free self term, self edges": dict(lambda_ratio=0.2, self_term="free", self_edges=True),
    "self term excluded": dict(lambda_ratio=0.2, self_term="excluded"),
    "threshold": dict(lambda_ratio=0.1, threshold=0.003),
}


@pytest.mark.parametrize("case", TIME_COURSE_CASES)
def test_time_course_edges_are_the_table_paths(build_dir, tmp_path, case):
    kwargs = TIME_COURSE_CASES[case]
    levels, sheet, tfs = network_levels(seed=len(case))
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, threads=2, **kwargs)
    options = write_tables(tmp_path, levels, sheet, tfs=tfs) + cli_weight(kwargs)
    options += ["--intercept"] * kwargs.get("intercept", False) + ["--scale"] * kwargs.get("scale", False)
    options += ["--self-edges"] * kwargs.get("self_edges", False)
    if "self_term" in kwargs:
        options += ["--self-term", kwargs["self_term"]]
    if "threshold" in kwargs:
        options += ["--threshold", repr(kwargs["threshold"])]
    assert len(edges) > 0
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)


def test_steady_state_with_factors_covariates_and_targets(build_dir, tmp_path):
    levels, _, tfs = network_levels(genes=14, courses=4, points=10, steady=True, seed=3)
    targets = list(levels.columns[2:11])
    factors = pd.DataFrame({"regulator": ["G1", "G2", "G3"], "target": ["G5", "G6", "G7"], "factor": [0, 2.5, 0.5]})
    random = np.random.default_rng(3)
    covariates = pd.DataFrame({"batch": random.integers(0, 2, len(levels)).astype(float)}, index=levels.index)
    edges = grnlp.steady_state(levels, tf_names=tfs, targets=targets, lambda_ratio=0.2, intercept=True,
                               penalty_factors=factors, covariates=covariates)
    options = write_tables(tmp_path, levels, tfs=tfs, targets=targets, factors=factors, covariates=covariates)
    options += ["--lambda-ratio", "0.2", "--intercept"]
    assert set(edges["target"]) <= set(targets)
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=False)


def test_shipped_steady_state_example(build_dir, tmp_path):
    """examples/sorvik: the target rows and TF rows of expression.txt as one table of genes."""
    lines = (EXAMPLES / "sorvik" / "expression.txt").read_text().splitlines()
    names = (EXAMPLES / "sorvik" / "names.txt").read_text().split()
    rows = [[float(v) for v in line.split()] for line in lines if len(line.split()) > 3 and
            all(v.lstrip("-").replace(".", "", 1).isdigit() for v in line.split())]
    levels = pd.DataFrame(np.array(rows).T, columns=names, index=[f"p{k + 1}" for k in range(len(rows[0]))])
    edges = grnlp.steady_state(levels, tf_names=names[5:], targets=names[:5], lambda_=0.1)
    options = write_tables(tmp_path, levels, tfs=names[5:], targets=names[:5]) + ["--lambda", "0.1"]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=False)
    known = pd.read_csv(EXAMPLES / "known_network.tsv", sep="\t", comment="#")
    strongest = edges.head(len(known))
    assert set(zip(strongest["regulator"], strongest["target"])) == set(zip(known["regulator"], known["target"]))


def quarn_example_frames():
    """examples/quarn/input.txt as a frame of levels (genes and TFs as columns) and its sample sheet."""
    lines = (EXAMPLES / "quarn" / "input.txt").read_text().splitlines()
    genes = lines[lines.index("Target gene names") + 1:][:int(lines[7])]
    tf_names = lines.index("Transcription factor names")
    tfs = lines[tf_names + 1:][:int(lines[tf_names - 1])]
    blocks, sheet = [], []
    for k, line in enumerate(lines):
        if line.startswith("Time points"):
            times = [float(v) for v in lines[k + 1].split()]
            start = next(j for j in range(k, len(lines)) if lines[j].startswith("Gene levels")) + 1
            rows = lines[start:start + len(genes)] + lines[start + len(genes) + 1:start + len(genes) + 1 + len(tfs)]
            course = f"course{len(blocks) + 1}"
            samples = [f"{course}:{p + 1}" for p in range(len(times))]
            blocks.append(pd.DataFrame(np.array([[float(v) for v in r.split()] for r in rows]).T,
                                       columns=genes + tfs, index=samples))
            sheet += [(sample, course, t) for sample, t in zip(samples, times)]
    return pd.concat(blocks), pd.DataFrame(sheet, columns=["sample", "series", "time"]), genes, tfs


def test_shipped_time_course_example(build_dir, tmp_path):
    levels, sheet, genes, tfs = quarn_example_frames()
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, targets=genes, lambda_=1.0, self_term="excluded")
    options = write_tables(tmp_path, levels, sheet, tfs=tfs, targets=genes)
    options += ["--lambda", "1.0", "--self-term", "excluded"]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)
    known = pd.read_csv(EXAMPLES / "known_network.tsv", sep="\t", comment="#")
    strongest = edges.head(len(known))
    assert set(zip(strongest["regulator"], strongest["target"])) == set(zip(known["regulator"], known["target"]))


def test_log2_levels(build_dir, tmp_path):
    levels, sheet, tfs = network_levels(seed=7)
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, log2=True, lambda_ratio=0.3)
    options = write_tables(tmp_path, levels, sheet, tfs=tfs) + ["--log2", "--lambda-ratio", "0.3"]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)


@pytest.mark.dream4
def test_dream4_time_series_read_by_pandas(build_dir, tmp_path):
    """DREAM4's time-series file read by pandas (courses end at each time 0) against the tables' own
    reader of the same file."""
    path = DREAM4 / "insilico_size10_1" / "timeseries.tsv"
    table = pd.read_csv(path, sep="\t")
    course = (table["Time"] == 0).cumsum()
    point = table.groupby(course).cumcount() + 1
    table.index = [f"{c}:{p}" for c, p in zip(course, point)]
    levels = table.drop(columns="Time")
    edges = grnlp.time_course(levels, series=course.astype(str).tolist(), time=table["Time"].tolist(),
                              lambda_ratio=0.1)
    options = ["--time-series", str(path), "--lambda-ratio", "0.1"]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)


def test_same_edges_on_any_number_of_threads():
    levels, sheet, tfs = network_levels(genes=40, seed=11)
    one = grnlp.time_course(levels, sheet, tf_names=tfs, threads=1)
    many = grnlp.time_course(levels, sheet, tf_names=tfs, threads=4)
    pd.testing.assert_frame_equal(one, many, check_exact=True)


def test_networkx_graph_and_score_against_netscore(build_dir, tmp_path):
    levels, sheet, tfs = network_levels(genes=15, seed=5)
    edges = grnlp.time_course(levels, sheet, tf_names=tfs, lambda_ratio=0.05)
    graph = grnlp.to_networkx(edges)
    assert graph.number_of_edges() == len(edges)
    first = edges.iloc[0]
    assert graph.edges[first["regulator"], first["target"]]["strength"] == first["strength"]
    assert graph.edges[first["regulator"], first["target"]]["rank"] == 1

    gold = pd.DataFrame({"regulator": ["G1", "G2", "G3", "G4", "G1"], "target": ["G5", "G6", "G7", "G8", "G9"]})
    scores = grnlp.score(edges, gold, at=(5, 20))
    (tmp_path / "edges.tsv").write_text(grnlp.edge_list_text(edges))
    gold.to_csv(tmp_path / "gold.tsv", sep="\t", index=False)
    done = subprocess.run([str(build_dir / "netscore" / "netscore"), "--at", "5", "20", "edges.tsv", "gold.tsv"],
                          cwd=tmp_path, capture_output=True, text=True, check=True)
    printed = dict(line.split("\t") for line in done.stdout.splitlines())
    assert f"{scores['aupr']:.6f}" == printed["AUPR"] and f"{scores['auroc']:.6f}" == printed["AUROC"]
    assert f"{scores['precision_at'][5]:.6f}" == printed["precision at 5"]
    assert scores["left_out"] == int(printed["left out"])


def test_progress_bar_only_when_asked_or_on_a_terminal(capsys):
    levels, sheet, tfs = network_levels(seed=2)
    grnlp.time_course(levels, sheet, tf_names=tfs)  # standard error is not a terminal here
    assert capsys.readouterr().err == ""
    grnlp.time_course(levels, sheet, tf_names=tfs, progress=True)
    assert f"{levels.shape[1]}/{levels.shape[1]}" in capsys.readouterr().err


def test_progress_bar_by_default_in_a_notebook(monkeypatch):
    """A Jupyter kernel (IPython's ZMQ shell) has no terminal for standard error; the bar shows there by default,
    and it is tqdm.auto's (a widget in a notebook)."""
    import sys
    import types

    import tqdm.auto
    totals = []

    class Bar(tqdm.std.tqdm):
        def __init__(self, *args, **kwargs):
            totals.append(kwargs["total"])
            super().__init__(*args, **kwargs)

    shell = type("ZMQInteractiveShell", (), {})()
    monkeypatch.setitem(sys.modules, "IPython", types.SimpleNamespace(get_ipython=lambda: shell))
    monkeypatch.setattr(tqdm.auto, "tqdm", Bar)
    levels, sheet, tfs = network_levels(seed=2)
    grnlp.time_course(levels, sheet, tf_names=tfs)
    grnlp.time_course(levels, sheet, tf_names=tfs, progress=False)
    assert totals == [levels.shape[1]]


def test_other_python_threads_run_while_the_core_fits(monkeypatch):
    """The fit holds no GIL: this thread keeps counting from the moment the other thread enters the core
    until its fit ends (with the GIL held it could count for one switch interval at most)."""
    import threading
    from grnlp import models
    entered = threading.Event()
    core_fit = models._core.fit

    def fit(*args, **kwargs):
        entered.set()
        return core_fit(*args, **kwargs)

    monkeypatch.setattr(models._core, "fit", fit)
    levels, _, tfs = network_levels(genes=60, tfs=60, courses=30, points=100, steady=True, seed=4)
    runner = threading.Thread(target=lambda: grnlp.steady_state(levels, tf_names=tfs, lambda_ratio=0.05, threads=1))
    runner.start()
    entered.wait()
    counted = 0
    while runner.is_alive():
        counted += 1
    runner.join()
    assert counted > 1_000_000


def test_the_install_step_gives_an_importable_package(build_dir, tmp_path):
    """The README's install step (cmake --install, component python) under a scratch prefix."""
    import sys
    subprocess.run(["cmake", "--install", str(build_dir), "--component", "python", "--prefix", str(tmp_path)],
                   check=True, capture_output=True)
    site = tmp_path / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / "dist-packages"
    done = subprocess.run(["/usr/bin/python3", "-c", "import grnlp; print(grnlp.__file__)"], cwd=tmp_path,
                          env={"PYTHONPATH": str(site), "PATH": "/usr/bin:/bin"}, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == str(site / "grnlp" / "__init__.py")
