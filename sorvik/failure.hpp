// The one way a sorvik run stops early: a Failure carries the message for
// standard error and the exit status the program ends with (1 for a fault in
// the input, a file or the solver; 2 for a usage error). main catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace sorvik {

inline constexpr int kStatusOptimal = 0;
inline constexpr int kStatusFault = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusNotOptimal = 3;

class Failure : public std::runtime_error {
 public:
  Failure(int exit_status, const std::string& message)
      : std::runtime_error(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

}  // namespace sorvik
