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
#include <system_error>

#include "common/directory_lock.hpp"
#include "common/heap_arenas.hpp"
#include "common/interrupts.hpp"
#include "common/standard_output.hpp"
#include "common/thread_budget.hpp"
#include "netexport/exports.hpp"
#include "sorvik/command_line.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/per_gene_run.hpp"
#include "sorvik/solver_run.hpp"
#include "sorvik/sorvik_run.hpp"

namespace {

int run(int argc, char** argv) {
  try {
    const sorvik::CommandLine command_line = sorvik::parse_command_line(argc, argv);
    if (command_line.text_only) {
      std::fputs(command_line.text_only->c_str(), stdout);
      return sorvik::kStatusOptimal;
    }
    // What can be checked before the work: the solver and the export files.
    sorvik::check_solver_present();
    const std::string unwritable = netexport::unwritable_exports(command_line.exports);
    if (!unwritable.empty()) throw sorvik::Failure(sorvik::kStatusFault, unwritable);
    sorvik::set_solver_time_limit(command_line.exports.time_limit);
    // TRN.lp, TRN.out and TRN.dat have fixed names: one run at a time here.
    common::lock_working_directory("sorvik");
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
    // A thread that cannot be started under a tight memory or process limit.
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s\n", error.what());
    return sorvik::kStatusFault;
  }
}

}  // namespace

int main(int argc, char** argv) {
  common::share_one_heap_under_an_address_limit();
  // Before any thread starts: every thread then leaves the interrupts to the
  // one that cleans up.
  common::handle_interrupts();
  if (!common::guard_standard_streams("sorvik")) return sorvik::kStatusFault;
  // Status 0 and 3 promise a printed report: a failed write to standard
  // output turns them into 1.
  return common::finish_standard_output("sorvik", run(argc, argv));
}
