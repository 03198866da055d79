// netscore: how well a ranked edge list recovers a known network
// (score_command.hpp; `grnlp score` is the same command).
#include <CLI/CLI.hpp>
#include <string>

#include "netscore/score_command.hpp"

int main(int argc, char** argv) {
  CLI::App app("netscore scores a ranked edge list against a known network.", "netscore");
  app.footer(netscore::kScoreFooter);
  app.set_version_flag("--version", std::string("netscore ") + GRN_VERSION, "Print the program's version and exit");
  const netscore::ScoreCommand command(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : 2;
  }
  return command.run("netscore");
}
