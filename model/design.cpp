/*
 * Turns a checked study into the columns and responses of one regression per target gene, and
 * turns fitted coefficients back into strengths in the units of the data. The SharedDesign
 * constructor refuses bad input by exception, lays out the rows, and stores what the targets have
 * in common: regulator columns, covariates, penalty factors and the basis of free columns.
 * build_gene_design then assembles one target's response and terms, which point into the shared
 * storage instead of copying it. free_term_order and report_terms read the finished terms by
 * index, so coefficients must stay in the order of design.terms.
 */
#include "model/design.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace model {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument(what); }

// The index is not checked here, so callers test it against the gene count before they ask for the
// name.
std::string gene_name(const StudyData& study, std::size_t gene) { return study.levels.genes[gene]; }

// A finite value beyond +-kLargestValue, for the refusal; its square summed
// over the rows, or its product with another such value, could overflow.
bool too_large(double value) { return std::isfinite(value) && std::fabs(value) > kLargestValue; }

// The bound is printed from kLargestValue itself, so the message follows the constant if that
// changes.
std::string too_large_message(const std::string& what, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  char bound[32];
  std::snprintf(bound, sizeof bound, "%g", kLargestValue);
  return what + " is " + text + ": the fit takes levels, covariate values and slopes of magnitude at most " + bound +
         ", so that no sum over the rows of their products overflows";
}

// NaN and infinities fail the first test, and too_large is false for them, so they get the "not a
// finite number" message rather than the one about magnitude. The text is built only after a value
// has failed.
void check_level(const StudyData& study, std::size_t gene, std::size_t sample, double value) {
  if (std::isfinite(value) && !too_large(value)) return;
  const std::string what = "the level of gene " + gene_name(study, gene) + " in sample " + study.levels.samples[sample];
  refuse(std::isfinite(value) ? too_large_message(what, value) : what + " is not a finite number");
}

void check_compressed_levels(const StudyData& study) {
  const LevelMatrix& levels = study.levels;
  // The size test comes first and short-circuits: gene_count() + 1 is at least 1, so back() is
  // never called on an empty vector.
  if (levels.gene_start.size() != levels.gene_count() + 1 || levels.gene_start.back() != levels.nonzero_values.size() ||
      levels.nonzero_samples.size() != levels.nonzero_values.size())
    refuse("the compressed level matrix does not hold one range of levels per gene");
  for (std::size_t gene = 0; gene < levels.gene_count(); ++gene) {
    for (std::size_t e = levels.gene_start[gene]; e < levels.gene_start[gene + 1]; ++e) {
      // The first entry of a gene has no predecessor within its own range, so the comparison
      // starts at the second. The order is strict: samples 2, 5 pass, while 2, 2 are refused as a
      // duplicate.
      const bool increasing = e == levels.gene_start[gene] || levels.nonzero_samples[e] > levels.nonzero_samples[e - 1];
      if (levels.nonzero_samples[e] >= levels.sample_count() || !increasing)
        refuse("the compressed levels of gene " + gene_name(study, gene) + " do not name increasing samples");
      check_level(study, gene, levels.nonzero_samples[e], levels.nonzero_values[e]);
    }
  }
}

void check_levels(const StudyData& study) {
  const LevelMatrix& levels = study.levels;
  if (levels.compressed()) {
    check_compressed_levels(study);
    return;
  }
  if (levels.values.size() != levels.gene_count() * levels.sample_count())
    refuse("the level matrix holds " + std::to_string(levels.values.size()) + " values for " +
           std::to_string(levels.gene_count()) + " genes x " + std::to_string(levels.sample_count()) + " samples");
  // Values lie gene by gene: with 10 samples, i = 23 is gene 2, sample 3. With no samples the size
  // test above has left nothing to loop over, so the division by sample_count() is not reached.
  for (std::size_t i = 0; i < levels.values.size(); ++i) {
    const std::string what = "the level of gene " + gene_name(study, i / levels.sample_count()) + " in sample " +
                             levels.samples[i % levels.sample_count()];
    if (!std::isfinite(levels.values[i])) refuse(what + " is not a finite number");
    if (too_large(levels.values[i])) refuse(too_large_message(what, levels.values[i]));
  }
}

