// A fit of a table study as the network the exports write
// (network_layout.hpp): each pair's strength and its scaled size (the score
// edges are ranked by, as model::ranked_edges ranks them).
#pragma once

#include "model/fit_result.hpp"
#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace inference {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit);

}  // namespace inference
