// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/quarn_run.hpp); the options
// (quarn/driver/options.hpp) add named edge lists and drawings, the per-gene
// mode and the thread budget.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "common/directory_lock.hpp"
#include "common/exit_status.hpp"
#include "common/heap_arenas.hpp"
#include "common/interrupts.hpp"
#include "common/standard_output.hpp"
#include "common/thread_budget.hpp"
#include "netexport/exports.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/options.hpp"
#include "quarn/driver/quarn_run.hpp"

namespace {

int run(int argc, char** argv) {
  const quarn::ParsedOptions parsed = quarn::parse_options(argc, argv);
  if (parsed.exit_status) {
    std::fputs(parsed.message.c_str(), *parsed.exit_status == 0 ? stdout : stderr);
    return *parsed.exit_status;
  }
  const quarn::QuarnOptions& options = parsed.options;
  // An export that cannot be written, or dot missing, is found before the work.
  const std::string unwritable = netexport::unwritable_exports(options.exports);
  if (!unwritable.empty()) {
    quarn::complain(unwritable);
    return common::kStatusFault;
  }
  common::set_thread_budget(options.parallel.threads);
  // TRN.dat has a fixed name: one run at a time in this directory.
  common::lock_working_directory("quarn");
  return quarn::run_quarn(options.parallel.per_gene ? quarn::SolveStrategy::per_gene : quarn::SolveStrategy::blocks,
                          options.exports);
}

}  // namespace

int main(int argc, char** argv) {
  common::share_one_heap_under_an_address_limit();
  // Before any thread starts: every thread then leaves the interrupts to the
  // one that cleans up.
  common::handle_interrupts();
  if (!common::guard_standard_streams("quarn")) return common::kStatusFault;
  // Status 0 and 3 promise a printed report: a failed write to standard
  // output turns them into 1.
  int status = common::kStatusFault;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    quarn::complain("out of memory");
  } catch (const std::exception& error) {
    // A thread that cannot be started under a tight memory or process limit.
    std::fflush(stdout);
    quarn::complain(error.what());
  }
  return common::finish_standard_output("quarn", status);
}
