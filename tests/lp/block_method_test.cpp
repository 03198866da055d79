// block_simplx against simplx: a program whose tableau falls apart into
// independent blocks, solved once as one whole tableau and once with each
// block in a tableau of its own, must give the same outcome, basis lists,
// T(1, 1) and entries (up to the sign of zeros). The programs join several
// random programs of mixed row kinds, with their rows and columns shuffled
// together (each block's own order kept), so that the searches and the tie
// rules work across blocks; and quarn-shaped fitting programs, one block per
// gene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/thread_budget.hpp"
#include "lp/block_simplex.hpp"
#include "support/fitting_program.hpp"
#include "support/tableau_builder.hpp"

namespace {

using simplex_testing::same_up_to_zero_sign;
using simplex_testing::Tableau;

// A program in tableau form with the block of every constraint row and
// every column index.
template <typename Real>
struct BlockedProgram {
  Tableau<Real> whole{1, 1};
  std::int32_t m = 0;
  std::int32_t n = 0;
  std::int32_t le = 0;
  std::int32_t ge = 0;
  std::int32_t eq = 0;
  std::vector<std::int32_t> row_block;  // entry i - 1: block of row i
  std::vector<std::int32_t> col_block;  // entry k - 1: block of column index k
  std::int32_t block_count = 0;
};

// One block's tableau cut out of the whole one, with its numbers.
template <typename Real>
struct BlockPiece {
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> columns;
  Tableau<Real> tableau{1, 1};
};

template <typename Real>
std::vector<BlockPiece<Real>> cut_blocks(const BlockedProgram<Real>& p) {
  std::vector<BlockPiece<Real>> pieces(static_cast<std::size_t>(p.block_count));
  for (std::int32_t i = 1; i <= p.m; ++i) pieces[p.row_block[i - 1]].rows.push_back(i);
  for (std::int32_t k = 1; k <= p.n; ++k) pieces[p.col_block[k - 1]].columns.push_back(k);
  for (BlockPiece<Real>& piece : pieces) {
    const auto rows = static_cast<std::int32_t>(piece.rows.size());
    const auto vars = static_cast<std::int32_t>(piece.columns.size());
    // Spare rows below the work row show that the capacity is honoured.
    piece.tableau = Tableau<Real>(rows + 3, vars + 1, Real(0));
    for (std::int32_t c = 0; c <= vars; ++c) {
      const std::int32_t whole_col = c == 0 ? 1 : piece.columns[c - 1] + 1;
      if (c > 0) piece.tableau(1, c + 1) = p.whole(1, whole_col);
      for (std::int32_t r = 1; r <= rows; ++r) piece.tableau(r + 1, c + 1) = p.whole(piece.rows[r - 1] + 1, whole_col);
    }
  }
  return pieces;
}

template <typename Real>
std::vector<lp::TableauBlock<Real>> views(std::vector<BlockPiece<Real>>& pieces) {
  std::vector<lp::TableauBlock<Real>> blocks;
  for (BlockPiece<Real>& piece : pieces) {
    lp::TableauBlock<Real> block;
    block.tableau = piece.tableau.data.data();
    block.row_capacity = piece.tableau.row_capacity;
    block.rows = static_cast<std::int32_t>(piece.rows.size());
    block.vars = static_cast<std::int32_t>(piece.columns.size());
    block.row_numbers = piece.rows.data();
    block.column_numbers = piece.columns.data();
    blocks.push_back(block);
  }
  return blocks;
}

template <typename Real>
void expect_same_as_whole(const BlockedProgram<Real>& p, const Tableau<Real>& whole, std::int32_t outcome,
                          const std::vector<std::int32_t>& basic, const std::vector<std::int32_t>& nonbasic,
                          const std::vector<BlockPiece<Real>>& pieces, std::int32_t block_outcome,
                          const std::vector<std::int32_t>& block_basic, const std::vector<std::int32_t>& block_nonbasic,
                          Real objective, const std::string& what);

// Solves both ways and compares everything a caller can read.
template <typename Real>
void expect_same_solution(const BlockedProgram<Real>& p, const lp::SimplexOptions<Real>& given,
                          const std::string& what) {
  const lp::SimplexOptions<Real>& options = given;
  const lp::RowKinds kinds{p.le, p.ge, p.eq};
  Tableau<Real> whole = p.whole;
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(p.n), -7);
  std::vector<std::int32_t> basic(static_cast<std::size_t>(p.m), -7);
  const lp::SimplexResult solved =
      lp::simplx(whole.view(p.m, p.n), kinds, lp::Basis{nonbasic.data(), basic.data()}, options);

