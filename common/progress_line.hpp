// The count of genes solved, on one line of standard error rewritten in
// place ("quarn: 12 of 300 genes solved", under the program's name), shown only when standard error is
// a terminal so that logs and pipes get nothing of it. gene_done may be
// called from several threads at once and with counts out of order; a count
// below one already shown is dropped. finish ends the line.
#pragma once

#include <cstdint>
#include <mutex>

namespace common {

class ProgressLine {
 public:
  ProgressLine(const char* program, std::int32_t genes);

  void gene_done(std::int32_t done);
  void finish();

 private:
  const char* program_;
  std::int32_t genes_;
  bool shown_;
  std::mutex mutex_;
  std::int32_t written_ = 0;
};

}  // namespace common
