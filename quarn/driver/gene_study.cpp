/*
 * Keeps one single-gene study and refills it on request. The constructor copies what all genes
 * share and sets the counts, which are the same for every gene; of_gene then overwrites only the
 * name, the gene levels and the slopes. The whole study is held by reference, so it must outlive
 * this object and keep its data sets.
 */
#include "quarn/driver/gene_study.hpp"

#include <cstddef>

namespace quarn {

namespace {

// Row `row` (from 1) of a table of rows of `length` entries.
void copy_row(const std::vector<double>& table, std::int32_t row, std::int32_t length, std::vector<double>& into) {
  // Row 2 of a table with rows of 5 is entries 5 to 9, counted from 0.
  const auto first = table.begin() + static_cast<std::ptrdiff_t>(row - 1) * length;
  into.assign(first, first + length);
}

}  // namespace

GeneStudy::GeneStudy(const Study& whole) : whole_(whole) {
  gene_.penalty_weight = whole.penalty_weight;
  gene_.log_flag = whole.log_flag;
  gene_.data_set_capacity = whole.data_set_capacity;
  gene_.gene_count = 1;
  gene_.tf_count = whole.tf_count;
  gene_.gene_names.resize(1);
  gene_.tf_names = whole.tf_names;
  gene_.data_sets.resize(whole.data_sets.size());
  std::int32_t intervals = 0;
  for (std::size_t k = 0; k < whole.data_sets.size(); ++k) {
    const DataSet& set = whole.data_sets[k];
    DataSet& own = gene_.data_sets[k];
    own.time_point_count = set.time_point_count;
    own.spare = set.spare;
    own.tf_levels = set.tf_levels;
    intervals += set.interval_count();
  }
  gene_.constraint_count = intervals;
  gene_.variable_count = 2 * whole.tf_count + 2 * intervals;
}

const Study& GeneStudy::of_gene(std::int32_t gene) {
  gene_.gene_names[0] = whole_.gene_names[static_cast<std::size_t>(gene - 1)];
  for (std::size_t k = 0; k < whole_.data_sets.size(); ++k) {
    const DataSet& set = whole_.data_sets[k];
    DataSet& own = gene_.data_sets[k];
    copy_row(set.gene_levels, gene, set.time_point_count, own.gene_levels);
    // A slope row has one entry per interval, not per time point, so its length differs from the
    // level row's.
    copy_row(set.slopes, gene, set.interval_count(), own.slopes);
  }
  return gene_;
}

}  // namespace quarn
