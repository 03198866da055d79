// The regression design of each target gene: its response over the rows of
// the study and the terms (columns) that explain it.
//
// Rows. Time-course model: one row per interval of each series, in series
// order, interval by interval; a gene's response is its slope
// (x(t + 1) - x(t)) / (time(t + 1) - time(t)) and every term takes its value
// at the interval's start. Steady-state model: one row per sample, the
// response is the gene's level and every term its value in that sample.
//
// Terms, in this order: the regulators (minus the gene itself in the
// steady-state model, and where FitOptions::self_term says so in the time
// course), the gene's own level when it enters and is not among the
// regulators, the covariates, the intercept. A term is free of penalty when
// it is a covariate, the intercept, a free self term or a pair with penalty
// factor 0; a pair with infinite factor is left out.
//
// Under FitOptions::scale each term and the response are divided by their
// standard deviation over the rows (population form, divided by the row
// count; no centring, which would change a fit without intercept). A term
// whose values are all equal is then left out, with a warning; a constant
// response is left as it is, with a warning. The intercept is never scaled.
//
// A free term that the earlier free terms span over the rows is left out,
// with a warning that says what spans it (free_columns.hpp): the covariates
// once for every gene, against the intercept and the covariates before
// them; a gene's free self term and free pairs in its own design, against
// those and each other.
//
// Storage. In the steady-state model a regulator whose levels are mostly
// zeros (at most kCompressedShare of the rows non-zero,
// study_data.hpp) is held compressed:
// its non-zeros and their rows, increasing; every other column is held dense,
// one value per row. A fit reads either form (model/l1_program.hpp).
//
// Every level, covariate value and slope must lie within +-kLargestValue,
// so that no sum over the rows of products of two of them overflows;
// SharedDesign refuses a study with one outside, naming the gene and sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/fit_options.hpp"
#include "model/fit_result.hpp"
#include "model/free_columns.hpp"
#include "model/study_data.hpp"

namespace model {

// The largest magnitude of a level, covariate value or slope that the fit
// takes: its square times any row count a program can hold stays far below
// the largest double.
inline constexpr double kLargestValue = 1e150;

enum class TermKind { regulator, self, covariate, intercept };

struct Term {
  TermKind kind = TermKind::regulator;
  std::size_t source = 0;               // gene index (regulator, self) or covariate index
  const double* values = nullptr;       // one value per row, or a compressed term's non-zeros
  double sd = 0;                        // standard deviation of the values
  double factor = 1;                    // penalty factor; 0 for a free term
  double scale = 1;                     // the values enter the fit multiplied by this
  const std::uint32_t* rows = nullptr;  // a compressed term's rows, increasing (not nullptr); nullptr when dense
  std::size_t nonzeros = 0;             // a compressed term's entries
};

// What every gene's design shares: the rows, the regulators' and covariates'
// values over them and their standard deviations.
class SharedDesign {
 public:
  // Checks the study and the options (std::invalid_argument naming the
  // fault) and lays out the rows.
  SharedDesign(const StudyData& study, const FitOptions& options);

  const StudyData& study() const { return study_; }
  const FitOptions& options() const { return options_; }
  bool time_course() const { return time_course_; }
  std::size_t row_count() const { return row_start_.size(); }

  // The response of target gene `gene` over the rows.
  void response(std::size_t gene, std::vector<double>& out) const;
  // The level of `gene` at the start of each row.
  void start_levels(std::size_t gene, std::vector<double>& out) const;

