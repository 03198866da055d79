// The scoring command, shared by netscore and `grnlp score`: how well a
// ranked edge list recovers a known network (AUPR, AUROC and precision at
// chosen depths, in the DREAM challenges' convention; ranking_score.hpp,
// pair_files.hpp).
//
//   PREDICTION GOLD [--by COLUMN] [--at K...] [--svg FILE]
//
// The report goes to standard output; faults go to standard error after the
// program's name. PREDICTION or GOLD `-` is standard input (one of them).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace netscore {

// The footer of the command's help: the files, the ties, the exit statuses.
extern const char* const kScoreFooter;

class ScoreCommand {
 public:
  // Declares the command's arguments and options on `app`, which must
  // outlive this object.
  explicit ScoreCommand(CLI::App& app);

  // After a successful parse: scores, prints the report, writes the curves.
  // Returns the exit status: 0 scored, 1 a fault in a file, 2 a usage error.
  // `program` starts every message ("netscore", "grnlp score").
  int run(const std::string& program) const;

 private:
  std::string prediction_path_, gold_path_, column_, svg_path_;
  std::vector<std::string> depth_texts_;
};

}  // namespace netscore
