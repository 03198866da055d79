// One gene's L1 program, minimise sum_r |y_r - sum_j x_rj b_j| + lambda
// sum_j |b_j|, written from that definition as a CPLEX LP file in full
// double precision and solved by glpsol: the reference the table path's
// networks are checked against.
#pragma once

#include <string>
#include <vector>

namespace tablerun_testing {

struct L1Program {
  std::vector<double> y;               // one per row
  std::vector<std::vector<double>> x;  // per regressor, one value per row
  double lambda = 0;
};

struct L1Solution {
  double minimum = 0;
  std::vector<double> strengths;  // per regressor
};

// Solves `program` with glpsol; a failed run fails the calling test.
L1Solution glpsol_solve(const L1Program& program);

// The program's objective at `strengths`.
double l1_objective(const L1Program& program, const std::vector<double>& strengths);

}  // namespace tablerun_testing
