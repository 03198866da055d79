/*
 * Reads courses separated by blank records into one matrix of samples and a list of series that
 * refer to those samples by number. Blank records only mark that a course is over; the next row
 * with cells checks the finished course and opens a new one, and the last is checked after the
 * loop. Levels collect sample by sample and enter the matrix once all rows are read.
 */
#include "tables/time_series_file.hpp"

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"
#include "tables/level_cell.hpp"
#include "tables/name_index.hpp"

namespace tables {

std::string time_point_name(std::size_t course, std::size_t point) {
  return std::to_string(course) + ":" + std::to_string(point);
}

namespace {

// A course ends: it must hold two time points at least.
void close_course(const DelimitedReader& reader, std::vector<model::TimeSeries>& series, std::size_t first_line) {
  // Also called before the first course opens, when there is nothing to check.
  if (series.empty() || series.back().samples.size() >= 2) return;
  fail({reader.name(), first_line, 0},
       "time course " + series.back().name + " holds a single time point; a course needs two at least");
}

}  // namespace

TimeSeriesTable read_time_series_file(const TableSource& source, bool log2) {
  DelimitedReader reader(source);
  TimeSeriesTable table;
  model::LevelMatrix& levels = table.matrix.levels;
  Record header, row;
  reader.read_header(header, "the header: a label such as Time, then the gene names");
  NameIndex genes("gene name");
  for (std::size_t cell = 1; cell < header.size(); ++cell) {
    genes.add(header.cells[cell], reader.cell_place(header, cell));
    levels.genes.emplace_back(header.cells[cell]);
  }
  if (levels.genes.empty()) fail(reader.line_place(header), "the header names no gene after its label");
  const std::size_t width = header.size();

  std::vector<double> by_sample;
  bool in_course = false;
  std::size_t course_line = 0;  // the line of the current course's first row
  double last_time = 0;
  while (reader.next_record(row)) {
    // Clearing a flag, rather than opening a course here, is what lets repeated and trailing blank
    // records pass without making empty courses.
    if (row.blank()) {
      in_course = false;
      continue;
    }
    // The finished course must be checked before the push_back, while it is still the last one and
    // course_line still holds its first line.
    if (!in_course) {
      close_course(reader, table.series, course_line);
      table.series.push_back({std::to_string(table.series.size() + 1), {}, {}});
      in_course = true;
      course_line = row.line;
    }
    // Fetched anew for each row, as adding a course may move the vector's elements.
    model::TimeSeries& course = table.series.back();
    const std::string sample = time_point_name(table.series.size(), course.samples.size() + 1);
    if (row.size() != width) {
      fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the header holds " +
                                       std::to_string(width) + " (a time, then one level per gene)" +
                                       concerning("", sample));
    }
    const std::optional<double> time = parse_number(row.cells[0]);
    if (!time) fail(reader.cell_place(row, 0), "the time " + not_a_number(row.cells[0]) + concerning("", sample));
    // The test for an empty course keeps last_time of the previous course out of the comparison,
    // so each course may start again at 0.
    if (!course.times.empty() && !(*time > last_time)) {
      fail(reader.cell_place(row, 0), "the time " + quoted(row.cells[0]) +
                                          " does not increase on the time before it in course " + course.name +
                                          concerning("", sample));
    }
    last_time = *time;
    // The sample's number is the size before its name is added below.
    course.samples.push_back(levels.samples.size());
    course.times.push_back(*time);
    levels.samples.push_back(sample);
    table.matrix.sample_places.push_back({row.line, 0});
    make_room(by_sample, width - 1, reader.line_place(row));
    for (std::size_t cell = 1; cell < width; ++cell) {
      by_sample.push_back(read_level(reader, row, cell, log2, levels.genes[cell - 1], sample));
    }
  }
  if (table.series.empty()) fail(reader.file_place(), "the file holds no time points after the header");
  // No later row follows the last course to trigger its check.
  close_course(reader, table.series, course_line);

  make_room(levels.values, by_sample.size(), reader.file_place());
  set_levels_from_sample_rows(by_sample, levels);
  return table;
}

}  // namespace tables
