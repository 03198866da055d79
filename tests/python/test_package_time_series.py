"""grnlp.read_time_series against the command line's reader of the time-series layout (grnlp infer --time-series):
the same courses, samples and edges, and for a file both refuse the same message; courses that follow each other
without a blank row, which only the package's reader takes, read as those with one."""
import gzip
import subprocess

import numpy as np
import pandas as pd
import pytest

import conftest
import grnlp
from studies import table_edges, write_tables

# Two courses of three genes, the second after a blank row; each starts at time 0, as DREAM4's do.
TWO_COURSES = ("Time\tA\tB\tC\n"
               "0\t0.5\t0.2\t0.9\n10\t0.6\t0.1\t0.8\n20\t0.8\t0.15\t0.6\n30\t0.9\t0.3\t0.55\n"
               "\n"
               "0\t0.4\t0.6\t0.3\n10\t0.35\t0.7\t0.4\n25\t0.3\t0.65\t0.5\n")


def command_line_refusal(build_dir, path):
    done = subprocess.run([str(build_dir / "cli/grnlp"), "infer", "--time-series", str(path), "--edges", "-"],
                          capture_output=True, text=True)
    assert done.returncode == 1, done.stdout
    return done.stderr


def test_courses_samples_and_times(tmp_path):
    path = tmp_path / "series.tsv"
    path.write_text(TWO_COURSES)
    levels, sheet = grnlp.read_time_series(path)
    assert list(levels.columns) == ["A", "B", "C"]
    assert list(levels.index) == ["1:1", "1:2", "1:3", "1:4", "2:1", "2:2", "2:3"]
    assert list(sheet["sample"]) == list(levels.index)
    assert list(sheet["series"]) == ["1"] * 4 + ["2"] * 3
    assert list(sheet["time"]) == [0, 10, 20, 30, 0, 10, 25]
    assert levels.loc["2:3", "C"] == 0.5


@pytest.mark.parametrize("layout", ["no blank row", "comma-separated, CR LF", "gzip", "blank rows of tabs"])
def test_layouts_read_as_the_file_the_command_line_reads(build_dir, tmp_path, layout):
    """Each layout gives the edges grnlp infer --time-series gives of the plain file."""
    plain = tmp_path / "plain.tsv"
    plain.write_text(TWO_COURSES)
    path = tmp_path / "series"
    if layout == "no blank row":
        path.write_text(TWO_COURSES.replace("\n\n", "\n"))
    elif layout == "comma-separated, CR LF":
        path.write_text(TWO_COURSES.replace("\t", ", ").replace("\n", "\r\n"), newline="")
    elif layout == "gzip":
        path.write_bytes(gzip.compress(TWO_COURSES.encode()))
    else:
        path.write_text("Time\tA\tB\tC\n\t\t\t\n" + TWO_COURSES.split("\n", 1)[1].replace("\n\n", "\n\t \t\t\n"))
    levels, sheet = grnlp.read_time_series(path)
    edges = grnlp.time_course(levels, sheet, lambda_ratio=0.05, intercept=True)
    expected = table_edges(build_dir, tmp_path, ["--time-series", str(plain), "--lambda-ratio", "0.05", "--intercept"],
                           time_course=True)
    assert grnlp.edge_list_text(edges) == expected


# Files both readers refuse, and the message (after the file's name) that both give.
REFUSED = {
    "a level not a number": ("Time\tA\tB\n0\t1\t2\n10\tx\t3\n",
                             ":3:2: the level 'x' is not a finite number (gene 'A', sample '1:2')"),
    "an empty level": ("Time\tA\tB\n0\t1\t2\n10\t\t3\n", ":3:2: the level is empty (gene 'A', sample '1:2')"),
    "a time not a number": ("Time\tA\n0\t1\nten\t2\n", ":3:1: the time 'ten' is not a finite number (sample '1:2')"),
    "an infinite time": ("Time\tA\n0\t1\ninf\t2\n", ":3:1: the time 'inf' is not a finite number (sample '1:2')"),
    "a time that does not increase": ("Time\tA\n0\t1\n20\t2\n10\t3\n",
                                      ":4:1: the time '10' does not increase on the time before it in course 1 "
                                      "(sample '1:3')"),
    "a short row": ("Time\tA\tB\n0\t1\t2\n10\t3\n",
                    ":3: the row holds 2 cells where the header holds 3 (a time, then one level per gene) "
                    "(sample '1:2')"),
    "a course of one point": ("Time\tA\n0\t1\n10\t2\n\n5\t3\n",
                              ":5: time course 2 holds a single time point; a course needs two at least"),
    "a gene twice": ("Time\tA\tA\n0\t1\t2\n", ":1:3: the gene name 'A' appears twice (first at line 1, column 2)"),
    "no gene": ("Time\n0\n1\n", ":1: the header names no gene after its label"),
    "no time point": ("Time\tA\n\n", ": the file holds no time points after the header"),
    "an empty first line": ("\nTime\tA\n", ":1: the first line is empty; it should be the header: a label such as "
                                           "Time, then the gene names"),
}


