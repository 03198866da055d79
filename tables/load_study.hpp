// A table study built from its files, with every check across them, so that
// a run stops on any fault before anything is solved.
//
// The levels come from one of
//   expression    an expression matrix (expression_matrix.hpp), genes in
//                 rows unless samples_in_rows
//   time_series   the time-series layout (time_series_file.hpp): time courses
//                 that need no sample sheet
// and a study is a time-course study with `time_series`, or with
// `expression` and a sample sheet `samples` (sample_sheet.hpp) that names
// the same samples as the matrix; otherwise it is a steady-state study
// (model::StudyData::series empty). `log2` takes every level v, the
// perturbation tables' too, as 2^v.
//
// The other files are optional:
//   tfs, targets      name lists (name_list.hpp) of genes of the matrix;
//                     without one, every gene in the matrix's order
//   penalty_factors   pairs of genes of the matrix (penalty_factors.hpp)
//   covariates        one row per sample of the matrix (covariates.hpp)
//   knockouts, knockdowns, wildtype
//                     perturbation tables over the matrix's genes
//                     (perturbation_table.hpp)
// The study holds what the files hold and no more: terms that a model adds
// (model/phase_covariates.hpp) are its fit's concern.
//
// Faults in a file or between files throw TableError, whose message names
// the file, line, column and the gene or sample concerned. A name that a
// file gives as a gene but the expression matrix holds as a sample, or the
// other way round, is a fault that says which axis it stands on and which
// option flips the matrix (matrix_orientation.hpp). Files given
// together that cannot be (both level sources or none, a sample sheet or
// samples_in_rows with the time-series layout) are the caller's mistake and
// throw std::invalid_argument.
#pragma once

#include <optional>
#include <string>

#include "model/study_data.hpp"

namespace tables {

struct StudyFiles {
  std::optional<std::string> expression;
  std::optional<std::string> samples;
  std::optional<std::string> time_series;
  std::optional<std::string> tfs;
  std::optional<std::string> targets;
  std::optional<std::string> penalty_factors;
  std::optional<std::string> covariates;
  std::optional<std::string> knockouts;
  std::optional<std::string> knockdowns;
  std::optional<std::string> wildtype;
  bool samples_in_rows = false;
  bool log2 = false;
};

model::StudyData load_study(const StudyFiles& files);

}  // namespace tables