  // Step by step, and with the runs ahead on one thread and on three.
  for (const unsigned threads : {0u, 1u, 3u}) {
    const std::string how = what + ", " + std::to_string(threads) + " threads";
    std::vector<BlockPiece<Real>> pieces = cut_blocks(p);
    std::vector<lp::TableauBlock<Real>> blocks = views(pieces);
    std::vector<std::int32_t> block_nonbasic(static_cast<std::size_t>(p.n), -7);
    std::vector<std::int32_t> block_basic(static_cast<std::size_t>(p.m), -7);
    const std::optional<lp::BlockResult<Real>> in_blocks =
        lp::block_simplx(lp::BlockedTableau<Real>{blocks, p.m, p.n, p.whole(1, 1)}, kinds,
                         lp::Basis{block_nonbasic.data(), block_basic.data()}, options, lp::BlockRunOptions{threads});
    ASSERT_TRUE(in_blocks) << how;
    EXPECT_EQ(in_blocks->negative_rhs_rows, solved.input.negative_rhs_rows) << how;
    expect_same_as_whole(p, whole, solved.outcome, basic, nonbasic, pieces, in_blocks->outcome, block_basic,
                         block_nonbasic, in_blocks->objective, how);
  }
}

// The block solve against the whole solve: everything a caller can read.
template <typename Real>
void expect_same_as_whole(const BlockedProgram<Real>& p, const Tableau<Real>& whole, std::int32_t outcome,
                          const std::vector<std::int32_t>& basic, const std::vector<std::int32_t>& nonbasic,
                          const std::vector<BlockPiece<Real>>& pieces, std::int32_t block_outcome,
                          const std::vector<std::int32_t>& block_basic, const std::vector<std::int32_t>& block_nonbasic,
                          Real objective, const std::string& what) {
  ASSERT_EQ(outcome, block_outcome) << what;
  EXPECT_EQ(basic, block_basic) << what;
  EXPECT_EQ(nonbasic, block_nonbasic) << what;
  EXPECT_TRUE(same_up_to_zero_sign(std::vector<Real>{whole(1, 1)}, std::vector<Real>{objective})) << what;

  // Every block entry against the whole tableau's (the block's corner
  // entries aside), and the whole tableau's entries outside the blocks zero.
  std::vector<Real> from_whole;
  std::vector<Real> from_blocks;
  for (const BlockPiece<Real>& piece : pieces) {
    const auto rows = static_cast<std::int32_t>(piece.rows.size());
    const auto vars = static_cast<std::int32_t>(piece.columns.size());
    for (std::int32_t c = 0; c <= vars; ++c) {
      const std::int32_t whole_col = c == 0 ? 1 : piece.columns[c - 1] + 1;
      for (std::int32_t r = 0; r <= rows + 1; ++r) {
        if (c == 0 && (r == 0 || r == rows + 1)) continue;
        const std::int32_t whole_row = r == 0 ? 1 : r == rows + 1 ? p.m + 2 : piece.rows[r - 1] + 1;
        from_whole.push_back(whole(whole_row, whole_col));
        from_blocks.push_back(piece.tableau(r + 1, c + 1));
      }
      EXPECT_EQ(piece.tableau(rows + 3, c + 1), Real(0)) << what << ": the spare row was written";
    }
  }
  EXPECT_TRUE(same_up_to_zero_sign(from_whole, from_blocks)) << what;
  for (std::int32_t i = 1; i <= p.m; ++i)
    for (std::int32_t k = 1; k <= p.n; ++k)
      if (p.row_block[i - 1] != p.col_block[k - 1]) {
        ASSERT_EQ(whole(i + 1, k + 1), Real(0)) << what;
      }
}

