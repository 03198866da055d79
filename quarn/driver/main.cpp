// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/run.hpp); the options
// (quarn/driver/options.hpp) add named edge lists and drawings, the per-gene
// mode and the thread budget.
#include <cstdio>
#include <exception>
#include <new>

#include "common/exit_status.hpp"
#include "common/heap_arenas.hpp"
#include "common/thread_budget.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/options.hpp"
#include "quarn/driver/run.hpp"

int main(int argc, char** argv) {
  common::share_one_heap_under_an_address_limit();
  const quarn::ParsedOptions parsed = quarn::parse_options(argc, argv);
  if (parsed.exit_status) {
    std::fputs(parsed.message.c_str(), *parsed.exit_status == 0 ? stdout : stderr);
    return *parsed.exit_status;
  }
  const quarn::QuarnOptions& options = parsed.options;
  common::set_thread_budget(options.parallel.threads);
  try {
    return quarn::run_quarn(options.parallel.per_gene ? quarn::SolveStrategy::per_gene : quarn::SolveStrategy::blocks,
                            options.exports);
  } catch (const std::bad_alloc&) {
    quarn::complain("out of memory");
    return common::kStatusFault;
  } catch (const std::exception& error) {
    quarn::complain(error.what());
    return common::kStatusFault;
  }
}
