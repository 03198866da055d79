// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/run.hpp); the options
// (quarn/driver/options.hpp) add named edge lists and drawings.
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "common/directory_lock.hpp"
#include "common/interrupts.hpp"
#include "common/standard_output.hpp"
#include "netexport/exports.hpp"
#include "quarn/driver/options.hpp"
#include "quarn/driver/per_gene_run.hpp"
#include "quarn/driver/run.hpp"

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
    std::fprintf(stderr, "quarn: %s\n", unwritable.c_str());
    return 1;
  }
  // TRN.dat has a fixed name: one run at a time in this directory.
  common::lock_working_directory("quarn");
  if (options.per_gene) {
    return quarn::run_quarn_per_gene(static_cast<unsigned>(options.threads.value_or(0)), options.exports);
  }
  return quarn::run_quarn(options.exports);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: every thread then leaves the interrupts to the
  // one that cleans up.
  common::handle_interrupts();
  if (!common::guard_standard_streams("quarn")) return 1;
  // Status 0 and 3 promise a printed report: a failed write to standard
  // output turns them into 1.
  int status = 1;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("quarn: out of memory\n", stderr);
  } catch (const std::system_error& error) {
    // A thread that cannot be started under a tight memory or process limit.
    std::fflush(stdout);
    std::fprintf(stderr, "quarn: %s\n", error.what());
  }
  return common::finish_standard_output("quarn", status);
}
