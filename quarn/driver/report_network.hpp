// The reported network under the names of input.txt, for the network files
// that netexport writes: names without their padding blanks, and the
// strengths turned from the run's column-by-column layout into the
// exporters' gene-by-gene one. single_precision says that every strength
// comes from a single-precision solve.
#pragma once

#include <vector>

#include "netexport/named_network.hpp"
#include "quarn/driver/study.hpp"

namespace quarn {

netexport::NamedNetwork named_network(const Study& study, const std::vector<double>& network, bool single_precision);

}  // namespace quarn
