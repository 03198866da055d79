// The time-series layout: time courses as one table with a row per time
// point, the layout of the DREAM4 benchmark and its simulator.
//
//   header   a label (such as "Time"), then one gene name per column
//   rows     a time, then one level per gene
// A blank record (delimited_reader.hpp) ends a time course; blank records
// after the header, several in a row and at the end of the file are passed
// over. Within a course the times are numbers that increase strictly, and a
// course holds at least two time points. Every row has the header's number
// of cells; gene names are not empty and appear once.
//
// The courses are named by their number in the file, "1", "2", ..., and the
// samples by course and time point, both from 1: "2:5" is the fifth time
// point of the second course (the names a covariates table refers to).
// Levels are taken as 2^v for log2 levels. Any fault throws TableError.
#pragma once

#include <string>
#include <vector>

#include "model/study_data.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct TimeSeriesTable {
  MatrixTable matrix;  // every time point of every course is a sample, in file order
  std::vector<model::TimeSeries> series;
};

TimeSeriesTable read_time_series_file(const TableSource& source, bool log2);
inline TimeSeriesTable read_time_series_file(const std::string& path, bool log2) {
  return read_time_series_file(TableSource::file(path), log2);
}

// The name of time point `point` of course `course`, both from 1.
std::string time_point_name(std::size_t course, std::size_t point);

}  // namespace tables
