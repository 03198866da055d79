// sorvik: infers a signed regulatory network from steady-state expression
// samples by linear programming, solved by glpsol.
//   sorvik EXPRESSION_FILE PENALTY_WEIGHT
// Exit status: 0 an optimal network, 1 a fault in the input, a file or the
// solver, 2 a usage error, 3 a network that is not an optimal solution.
#include <cstdio>
#include <new>

#include "sorvik/command_line.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/run.hpp"

int main(int argc, char** argv) {
  try {
    return sorvik::run_sorvik(sorvik::parse_command_line(argc, argv));
  } catch (const sorvik::Failure& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s\n", failure.what());
    return failure.exit_status();
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: out of memory\n");
    return sorvik::kStatusFault;
  }
}
