// Covariates: sample-level regressors (a treatment on or off, a batch coded
// as 0/1 columns) that enter every gene's fit free of penalty.
//
//   header   a label (such as "sample"), then one covariate name per column
//   rows     a sample id, then one number per covariate
// Every row has the header's number of cells; covariate names and sample
// ids are not empty and appear once; values are numbers
// (cell_number.hpp). The sample ids are those of the expression matrix, or
// "<course>:<point>" for a time-series layout (time_series_file.hpp). Any
// fault throws TableError.
#pragma once

#include <string>
#include <vector>

#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct CovariateRow {
  std::string sample;
  Place sample_place;
  std::vector<double> values;  // one per covariate
};

struct CovariateTable {
  std::vector<std::string> names;
  std::vector<CovariateRow> rows;
};

CovariateTable read_covariates(const TableSource& source);
inline CovariateTable read_covariates(const std::string& path) { return read_covariates(TableSource::file(path)); }

}  // namespace tables
