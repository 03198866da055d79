// One gene's L1 program, minimise sum_r |y_r - sum_j x_rj b_j| + sum_j
// penalty_j |b_j|, written from that definition as a CPLEX LP file in full
// double precision and solved by glpsol: the reference the per-gene model and
// the table path's networks are checked against.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct L1Program {
  std::vector<double> y;               // one per row
  std::vector<std::vector<double>> x;  // per regressor, one value per row
  std::vector<double> penalty;         // per regressor: the weight times the pair's factor (0: free)
};

struct L1Solution {
  double minimum = 0;
  std::vector<double> strengths;  // per regressor
};

// Solves `program` with glpsol; a failed run, or one whose solution is not
// feasible, fails the calling test.
L1Solution glpsol_solve(const L1Program& program);

// The program's objective at `strengths`.
double l1_objective(const L1Program& program, const std::vector<double>& strengths);

}  // namespace testing_support
