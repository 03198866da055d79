#include "quarn/simplex/simplex.hpp"
// Placeholder until the routines land.
