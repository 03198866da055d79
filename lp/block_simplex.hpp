// The two-phase simplex of simplx on a program whose tableau falls apart into
// independent blocks, each kept as a small tableau of its own.
//
// The program is the one simplx solves, with m constraint rows and n
// variables. Every constraint row and every column index 1..n belongs to
// exactly one block, and an entry whose row and column belong to different
// blocks is zero; only the objective row, the work row and the constants
// column are shared. A program fitted gene by gene is such a tableau, with
// one block per gene. An exchange keeps this shape: its pivot row and column
// lie in one block, so every entry of another block's rows or columns meets a
// zero factor and keeps its value (detail/exchange.hpp), and the exchange
// changes only that block and the two shared corner entries T(1, 1) and
// T(m + 2, 1).
//
// block_simplx therefore runs simplx's method step by step in the same
// order, with the same searches over the whole program's rows and columns,
// but carries each exchange out in the pivot's block alone, and updates the
// two corner entries with the same operands. Outcome, basis lists and every
// value are those of simplx on the whole tableau, to the bit up to the sign
// of zeros, at a cost that follows the blocks' sizes, not the whole tableau's.
//
// A block's tableau has the block's constraint rows (local rows 2..rows + 1,
// in the order of the whole program's rows) and the block's columns (local
// columns 2..vars + 1, in the order of the whole program's columns), with
// column 1 the constants and row 1 the objective entries of the block's
// columns; its rows + 2 row is the solver's work row and its entries of
// column 1 in rows 1 and rows + 2 are the solver's own. The whole program's
// T(1, 1) is given apart.
//
// Caller's guarantees, checked: the counts are not negative and the row-kind
// counts add up to m; the basis lists are given; the blocks' row and column
// numbers are increasing and together cover 1..m and 1..n once each; each
// block's row capacity is at least rows + 2. The call returns no result, with
// the tableaus in an unknown state, when the input breaks these rules or when
// an exchange meets a factor that is not finite: the whole tableau's
// exchange then writes NaN into other blocks (detail/exchange.hpp), which
// the blocks cannot hold. The caller then solves the whole tableau with
// simplx.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lp/simplex.hpp"

namespace lp {

template <typename Real>
struct TableauBlock {
  Real* tableau = nullptr;                    // column by column, T(r, c) at (c - 1) x row_capacity + (r - 1)
  std::int32_t row_capacity = 0;              // >= rows + 2
  std::int32_t rows = 0;                      // the block's constraint rows
  std::int32_t vars = 0;                      // the block's columns
  const std::int32_t* row_numbers = nullptr;  // rows entries: the whole program's row of local row r + 1 at [r - 1]
  const std::int32_t* column_numbers =
      nullptr;  // vars entries: the whole program's column index of local index k at [k - 1]
};

// The whole program of m = rows constraint rows and n = vars variables that
// the blocks hold, with its T(1, 1) on entry.
template <typename Real>
struct BlockedTableau {
  std::span<const TableauBlock<Real>> blocks;
  std::int32_t rows = 0;
  std::int32_t vars = 0;
  Real objective_start = 0;
};

// How block_simplx runs. threads > 0: at the start of each phase the blocks
// take the steps they can on their own on at most that many threads, the
// calling one among them (runs ahead, detail/block_run_ahead.cpp); the
// helpers are claimed from the process's thread budget
// (common/thread_budget.hpp), which may grant fewer, and the result is the
// same on any number. 0: every step in turn.
// stop: when given and it becomes true (from another thread), the call gives
// up at its next exchange and returns no result.
struct BlockRunOptions {
  unsigned threads = 0;
  const std::atomic<bool>* stop = nullptr;
};

// The result of a solve in blocks: simplx's outcome, the whole program's
// T(1, 1) at the end, and the constraint rows whose right-hand side was
// below zero on entry (increasing; the solve goes on from them as simplx
// does).
template <typename Real>
struct BlockResult {
  std::int32_t outcome = 0;
  Real objective = 0;
  std::vector<std::int32_t> negative_rhs_rows;
};

// Solves the program; with a result, the basis lists (n and m entries) are
// set and each block's tableau holds its final entries.
template <typename Real>
std::optional<BlockResult<Real>> block_simplx(const BlockedTableau<Real>& program, RowKinds kinds, Basis basis,
                                              const SimplexOptions<Real>& options = {},
                                              const BlockRunOptions& run = {});

}  // namespace lp
