"""The reader of the time-series layout, DREAM4's and its simulator's: time courses as one table with a row per
time point.

    header   a label (such as "Time"), then one gene name per column
    rows     a time, then one level per gene

A course ends at a blank row (an empty line, or one of delimiters and blanks only) or where the time goes back to
its start, to the course's first time or before it: a table of courses put end to end without blank rows reads as
the same courses. Within a course the times increase strictly, and a course holds two time points at least.

The text is read as the command line's tables are: tab- or comma-separated (a tab in the first line decides),
quoted cells as in RFC 4180, blanks around a cell not part of it, a gzip file read as its text; the courses and
samples are named as the command line names them ("2:5": the fifth time point of the second course), and a fault
is a ValueError in its words, with the file, line and column.
"""
import csv
import gzip
import io
import math
import pathlib
import re

import numpy as np
import pandas as pd

# A decimal number as the tables read one: no hexadecimal, no digit separators; "inf" and "nan" are refused.
_NUMBER = re.compile(r"-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")
_GZIP_MAGIC = b"\x1f\x8b"


def read_time_series(path):
    """Reads a table of time courses in DREAM4's time-series layout.

    Parameters
    ----------
    path : str or path-like
        The file: a header of a label (such as "Time") and the gene names, then a row per time point, a time
        and one level per gene; a blank row, or a time back at its course's start, begins the next course.
        A gzip file is read as its text.

    Returns
    -------
    levels : DataFrame
        A row per time point ("course:point", both from 1, as the command line names them) and a column per
        gene, in the file's order.
    samples : DataFrame
        The sample sheet of the levels: columns sample, series ("1", "2", ...) and time, as
        ``grnlp.time_course(levels, samples)`` takes it.

    Raises
    ------
    ValueError
        For a fault of the file, as ``FILE:LINE:COLUMN: what is wrong (gene X, sample Y)``.
    OSError
        When the file cannot be read.

    Examples
    --------
    >>> levels, samples = grnlp.read_time_series("insilico_size10_1/timeseries.tsv")  # doctest: +SKIP
    >>> edges = grnlp.time_course(levels, samples, intercept=True)  # doctest: +SKIP
    """
    name = str(path)
    text = _file_text(pathlib.Path(path))
    records = _records(text, name)
    header_line, header = next(records, (0, None))
    if header is None:
        _fail(name, 0, 0, "the file is empty; its first line should be the header: a label such as Time, then "
                          "the gene names")
    if _blank(header):
        _fail(name, header_line, 0, "the first line is empty; it should be the header: a label such as Time, then "
                                    "the gene names")
    genes = _gene_names(header, name, header_line)
    reader = _CourseReader(name, genes)
    for line, cells in records:
        reader.add(line, cells)
    return reader.frames()


def _file_text(path):
    data = path.read_bytes()
    if data.startswith(_GZIP_MAGIC):
        data = gzip.decompress(data)
    return data.decode("utf-8-sig")


def _records(text, name):
    """(line, cells) of every record, the line that it begins on, each cell stripped of its blanks."""
    first = text.split("\n", 1)[0]
    delimiter = "\t" if "\t" in first or "," not in first else ","
    blanks = " \r" + ("\t" if delimiter == "," else "")
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, quotechar='"', strict=True)
    line = 1
    while True:
        try:
            cells = next(reader)
        except StopIteration:
            return
        except csv.Error as error:
            _fail(name, line, 0, f"the row cannot be read as delimited text ({error})")
        yield line, [cell.strip(blanks) for cell in cells]
        line = reader.line_num + 1


def _blank(cells):
    return all(cell == "" for cell in cells)


def _gene_names(header, name, line):
    genes, first = [], {}
    for column, gene in enumerate(header[1:], start=2):
        if gene == "":
            _fail(name, line, column, "the gene name is empty")
        if gene in first:
            _fail(name, line, column, f"the gene name {_quoted(gene)} appears twice (first at line {line}, column "
                                      f"{first[gene]})")
        first[gene] = column
        genes.append(gene)
    if not genes:
        _fail(name, line, 0, "the header names no gene after its label")
    return genes


class _CourseReader:
    """The time points of the file, row by row, into courses."""

    def __init__(self, name, genes):
        self.name, self.genes, self.width = name, genes, len(genes) + 1
        self.rows, self.samples, self.series, self.times = [], [], [], []
        self.course = 0        # the current course's number, from 1; 0 before the first
        self.points = 0        # its time points so far
        self.course_line = 0   # the line of its first row
        self.in_course = False

    def add(self, line, cells):
        if _blank(cells):
            self.in_course = False
            return
        time = _number(cells[0]) if cells else None
        if self.in_course and time is not None and time <= self.times[-self.points]:
            self.in_course = False  # back at the course's start: the next course
        if not self.in_course:
            self._close_course()
            self.course, self.points, self.course_line, self.in_course = self.course + 1, 0, line, True
        sample = f"{self.course}:{self.points + 1}"
        if len(cells) != self.width:
            _fail(self.name, line, 0, f"the row holds {len(cells)} cells where the header holds {self.width} (a time, "
                                      f"then one level per gene) (sample {_quoted(sample)})")
        if time is None:
            _fail(self.name, line, 1, f"the time {_not_a_number(cells[0])} (sample {_quoted(sample)})")
        if self.points and not time > self.times[-1]:
            _fail(self.name, line, 1, f"the time {_quoted(cells[0])} does not increase on the time before it in "
                                      f"course {self.course} (sample {_quoted(sample)})")
        self.rows.append([self._level(cell, line, column, sample) for column, cell in enumerate(cells[1:])])
        self.samples.append(sample)
        self.series.append(str(self.course))
        self.times.append(time)
        self.points += 1

    def _close_course(self):
        if self.course and self.points < 2:
            _fail(self.name, self.course_line, 0, f"time course {self.course} holds a single time point; a course "
                                                  "needs two at least")

    def _level(self, cell, line, column, sample):
        value = _number(cell)
        if value is None:
            _fail(self.name, line, column + 2, f"the level {_not_a_number(cell)} (gene {_quoted(self.genes[column])}, "
                                               f"sample {_quoted(sample)})")
        return value

    def frames(self):
        if not self.samples:
            _fail(self.name, 0, 0, "the file holds no time points after the header")
        self._close_course()
        index = pd.Index(self.samples, name="sample")
        sheet = pd.DataFrame({"sample": self.samples, "series": self.series, "time": self.times})
        return pd.DataFrame(np.array(self.rows, dtype=np.float64), index=index, columns=self.genes), sheet


def _number(cell):
    """The cell's number, if it is a finite decimal number, else None."""
    text = cell[1:] if cell.startswith("+") else cell
    if text.startswith(("+", "-")) and cell.startswith("+") or not _NUMBER.fullmatch(text):
        return None
    value = float(text)
    return value if math.isfinite(value) else None


def _quoted(text):
    return "'" + text + "'"


def _not_a_number(cell):
    return "is empty" if cell == "" else f"{_quoted(cell)} is not a finite number"


def _fail(name, line, column, fault):
    place = name + (f":{line}" if line else "") + (f":{column}" if line and column else "")
    raise ValueError(f"{place}: {fault}")