// Duplicates must be refused because regulator_position_ keeps a single position per gene. The
// range test comes before the uses of gene as an index into seen and the gene names.
void check_gene_list(const StudyData& study, const std::vector<std::size_t>& list, const char* what) {
  std::vector<char> seen(study.levels.gene_count(), 0);
  for (std::size_t gene : list) {
    if (gene >= study.levels.gene_count())
      refuse(std::string(what) + " gene index " + std::to_string(gene) + " is not a gene of the table");
    if (seen[gene]) refuse(std::string(what) + " " + gene_name(study, gene) + " is listed twice");
    seen[gene] = 1;
  }
}

void check_series(const StudyData& study) {
  for (const TimeSeries& series : study.series) {
    // A course of n samples yields n - 1 rows, so one sample alone would give none.
    if (series.samples.size() < 2 || series.times.size() != series.samples.size())
      refuse("time course " + series.name + " needs at least two samples, each with a time");
    for (std::size_t t = 0; t < series.samples.size(); ++t) {
      if (series.samples[t] >= study.levels.sample_count())
        refuse("time course " + series.name + " names sample index " + std::to_string(series.samples[t]) +
               ", which is not a sample of the table");
      if (!std::isfinite(series.times[t])) refuse("time course " + series.name + " has a time that is not finite");
      // Equal times are refused too, since the difference becomes the divisor of the slope in
      // response(). The negated comparison would also catch a NaN.
      if (t > 0 && !(series.times[t] > series.times[t - 1]))
        refuse("the times of time course " + series.name + " do not increase at sample " +
               study.levels.samples[series.samples[t]]);
    }
  }
}

void check_covariates(const StudyData& study) {
  const Covariates& covariates = study.covariates;
  if (covariates.values.size() != covariates.names.size() * study.levels.sample_count())
    refuse("the covariates hold " + std::to_string(covariates.values.size()) + " values for " +
           std::to_string(covariates.names.size()) + " covariates x " + std::to_string(study.levels.sample_count()) +
           " samples");
  // Covariates are stored one after another, each with a value per sample, so the quotient gives
  // the covariate and the remainder the sample.
  for (std::size_t i = 0; i < covariates.values.size(); ++i) {
    const std::string& name = covariates.names[i / study.levels.sample_count()];
    const std::string& sample = study.levels.samples[i % study.levels.sample_count()];
    if (!std::isfinite(covariates.values[i])) refuse("covariate " + name + " is not finite in sample " + sample);
    if (too_large(covariates.values[i]))
      refuse(too_large_message("covariate " + name + " in sample " + sample, covariates.values[i]));
  }
}

void check_options(const FitOptions& options) {
  // Written as a negated >= so that NaN, for which each comparison is false, is refused as well;
  // infinity needs the second test.
  if (!(options.lambda >= 0) || !std::isfinite(options.lambda))
    refuse("the penalty weight must be a finite number >= 0");
  if (options.lambda_ratio && !(*options.lambda_ratio > 0 && *options.lambda_ratio <= 1))
    refuse("the lambda ratio must lie in (0, 1]");
}

bool same_pair(const PenaltyFactor& a, const PenaltyFactor& b) {
  return a.target == b.target && a.regulator == b.regulator;
}

}  // namespace

