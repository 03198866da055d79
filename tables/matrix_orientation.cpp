/*
 * Words two messages about which way round the expression matrix is read: the fault for a name
 * found on the wrong axis, and a note for when no other file confirms the orientation. Both
 * functions only return text, which the caller raises or shows.
 */
#include "tables/matrix_orientation.hpp"

namespace tables {

namespace {

// Where an axis stands in the matrix: "rows" or "columns".
const char* place_of(Axis axis, Orientation orientation) {
  const bool genes_in_rows = orientation == Orientation::genes_in_rows;
  // Samples with samples in rows compare as false == false, hence rows; samples with genes in rows
  // as false == true, hence columns.
  return (axis == Axis::genes) == genes_in_rows ? "rows" : "columns";
}

bool names_an_axis(const StudyFiles& files) {
  for (const auto* file : {&files.tfs, &files.targets, &files.penalty_factors, &files.knockouts, &files.knockdowns,
                           &files.wildtype, &files.samples, &files.covariates}) {
    if (file->has_value()) return true;
  }
  return false;
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string wrong_axis_fault(const std::string& file_role, Axis axis, const std::string& matrix_path,
                             Orientation orientation) {
  const Axis other = axis == Axis::genes ? Axis::samples : Axis::genes;
  const std::string flip = orientation == Orientation::genes_in_rows ? std::string("give ") + kFlipOption
                                                                     : std::string("leave out ") + kFlipOption;
  // For a gene list against genes in rows, other is samples, place_of gives columns, and the
  // advice is to give the flip option.
  return file_role + " names " + (other == Axis::genes ? "genes" : "samples") + " (" + place_of(other, orientation) +
         ") of " + matrix_path + ": " + flip;
}

std::string orientation_note(const StudyFiles& files, const model::StudyData& study) {
  // An empty string means there is nothing to note.
  if (!files.expression || files.samples_in_rows || names_an_axis(files)) return {};
  return counted(study.levels.gene_count(), "gene", "genes") + " (rows) x " +
         counted(study.levels.sample_count(), "sample", "samples") + " (columns) of " + *files.expression +
         ", as no file names them (" + kFlipOption + " flips them)";
}

}  // namespace tables
