// quarn's linear program in CPLEX LP text form (quarn.lp), so that other
// solvers can solve the very program quarn solves.
//
// The values are the ones quarn puts into its single-precision tableau: the
// slope (level(t + 1) - level(t)) / (time(t + 1) - time(t)) in double
// precision from the values as read, then the slope, the TF level at the
// start of the interval and the penalty weight each rounded to float, and
// written with "%.9g", which reads back as the same float. quarn stores a row
// with a negative slope multiplied by -1; that is the same equality, so the
// file states every row in its plain form:
//
//   minimize  sum_c (w_c + s_c) + lambda sum_ij (u_ij + v_ij)
//   c<c>:     sum_j z(k, j, t) (u_ij - v_ij) + w_c - s_c = slope(k, i, t)
//
// with constraints, variables and their order numbered as quarn numbers them
// (constraint c for data set k, gene i, interval t, data set by data set, gene
// by gene, interval by interval), named w<c>, s<c>, u<i>_<j>, v<i>_<j> from
// 1. All variables have the default bounds [0, +inf). A TF level that is 0
// as a float gives no term. quarn reports the maximum of the negated
// objective, so its printed optimum is minus this program's minimum.
//
// The program itself comes from the generator shared with the tests
// (tests/support/fitting_program.hpp).
//
// Throws std::runtime_error naming the file when it cannot be written.
#pragma once

#include <string>
#include <vector>

#include "bench/synthetic_problem.hpp"
#include "support/fitting_program.hpp"

namespace bench {

// quarn's fitting program of the time courses: the slope of gene i over
// interval t is (level(t + 1) - level(t)) / (time(t + 1) - time(t)) in
// double precision, the TF levels those at time t.
fitting::FittingProgram fitting_program(double penalty_weight, const std::vector<TimeCourse>& courses);

void write_quarn_lp(const std::string& path, double penalty_weight, const std::vector<TimeCourse>& courses);

}  // namespace bench
