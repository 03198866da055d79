// The lines the table path writes on standard error about its run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "inference/path_request.hpp"
#include "model/fit_options.hpp"
#include "model/fit_result.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"

namespace inference {

// The rows of the edge list: those written, of those there are.
struct EdgeCount {
  std::size_t written = 0;
  std::size_t listed = 0;
};

// "100 genes, 100 regulators, 10 time courses, 200 intervals; weight 0.1 x
// lambda_max; 342 edges; 1.4 s" (a steady-state study: "..., 300 samples;").
// On a path the weight's place says how the weights were set: "weight path
// of 100 ratios down to 0.01 x lambda_max", "weight by 10-fold
// cross-validation on a path of ...", "stability over 100 subsamples on a
// path of ...". When fewer edges are written than there are: "the first
// 1000000 of 29985000 edges". A `layout` (tables/matrix_orientation.hpp:
// orientation_note) follows the counts. A `setting` (the recommended
// setting run when no modelling option is given, as setting_text writes it)
// follows the weight: "the recommended setting (no modelling option given):
// --intercept ...".
std::string summary_line(const model::StudyData& study, const model::FitOptions& options, const PathRequest& path,
                         EdgeCount edges, double seconds, const std::string& layout = {},
                         const std::string& setting = {});

// The genes whose program is not optimal, "gene G3 (unbounded)" or "genes G3
// (unbounded), G7 (stalled) and 4 more", the first ten named; empty when
// every gene's is optimal.
std::string not_optimal_genes(const model::StudyData& study, const model::FitResult& fit);
// The same of a path fit (GenePath::fit: every solve of the gene).
std::string not_optimal_genes(const model::StudyData& study, const std::vector<model::GenePath>& genes);

// The first `shown` warnings, then "... and N more warnings" when there are
// more.
std::vector<std::string> shown_warnings(const std::vector<std::string>& warnings, std::size_t shown);

}  // namespace inference
