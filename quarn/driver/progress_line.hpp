// The count of genes solved, on one line of standard error rewritten in
// place ("quarn: 12 of 300 genes solved"), shown only when standard error is
// a terminal so that logs and pipes get nothing of it. gene_done may be
// called from several threads at once and with counts out of order; a count
// below one already shown is dropped. finish ends the line.
#pragma once

#include <cstdint>
#include <mutex>

namespace quarn {

class ProgressLine {
 public:
  explicit ProgressLine(std::int32_t genes);

  void gene_done(std::int32_t done);
  void finish();

 private:
  std::int32_t genes_;
  bool shown_;
  std::mutex mutex_;
  std::int32_t written_ = 0;
};

}  // namespace quarn
