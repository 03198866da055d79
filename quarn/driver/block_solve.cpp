/*
 * Solves a study as one linear program stored as a separate tableau per gene. Each gene's cut-down
 * study is assembled into its own block, along with lists that translate the block's rows and
 * columns into the whole program's numbers. Non-owning views of the blocks go to the block
 * simplex, and the right-hand sides it leaves behind are then gathered back into whole-program
 * order to read off the variables. Failure to get storage or a solver result yields an empty
 * optional. A separate function estimates the memory the blocks need.
 */
#include "quarn/driver/block_solve.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "lp/block_simplex.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// One gene's block: its tableau and, in the whole program's numbers, its
// constraint rows and its variables.
template <typename Real>
struct GeneBlock {
  Tableau<Real> tableau;
  // Entry r is the whole program's 1-based number for the constraint in tableau row r + 2.
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> columns;
};

// Gene i's rows: constraint T_k G + (i - 1)(n_k - 1) + t of data set k
// (T_k intervals before it), in the order of the gene's own study.
std::vector<std::int32_t> gene_rows(const Study& study, std::int32_t gene) {
  std::vector<std::int32_t> rows;
  // Intervals of the data sets already passed; each of them accounts for gene_count rows. With 3
  // genes and data sets of 4 and 2 intervals, gene 2 gets rows 5..8 from the first (0 + 1 * 4 + t)
  // and 15..16 from the second (4 * 3 + 1 * 2 + t).
  std::int32_t before = 0;
  for (const DataSet& set : study.data_sets) {
    const std::int32_t intervals = set.interval_count();
    for (std::int32_t t = 1; t <= intervals; ++t)
      rows.push_back(before * study.gene_count + (gene - 1) * intervals + t);
    before += intervals;
  }
  return rows;
}

// Gene i's variables in the order of its own study: its w, its s, its u, its v.
std::vector<std::int32_t> gene_columns(const Study& study, std::int32_t gene, const std::vector<std::int32_t>& rows) {
  const VariableNumbers x = variable_numbers(study);
  std::vector<std::int32_t> columns;
  columns.reserve(2 * rows.size() + 2 * static_cast<std::size_t>(study.tf_count));
  // The four loops must keep the variable order used when the gene's tableau was assembled,
  // because a column's position is its only link to its number here. The w and s variables are
  // numbered by constraint, hence the loops over rows.
  for (const std::int32_t c : rows) columns.push_back(x.w(c));
  for (const std::int32_t c : rows) columns.push_back(x.s(c));
  for (std::int32_t j = 1; j <= study.tf_count; ++j) columns.push_back(x.u(gene, j));
  for (std::int32_t j = 1; j <= study.tf_count; ++j) columns.push_back(x.v(gene, j));
  return columns;
}

// Stops at the first tableau that cannot be created, leaving the later blocks empty, so the blocks
// are usable only when this returns true.
template <typename Real>
bool build_blocks(const Study& study, std::vector<GeneBlock<Real>>& blocks) {
  GeneStudy genes(study);
  blocks.resize(static_cast<std::size_t>(study.gene_count));
  for (std::int32_t i = 1; i <= study.gene_count; ++i) {
    GeneBlock<Real>& block = blocks[static_cast<std::size_t>(i - 1)];
    const Study& gene = genes.of_gene(i);
    if (!create_tableau(gene.constraint_count, gene.variable_count, block.tableau)) return false;
    assemble_tableau(gene, block.tableau);
    block.rows = gene_rows(study, i);
    block.columns = gene_columns(study, i, block.rows);
  }
  return true;
}

// The views hold raw pointers into the blocks' storage, so the blocks must outlive them and
// neither their tableaus nor their number lists may be resized meanwhile.
template <typename Real>
std::vector<lp::TableauBlock<Real>> block_views(std::vector<GeneBlock<Real>>& blocks) {
  std::vector<lp::TableauBlock<Real>> views;
  views.reserve(blocks.size());
  for (GeneBlock<Real>& block : blocks) {
    lp::TableauBlock<Real> view;
    view.tableau = block.tableau.entries.data();
    view.row_capacity = block.tableau.row_capacity;
    view.rows = static_cast<std::int32_t>(block.rows.size());
    view.vars = static_cast<std::int32_t>(block.columns.size());
    view.row_numbers = block.rows.data();
    view.column_numbers = block.columns.data();
    views.push_back(view);
  }
  return views;
}

