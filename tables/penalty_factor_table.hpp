// Penalty factors: a table of three columns, regulator, target and factor,
// one pair per row, with or without a header line (the first line is a
// header when its third cell is not a number; its text is not looked at).
// Every row has three cells; the regulator and target are gene names, the
// factor a number >= 0 (0 leaves the pair free, larger values discourage
// it). A pair appears once. Any fault throws TableError.
#pragma once

#include <string>
#include <vector>

#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct FactorRow {
  std::string regulator;
  std::string target;
  double factor = 1;
  Place regulator_place;
  Place target_place;
};

std::vector<FactorRow> read_penalty_factors(const TableSource& source);
inline std::vector<FactorRow> read_penalty_factors(const std::string& path) {
  return read_penalty_factors(TableSource::file(path));
}

}  // namespace tables
