// A gene's program solved on a working set of its columns, checked against
// all of them: the same optimum as the whole program, from much smaller
// tableaus when few strengths are non-zero.
//
// The set starts with every free column and the penalised columns that look
// most likely to enter: the largest |x_k' sign(residual of the free fit)| /
// penalty, the statistic lambda_max is the largest of. After each solve the
// left-out columns are priced with the solve's duals (l1_program.hpp): a
// column with |x_k' dual| > penalty_k would improve the optimum, and every
// such column joins the set for the next solve (all columns do once the set
// would hold half of them: the solution is then dense). When none does, the
// solution with the left-out strengths at 0 is optimal for the whole
// program (its reduced costs are all within the simplex's tolerance).
#pragma once

#include <cstddef>
#include <vector>

#include "model/l1_program.hpp"

namespace model {

// The number of penalised columns the first solve takes: at least 16, at
// least an eighth of the rows. A design with compressed columns (solved by
// the dual simplex, whose exchanges grow with the set's columns) takes 16
// and grows by 16 a round.
std::size_t first_working_set_size(std::size_t rows);

// A compressed design's left-out columns are priced with a settled dual:
// on the rows the fit passes through, the solve's dual moved toward the
// least-squares values that the columns it must keep (free, with a strength,
// at a bound) allow, as far as every box lets it. That point is a dual
// optimum of the set's program too, and it prices far fewer columns in that
// would end at 0: the solver's vertex leaves most rows with a zero residual
// at +-1.
//
// `residual_sign`: per row, the sign of the free fit's residual (0 where it
// is zero). The solution's coefficients cover every column, and its duals
// price every column within its penalty.
void solve_on_working_set(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                          const std::vector<double>& residual_sign, ProgramWorkspace& workspace,
                          ProgramSolution& solution);

}  // namespace model
