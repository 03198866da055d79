/*
 * Turns a sheet of either layout into a list of rows and series whose row numbers point into it.
 * The header picks the reader: with all three columns named, courses grow in a single pass as rows
 * arrive; with pseudotime columns, one series per column is filled first and sorted afterwards.
 * Both readers share the width check and refuse bad sample ids through a NameIndex. The tests for
 * an empty sheet and for single-sample series come last, on the finished result.
 */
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

constexpr std::array<std::string_view, 3> kColumnNames = {"sample", "series", "time"};
constexpr std::string_view kPseudotime = "pseudotime";

// The casts matter because std::tolower is undefined for negative values other than EOF, which a
// plain char above 127 can give.
bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The cells of the sample, series and time columns, where the header names
// them; a name twice is a fault.
std::array<std::optional<std::size_t>, 3> find_columns(const DelimitedReader& reader, const Record& header) {
  // Slots follow the order of kColumnNames; one left empty tells the caller which column is
  // missing.
  std::array<std::optional<std::size_t>, 3> found;
  for (std::size_t cell = 0; cell < header.size(); ++cell) {
    for (std::size_t k = 0; k < kColumnNames.size(); ++k) {
      if (!same_letters(header.cells[cell], kColumnNames[k])) continue;
      if (found[k]) {
        fail(reader.cell_place(header, cell), "the header names the column '" + std::string(kColumnNames[k]) +
                                                  "' twice (first in column " + std::to_string(*found[k] + 1) + ")");
      }
      found[k] = cell;
    }
  }
  return found;
}

// A header of a sample id column and pseudotime columns only.
bool pseudotime_header(const Record& header) {
  // std::all_of is true for an empty range, so without this a header of one cell would count as a
  // pseudotime table.
  if (header.size() < 2) return false;
  return std::all_of(header.cells.begin() + 1, header.cells.end(), [](std::string_view cell) {
    return cell.size() >= kPseudotime.size() && same_letters(cell.substr(0, kPseudotime.size()), kPseudotime);
  });
}

// Cell numbers taken from the header may be used on a row only once it has passed this check.
void check_width(const DelimitedReader& reader, const Record& header, const Record& row, std::string_view sample) {
  if (row.size() == header.size()) return;
  fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the header holds " +
                                   std::to_string(header.size()) + concerning("", sample));
}

// front() needs a row in each series. Both readers see to that: one creates a series together with
// its first row, the other drops the empty ones.
void check_two_points(const SampleSheet& sheet) {
  for (const SheetSeries& series : sheet.series) {
    if (series.rows.size() >= 2) continue;
    const SheetRow& only = sheet.rows[series.rows.front()];
    fail(only.sample_place, "series " + quoted(series.name) +
                                " holds a single sample; a time course needs two time points at least" +
                                concerning("", only.sample));
  }
}

void read_named_columns(DelimitedReader& reader, const Record& header, const std::array<std::size_t, 3>& columns,
                        SampleSheet& sheet) {
  const auto [sample_cell, series_cell, time_cell] = columns;
  NameIndex samples("sample id");
  std::unordered_map<std::string, std::size_t> series_numbers;
  Record row;
  while (reader.next_row(row)) {
    // The id is wanted for the width fault's message, before the width is known to be right.
    // Clamping keeps the index inside a short row: with the id in cell 3 and a row of two cells,
    // cell 1 is shown instead.
    const std::string_view sample = row.cells[std::min(sample_cell, row.size() - 1)];
    check_width(reader, header, row, sample);
    samples.add(sample, reader.cell_place(row, sample_cell));
    const std::string_view series_name = row.cells[series_cell];
    if (series_name.empty()) fail(reader.cell_place(row, series_cell), "the series is empty" + concerning("", sample));
    const std::optional<double> time = parse_number(row.cells[time_cell]);
    if (!time)
      fail(reader.cell_place(row, time_cell),
           "the time " + not_a_number(row.cells[time_cell]) + concerning("", sample));

    // The number offered is the index the push_back below will fill, and it is stored only for a
    // new name; a known name gives back its own series.
    const auto [entry, added] = series_numbers.try_emplace(std::string(series_name), sheet.series.size());
    if (added) sheet.series.push_back({std::string(series_name), {}, {}});
    SheetSeries& series = sheet.series[entry->second];
    // Compares with the last time of the same course only, so interleaved courses do not disturb
    // each other. Times 0, 5, 5 fail at the third row.
    if (!series.times.empty() && !(*time > series.times.back())) {
      const SheetRow& before = sheet.rows[series.rows.back()];
      fail(reader.cell_place(row, time_cell), "the time " + quoted(row.cells[time_cell]) +
                                                  " does not increase on the time of sample " + quoted(before.sample) +
                                                  " (" + where_in_file(before.sample_place) + ") in series " +
                                                  quoted(series.name) + concerning("", sample));
    }
    // The size is the number this row is about to get, so it must be read before the row itself is
    // added.
    series.rows.push_back(sheet.rows.size());
    series.times.push_back(*time);
    sheet.rows.push_back({std::string(sample), reader.cell_place(row, sample_cell)});
  }
}

