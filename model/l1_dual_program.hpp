// One gene's program (l1_program.hpp) solved through its dual with the
// bounded dual simplex of lp/l1_dual.hpp, whose basis has one row per column
// instead of one per row of the design. The solution is filled as
// solve_l1_program fills it: the minimum recomputed from the coefficients,
// the coefficients, the rows the fit passes through, and per row the dual in
// [-1, 1] (the sign of the residual where it is not zero).
#pragma once

#include <vector>

#include "model/l1_program.hpp"

namespace model {

void solve_l1_program_dual(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                           ProgramWorkspace& workspace, ProgramSolution& solution);

// The same response and columns as the last dual solve in `workspace`, with
// new penalties: from that solve's optimal basis.
void resolve_l1_program_dual(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                             ProgramWorkspace& workspace, ProgramSolution& solution);

// The same from `start`, a basis in the numbering of these rows and columns.
void solve_l1_program_dual_from(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                const lp::L1DualBasis& start, ProgramWorkspace& workspace, ProgramSolution& solution);

}  // namespace model
