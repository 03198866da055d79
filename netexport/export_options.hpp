// The command-line options that ask for the network files, declared the same
// way in both programs:
//   --edges FILE, --dot FILE, --svg FILE, --threshold X (default 0),
//   --solver-time-limit SECONDS (default none: the longest each external
//   program of the run, glpsol or dot, may run)
// A file option needs a non-empty name; X must be a complete, finite,
// non-negative decimal number (a leading plus sign is allowed), SECONDS a
// positive one.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "netexport/exports.hpp"

namespace netexport {

class ExportOptions {
 public:
  // Declares the four options on `app`, which must outlive this object.
  explicit ExportOptions(CLI::App& app);

  // After a successful parse: fills `request` from the options given.
  // Returns the usage fault, or an empty text when the values are good.
  std::string take(ExportRequest& request) const;

 private:
  std::string edges_, dot_, svg_, threshold_, time_limit_;
  CLI::Option* edges_option_;
  CLI::Option* dot_option_;
  CLI::Option* svg_option_;
  CLI::Option* threshold_option_;
  CLI::Option* time_limit_option_;
};

}  // namespace netexport
