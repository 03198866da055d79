// The command-line options of the per-gene mode and the thread budget,
// declared the same way in both programs:
//   --per-gene     solve one small linear program per gene
//   --threads N    at most N busy threads in the whole process, in every mode
//                  (a count, count.hpp; default: the cores this process may
//                  run on). A larger N is taken as those cores: more threads
//                  than cores would only compete.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace common {

struct PerGeneRequest {
  bool per_gene = false;
  unsigned threads = 1;  // the budget of busy threads, already capped at the cores
};

class PerGeneOptions {
 public:
  // Declares the two options on `app`, which must outlive this object.
  explicit PerGeneOptions(CLI::App& app);

  // After a successful parse: fills `request`. Returns the usage fault, or
  // an empty text when the values are good.
  std::string take(PerGeneRequest& request) const;

 private:
  bool per_gene_ = false;
  std::string threads_;
  CLI::Option* threads_option_;
};

}  // namespace common