// Several small programs of mixed row kinds joined into one: each block has
// its own variables and rows, with many zero coefficients, zero right-hand
// sides (degenerate steps, ratio ties), repeated rows (artificials that stay
// basic) and repeated coefficients. The rows are sorted by kind as the
// method needs, the blocks' rows and columns shuffled together.
template <typename Real>
BlockedProgram<Real> joined_program(std::uint32_t seed) {
  std::mt19937 gen(seed);
  auto below = [&gen](std::uint32_t bound) { return static_cast<std::int32_t>(gen() % bound); };
  const double values[] = {-2, -1, -0.5, 0.5, 1, 1, 2, 3};
  BlockedProgram<Real> p;
  p.block_count = 1 + below(4);

  struct Row {
    std::int32_t kind;  // 0 le, 1 ge, 2 eq
    std::int32_t block;
    std::vector<double> coefficients;  // over the block's variables
    double rhs;
  };
  std::vector<std::int32_t> vars(static_cast<std::size_t>(p.block_count));
  std::vector<Row> rows;
  std::vector<std::vector<double>> objective(static_cast<std::size_t>(p.block_count));
  for (std::int32_t b = 0; b < p.block_count; ++b) {
    vars[b] = 1 + below(8);
    // Mostly negative costs and mostly less-or-equal rows, so that every
    // outcome is common although one infeasible or unbounded block decides
    // the outcome of the whole.
    for (std::int32_t k = 0; k < vars[b]; ++k) objective[b].push_back(below(4) == 0 ? 0.0 : values[below(5)]);
    const std::int32_t block_rows = below(7);
    const std::size_t first = rows.size();
    for (std::int32_t i = 0; i < block_rows; ++i) {
      if (i > 0 && below(6) == 0) {
        rows.push_back(rows[first + static_cast<std::size_t>(below(i))]);
        continue;
      }
      const std::int32_t pick = below(8);
      Row row{pick < 4 ? 0 : pick < 6 ? 1 : 2, b, {}, below(3) == 0 ? 0.0 : 1.0 + below(5)};
      for (std::int32_t k = 0; k < vars[b]; ++k) row.coefficients.push_back(below(2) == 0 ? 0.0 : values[below(8)]);
      rows.push_back(row);
    }
  }
  std::shuffle(rows.begin(), rows.end(), gen);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.kind < b.kind; });

  // Column indices: each block's variables in their order, the blocks mixed.
  for (std::int32_t b = 0; b < p.block_count; ++b) p.col_block.insert(p.col_block.end(), vars[b], b);
  std::shuffle(p.col_block.begin(), p.col_block.end(), gen);
  std::vector<std::vector<std::int32_t>> column_of(static_cast<std::size_t>(p.block_count));
  for (std::int32_t k = 1; k <= static_cast<std::int32_t>(p.col_block.size()); ++k)
    column_of[p.col_block[k - 1]].push_back(k);

  p.m = static_cast<std::int32_t>(rows.size());
  p.n = static_cast<std::int32_t>(p.col_block.size());
  p.whole = Tableau<Real>(p.m + 2, p.n + 1);
  p.whole(1, 1) = static_cast<Real>(below(3) - 1);
  for (std::int32_t b = 0; b < p.block_count; ++b)
    for (std::int32_t k = 0; k < vars[b]; ++k) p.whole(1, column_of[b][k] + 1) = static_cast<Real>(objective[b][k]);
  for (std::int32_t i = 1; i <= p.m; ++i) {
    const Row& row = rows[i - 1];
    p.row_block.push_back(row.block);
    p.whole(i + 1, 1) = static_cast<Real>(row.rhs);
    for (std::int32_t k = 0; k < vars[row.block]; ++k)
      p.whole(i + 1, column_of[row.block][k] + 1) = static_cast<Real>(-row.coefficients[k]);
    (row.kind == 0 ? p.le : row.kind == 1 ? p.ge : p.eq) += 1;
  }
  return p;
}

// quarn's fitting program of random data (support/fitting_program.hpp): one
// block per gene, its rows spread over the data sets.
template <typename Real>
BlockedProgram<Real> fitting_program(std::int32_t genes, std::int32_t tfs, const std::vector<std::int32_t>& intervals,
                                     double penalty, std::uint32_t seed) {
  const fitting::FittingProgram program = fitting::random_fitting_program({genes, tfs, intervals, penalty}, seed);
  BlockedProgram<Real> p;
  p.block_count = genes;
  p.m = program.constraint_count();
  p.n = program.variable_count();
  p.eq = p.m;
  p.whole = Tableau<Real>(p.m + 2, p.n + 1);
  fitting::fill_tableau(program, p.whole.data.data(), p.whole.row_capacity);
  p.col_block.assign(static_cast<std::size_t>(p.n), 0);
  for (std::int32_t c = 1; c <= p.m; ++c) {
    const std::int32_t block = program.rows[static_cast<std::size_t>(c - 1)].gene - 1;
    p.row_block.push_back(block);
    p.col_block[program.w(c) - 1] = p.col_block[program.s(c) - 1] = block;
  }
  for (std::int32_t i = 1; i <= genes; ++i)
    for (std::int32_t j = 1; j <= tfs; ++j) p.col_block[program.u(i, j) - 1] = p.col_block[program.v(i, j) - 1] = i - 1;
  return p;
}

TEST(BlockMethod, MatchesWholeTableauOnJoinedPrograms) {
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    const std::string what = "joined program, seed " + std::to_string(seed);
    expect_same_solution(joined_program<float>(seed), lp::SimplexOptions<float>{}, what);
    expect_same_solution(joined_program<double>(seed), lp::SimplexOptions<double>{}, what + " (double)");
  }
}

// Negative right-hand sides: the block solve reports the rows simplx reports
// and goes on from them as simplx does.
TEST(BlockMethod, MatchesWholeTableauWithNegativeRightHandSides) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    BlockedProgram<float> p = joined_program<float>(seed);
    for (std::int32_t i = 1; i <= p.m; i += 3) p.whole(i + 1, 1) = -p.whole(i + 1, 1) - 1.0f;
    expect_same_solution(p, lp::SimplexOptions<float>{}, "negated right-hand sides, seed " + std::to_string(seed));
  }
}

