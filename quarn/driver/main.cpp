// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/run.hpp).
#include "quarn/driver/run.hpp"

int main() { return quarn::run_quarn(); }
