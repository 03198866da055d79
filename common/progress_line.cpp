/*
 * Rewrites one terminal line as genes finish; the mutex guards both the highest count shown and
 * the writing.
 */
#include "common/progress_line.hpp"

#include <unistd.h>

#include <cstdio>

namespace common {

ProgressLine::ProgressLine(const char* program, std::int32_t genes)
    : program_(program), genes_(genes), shown_(genes > 0 && isatty(STDERR_FILENO) == 1) {}

void ProgressLine::gene_done(std::int32_t done) {
  if (!shown_) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  // If 9 is shown and 7 arrives late, 7 is dropped.
  if (done <= written_) return;
  written_ = done;
  std::fprintf(stderr, "\r%s: %d of %d genes solved", program_, static_cast<int>(done), static_cast<int>(genes_));
  std::fflush(stderr);
}

void ProgressLine::finish() {
  if (shown_) std::fputs("\n", stderr);
}

}  // namespace common