TEST(BlockMethod, MatchesWholeTableauOnFittingPrograms) {
  struct Shape {
    std::int32_t genes;
    std::int32_t tfs;
    std::vector<std::int32_t> intervals;
    double penalty;
  };
  // clang-format off
  const Shape shapes[] = {
      {4, 3, {6, 5}, 0.5},     // two data sets: a gene's rows in two stretches
      {6, 2, {9}, 0.1},        // more genes than TFs
      {3, 6, {4, 4, 3}, 0.0},  // no penalty: strengths not unique
      {5, 3, {7}, 2.0},        // a penalty that zeroes most strengths
      {3, 3, {5}, -0.25},      // a negative penalty: unbounded
      {12, 8, {20}, 0.5},      // large enough for the single-precision solve to fail phase one
  };
  // clang-format on
  std::uint32_t seed = 1;
  for (const Shape& s : shapes) {
    for (int repeat = 0; repeat < 4; ++repeat, ++seed) {
      const std::string what = "fitting program, seed " + std::to_string(seed) + ", " + std::to_string(s.genes) +
                               " genes x " + std::to_string(s.tfs) + " TFs, penalty " + std::to_string(s.penalty);
      expect_same_solution(fitting_program<float>(s.genes, s.tfs, s.intervals, s.penalty, seed),
                           lp::SimplexOptions<float>{}, what);
      lp::SimplexOptions<double> resolve;
      resolve.optimality_tolerance = 1e-9;
      expect_same_solution(fitting_program<double>(s.genes, s.tfs, s.intervals, s.penalty, seed), resolve,
                           what + " (double)");
    }
  }
}

// The runs ahead take their helpers from the process's thread budget: asked
// for three threads, they have no more at work than the budget holds, and
// the result is the whole tableau's whatever it grants.
TEST(BlockMethod, RunsAheadDrawTheirThreadsFromTheBudget) {
  const unsigned saved = common::thread_budget();
  for (const unsigned budget : {1u, 2u}) {
    common::set_thread_budget(budget);
    common::reset_thread_peak();
    expect_same_solution(fitting_program<float>(12, 8, {20}, 0.5, 3), lp::SimplexOptions<float>{},
                         "budget of " + std::to_string(budget) + " threads");
    EXPECT_EQ(common::thread_peak(), budget);
  }
  common::set_thread_budget(saved);
}

// Lists that do not describe a partition into blocks are refused before
// anything is solved.
TEST(BlockMethod, RefusesListsThatAreNotAPartition) {
  BlockedProgram<float> p = joined_program<float>(7);
  ASSERT_GE(p.n, 2);
  std::vector<BlockPiece<float>> pieces = cut_blocks(p);
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(p.n));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(p.m));
  auto refused = [&](const std::vector<lp::TableauBlock<float>>& blocks, std::int32_t m, std::int32_t n) {
    return !lp::block_simplx(lp::BlockedTableau<float>{blocks, m, n, 0.0f}, {p.le, p.ge, m - p.le - p.ge},
                             lp::Basis{nonbasic.data(), basic.data()});
  };
  std::vector<lp::TableauBlock<float>> blocks = views(pieces);
  EXPECT_TRUE(refused(blocks, p.m, p.n + 1)) << "a column in no block";
  std::vector<lp::TableauBlock<float>> twice = blocks;
  twice.push_back(blocks.front());
  EXPECT_TRUE(refused(twice, p.m, p.n)) << "a block given twice";
  std::vector<std::int32_t> reversed = pieces.front().columns;
  std::reverse(reversed.begin(), reversed.end());
  std::vector<lp::TableauBlock<float>> unordered = blocks;
  unordered.front().column_numbers = reversed.data();
  if (reversed.size() > 1) {
    EXPECT_TRUE(refused(unordered, p.m, p.n)) << "columns out of order";
  }
  std::vector<lp::TableauBlock<float>> cramped = blocks;
  cramped.front().row_capacity = cramped.front().rows + 1;
  EXPECT_TRUE(refused(cramped, p.m, p.n)) << "no room for the work row";
  EXPECT_FALSE(lp::block_simplx(lp::BlockedTableau<float>{blocks, p.m, p.n, 0.0f}, {p.le, p.ge, p.eq + 1},
                                lp::Basis{nonbasic.data(), basic.data()}))
      << "row-kind counts that do not add up";
  EXPECT_FALSE(lp::block_simplx(lp::BlockedTableau<float>{blocks, p.m, p.n, 0.0f}, {p.le, p.ge, p.eq},
                                lp::Basis{nullptr, basic.data()}))
      << "no basis list";
}

}  // namespace
