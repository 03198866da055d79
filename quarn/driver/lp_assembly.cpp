/*
 * Turns a study into the entries of a simplex tableau. Row 1 takes the objective and each fit
 * equality gets a row below it, while VariableNumbers supplies the columns, shifted by one because
 * column 1 holds the right-hand sides. Entries that stay zero are not written, hence the need for
 * a zeroed tableau.
 */
#include "quarn/driver/lp_assembly.hpp"

namespace quarn {

VariableNumbers variable_numbers(const Study& study) {
  return {study.constraint_count, study.gene_count, study.tf_count};
}

template <typename Real>
void assemble_tableau(const Study& study, Tableau<Real>& tableau) {
  const VariableNumbers x = variable_numbers(study);
  const std::int32_t m = study.constraint_count;
  const std::int32_t strength_variables = 2 * study.gene_count * study.tf_count;

  // Objective row: every fit error costs 1, every unit of strength lambda.
  for (std::int32_t var = 1; var <= 2 * m; ++var) tableau.at(1, var + 1) = Real(-1.0);
  const auto penalty = static_cast<Real>(-study.penalty_weight);
  for (std::int32_t var = 2 * m + 1; var <= 2 * m + strength_variables; ++var) tableau.at(1, var + 1) = penalty;

  // Runs on across data sets without a reset, since w(c) and s(c) need a distinct c for each
  // constraint.
  std::int32_t c = 0;
  for (const DataSet& set : study.data_sets) {
    for (std::int32_t i = 1; i <= study.gene_count; ++i) {
      for (std::int32_t t = 1; t <= set.interval_count(); ++t) {
        ++c;
        const std::int32_t r = c + 1;
        const double slope = set.slope(i, t);
        // A slope of -2 with z = 0.5 gives sigma -1: right-hand side 2, w +1, s -1, u 0.5, v -0.5.
        // A zero slope keeps sigma at 1.
        const double sigma = slope >= 0 ? 1.0 : -1.0;
        tableau.at(r, 1) = static_cast<Real>(sigma * slope);
        tableau.at(r, x.w(c) + 1) = static_cast<Real>(-sigma);
        tableau.at(r, x.s(c) + 1) = static_cast<Real>(sigma);
        for (std::int32_t j = 1; j <= study.tf_count; ++j) {
          const double z = set.tf_level(j, t);
          tableau.at(r, x.u(i, j) + 1) = static_cast<Real>(-sigma * z);
          tableau.at(r, x.v(i, j) + 1) = static_cast<Real>(sigma * z);
        }
      }
    }
  }
}

// The template's body is in this source file, so another Real needs its own line here to link.
template void assemble_tableau<float>(const Study&, Tableau<float>&);
template void assemble_tableau<double>(const Study&, Tableau<double>&);

}  // namespace quarn
