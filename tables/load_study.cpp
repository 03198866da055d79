/*
 * Joins the separately read tables into one study by replacing gene and sample names with their
 * numbers in the level matrix. The levels are read first, because their gene and sample lists fix
 * the numbering. The sample sheet, name lists, penalty factors and covariates are then resolved
 * through lookups over those lists, while the perturbation reader gets the gene list and a
 * callback for names it does not know. A name without a match ends the load at its place in its
 * own file, after a test whether it stands on the matrix's other axis.
 */
#include "tables/load_study.hpp"

#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "tables/covariates.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/matrix_orientation.hpp"
#include "tables/name_list.hpp"
#include "tables/penalty_factor_table.hpp"
#include "tables/perturbation_table.hpp"
#include "tables/sample_sheet.hpp"
#include "tables/table_error.hpp"
#include "tables/time_series_file.hpp"

namespace tables {

namespace {

void check_combination(const StudyFiles& files) {
  // Equal has_value() results cover both faults at once: true == true when both are given, false
  // == false when neither is. Past this test exactly one source is set, so read_levels may
  // dereference expression whenever time_series is empty.
  if (files.expression.has_value() == files.time_series.has_value()) {
    throw std::invalid_argument(
        "a study takes its levels from an expression matrix or a time-series file, one of the two");
  }
  if (files.time_series && files.samples) {
    throw std::invalid_argument("a time-series file holds its courses itself and takes no sample sheet");
  }
  if (files.time_series && files.samples_in_rows) {
    throw std::invalid_argument("a time-series file has one orientation only: samples in rows");
  }
}

// The number of each name in a list of names (genes or samples), which are
// known to appear once.
class Lookup {
 public:
  // The keys are copies of the names, so a lookup does not depend on the list afterwards. emplace
  // keeps the first number of a repeated name, which is why uniqueness must hold beforehand.
  explicit Lookup(const std::vector<std::string>& names) {
    numbers_.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) numbers_.emplace(names[k], k);
  }
  std::optional<std::size_t> find(const std::string& name) const {
    const auto found = numbers_.find(name);
    if (found == numbers_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> numbers_;
};

// series is filled only from a time-series file and orientation only for an expression matrix; an
// empty orientation turns off the wrong-axis test in Axes::check.
struct Levels {
  std::string path;  // the file the levels came from
  MatrixTable table;
  std::vector<model::TimeSeries> series;
  std::optional<Orientation> orientation;  // an expression matrix's
};

// The names on both axes of the levels, and the orientation fault of a
// name that a file gives for one axis and the matrix holds on the other.
struct Axes {
  explicit Axes(const Levels& levels)
      : levels(levels), genes(levels.table.levels.genes), samples(levels.table.levels.samples) {}

  // Fails when `name`, which `file_role` gives on `axis` and which is not
  // there, stands on the matrix's other axis.
  void check(const std::string& name, Axis axis, const std::string& file_role, const Place& place) const {
    // Returning does not mean the name is good: levels without an orientation have nothing to
    // flip, and a name on neither axis falls through too, so the caller must raise its own fault
    // afterwards.
    if (!levels.orientation) return;
    const Lookup& other = axis == Axis::genes ? samples : genes;
    if (other.find(name)) fail(place, wrong_axis_fault(file_role, axis, levels.path, *levels.orientation));
  }

  const Levels& levels;
  const Lookup genes;
  const Lookup samples;
};

Levels read_levels(const StudyFiles& files) {
  Levels levels;
  if (files.time_series) {
    levels.path = *files.time_series;
    TimeSeriesTable read = read_time_series_file(*files.time_series, files.log2);
    levels.table = std::move(read.matrix);
    levels.series = std::move(read.series);
  } else {
    levels.path = *files.expression;
    MatrixOptions options;
    options.orientation = files.samples_in_rows ? Orientation::samples_in_rows : Orientation::genes_in_rows;
    options.log2 = files.log2;
    // Steady states (no sample sheet to make courses of them) of mostly
    // zeros are held compressed.
    options.compress_mostly_zeros = !files.samples;
    levels.table = read_expression_matrix(*files.expression, options);
    levels.orientation = options.orientation;
  }
  return levels;
}

Place sample_place(const Levels& levels, std::size_t sample) {
  // sample_places runs parallel to the matrix's sample list, so a matrix sample number indexes
  // both.
  const CellPlace& cell = levels.table.sample_places[sample];
  return {levels.path, cell.line, cell.column};
}

// The courses of a sample sheet over the matrix's samples: every sheet
// sample in the matrix and every matrix sample in the sheet.
std::vector<model::TimeSeries> series_from_sheet(const std::string& path, const Levels& levels, const Axes& axes) {
  const SampleSheet sheet = read_sample_sheet(path);
  // Maps sheet rows to matrix sample numbers. With matrix samples a, b and sheet rows b, a it
  // becomes {1, 0}, and a course with rows {0, 1} gets samples {1, 0}.
  std::vector<std::size_t> matrix_sample(sheet.rows.size());
  std::vector<bool> in_sheet(levels.table.levels.sample_count(), false);
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const std::optional<std::size_t> found = axes.samples.find(sheet.rows[r].sample);
    if (!found) {
      axes.check(sheet.rows[r].sample, Axis::samples, "the sample sheet", sheet.rows[r].sample_place);
      fail(sheet.rows[r].sample_place,
           "the sample " + quoted(sheet.rows[r].sample) + " is not in the expression matrix " + levels.path);
    }
    matrix_sample[r] = *found;
    in_sheet[*found] = true;
  }
  // The loop above proves only that the sheet's samples are in the matrix; this pass finds matrix
  // samples the sheet leaves out, and reports the first of them at its place in the matrix file.
  for (std::size_t s = 0; s < in_sheet.size(); ++s) {
    if (!in_sheet[s]) {
      fail(sample_place(levels, s),
           "the sample " + quoted(levels.table.levels.samples[s]) + " has no row in the sample sheet " + path);
    }
  }
  std::vector<model::TimeSeries> series;
  for (const SheetSeries& course : sheet.series) {
    model::TimeSeries& entry = series.emplace_back();
    entry.name = course.name;
    entry.times = course.times;
    for (const std::size_t row : course.rows) entry.samples.push_back(matrix_sample[row]);
  }
  return series;
}

// The genes of a name list, or every gene.
std::vector<std::size_t> listed_genes(const std::optional<std::string>& path, const std::string& kind,
                                      const Levels& levels, const Axes& axes) {
  std::vector<std::size_t> numbers;
  if (!path) {
    // Without a list the result is the identity, such as 0, 1, 2 for three genes; with one, the
    // numbers follow the list's order instead of the matrix's.
    numbers.resize(levels.table.levels.gene_count());
    std::iota(numbers.begin(), numbers.end(), std::size_t{0});
    return numbers;
  }
  for (const ListedName& listed : read_name_list(*path, kind)) {
    const std::optional<std::size_t> found = axes.genes.find(listed.name);
    if (!found) {
      axes.check(listed.name, Axis::genes, "the " + kind + " list", listed.place);
      fail(listed.place,
           "the " + kind + " " + quoted(listed.name) + " is not a gene of the expression data " + levels.path);
    }
    numbers.push_back(*found);
  }
  return numbers;
}

std::vector<model::PenaltyFactor> factors_of(const std::string& path, const Levels& levels, const Axes& axes) {
  std::vector<model::PenaltyFactor> factors;
  for (const FactorRow& row : read_penalty_factors(path)) {
    // The regulator is resolved before the target, so a row with two unknown names is reported at
    // its regulator.
    const std::optional<std::size_t> regulator = axes.genes.find(row.regulator);
    if (!regulator) {
      axes.check(row.regulator, Axis::genes, "the penalty factor table", row.regulator_place);
      fail(row.regulator_place,
           "the regulator " + quoted(row.regulator) + " is not a gene of the expression data " + levels.path);
    }
    const std::optional<std::size_t> target = axes.genes.find(row.target);
    if (!target) {
      axes.check(row.target, Axis::genes, "the penalty factor table", row.target_place);
      fail(row.target_place,
           "the target " + quoted(row.target) + " is not a gene of the expression data " + levels.path);
    }
    factors.push_back({*regulator, *target, row.factor});
  }
  return factors;
}

model::Covariates covariates_of(const std::string& path, const Levels& levels, const Axes& axes) {
  const CovariateTable table = read_covariates(path);
  const std::size_t sample_count = levels.table.levels.sample_count();
  model::Covariates covariates;
  covariates.names = table.names;
  // One block of sample_count values per covariate: with three samples, covariate 1 of sample 2
  // goes to 1 * 3 + 2 = 5. Rows may therefore come in any sample order.
  covariates.values.assign(table.names.size() * sample_count, 0.0);
  // Needed because a sample without a row would otherwise keep its 0.0 fill and pass for a given
  // zero.
  std::vector<bool> given(sample_count, false);
  for (const CovariateRow& row : table.rows) {
    const std::optional<std::size_t> sample = axes.samples.find(row.sample);
    if (!sample) {
      axes.check(row.sample, Axis::samples, "the covariate table", row.sample_place);
      fail(row.sample_place, "the sample " + quoted(row.sample) + " is not in the expression data " + levels.path);
    }
    given[*sample] = true;
    for (std::size_t c = 0; c < row.values.size(); ++c) covariates.values[c * sample_count + *sample] = row.values[c];
  }
  for (std::size_t s = 0; s < sample_count; ++s) {
    if (!given[s]) {
      fail(sample_place(levels, s),
           "the sample " + quoted(levels.table.levels.samples[s]) + " has no row in the covariates " + path);
    }
  }
  return covariates;
}

// A perturbation table over the study's genes; a header name that is a
// sample of the matrix is an orientation fault.
model::LevelMatrix perturbations_of(const std::string& path, Perturbation kind, const char* role,
                                    const StudyFiles& files, const Levels& levels, const Axes& axes) {
  // The callback throws if the name is a sample of an expression matrix and returns otherwise,
  // which leaves the name to the table reader. It captures by reference and so is good only during
  // this call.
  const auto unknown = [&](const std::string& name, const Place& place) { axes.check(name, Axis::genes, role, place); };
  return read_perturbation_table(TableSource::file(path), kind, levels.table.levels.genes, files.log2, unknown);
}

}  // namespace

model::StudyData load_study(const StudyFiles& files) {
  check_combination(files);
  Levels levels = read_levels(files);
  const Axes axes(levels);

  model::StudyData study;
  if (files.samples) {
    study.series = series_from_sheet(*files.samples, levels, axes);
  } else {
    // Takes the series only, leaving the table that axes and the later steps refer to. For an
    // expression matrix without a sheet the series is empty, which makes a steady-state study.
    study.series = std::move(levels.series);
  }
  study.regulators = listed_genes(files.tfs, "TF", levels, axes);
  study.targets = listed_genes(files.targets, "target", levels, axes);
  if (files.penalty_factors) study.penalty_factors = factors_of(*files.penalty_factors, levels, axes);
  if (files.covariates) study.covariates = covariates_of(*files.covariates, levels, axes);
  if (files.knockouts) {
    study.perturbations.knockouts =
        perturbations_of(*files.knockouts, Perturbation::knockouts, "the knockout table", files, levels, axes);
  }
  if (files.knockdowns) {
    study.perturbations.knockdowns =
        perturbations_of(*files.knockdowns, Perturbation::knockdowns, "the knockdown table", files, levels, axes);
  }
  if (files.wildtype) {
    study.perturbations.wildtype =
        perturbations_of(*files.wildtype, Perturbation::wildtype, "the wildtype table", files, levels, axes);
  }
  // Moved only now: the steps above take names and counts from this matrix through levels and
  // axes, and an earlier move could leave them reading emptied lists.
  study.levels = std::move(levels.table.levels);
  return study;
}

}  // namespace tables
