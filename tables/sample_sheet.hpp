// The sample sheet of a time-course study: which course each sample of the
// expression matrix belongs to and at what time.
//
//   header   names the columns; it must name `sample`, `series` and `time`
//            once each (in any order, letter case ignored); other columns
//            are passed over
//   rows     one per sample: its id, its course's name and its time
// Every row has the header's number of cells. Sample ids and course names
// are not empty; a sample id appears once. A course's rows, in file order,
// are its samples in strictly increasing time (rows of different courses
// may be interleaved), and a course holds two samples at least. Courses are
// kept in the order their first row appears.
//
// A pseudotime table (as single-cell trajectory tools write it) is a sheet
// too: a header whose cells after the first all begin with "PseudoTime"
// (letter case ignored), such as ",PseudoTime" or "cell,PseudoTime1,
// PseudoTime2". The first column holds the sample ids, and each pseudotime
// column is one course (a lineage) named after the column: the samples with
// a time in it (an empty cell or NA: not on this lineage), put in increasing
// time. Equal times within a course are a fault, and so is a sample with no
// time in any column; a sample may be on several lineages.
//
// Any fault throws TableError.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct SheetRow {
  std::string sample;
  Place sample_place;  // the sample id's cell
};

struct SheetSeries {
  std::string name;
  std::vector<std::size_t> rows;  // into SampleSheet::rows, in increasing time
  std::vector<double> times;
};

struct SampleSheet {
  std::vector<SheetRow> rows;
  std::vector<SheetSeries> series;
};

SampleSheet read_sample_sheet(const TableSource& source);
inline SampleSheet read_sample_sheet(const std::string& path) { return read_sample_sheet(TableSource::file(path)); }

}  // namespace tables