@pytest.mark.parametrize("case", REFUSED)
def test_a_refused_file_gives_the_command_lines_message(build_dir, tmp_path, case):
    text, message = REFUSED[case]
    path = tmp_path / "series.tsv"
    path.write_text(text)
    with pytest.raises(ValueError) as raised:
        grnlp.read_time_series(path)
    assert str(raised.value) == f"{path}{message}"
    assert f"grnlp: {path}{message}\n" in command_line_refusal(build_dir, path)


def test_a_missing_file_raises_oserror(tmp_path):
    with pytest.raises(FileNotFoundError):
        grnlp.read_time_series(tmp_path / "absent.tsv")


@pytest.mark.dream4
@pytest.mark.parametrize("network", ["insilico_size10_1", "insilico_size100_2"])
def test_dream4_time_series_gives_the_command_lines_edges(build_dir, tmp_path, network):
    path = conftest.DREAM4 / network / "timeseries.tsv"
    levels, sheet = grnlp.read_time_series(path)
    table = pd.read_csv(path, sep="\t")
    assert levels.shape == (len(table), table.shape[1] - 1)
    assert sheet["series"].nunique() == (table["Time"] == 0).sum()
    edges = grnlp.time_course(levels, sheet, lambda_ratio=0.1, perturbed_until=500)
    options = ["--time-series", str(path), "--lambda-ratio", "0.1", "--perturbed-until", "500"]
    assert grnlp.edge_list_text(edges) == table_edges(build_dir, tmp_path, options, time_course=True)


@pytest.mark.dream4
def test_dream4_default_and_auto_give_the_command_lines_edges(build_dir, tmp_path):
    """No modelling option runs the recommended setting with each course's switch estimated, as grnlp infer does;
    auto alone (without the ensemble) takes the same estimated phases."""
    path = conftest.DREAM4 / "insilico_size10_2" / "timeseries.tsv"
    levels, sheet = grnlp.read_time_series(path)
    assert grnlp.edge_list_text(grnlp.time_course(levels, sheet)) == table_edges(
        build_dir, tmp_path, ["--time-series", str(path)], time_course=True)
    auto = grnlp.time_course(levels, sheet, intercept=True, perturbed_until="auto")
    options = ["--time-series", str(path), "--intercept", "--perturbed-until", "auto"]
    assert grnlp.edge_list_text(auto) == table_edges(build_dir, tmp_path, options, time_course=True)


def released_and_held_courses():
    """Two courses of 21 points of four genes from their rest, with noise: A pushed until t = 10 in course 1 and to
    the end in course 2, B raised by A, C steady, D lowered by C; each gene decays at rate 0.3."""
    rng = np.random.default_rng(7)
    rows, samples = [], []
    for course, release in (("1", 10), ("2", 99)):
        level = np.array([1.0, 0.5, 0.5, 2.5])
        for t in range(21):
            samples.append(dict(sample=f"{course}:{t}", series=course, time=float(t)))
            rows.append(level + 0.05 * rng.standard_normal(4))
            push = np.array([0.3 + (1.0 if t < release else 0.0), 0.15 * level[0], 0.15, 0.9 - 0.3 * level[2]])
            level = level + push - 0.3 * level
    levels = pd.DataFrame(rows, columns=list("ABCD"), index=[s["sample"] for s in samples])
    return levels, pd.DataFrame(samples)


def test_auto_takes_a_switch_where_released_and_an_offset_where_held(build_dir, tmp_path):
    """Auto's phases are a switch at t = 10 in the released course and an indicator of every point in the held
    one, the same through the package and the command line."""
    levels, sheet = released_and_held_courses()
    phases = pd.DataFrame({"phase 1": (sheet["series"] == "1") & (sheet["time"] < 10),
                           "phase 2": sheet["series"] == "2"}).astype(float).set_index(levels.index)
    auto = grnlp.time_course(levels, sheet, intercept=True, self_term="free", perturbed_until="auto")
    given = grnlp.time_course(levels, sheet, intercept=True, self_term="free", covariates=phases)
    assert grnlp.edge_list_text(auto) == grnlp.edge_list_text(given)
    options = write_tables(tmp_path, levels, sheet) + ["--intercept", "--self-term", "free", "--perturbed-until",
                                                       "auto"]
    assert grnlp.edge_list_text(auto) == table_edges(build_dir, tmp_path, options, time_course=True)
