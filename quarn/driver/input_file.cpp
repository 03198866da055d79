/*
 * Turns an input stream into a Study in one forward pass: the head first, then data-set blocks
 * until the END marker. Each step returns false with the fault filled in, and the chained
 * conditions stop at the first failure, so the steps after it do not run. The study's constraint
 * and variable totals grow block by block, and a block's counts and memory need are checked before
 * its rows are stored. Slopes are derived here from levels and times, with the line number of each
 * value kept beside it so that a bad result can be traced to its input line.
 */
#include "quarn/driver/input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "common/usable_memory.hpp"

namespace quarn {

namespace {

// Counts are stored as 32-bit integers, so totals are formed in 64 bits and compared with this
// before they are narrowed.
constexpr std::int64_t kCountLimit = std::numeric_limits<std::int32_t>::max();

// 17 significant digits identify a double exactly, so two values that differ also print
// differently.
std::string text_of(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// Tests for overflow alone: 1e39 becomes infinite and is refused, 1e-60 becomes 0 and passes. A
// NaN passes too, so a caller that can meet one needs its own test.
bool fits_single(double value) { return !std::isinf(static_cast<float>(value)); }

// Returns false in every case, so that a check can record its fault and leave in one return
// statement.
bool fail(InputFault& fault, std::int64_t line, std::string message) {
  fault = {line, std::move(message)};
  return false;
}

bool read_integer(ReadSteps& steps, std::int32_t& value, InputFault& fault) {
  return steps.integers(std::span<std::int32_t>(&value, 1), fault);
}

// Names are appended without reserving room for the count, so memory follows the names actually
// read and not the number the file claims.
bool read_names(ReadSteps& steps, std::int32_t count, std::vector<std::string>& names, InputFault& fault) {
  for (std::int32_t n = 0; n < count; ++n) {
    std::string name;
    if (!steps.name(name, fault)) return false;
    names.push_back(std::move(name));
  }
  return true;
}

// Zero is accepted; the loops over genes or TFs then do nothing.
bool read_count(ReadSteps& steps, const char* what, std::int32_t& count, InputFault& fault) {
  if (!read_integer(steps, count, fault)) return false;
  if (count < 0) return fail(fault, steps.line_number(), std::string("the ") + what + " must not be negative");
  return true;
}

// The order of the steps is the file's layout: each count must be read before the names it
// governs.
bool read_head(ReadSteps& steps, Study& study, InputFault& fault) {
  if (!steps.skip(fault) || !steps.reals(std::span<double>(&study.penalty_weight, 1), fault)) return false;
  if (!fits_single(study.penalty_weight)) {
    return fail(fault, steps.line_number(), "the penalty weight does not fit a single-precision number");
  }
  if (!steps.skip(fault) || !read_integer(steps, study.log_flag, fault)) return false;
  if (!steps.skip(fault) || !read_integer(steps, study.data_set_capacity, fault)) return false;
  if (!steps.skip(fault) || !read_count(steps, "gene count", study.gene_count, fault)) return false;
  if (!steps.skip(fault) || !read_names(steps, study.gene_count, study.gene_names, fault)) return false;
  if (!steps.skip(fault) || !read_count(steps, "TF count", study.tf_count, fault)) return false;
  // Widening the gene count first makes the whole product 64-bit; even two counts at the 32-bit
  // limit stay below 2^63. With 3 genes and 2 TFs this gives 12, a u and a v for each pair.
  const std::int64_t strength_variables = 2 * std::int64_t{study.gene_count} * study.tf_count;
  if (strength_variables > kCountLimit) {
    return fail(fault, steps.line_number(),
                "2 x genes x TFs = " + std::to_string(strength_variables) + " variables is more than " +
                    std::to_string(kCountLimit));
  }
  // The total starts with the strength variables; each data set adds its fit-error variables in
  // check_block_counts.
  study.variable_count = static_cast<std::int32_t>(strength_variables);
  return steps.skip(fault) && read_names(steps, study.tf_count, study.tf_names, fault);
}

// The value stored as a level: 2 to the power v when the file holds base-2
// logarithms, else v.
double level_of(double v, std::int32_t log_flag) { return log_flag == 1 ? std::pow(2.0, v) : v; }

std::string place(std::size_t k, const char* row_kind, std::int32_t row, std::int32_t t) {
  return "data set " + std::to_string(k) + ", " + row_kind + " " + std::to_string(row) + ", time point " +
         std::to_string(t);
}

// Reads one row per gene or TF (each starting on a new line), stores the
// levels and checks that each is finite; level_lines gets the line of every
// value.
bool read_levels(ReadSteps& steps, const Study& study, std::size_t k, const char* row_kind, std::int32_t row_count,
                 std::int32_t n, std::vector<double>& levels, std::vector<std::int64_t>& level_lines,
                 InputFault& fault) {
  const auto row_length = static_cast<std::size_t>(n);
  // The zeros are the values a row keeps where a slash ends it early.
  levels.assign(static_cast<std::size_t>(row_count) * row_length, 0.0);
  level_lines.assign(levels.size(), 0);
  std::vector<std::int64_t> value_lines;
  for (std::int32_t row = 1; row <= row_count; ++row) {
    // Rows lie one after another: with 5 time points, row 3 starts at index 10.
    const auto offset = static_cast<std::size_t>(row - 1) * row_length;
    std::span<double> values(levels.data() + offset, row_length);
    if (!steps.reals(values, fault, &value_lines)) return false;
    // value_lines must hold exactly this row's entries, or the copy would spill into the next row
    // or past the end.
    std::copy(value_lines.begin(), value_lines.end(), level_lines.begin() + static_cast<std::ptrdiff_t>(offset));
    for (std::int32_t t = 1; t <= n; ++t) {
      double& level = values[static_cast<std::size_t>(t - 1)];
      const double v = level;
      // The conversion also applies to places left empty: with log flag 1 a kept 0 becomes the
      // level 1.
      level = level_of(v, study.log_flag);
      // A logarithm of 1024 overflows to infinity and is refused, while a very negative one
      // becomes 0 and passes. The message shows v, the value before conversion.
      if (!std::isfinite(level)) {
        return fail(fault, value_lines[static_cast<std::size_t>(t - 1)],
                    place(k, row_kind, row, t) + ": the level 2^" + text_of(v) + " is not a finite number");
      }
    }
  }
  return true;
}

// Only exact equality of neighbours is refused. Decreasing times pass, and so does a time that
// returns later, as in 0, 5, 0. Here t counts from 0, so the message's t and t + 1 are the two
// points' numbers from 1.
bool check_time_points(const std::vector<double>& times, std::size_t k, const std::vector<std::int64_t>& lines,
                       InputFault& fault) {
  for (std::size_t t = 1; t < times.size(); ++t) {
    if (times[t] == times[t - 1]) {
      return fail(fault, lines[t],
                  "data set " + std::to_string(k) + ": time points " + std::to_string(t) + " and " +
                      std::to_string(t + 1) + " are equal (" + text_of(times[t]) +
                      "), so the slope between them would divide by zero");
    }
  }
  return true;
}

// slope(i, t) = (level(t + 1) - level(t)) / (time(t + 1) - time(t)).
bool compute_slopes(DataSet& set, std::int32_t gene_count, const std::vector<double>& times, std::size_t k,
                    const std::vector<std::int64_t>& level_lines, InputFault& fault) {
  // A data set with one time point has no intervals, so it yields no slopes and adds no
  // constraints.
  const std::int32_t intervals = set.interval_count();
  set.slopes.assign(static_cast<std::size_t>(gene_count) * static_cast<std::size_t>(intervals), 0.0);
  for (std::int32_t t = 1; t <= intervals; ++t) {
    for (std::int32_t i = 1; i <= gene_count; ++i) {
      // Levels are addressed from 1 but times from 0, so times[t] belongs to time point t + 1.
      // Levels 2 and 5 at times 0 and 1.5 give the slope 2.
      const double slope = (set.gene_level(i, t + 1) - set.gene_level(i, t)) /
                           (times[static_cast<std::size_t>(t)] - times[static_cast<std::size_t>(t - 1)]);
      // Both tests are needed: finite levels and times can still have differences that overflow,
      // and infinity divided by infinity is a NaN, which fits_single lets through.
      if (!fits_single(slope) || !std::isfinite(slope)) {
        // Index of the level that ends the interval: for 5 time points, gene 2 and interval 3 it
        // is 5 + 3 = 8, the fourth value of the second row.
        const auto at = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(set.time_point_count) +
                        static_cast<std::size_t>(t);
        return fail(fault, level_lines[at],
                    "data set " + std::to_string(k) + ", gene " + std::to_string(i) + ", interval " +
                        std::to_string(t) + ": the slope " + text_of(slope) +
                        " is not a finite single-precision number");
      }
      // Slope rows are one shorter than level rows, so their stride is the interval count.
      set.slopes[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(intervals) +
                 static_cast<std::size_t>(t - 1)] = slope;
    }
  }
  return true;
}

// The TF levels at the start of every interval enter the single-precision
// tableau.
bool check_tf_levels(const DataSet& set, std::int32_t tf_count, std::size_t k,
                     const std::vector<std::int64_t>& level_lines, InputFault& fault) {
  for (std::int32_t j = 1; j <= tf_count; ++j) {
    // The last time point starts no interval, so its level is left unchecked and may exceed the
    // single-precision range.
    for (std::int32_t t = 1; t <= set.interval_count(); ++t) {
      if (!fits_single(set.tf_level(j, t))) {
        const auto at = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(set.time_point_count) +
                        static_cast<std::size_t>(t - 1);
        return fail(fault, level_lines[at],
                    place(k, "TF", j, t) + ": the level " + text_of(set.tf_level(j, t)) +
                        " does not fit a single-precision number");
      }
    }
  }
  return true;
}

// Checks that data set k can be taken into the run at all; done on its header
// line, before anything of it is read.
bool check_data_set_number(std::size_t k, const Study& study, std::int64_t line, InputFault& fault) {
  if (k > static_cast<std::size_t>(kMaxDataSets)) {
    return fail(fault, line, "data set " + std::to_string(k) + ": a run holds at most 50 data sets");
  }
  // Raising a negative capacity to 0 keeps the cast from turning it into a huge unsigned number;
  // the first data set is then refused.
  if (k > static_cast<std::size_t>(std::max(study.data_set_capacity, 0))) {
    return fail(fault, line,
                "data set " + std::to_string(k) + " is beyond the data-set capacity of " +
                    std::to_string(study.data_set_capacity) + " given in the head");
  }
  return true;
}

// Besides checking, this adds the block to the study's totals, so it must run once per data set.
bool check_block_counts(std::size_t k, std::int32_t block_genes, std::int32_t n, Study& study, std::int64_t line,
                        InputFault& fault) {
  const std::string set = "data set " + std::to_string(k);
  if (block_genes != study.gene_count) {
    return fail(fault, line,
                set + ": the gene count " + std::to_string(block_genes) + " differs from the head's " +
                    std::to_string(study.gene_count));
  }
  if (n < 1) return fail(fault, line, set + ": the time-point count " + std::to_string(n) + " is below 1");
  if (n > kMaxTimePoints) {
    return fail(fault, line, set + ": " + std::to_string(n) + " time points, more than the 50 a data set can hold");
  }
  // With 3 genes and 5 time points there are 12 rows: 12 more constraints and 24 more variables, a
  // w and an s for each.
  const std::int64_t rows = std::int64_t{study.gene_count} * (n - 1);
  const std::int64_t m = study.constraint_count + rows;
  const std::int64_t variables = study.variable_count + 2 * rows;
  // Testing the variables covers the constraints as well, because the variable total is at least
  // twice the constraint total.
  if (variables > kCountLimit) {
    return fail(fault, line,
                set + " takes the variable count to " + std::to_string(variables) + ", more than " +
                    std::to_string(kCountLimit));
  }
  study.constraint_count = static_cast<std::int32_t>(m);
  study.variable_count = static_cast<std::int32_t>(variables);
  return true;
}

// Bytes of the tables the study holds so far.
std::uint64_t table_bytes(const Study& study) {
  std::uint64_t values = 0;
  for (const DataSet& set : study.data_sets)
    values += set.gene_levels.size() + set.tf_levels.size() + set.slopes.size();
  return values * sizeof(double);
}

// A slash ends a row early, so a short file can stand for rows of any
// length: the rows of data set k are only stored when they fit in the memory
// the program can still take, with the line numbers kept while it is read.
bool check_data_set_memory(std::size_t k, const Study& study, std::int32_t n, std::int64_t line, InputFault& fault) {
  const auto genes = static_cast<std::uint64_t>(study.gene_count);
  const auto tfs = static_cast<std::uint64_t>(study.tf_count);
  const auto points = static_cast<std::uint64_t>(n);
  // The time-point count has already been found to be at least 1, so points - 1 cannot wrap
  // around.
  const std::uint64_t kept = (genes * points + tfs * points + genes * (points - 1)) * sizeof(double);
  // The gene rows and the TF rows share one line table in turn, so the larger of the two sets its
  // size. With 3 genes, 2 TFs and 5 points, 296 bytes are kept and 120 more are used while
  // reading.
  const std::uint64_t while_read = std::max(genes, tfs) * points * sizeof(std::int64_t);
  const std::uint64_t needed = table_bytes(study) + kept + while_read;
  const std::uint64_t usable = common::usable_memory_bytes();
  // A usable amount of 0 switches the check off instead of refusing every data set.
  if (usable != 0 && needed > usable) {
    return fail(fault, line,
                "data set " + std::to_string(k) + ": the level and slope tables would need " + std::to_string(needed) +
                    " bytes, more than the " + std::to_string(usable) + " bytes of memory the run can still take");
  }
  return true;
}

bool read_data_set(ReadSteps& steps, Study& study, std::int64_t header_line, InputFault& fault) {
  const std::size_t k = study.data_sets.size() + 1;
  if (!check_data_set_number(k, study, header_line, fault)) return false;
  if (!steps.skip(fault) || !steps.skip(fault)) return false;
  // An empty place (a slash) keeps the value before the step: the head's gene
  // count, and a time-point count of 0.
  std::int32_t counts[2] = {study.gene_count, 0};
  if (!steps.integers(counts, fault)) return false;
  // The counts come first: the memory estimate relies on the range they establish.
  if (!check_block_counts(k, counts[0], counts[1], study, steps.line_number(), fault) ||
      !check_data_set_memory(k, study, counts[1], steps.line_number(), fault)) {
    return false;
  }

  DataSet set;
  set.time_point_count = counts[1];
  const auto n = static_cast<std::size_t>(set.time_point_count);
  std::vector<double> times(n, 0.0);
  std::vector<std::int64_t> time_lines;
  if (!steps.skip(fault) || !steps.reals(times, fault, &time_lines)) return false;
  if (!steps.skip(fault) || !steps.reals(std::span<double>(&set.spare, 1), fault)) return false;
  std::vector<std::int64_t> level_lines;
  if (!steps.skip(fault) || !read_levels(steps, study, k, "gene", study.gene_count, set.time_point_count,
                                         set.gene_levels, level_lines, fault)) {
    return false;
  }
  // Equal times must be ruled out before the division, and the slopes computed before the TF rows
  // overwrite level_lines.
  if (!check_time_points(times, k, time_lines, fault) ||
      !compute_slopes(set, study.gene_count, times, k, level_lines, fault)) {
    return false;
  }
  if (!steps.skip(fault) ||
      !read_levels(steps, study, k, "TF", study.tf_count, set.time_point_count, set.tf_levels, level_lines, fault) ||
      !check_tf_levels(set, study.tf_count, k, level_lines, fault)) {
    return false;
  }
  // The set joins the study only when complete, and the next block takes its number from the new
  // size.
  study.data_sets.push_back(std::move(set));
  return true;
}

}  // namespace

bool read_input(std::istream& in, Study& study, InputFault& fault) {
  study = Study{};
  ReadSteps steps(in);
  if (!read_head(steps, study, fault)) return false;
  // Any marker other than END opens a data set. END straight after the head is accepted and leaves
  // a study without data sets.
  for (;;) {
    std::string marker;
    if (!steps.marker(marker, fault)) return false;
    if (marker == "END") return true;
    if (!read_data_set(steps, study, steps.line_number(), fault)) return false;
  }
}

bool read_input_file(const std::filesystem::path& path, Study& study, InputFault& fault) {
  std::error_code ignored;
  // Opening a directory as a stream can succeed on some systems and fail only at the first read,
  // so it is caught here. If the query itself fails, the open below reports the problem.
  if (std::filesystem::is_directory(path, ignored)) {
    fault = {0, "cannot be opened: it is a directory"};
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fault = {0, std::string("cannot be opened: ") + std::strerror(errno)};
    return false;
  }
  return read_input(in, study, fault);
}

}  // namespace quarn