// One series per pseudotime column, of the samples with a time in it, put
// in increasing time.
void read_pseudotimes(DelimitedReader& reader, const Record& header, SampleSheet& sheet) {
  // Series k belongs to header cell k + 1. The row loop and time_places rely on that match, so no
  // series may be removed until the end.
  for (std::size_t cell = 1; cell < header.size(); ++cell)
    sheet.series.push_back({std::string(header.cells[cell]), {}, {}});
  // Runs parallel to each series' times in file order, so that a fault found after sorting can
  // still point at its cell.
  std::vector<std::vector<Place>> time_places(sheet.series.size());
  NameIndex samples("sample id");
  Record row;
  while (reader.next_row(row)) {
    const std::string_view sample = row.cells[0];
    check_width(reader, header, row, sample);
    samples.add(sample, reader.cell_place(row, 0));
    bool on_a_lineage = false;
    for (std::size_t cell = 1; cell < row.size(); ++cell) {
      const std::string_view text = row.cells[cell];
      if (text.empty() || text == "NA") continue;  // not on this lineage
      const std::optional<double> time = parse_number(text);
      if (!time) fail(reader.cell_place(row, cell), "the pseudotime " + not_a_number(text) + concerning("", sample));
      SheetSeries& series = sheet.series[cell - 1];
      // One sheet row may be entered in several series; all of them store the same number, as the
      // row is added only after its cells are read.
      series.rows.push_back(sheet.rows.size());
      series.times.push_back(*time);
      time_places[cell - 1].push_back(reader.cell_place(row, cell));
      on_a_lineage = true;
    }
    if (!on_a_lineage)
      fail(reader.line_place(row), "the sample has no pseudotime in any column" + concerning("", sample));
    sheet.rows.push_back({std::string(sample), reader.cell_place(row, 0)});
  }
  for (std::size_t k = 0; k < sheet.series.size(); ++k) {
    SheetSeries& series = sheet.series[k];
    std::vector<std::size_t> order(series.rows.size());
    for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
    // Sorts positions rather than times, so that rows, times and places stay matched: times 3, 1,
    // 2 give the order 1, 2, 0. Being stable, it leaves equal times in file order, and the fault
    // below falls on the later row.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return series.times[a] < series.times[b]; });
    SheetSeries sorted{series.name, {}, {}};
    for (std::size_t n = 0; n < order.size(); ++n) {
      // After sorting, equal times are neighbours, so comparing each with the one before finds
      // them.
      if (n > 0 && series.times[order[n]] == series.times[order[n - 1]]) {
        const SheetRow& before = sheet.rows[series.rows[order[n - 1]]];
        const SheetRow& same = sheet.rows[series.rows[order[n]]];
        fail(time_places[k][order[n]], "the pseudotime equals that of sample " + quoted(before.sample) + " (" +
                                           where_in_file(before.sample_place) + ") in series " + quoted(series.name) +
                                           "; the times of a course must differ" + concerning("", same.sample));
      }
      sorted.rows.push_back(series.rows[order[n]]);
      sorted.times.push_back(series.times[order[n]]);
    }
    // Replaced only after the loop, since the order refers to positions in the unsorted vectors.
    series = std::move(sorted);
  }
  // A column with no time at all is no lineage.
  std::erase_if(sheet.series, [](const SheetSeries& series) { return series.rows.empty(); });
}

}  // namespace

SampleSheet read_sample_sheet(const TableSource& source) {
  DelimitedReader reader(source);
  SampleSheet sheet;
  Record header;
  reader.read_header(header, "the header naming the columns sample, series and time");
  const std::array<std::optional<std::size_t>, 3> found = find_columns(reader, header);
  if (found[0] && found[1] && found[2]) {
    read_named_columns(reader, header, {*found[0], *found[1], *found[2]}, sheet);
  } else if (pseudotime_header(header)) {
    read_pseudotimes(reader, header, sheet);
  } else {
    // Names the first missing column in the order sample, series, time: a header of just sample
    // and time gives 1, the series.
    const std::size_t missing = !found[0] ? 0 : !found[1] ? 1 : 2;
    fail(reader.line_place(header), "the header names no column '" + std::string(kColumnNames[missing]) +
                                        "' (a sample sheet names the columns sample, series and time, or a sample "
                                        "id column and PseudoTime columns)");
  }
  // Needed on its own, because a sheet without rows has no series either and check_two_points
  // would pass it.
  if (sheet.rows.empty()) fail(reader.line_place(header), "the sheet holds no sample rows after the header");
  check_two_points(sheet);
  return sheet;
}

}  // namespace tables
