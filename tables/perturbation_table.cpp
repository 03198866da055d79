/*
 * Reads the table as a matrix with samples in rows and no ids, then copies its levels into the
 * study's gene order. Gene names are matched first, then the row count is checked, and only then
 * are levels copied, because the copy uses the file's gene numbers as row numbers too.
 */
#include "tables/perturbation_table.hpp"

#include <unordered_map>

#include "tables/expression_matrix.hpp"
#include "tables/table_error.hpp"

namespace tables {

model::LevelMatrix read_perturbation_table(const TableSource& source, Perturbation kind,
                                           const std::vector<std::string>& genes, bool log2,
                                           const UnknownGene& unknown_gene) {
  const MatrixTable table = read_expression_matrix(source, {Orientation::samples_in_rows, log2, SampleIds::absent});
  const model::LevelMatrix& read = table.levels;
  const Place header{source.name, 1, 0};

  // Runs before the checks below so that the callback's own fault can come first; if it returns,
  // those checks still apply. Without an id column, gene g stands in column g + 1.
  if (unknown_gene) {
    std::unordered_map<std::string, bool> in_study;
    for (const std::string& gene : genes) in_study.emplace(gene, true);
    for (std::size_t g = 0; g < read.genes.size(); ++g) {
      if (!in_study.count(read.genes[g])) unknown_gene(read.genes[g], {source.name, 1, g + 1});
    }
  }
  // The file's gene number of each study gene.
  std::unordered_map<std::string, std::size_t> in_file;
  for (std::size_t g = 0; g < read.genes.size(); ++g) in_file.emplace(read.genes[g], g);
  std::vector<std::size_t> file_gene(genes.size());
  for (std::size_t g = 0; g < genes.size(); ++g) {
    const auto found = in_file.find(genes[g]);
    if (found == in_file.end()) fail(header, "the header lacks the study's gene " + quoted(genes[g]));
    file_gene[g] = found->second;
  }
  // Each study gene was found above, so with distinct names equal counts mean equal sets and the
  // search for extra genes can be skipped.
  if (read.genes.size() != genes.size()) {
    std::unordered_map<std::string, bool> in_study;
    for (const std::string& gene : genes) in_study.emplace(gene, true);
    for (std::size_t g = 0; g < read.genes.size(); ++g) {
      if (!in_study.count(read.genes[g])) {
        fail({source.name, 1, g + 1}, "the gene " + quoted(read.genes[g]) + " is not in the study's expression data");
      }
    }
  }

  // This count keeps the row numbers used in the copy below within the file.
  const std::size_t rows_wanted = kind == Perturbation::wildtype ? 1 : genes.size();
  if (read.sample_count() != rows_wanted) {
    fail({source.name, 0, 0},
         "the file holds " + std::to_string(read.sample_count()) + " rows of levels, but " +
             (kind == Perturbation::wildtype ? std::string("a wildtype table holds one")
                                             : "one per gene is needed: " + std::to_string(rows_wanted)));
  }

  model::LevelMatrix levels;
  levels.genes = genes;
  if (kind == Perturbation::wildtype) {
    levels.samples = {"wildtype"};
  } else {
    levels.samples = genes;
  }
  const std::size_t samples = levels.samples.size();
  levels.values.resize(genes.size() * samples);
  for (std::size_t g = 0; g < genes.size(); ++g) {
    for (std::size_t s = 0; s < samples; ++s) {
      // Row i of the file perturbs the file's gene i.
      const std::size_t file_row = kind == Perturbation::wildtype ? 0 : file_gene[s];
      // Values lie gene by gene. With study genes A, B and a header B, A, file_gene is {1, 0}: the
      // level of A with B perturbed (g = 0, s = 1) comes from the file's gene 1, row 0.
      levels.values[g * samples + s] = read.at(file_gene[g], file_row);
    }
  }
  return levels;
}

}  // namespace tables
