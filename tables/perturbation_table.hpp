// Perturbation tables of steady states, as DREAM4 gives them: a header of
// gene names, then one row of levels per perturbation and no sample ids
// (the expression matrix's samples-in-rows form, expression_matrix.hpp).
//
//   knockouts, knockdowns   one row per gene, in the order of the header's
//                           genes: row i is the state with gene i deleted
//                           (knockouts) or its transcription lowered
//                           (knockdowns)
//   wildtype                one row, the unperturbed state
//
// The header's genes must be those of the study (`genes`, in any order).
// The result holds them in the study's order, and its sample k is the
// perturbation of the study's gene k, named after it; the wildtype's one
// sample is named "wildtype". Any fault throws TableError; before the
// header's genes are checked, `unknown_gene` (when set) sees each header
// name that is not a study gene, with its cell, and may throw its own fault.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/study_data.hpp"
#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

enum class Perturbation { knockouts, knockdowns, wildtype };

using UnknownGene = std::function<void(const std::string& name, const Place& place)>;

model::LevelMatrix read_perturbation_table(const TableSource& source, Perturbation kind,
                                           const std::vector<std::string>& genes, bool log2,
                                           const UnknownGene& unknown_gene = {});
inline model::LevelMatrix read_perturbation_table(const std::string& path, Perturbation kind,
                                                  const std::vector<std::string>& genes, bool log2) {
  return read_perturbation_table(TableSource::file(path), kind, genes, log2);
}

}  // namespace tables
