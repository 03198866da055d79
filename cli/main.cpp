// grnlp: the command of the tables. `grnlp infer` infers a network from an
// expression matrix or time courses (infer_command.hpp); `grnlp score`
// scores a ranked edge list against a known network
// (netscore/score_command.hpp). Exit status: 0 an optimal network or a
// score, 1 a fault in a table, a file or the solver, 2 a usage error, 3 a
// network that is not an optimal solution.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "cli/command_help.hpp"
#include "cli/infer_command.hpp"
#include "common/exit_status.hpp"
#include "common/heap_arenas.hpp"
#include "common/interrupts.hpp"
#include "common/shown_text.hpp"
#include "common/standard_output.hpp"
#include "netscore/score_command.hpp"

namespace {

constexpr const char* kFooter =
    "Examples:\n"
    "  grnlp infer --time-series courses.tsv --intercept > edges.tsv\n"
    "  grnlp score edges.tsv gold.tsv\n"
    "\n"
    "Run 'grnlp SUBCOMMAND --help' for a subcommand's options, example and defaults.\n"
    "\n"
    "Exit status:\n"
    "  0  an optimal network was written, or the edge list was scored\n"
    "  1  a fault in a table or a file, memory the run cannot get, or running dot\n"
    "  2  a usage error on the command line\n"
    "  3  the run finished, but the network is not an optimal solution";

constexpr const char* kScoreUsage = "Usage: grnlp score PREDICTION GOLD [--by COLUMN] [--at K...] [--svg FILE]\n";
constexpr const char* kScoreDescription =
    "Scores a ranked edge list against a known network: AUPR, AUROC and the precision at chosen depths, in the\n"
    "DREAM challenges' convention.";
constexpr const char* kScoreExample =
    "Example:\n"
    "  grnlp infer --time-series courses.tsv | grnlp score - gold.tsv --at 10 100\n"
    "\n";

// The help of the subcommand asked for, else the program's.
std::string asked_help(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) return grnlp::help_text(*sub);
  return app.help();
}

int usage_error(const std::string& fault, const CLI::App& app) {
  const auto subcommands = app.get_subcommands();
  const std::string command = subcommands.empty() ? "grnlp" : "grnlp " + subcommands.front()->get_name();
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", command.c_str(), fault.c_str(),
               command.c_str());
  return common::kStatusUsage;
}

int run(int argc, char** argv) {
  CLI::App app("grnlp infers signed gene regulatory networks from tables by linear programming.", "grnlp");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("grnlp ") + GRN_VERSION, "Print the program's version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.require_subcommand(1);
  grnlp::InferCommand infer(app);
  CLI::App* score_app = app.add_subcommand("score", "Score a ranked edge list against a known network");
  grnlp::set_help(*score_app, kScoreUsage, kScoreDescription, std::string(kScoreExample) + netscore::kScoreFooter);
  const netscore::ScoreCommand score(*score_app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(asked_help(app).c_str(), stdout);
    return common::kStatusOptimal;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return common::kStatusOptimal;
  } catch (const CLI::RequiredError& error) {
    if (!app.get_subcommands().empty()) return usage_error(error.what(), app);
    if (argc < 2) return usage_error("give a subcommand: infer or score", app);
    return usage_error("'" + common::shown_text(argv[1]) + "' is not a subcommand: give infer or score", app);
  } catch (const CLI::ParseError& error) {
    return usage_error(error.what(), app);
  }
  if (score_app->parsed()) return score.run("grnlp score");
  return infer.run();
}

}  // namespace

int main(int argc, char** argv) {
  common::share_one_heap_under_an_address_limit();
  // Before any thread starts: every thread then leaves the interrupts to the
  // one that cleans up.
  common::handle_interrupts();
  if (!common::guard_standard_streams("grnlp")) return common::kStatusFault;
  // Status 0 and 3 promise a written network: a failed write to standard
  // output turns them into 1.
  int status = common::kStatusFault;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("grnlp: out of memory\n", stderr);
  } catch (const std::exception& error) {
    // A thread that cannot be started under a tight memory or process limit.
    std::fflush(stdout);
    std::fprintf(stderr, "grnlp: %s\n", error.what());
  }
  return common::finish_standard_output("grnlp", status);
}
