// sorvik: infers a signed regulatory network from steady-state expression
// samples by linear programming, solved by glpsol.
//   sorvik [OPTIONS] EXPRESSION_FILE PENALTY_WEIGHT
// (sorvik/command_line.hpp; `sorvik --help` lists the options.)
// Exit status: 0 an optimal network, 1 a fault in the input, a file or the
// solver, 2 a usage error, 3 a network that is not an optimal solution.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "common/heap_arenas.hpp"
#include "common/thread_budget.hpp"
#include "sorvik/command_line.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/per_gene_run.hpp"
#include "sorvik/run.hpp"

int main(int argc, char** argv) {
  common::share_one_heap_under_an_address_limit();
  try {
    const sorvik::CommandLine command_line = sorvik::parse_command_line(argc, argv);
    if (command_line.text_only) {
      std::fputs(command_line.text_only->c_str(), stdout);
      return sorvik::kStatusOptimal;
    }
    common::set_thread_budget(command_line.parallel.threads);
    if (command_line.parallel.per_gene) return sorvik::run_sorvik_per_gene(command_line);
    return sorvik::run_sorvik(command_line);
  } catch (const sorvik::Failure& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s\n", failure.what());
    return failure.exit_status();
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: out of memory\n");
    return sorvik::kStatusFault;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s\n", error.what());
    return sorvik::kStatusFault;
  }
}
