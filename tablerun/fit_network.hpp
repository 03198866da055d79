// A fit of a table study as the network the exports write: the targets down,
// the regulators across in the study's order, each pair's strength and its
// scaled size (the score edges are ranked by, as model::ranked_edges ranks
// them). A self edge (--self-edges) of a target that is not a regulator gets
// a column of its own after the regulators, named after the gene.
#pragma once

#include "model/fit_result.hpp"
#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace tablerun {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit);

// With perturbation tables in the study (knockouts or knockdowns): the
// network ranked by the evidence and the fit together
// (evidence::ranking_score: each source weighed by how far its best pairs
// stand out), each pair's perturbation evidence beside it; every pair with
// evidence is listed. Without them, `network` stays as it is.
void add_perturbation_evidence(const model::StudyData& study, const model::FitResult& fit,
                               netexport::NamedNetwork& network);

}  // namespace tablerun
