// A generated L1 program's columns as the per-gene model takes them, each
// penalty the weight times the column's factor.
#pragma once

#include <cstddef>
#include <vector>

#include "model/l1_program.hpp"
#include "tests/lp/l1_program_cases.hpp"

namespace model_cases {

inline std::vector<model::ProgramColumn> columns_of(const l1_cases::Program& p, double weight) {
  std::vector<model::ProgramColumn> columns;
  for (std::size_t j = 0; j < p.cols(); ++j)
    columns.push_back({p.values[j].data(), p.scales[j], weight * p.factors[j]});
  return columns;
}

}  // namespace model_cases
