#include "tables/sample_sheet.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"
#include "tables/name_index.hpp"

namespace tables {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The cells of the three columns the sheet must name.
std::array<std::size_t, 3> find_columns(const DelimitedReader& reader, const Record& header) {
  constexpr std::array<std::string_view, 3> kNames = {"sample", "series", "time"};
  std::array<std::optional<std::size_t>, 3> found;
  for (std::size_t cell = 0; cell < header.size(); ++cell) {
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      if (!same_letters(header.cells[cell], kNames[k])) continue;
      if (found[k]) {
        fail(reader.cell_place(header, cell), "the header names the column '" + std::string(kNames[k]) +
                                                  "' twice (first in column " + std::to_string(*found[k] + 1) + ")");
      }
      found[k] = cell;
    }
  }
  std::array<std::size_t, 3> columns{};
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    if (!found[k]) {
      fail(reader.line_place(header), "the header names no column '" + std::string(kNames[k]) +
                                          "' (a sample sheet names the columns sample, series and time)");
    }
    columns[k] = *found[k];
  }
  return columns;
}

}  // namespace

SampleSheet read_sample_sheet(const std::string& path) {
  DelimitedReader reader(path);
  SampleSheet sheet;
  Record header, row;
  reader.read_header(header, "the header naming the columns sample, series and time");
  const auto [sample_cell, series_cell, time_cell] = find_columns(reader, header);

  NameIndex samples("sample id");
  std::unordered_map<std::string, std::size_t> series_numbers;
  while (reader.next_row(row)) {
    const std::string_view sample = row.cells[std::min(sample_cell, row.size() - 1)];
    if (row.size() != header.size()) {
      fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the header holds " +
                                       std::to_string(header.size()) + concerning("", sample));
    }
    samples.add(sample, reader.cell_place(row, sample_cell));
    const std::string_view series_name = row.cells[series_cell];
    if (series_name.empty()) fail(reader.cell_place(row, series_cell), "the series is empty" + concerning("", sample));
    const std::optional<double> time = parse_number(row.cells[time_cell]);
    if (!time) fail(reader.cell_place(row, time_cell), "the time " + not_a_number(row.cells[time_cell]) + concerning("", sample));

    const auto [entry, added] = series_numbers.try_emplace(std::string(series_name), sheet.series.size());
    if (added) sheet.series.push_back({std::string(series_name), {}, {}});
    SheetSeries& series = sheet.series[entry->second];
    if (!series.times.empty() && !(*time > series.times.back())) {
      const SheetRow& before = sheet.rows[series.rows.back()];
      fail(reader.cell_place(row, time_cell),
           "the time " + quoted(row.cells[time_cell]) + " does not increase on the time of sample " +
               quoted(before.sample) + " (" + where_in_file(before.sample_place) + ") in series " +
               quoted(series.name) + concerning("", sample));
    }
    series.rows.push_back(sheet.rows.size());
    series.times.push_back(*time);
    sheet.rows.push_back({std::string(sample), reader.cell_place(row, sample_cell)});
  }
  if (sheet.rows.empty()) fail(reader.line_place(header), "the sheet holds no sample rows after the header");
  for (const SheetSeries& series : sheet.series) {
    if (series.rows.size() >= 2) continue;
    const SheetRow& only = sheet.rows[series.rows.front()];
    fail(only.sample_place, "series " + quoted(series.name) +
                                " holds a single sample; a time course needs two time points at least" +
                                concerning("", only.sample));
  }
  return sheet;
}

}  // namespace tables
