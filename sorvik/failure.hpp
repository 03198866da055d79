// The one way a sorvik run stops early: a Failure carries the message for
// standard error and the exit status the program ends with (1 for a fault in
// the input, a file or the solver; 2 for a usage error). main catches it.
#pragma once

#include <stdexcept>
#include <string>

#include "common/exit_status.hpp"

namespace sorvik {

using common::kStatusFault;
using common::kStatusNotOptimal;
using common::kStatusOptimal;
using common::kStatusUsage;

class Failure : public std::runtime_error {
 public:
  Failure(int exit_status, const std::string& message) : std::runtime_error(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

}  // namespace sorvik