// The right-hand sides of the whole program's constraint rows, from the
// blocks that hold them: entry l - 1 for row l.
template <typename Real>
std::vector<Real> row_constants(const std::vector<GeneBlock<Real>>& blocks, std::int32_t row_count) {
  // Local row r counts from 0 while tableau row 1 holds the objective, hence r + 2 with column 1;
  // whole-program row numbers count from 1, hence the - 1 on the target index.
  std::vector<Real> constants(static_cast<std::size_t>(row_count), Real(0));
  for (const GeneBlock<Real>& block : blocks)
    for (std::size_t r = 0; r < block.rows.size(); ++r)
      constants[static_cast<std::size_t>(block.rows[r] - 1)] = block.tableau.at(static_cast<std::int32_t>(r) + 2, 1);
  return constants;
}

}  // namespace

template <typename Real>
std::optional<SolveResult> solve_study_in_blocks(const Study& study, const lp::SimplexOptions<Real>& options,
                                                 const lp::BlockRunOptions& run) {
  // Must come before build_blocks, where a negative count cast to std::size_t would ask for an
  // enormous vector.
  if (study.gene_count <= 0) return std::nullopt;
  const std::int32_t m = study.constraint_count;
  const std::int32_t n = study.variable_count;
  try {
    std::vector<GeneBlock<Real>> blocks;
    if (!build_blocks(study, blocks)) return std::nullopt;
    std::vector<lp::TableauBlock<Real>> views = block_views(blocks);
    std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n));
    std::vector<std::int32_t> basic(static_cast<std::size_t>(m));
    // The whole program's T(1, 1) starts at 0, as the assembly leaves it.
    const std::optional<lp::BlockResult<Real>> solved =
        lp::block_simplx(lp::BlockedTableau<Real>{views, m, n, Real(0)}, lp::RowKinds{0, 0, m},
                         lp::Basis{nonbasic.data(), basic.data()}, options, run);
    if (!solved) return std::nullopt;
    // Gathered after the solve because the values wanted are those of the final basis: entry l - 1
    // belongs to the variable that basic names for row l.
    const std::vector<Real> constants = row_constants(blocks, m);
    return read_solve(
        study, solved->outcome, solved->objective,
        variable_values<Real>([&constants](std::int32_t l) { return constants[static_cast<std::size_t>(l - 1)]; },
                              basic, n));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// For 6 intervals, 3 factors (tf_count), 3 genes and 4-byte entries this is 3 * 8 * 19 * 4 = 1824
// bytes.
std::uint64_t block_bytes(const Study& study, std::size_t entry_bytes) {
  std::int64_t intervals = 0;
  for (const DataSet& set : study.data_sets) intervals += set.interval_count();
  const std::uint64_t one = tableau_bytes(intervals, 2 * intervals + 2 * std::int64_t{study.tf_count}, entry_bytes);
  // A 64-bit size times a 32-bit count always fits in 128 bits, so the product cannot wrap and
  // look small; a total beyond 64 bits is reported as the largest 64-bit value. A negative gene
  // count is taken as 0 before the unsigned cast.
  const unsigned __int128 all =
      static_cast<unsigned __int128>(one) * static_cast<unsigned>(std::max(study.gene_count, 0));
  return all > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                         : static_cast<std::uint64_t>(all);
}

// The template's body is visible only in this source file, so other files can link only against
// the precisions instantiated here.
template std::optional<SolveResult> solve_study_in_blocks(const Study&, const lp::SimplexOptions<float>&,
                                                          const lp::BlockRunOptions&);
template std::optional<SolveResult> solve_study_in_blocks(const Study&, const lp::SimplexOptions<double>&,
                                                          const lp::BlockRunOptions&);

}  // namespace quarn
