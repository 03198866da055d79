#include "quarn/output/network_file.hpp"

#include <cstdio>

#include "common/atomic_file.hpp"
#include "quarn/output/fixed_field.hpp"

namespace quarn {

namespace {

constexpr int kFieldWidth = 25;
constexpr int kDecimals = 12;
constexpr char kLineEnd[] = "\r\n";

bool write_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

bool write_network(const double* matrix, std::int32_t row_count, std::int32_t col_count, std::string& error,
                   const std::filesystem::path& path) {
  common::AtomicFile file;
  if (!file.open(path, error)) return false;
  bool ok = true;
  for (std::int32_t i = 1; i <= row_count && ok; ++i) {
    std::string line;
    for (std::int32_t j = 1; j <= col_count; ++j) {
      const auto at =
          static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(row_count) + static_cast<std::size_t>(i - 1);
      line += format_fixed(matrix[at], kFieldWidth, kDecimals);
    }
    line += kLineEnd;
    // A row with no fields still ends a record of its own after the empty one.
    if (col_count == 0) line += kLineEnd;
    ok = write_text(file.stream(), line);
  }
  // A failed write leaves the stream's error flag set, which commit reports.
  return file.commit(error);
}

}  // namespace quarn
