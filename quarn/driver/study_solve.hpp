// One solve of a study's linear program in one tableau, the reading of a
// solve's result, and the rules around the choice of the reported solve:
// the pieces that the block solve, the whole-tableau solve and the gene
// solves share.
//
// Every solve ends the same way (read_solve): the outcome, the optimum (the
// objective T(1, 1)), the network from the values of the final basis, and
// whether the values satisfy every equality.
//
// solve_in_tableau assembles the study's tableau in a workspace kept from
// solve to solve (every gene's program has the same M and N, so the gene
// solves reuse one per thread), calls simplx and reads the result. The
// tableau's columns are padded to whole 32-byte blocks, and the program is
// assembled at the start of the storage and then moved on by one block less
// one entry, so that every column's constraint rows (from row 2) start on a
// block boundary: the exchanges' vectorised updates down those rows then
// never split a block over two cache lines. Padding and placement change no
// entry and no order, so the solve is the one of the tableau as assembled.
// After the solve, column 1 (the objective and the right-hand sides) is
// moved back to where the tableau's accessors read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lp/simplex.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

// What the report shows of one solve.
struct SolveResult {
  std::int32_t outcome = 0;
  float optimum = 0;
  std::vector<double> network;  // G x F, column by column
  bool optimal = false;         // outcome 0 and every equality met
};

// The result of a solve that ended with `outcome`, the objective T(1, 1) and
// the variable values (N of them, from the final basis).
template <typename Real>
SolveResult read_solve(const Study& study, std::int32_t outcome, Real objective, const std::vector<Real>& values);

// The storage of solves in one tableau, kept from solve to solve.
template <typename Real>
struct TableauWorkspace {
  Tableau<Real> tableau;
  std::vector<std::int32_t> nonbasic;
  std::vector<std::int32_t> basic;
};

// Solves the study's program with simplx in the workspace's tableau; nothing
// when the storage cannot be had (also when it is more than the program can
// still take, usable_memory.hpp) or any other memory of the solve cannot. Creating the storage asks the system how
// much memory is left; storage of the right size is only cleared.
template <typename Real>
std::optional<SolveResult> solve_in_tableau(const Study& study, const lp::SimplexOptions<Real>& options,
                                            TableauWorkspace<Real>& workspace);

// With every cost non-negative the program is bounded; a negative penalty
// weight on existing strength variables makes it unbounded.
bool program_is_bounded(const Study& study);

// The options of the single-precision solve: phase two stops when no
// objective entry is positive. The solve prints nothing (the run prints the
// variable count line itself).
lp::SimplexOptions<float> single_options();

// The options of the double-precision re-solve: phase two stops once no
// objective entry exceeds 1e-9 of the largest cost, so that rounding residues
// on zero-cost columns do not pass for improving ones.
lp::SimplexOptions<double> resolve_options(const Study& study);

// The phrase that describes the tableau of a study in size messages:
// "the tableau for M = .. constraints and N = .. variables needs .. bytes
// ((M + 2) x (N + 1) <entry_kind> numbers)".
std::string tableau_size_text(const Study& study, std::uint64_t bytes, const char* entry_kind);

// "single-precision" or "double-precision".
template <typename Real>
const char* entry_kind();

// The messages on standard error that go with the choice of the reported
// solve, in the words both strategies use.
inline constexpr char kUnboundedNotice[] =
    "the penalty weight is negative, so the program is unbounded: the network printed is not a solution";
inline constexpr char kResolvedNotice[] =
    "the single-precision solve was not optimal; the program was solved again in double precision";
inline constexpr char kNeitherOptimalNotice[] =
    "neither the single-precision solve nor the double-precision re-solve is optimal: "
    "the network printed is not a solution";
inline constexpr char kNoMemoryNotice[] =
    "a solve could not get its memory and no other solve gives the optimal network: no network is written";

}  // namespace quarn