// Divides by n, not n - 1: the values 1 and 3 have mean 2, squared deviations summing to 2, and a
// result of 1. An empty range gives 0.
double standard_deviation(const double* values, std::size_t n) {
  if (n == 0) return 0;
  double mean = 0;
  for (std::size_t i = 0; i < n; ++i) mean += values[i];
  mean /= static_cast<double>(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += (values[i] - mean) * (values[i] - mean);
  return std::sqrt(sum / static_cast<double>(n));
}

SharedDesign::SharedDesign(const StudyData& study, const FitOptions& options)
    : study_(study), options_(options), time_course_(!study.series.empty()) {
  // The checks run before any derived data is built, because the code below indexes levels,
  // samples and courses without testing the ranges again. Levels come before the gene lists and
  // courses, whose indices refer to that table.
  check_options(options);
  check_levels(study);
  check_gene_list(study, study.regulators, "regulator");
  check_gene_list(study, study.targets, "target");
  check_series(study);
  check_covariates(study);

  if (time_course_) {
    for (const TimeSeries& series : study.series) {
      // Each pair of neighbouring samples becomes a row: samples at times 0, 2 and 5 give two
      // rows, of lengths 2 and 3. No row spans two courses, and a sample that is in no course gets
      // none.
      for (std::size_t t = 0; t + 1 < series.samples.size(); ++t) {
        row_start_.push_back(series.samples[t]);
        row_end_.push_back(series.samples[t + 1]);
        row_length_.push_back(series.times[t + 1] - series.times[t]);
      }
    }
  } else {
    // In steady state a row is simply a sample; row_end_ and row_length_ stay empty and must not
    // be read.
    for (std::size_t s = 0; s < study.levels.sample_count(); ++s) row_start_.push_back(s);
  }
  const std::size_t rows = row_count();

  // A position of -1 marks a gene that is not a regulator; self_enters and build_gene_design test
  // for it.
  regulator_position_.assign(study.levels.gene_count(), -1);
  regulator_sd_.resize(study.regulators.size());
  for (std::size_t k = 0; k < study.regulators.size(); ++k) {
    regulator_position_[study.regulators[k]] = static_cast<std::ptrdiff_t>(k);
  }
  std::vector<double> column;
  for (std::size_t k = 0; k < study.regulators.size(); ++k) {
    // Needs row_start_ filled in already. The calls to store_regulator must follow the order of
    // study.regulators, because it appends and the k-th entry belongs to regulator k.
    start_levels(study.regulators[k], column);
    store_regulator(column);
    regulator_sd_[k] = standard_deviation(column.data(), rows);
    if (options.scale && regulator_sd_[k] == 0)
      warnings_.push_back("regulator " + gene_name(study, study.regulators[k]) +
                          " is constant over the fitted rows: left out of every fit");
  }

  // Every target's slopes checked before any gene is fitted.
  if (time_course_) {
    // The slopes themselves are thrown away; the call is made because response() refuses one that
    // is not finite or is too large.
    for (std::size_t gene : study.targets) response(gene, column);
  }

  ones_.assign(rows, 1.0);
  free_basis_ = FreeColumnBasis(rows);
  // The intercept enters the basis before the covariates, so that each covariate is tested against
  // it and against the covariates accepted earlier.
  if (options.intercept) free_basis_.add(ones_.data(), "the intercept");
  const std::size_t covariate_count = study.covariates.names.size();
  covariate_values_.resize(covariate_count * rows);
  covariate_sd_.resize(covariate_count);
  covariate_enters_.assign(covariate_count, 0);
  for (std::size_t c = 0; c < covariate_count; ++c) {
    const std::string& name = study.covariates.names[c];
    // The study holds covariates per sample, the design per row, so a row takes the value at its
    // start sample. With 10 samples, covariate 1 in a row that starts at sample 3 is read from
    // index 13.
    for (std::size_t r = 0; r < rows; ++r)
      covariate_values_[c * rows + r] = study.covariates.values[c * study.levels.sample_count() + row_start_[r]];
    covariate_sd_[c] = standard_deviation(&covariate_values_[c * rows], rows);
    // This test comes before the basis, so a covariate left out for having no spread is never
    // added to it and cannot cause a later one to be dropped.
    if (options.scale && covariate_sd_[c] == 0) {
      warnings_.push_back("covariate " + name + " is constant over the fitted rows: left out of every fit");
    } else if (const auto spanned = free_basis_.add(&covariate_values_[c * rows], name)) {
      warnings_.push_back("covariate " + name + " is " + *spanned + ": left out of every fit");
    } else {
      covariate_enters_[c] = 1;
    }
  }

  factors_ = study.penalty_factors;
  for (const PenaltyFactor& f : factors_) {
    if (f.regulator >= study.levels.gene_count() || f.target >= study.levels.gene_count())
      refuse("a penalty factor names a gene index that is not a gene of the table");
    // NaN fails the comparison and is refused. Infinity passes on purpose: build_gene_design reads
    // it as leaving the pair out.
    if (!(f.factor >= 0))
      refuse("the penalty factor of " + gene_name(study, f.regulator) + " -> " + gene_name(study, f.target) +
             " is not a number >= 0");
  }
  // A pair listed twice: the last one counts.
  std::stable_sort(factors_.begin(), factors_.end(), [](const PenaltyFactor& a, const PenaltyFactor& b) {
    return a.target != b.target ? a.target < b.target : a.regulator < b.regulator;
  });
  std::vector<PenaltyFactor> last;
  for (std::size_t i = 0; i < factors_.size(); ++i) {
    // The stable sort keeps repeated pairs in their input order, so skipping an entry whose
    // successor names the same pair leaves the last: factors 2 then 0.5 for one pair give 0.5.
    if (i + 1 < factors_.size() && same_pair(factors_[i], factors_[i + 1])) continue;
    last.push_back(factors_[i]);
  }
  factors_ = std::move(last);
}

// A steady-state column with few non-zeros is stored compressed, any other
// dense.
void SharedDesign::store_regulator(const std::vector<double>& column) {
  const std::size_t rows = column.size();
  const auto nonzeros =
      static_cast<std::size_t>(std::count_if(column.begin(), column.end(), [](double v) { return v != 0; }));
  // Time-course columns stay dense whatever their zeros. The row limit is there because the row
  // numbers are stored in 32 bits.
  const bool compress = !time_course_ && rows <= std::numeric_limits<std::uint32_t>::max() &&
                        static_cast<double>(nonzeros) <= kCompressedShare * static_cast<double>(rows);
  // The start is recorded before the values are appended, so it is the offset of this column's
  // first value. A dense column records 0 non-zeros and the marker kDense in place of an offset
  // into regulator_rows_.
  regulator_start_.push_back(regulator_values_.size());
  regulator_nonzeros_.push_back(compress ? nonzeros : 0);
  if (!compress) {
    regulator_row_start_.push_back(kDense);
    regulator_values_.insert(regulator_values_.end(), column.begin(), column.end());
    return;
  }
  regulator_row_start_.push_back(regulator_rows_.size());
  for (std::size_t r = 0; r < rows; ++r) {
    if (column[r] == 0) continue;
    regulator_values_.push_back(column[r]);
    regulator_rows_.push_back(static_cast<std::uint32_t>(r));
  }
}

void SharedDesign::start_levels(std::size_t gene, std::vector<double>& out) const {
  if (study_.levels.compressed()) {
    // Every sample is a row; a course's rows start at the samples of row_start_.
    std::vector<double> levels;
    // The gene is expanded once over all samples and the rows then pick from it, rather than
    // looking up each row in the compressed storage.
    study_.levels.gene_levels(gene, levels);
    out.resize(row_count());
    for (std::size_t r = 0; r < row_count(); ++r) out[r] = levels[row_start_[r]];
    return;
  }
  out.resize(row_count());
  for (std::size_t r = 0; r < row_count(); ++r) out[r] = study_.levels.at(gene, row_start_[r]);
}

// The response is the gene's level in steady state and its rate of change over the row in a time
// course.
void SharedDesign::response(std::size_t gene, std::vector<double>& out) const {
  if (!time_course_ && study_.levels.compressed()) {
    start_levels(gene, out);
    return;
  }
  out.resize(row_count());
  for (std::size_t r = 0; r < row_count(); ++r) {
    if (!time_course_) {
      out[r] = study_.levels.at(gene, row_start_[r]);
      continue;
    }
    // A level going from 3 to 7 over a time step of 2 gives the slope 2.
    out[r] = (study_.levels.at(gene, row_end_[r]) - study_.levels.at(gene, row_start_[r])) / row_length_[r];
    // Levels within the bound can still give a slope beyond it when the time step is short, so the
    // quotient needs a test of its own.
    if (std::isfinite(out[r]) && !too_large(out[r])) continue;
    const std::string what = "the slope of gene " + gene_name(study_, gene) + " from sample " +
                             study_.levels.samples[row_start_[r]] + " to sample " + study_.levels.samples[row_end_[r]];
    refuse(std::isfinite(out[r]) ? too_large_message(what, out[r]) : what + " is not a finite number");
  }
}

// The search compares targets only, so the regulator and factor in the key do not matter. A target
// without listed factors gets two equal pointers. Within the range the entries are ordered by
// regulator, which the lower_bound in build_gene_design relies on.
std::pair<const PenaltyFactor*, const PenaltyFactor*> SharedDesign::factors_of(std::size_t target) const {
  const auto range =
      std::equal_range(factors_.begin(), factors_.end(), PenaltyFactor{0, target, 1},
                       [](const PenaltyFactor& a, const PenaltyFactor& b) { return a.target < b.target; });
  return {factors_.data() + (range.first - factors_.begin()), factors_.data() + (range.second - factors_.begin())};
}

namespace {

// In steady state the response is the gene's own level, so a self term would explain it perfectly
// and is never admitted. In a time course the response is a slope, and the option decides.
bool self_enters(const SharedDesign& shared, std::size_t target) {
  if (!shared.time_course()) return false;
  switch (shared.options().self_term) {
    case SelfTerm::penalised:
    case SelfTerm::free:
      return true;
    case SelfTerm::excluded:
      return false;
    case SelfTerm::as_regulator:
      return shared.regulator_position(target) >= 0;
  }
  return false;
}

// With scaling on, callers must drop columns of zero deviation first, or this would divide by
// zero.
double scale_of(const SharedDesign& shared, double sd) { return shared.options().scale ? 1.0 / sd : 1.0; }

// Covariates and the intercept have factor 0 too, but they were already tested when the shared
// basis was built.
bool gene_free_term(const Term& term) {
  return term.factor == 0 && (term.kind == TermKind::self || term.kind == TermKind::regulator);
}

// The gene's free self term and free pairs, in term order, checked against
// the shared free columns and each other; one they span is left out.
void leave_out_spanned_free_terms(const SharedDesign& shared, GeneDesign& design) {
  if (std::none_of(design.terms.begin(), design.terms.end(), gene_free_term)) return;
  const StudyData& study = shared.study();
  const std::string target = "target " + gene_name(study, design.target) + ": ";
  // Works on a copy, so the free terms of this target do not affect the tests of another. The copy
  // is made only if the target has such a term.
  design.free_basis = shared.free_basis();
  std::erase_if(design.terms, [&](const Term& term) {
    if (!gene_free_term(term)) return false;
    const bool self = term.kind == TermKind::self;
    const std::string name = self ? "its own level" : "regulator " + gene_name(study, term.source);
    std::vector<double> expanded;
    const double* values = term.values;
    // A term with row numbers is compressed; the basis takes one value per row, so the zeros are
    // filled back in.
    if (term.rows) {
      expanded.assign(shared.row_count(), 0.0);
      for (std::size_t e = 0; e < term.nonzeros; ++e) expanded[term.rows[e]] = term.values[e];
      values = expanded.data();
    }
    // A column that is not spanned joins the basis in the same call, so the free terms after it
    // are tested against it as well.
    const auto spanned = design.free_basis.add(values, name);
    if (!spanned) return false;
    design.warnings.push_back(target + name + (self ? "" : ", free of penalty,") + " is " + *spanned +
                              " and is left out of its fit");
    return true;
  });
}

}  // namespace

// position indexes study.targets and is not a gene index. The terms hold pointers into shared and
// into design.self_values, so both must stay alive and unchanged while the terms are in use. A
// design may be passed again for another target, which overwrites its response and terms.
void build_gene_design(const SharedDesign& shared, std::size_t position, GeneDesign& design) {
  const StudyData& study = shared.study();
  const FitOptions& options = shared.options();
  const std::size_t target = study.targets[position];
  const std::size_t rows = shared.row_count();
  design.target = target;
  design.terms.clear();
  design.warnings.clear();

  shared.response(target, design.response);
  design.response_sd = standard_deviation(design.response.data(), rows);
  design.response_scale = 1;
  if (options.scale) {
    if (design.response_sd > 0) {
      design.response_scale = 1.0 / design.response_sd;
    } else {
      design.warnings.push_back("target " + gene_name(study, target) +
                                ": its response is constant over the fitted rows and is not scaled");
    }
  }

  const bool with_self = self_enters(shared, target);
  const bool self_free = options.self_term == SelfTerm::free;
  for (std::size_t k = 0; k < study.regulators.size(); ++k) {
    const std::size_t gene = study.regulators[k];
    // A target that is also a regulator is skipped here unless its self term is admitted;
    // otherwise its column enters as the self term.
    if (gene == target && !with_self) continue;
    const double sd = shared.regulator_sd(k);
    // No warning is given here because the constructor has already issued one for this regulator.
    if (options.scale && sd == 0) continue;
    const bool is_self = gene == target;
    design.terms.push_back({is_self ? TermKind::self : TermKind::regulator, gene, shared.regulator_values(k), sd,
                            is_self && self_free ? 0.0 : 1.0, scale_of(shared, sd), shared.regulator_rows(k),
                            shared.regulator_nonzeros(k)});
  }
  // The target has no stored regulator column to point at, so its start levels are kept in the
  // design itself. This column is always dense.
  if (with_self && shared.regulator_position(target) < 0) {
    shared.start_levels(target, design.self_values);
    const double sd = standard_deviation(design.self_values.data(), rows);
    if (options.scale && sd == 0) {
      design.warnings.push_back("target " + gene_name(study, target) +
                                ": its own level is constant over the fitted rows and is left out of its fit");
    } else {
      design.terms.push_back(
          {TermKind::self, target, design.self_values.data(), sd, self_free ? 0.0 : 1.0, scale_of(shared, sd)});
    }
  }

  // Penalty factors of the pairs listed for this target (self term included
  // unless it is free); a pair with an infinite factor is left out.
  const auto [first, last] = shared.factors_of(target);
  if (first != last) {
    for (Term& term : design.terms) {
      // At this point only a free self term has factor 0, so a listed pair cannot bring a penalty
      // back onto it.
      if (term.kind == TermKind::covariate || term.kind == TermKind::intercept || term.factor == 0) continue;
      const PenaltyFactor* f =
          std::lower_bound(first, last, term.source,
                           [](const PenaltyFactor& p, std::size_t regulator) { return p.regulator < regulator; });
      if (f != last && f->regulator == term.source) term.factor = f->factor;
    }
    std::erase_if(design.terms, [](const Term& term) { return std::isinf(term.factor); });
  }

  // Must follow the penalty factors, since a listed factor of 0 turns a regulator into a free
  // term. The covariates are added afterwards because the shared basis already accounts for them.
  leave_out_spanned_free_terms(shared, design);

  // For a covariate the source is its index among the covariates, not a gene index; report_terms
  // uses it to place the strength.
  for (std::size_t c = 0; c < study.covariates.names.size(); ++c) {
    if (!shared.covariate_enters(c)) continue;
    const double sd = shared.covariate_sd(c);
    design.terms.push_back({TermKind::covariate, c, shared.covariate_values(c), sd, 0.0, scale_of(shared, sd)});
  }
  if (options.intercept) design.terms.push_back({TermKind::intercept, 0, shared.ones(), 0.0, 0.0, 1.0});
}

// Gives positions in design.terms in the order in which the basis received the columns: intercept,
// covariates, then the gene's own free terms. For the terms penalised regulator, free regulator,
// covariate, intercept the result is 3, 2, 1.
std::vector<std::size_t> free_term_order(const GeneDesign& design) {
  std::vector<std::size_t> order;
  auto take = [&](auto wanted) {
    for (std::size_t j = 0; j < design.terms.size(); ++j)
      if (design.terms[j].factor == 0 && wanted(design.terms[j].kind)) order.push_back(j);
  };
  take([](TermKind kind) { return kind == TermKind::intercept; });
  take([](TermKind kind) { return kind == TermKind::covariate; });
  take([](TermKind kind) { return kind == TermKind::self || kind == TermKind::regulator; });
  return order;
}

// Edges are appended to fit.strengths, which is not cleared here. The self strength and the
// intercept are written only if the design has such a term.
void report_terms(const GeneDesign& design, const std::vector<double>& coefficients, bool self_edges,
                  std::size_t covariate_count, GeneFit& fit) {
  const double response_sd = design.response_sd > 0 ? design.response_sd : 1.0;
  // A covariate that was left out of the design keeps the strength 0.
  fit.covariate_strengths.assign(covariate_count, 0.0);
  for (std::size_t j = 0; j < design.terms.size(); ++j) {
    const Term& term = design.terms[j];
    // Undoes both scalings. With a term of deviation 2 (scale 0.5) and a response of deviation 4
    // (scale 0.25), a coefficient of 0.5 becomes 0.5 * 0.5 / 0.25 = 1. The edge's last value is
    // then 1 * 2 / 4 = 0.5, free of units and comparable between regulators.
    const double strength = coefficients[j] * term.scale / design.response_scale;
    const Strength edge{term.source, strength, std::fabs(strength) * term.sd / response_sd};
    switch (term.kind) {
      case TermKind::regulator:
        if (strength != 0) fit.strengths.push_back(edge);
        break;
      case TermKind::self:
        // Recorded even when it is 0, whereas the edge list takes only non-zero strengths, and the
        // self term only on request.
        fit.self_strength = strength;
        if (self_edges && strength != 0) fit.strengths.push_back(edge);
        break;
      case TermKind::covariate:
        fit.covariate_strengths[term.source] = strength;
        break;
      case TermKind::intercept:
        fit.intercept = strength;
        break;
    }
  }
}

}  // namespace model
