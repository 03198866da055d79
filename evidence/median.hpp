// The median of a set of values (the mean of the two middle ones for an even
// count); the set must not be empty.
#pragma once

#include <vector>

namespace evidence {

double median(std::vector<double> values);

}  // namespace evidence
