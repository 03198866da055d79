// The results of fits as the core hands them to Python (dicts of per-gene and
// per-pair arrays, which a Dask run puts together from its chunks in target
// order), read back into the model's results; and the network the command
// line writes from them, ranked by the command line's own functions
// (inference/, netexport::ranked_edges), as columns.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <vector>

#include "model/fit_result.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace grnlp {

namespace py = pybind11;

// The per-gene arrays of a fit (fit_study) as its dict holds them.
py::dict fit_dict(const model::FitResult& fit);
// The same for a path fit, with its per-pair arrays (pair_*) and each gene's
// ratio reported.
py::dict path_dict(const model::PathFitResult& fit);

// A dict of fit_dict's form read back; one GeneFit per target, in order. Its
// outcome is the one the dict reports (lambda_max's when that was not
// optimal); covariate strengths and simplex codes are not carried.
model::FitResult fit_of(const py::dict& arrays);
// A dict of path_dict's form read back; GenePath::position is the gene's
// place in the dict.
std::vector<model::GenePath> paths_of(const py::dict& arrays);

// The edges of `network` above `threshold` in netexport::ranked_edges'
// order: "tf" and "gene" (indices into "tf_names" and "gene_names"),
// "strength", "sign" (the edge list's, netexport::NamedNetwork::sign), "score",
// and "extra": the further columns of the edge list as
// (name, values) pairs, in its order.
py::dict ranked_columns(const netexport::NamedNetwork& network, double threshold);

}  // namespace grnlp
