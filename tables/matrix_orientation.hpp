// The orientation of an expression matrix, decided by the names other files
// give, never guessed silently.
//
// A TF list, a target list, penalty factors or a perturbation table names
// genes; a sample sheet or covariates name samples. A name that is not on
// its own axis of the matrix but on the other one is a fault that says which
// axis it was found on and which option flips the matrix:
//   "the TF list names samples (columns) of levels.csv: give --samples-in-rows"
// When no such file is given, nothing decides: the orientation is the one
// asked for, and the run's summary says so with the option that flips it
// (orientation_note).
#pragma once

#include <string>

#include "model/study_data.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/load_study.hpp"

namespace tables {

// The option that flips the matrix's orientation.
inline constexpr char kFlipOption[] = "--samples-in-rows";

// Which axis of the matrix a file's names belong on.
enum class Axis { genes, samples };

// The fault of `file_role` ("the TF list") whose names, which belong on
// `axis`, are found on the other axis of the matrix at `matrix_path`.
std::string wrong_axis_fault(const std::string& file_role, Axis axis, const std::string& matrix_path,
                             Orientation orientation);

// "4 genes (rows) x 6 samples (columns) of levels.csv, as no file names them (--samples-in-rows flips them)"
// when the levels come from an expression matrix in its default orientation
// and no file given names its genes or samples; empty otherwise.
std::string orientation_note(const StudyFiles& files, const model::StudyData& study);

}  // namespace tables