  // A regulator's values: one per row, or its non-zeros when it is held
  // compressed, their rows then in regulator_rows.
  const double* regulator_values(std::size_t position) const {
    return regulator_values_.data() + regulator_start_[position];
  }
  // A compressed regulator's rows, increasing; nullptr when it is held dense.
  // A column with no non-zero has rows too, though none to read.
  const std::uint32_t* regulator_rows(std::size_t position) const {
    if (regulator_row_start_[position] == kDense) return nullptr;
    return regulator_nonzeros_[position] == 0 ? &kNoRows : regulator_rows_.data() + regulator_row_start_[position];
  }
  // A compressed regulator's entries.
  std::size_t regulator_nonzeros(std::size_t position) const { return regulator_nonzeros_[position]; }
  double regulator_sd(std::size_t position) const { return regulator_sd_[position]; }
  const double* covariate_values(std::size_t c) const { return &covariate_values_[c * row_count()]; }
  double covariate_sd(std::size_t c) const { return covariate_sd_[c]; }
  // The covariate is a term of every fit: not constant under scaling, not
  // spanned by the intercept and the covariates before it.
  bool covariate_enters(std::size_t c) const { return covariate_enters_[c] != 0; }
  // The intercept (FitOptions::intercept) and the covariates that enter.
  const FreeColumnBasis& free_basis() const { return free_basis_; }
  const double* ones() const { return ones_.data(); }
  // Position of a gene among the regulators, or -1.
  std::ptrdiff_t regulator_position(std::size_t gene) const { return regulator_position_[gene]; }
  // The penalty factors listed for a target, sorted by regulator.
  std::pair<const PenaltyFactor*, const PenaltyFactor*> factors_of(std::size_t target) const;

  // Regulators and covariates left out of every fit, one line each.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  const StudyData& study_;
  FitOptions options_;
  bool time_course_ = false;
  std::vector<std::size_t> row_start_;  // sample at the start of each row (the sample itself when steady)
  std::vector<std::size_t> row_end_;    // time course: the sample at the row's end
  std::vector<double> row_length_;      // time course: the interval's length
  static constexpr std::size_t kDense = static_cast<std::size_t>(-1);
  static constexpr std::uint32_t kNoRows = 0;
  void store_regulator(const std::vector<double>& column);

  std::vector<double> regulator_values_;          // every regulator's stored values, one after another
  std::vector<std::size_t> regulator_start_;      // per regulator, where its values start
  std::vector<std::uint32_t> regulator_rows_;     // the compressed regulators' rows, one after another
  std::vector<std::size_t> regulator_row_start_;  // per regulator, where its rows start; kDense when dense
  std::vector<std::size_t> regulator_nonzeros_;
  std::vector<double> regulator_sd_;
  std::vector<double> covariate_values_;
  std::vector<double> covariate_sd_;
  std::vector<char> covariate_enters_;
  FreeColumnBasis free_basis_;
  std::vector<double> ones_;
  std::vector<std::ptrdiff_t> regulator_position_;
  std::vector<PenaltyFactor> factors_;  // sorted by target, then regulator
  std::vector<std::string> warnings_;
};

struct GeneDesign {
  std::size_t target = 0;
  std::vector<double> response;  // data units
  double response_sd = 0;
  double response_scale = 1;  // the response enters the fit multiplied by this
  std::vector<Term> terms;
  std::vector<double> self_values;    // storage of a self term that is not a regulator
  std::vector<std::string> warnings;  // the gene's own: self term or free pair left out, constant response
  FreeColumnBasis free_basis;         // the shared one extended by the gene's own free terms
};

// Fills `design` for the target at position `position` of StudyData::targets.
void build_gene_design(const SharedDesign& shared, std::size_t position, GeneDesign& design);

// The positions in design.terms of its free terms in the order their rank
// is checked: the intercept, the covariates, then the gene's own free terms
// in term order.
std::vector<std::size_t> free_term_order(const GeneDesign& design);

// The coefficients of a fit of `design` (fitted units, one per term) read
// back into data units: the non-zero strengths (and the self term's among
// them with `self_edges`), the self term, covariates and intercept of `fit`.
void report_terms(const GeneDesign& design, const std::vector<double>& coefficients, bool self_edges,
                  std::size_t covariate_count, GeneFit& fit);

// Population standard deviation of n values.
double standard_deviation(const double* values, std::size_t n);

}  // namespace model
