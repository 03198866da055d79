// One solve of a study's linear program and the rules that decide which solve
// is reported: the pieces that the whole-study run and the gene-by-gene run
// share.
//
// A solve assembles the study's tableau in the given workspace (resized to
// the study's M and N, every entry set to 0 first, so one workspace serves
// any number of solves of the same size without a new allocation), calls
// simplx and reads the outcome, the optimum T(1, 1), the network and whether
// the values satisfy every equality.
//
// The single-precision solve is the program of record. It is accepted when
// its outcome is 0 and its values satisfy every equality. Otherwise, when the
// program is bounded, the program is solved again in double precision and
// that solve is reported in its place when it is optimal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quarn/driver/study.hpp"
#include "quarn/driver/tableau.hpp"
#include "quarn/simplex/simplex.hpp"

namespace quarn {

// What the report shows of one solve.
struct SolveResult {
  std::int32_t outcome = 0;
  float optimum = 0;
  std::vector<double> network;  // G x F, column by column
  bool optimal = false;         // outcome 0 and every equality met
};

// False when the workspace cannot be allocated; nothing is reported then.
template <typename Real>
bool solve_study(const Study& study, const SimplexOptions<Real>& options, Tableau<Real>& workspace,
                 SolveResult& result);

// With every cost non-negative the program is bounded; a negative penalty
// weight on existing strength variables makes it unbounded.
bool program_is_bounded(const Study& study);

// The options of the double-precision re-solve: phase two stops once no
// objective entry exceeds 1e-9 of the largest cost, so that rounding residues
// on zero-cost columns do not pass for improving ones. It prints nothing.
SimplexOptions<double> resolve_options(const Study& study);

// The phrase that describes the tableau of a study in size messages:
// "the tableau for M = .. constraints and N = .. variables needs .. bytes
// ((M + 2) x (N + 1) <entry_kind> numbers)".
std::string tableau_size_text(const Study& study, std::uint64_t bytes, const char* entry_kind);

// "single-precision" or "double-precision".
template <typename Real>
const char* entry_kind();

// The messages on standard error that go with the choice of the reported
// solve, in the words both runs use.
inline constexpr char kUnboundedNotice[] =
    "the penalty weight is negative, so the program is unbounded: the network printed is not a solution";
inline constexpr char kResolvedNotice[] =
    "the single-precision solve was not optimal; the program was solved again in double precision";
inline constexpr char kNeitherOptimalNotice[] =
    "neither the single-precision solve nor the double-precision re-solve is optimal: "
    "the network printed is not a solution";

}  // namespace quarn
