// The command-line options that ask for the network files, declared the same
// way in both programs:
//   --edges FILE, --dot FILE, --svg FILE, --png FILE, --threshold X (default
//   0), --top N (the most edges drawn, default kDefaultTopEdges; 0: all),
//   --draw-min-score X (the least ranking key of an edge drawn; default
//   none), --solver-time-limit SECONDS (default none: the longest each
//   external program of the run, glpsol or dot, may run)
// A file option needs a non-empty name; X must be a complete, finite,
// non-negative decimal number (a leading plus sign is allowed), SECONDS a
// positive one, N decimal digits only.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "netexport/exports.hpp"

namespace netexport {

class ExportOptions {
 public:
  // Declares the options on `app`, which must outlive this object.
  explicit ExportOptions(CLI::App& app);

  // After a successful parse: fills `request` from the options given.
  // Returns the usage fault, or an empty text when the values are good.
  std::string take(ExportRequest& request) const;

 private:
  std::string edges_, dot_, svg_, png_, threshold_, top_, min_score_, time_limit_;
  CLI::Option* edges_option_;
  CLI::Option* dot_option_;
  CLI::Option* svg_option_;
  CLI::Option* png_option_;
  CLI::Option* threshold_option_;
  CLI::Option* top_option_;
  CLI::Option* min_score_option_;
  CLI::Option* time_limit_option_;
};

}  // namespace netexport
