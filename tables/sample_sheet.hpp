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
// kept in the order their first row appears. Any fault throws TableError.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tables/table_error.hpp"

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

SampleSheet read_sample_sheet(const std::string& path);

}  // namespace tables
