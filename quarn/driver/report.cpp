/*
 * Writes the console report piece by piece to the stream the caller passes. Single numbers and
 * texts go out as free-form statements, while the network is built line by line from fixed-width
 * fields and put out with fputs. Only print_variable_count flushes.
 */
#include "quarn/driver/report.hpp"

#include <algorithm>
#include <string>

#include "quarn/output/fixed_field.hpp"
#include "quarn/output/free_form.hpp"

namespace quarn {

namespace {

constexpr int kStrengthWidth = 12;
constexpr int kStrengthDecimals = 6;
constexpr std::int32_t kStrengthsPerLine = 6;

}  // namespace

void print_counts(std::FILE* out, std::int32_t variable_count, std::int32_t constraint_count) {
  write_statement(out, FreeFormStatement().integer(variable_count).integer(constraint_count));
}

void print_variable_count(std::FILE* out, std::int32_t variable_count) {
  write_statement(out, FreeFormStatement().integer(variable_count));
  std::fflush(out);
}

void print_outcome(std::FILE* out, std::int32_t outcome, float optimum) {
  write_statement(out, FreeFormStatement().integer(outcome));
  write_statement(out, FreeFormStatement().text(" "));
  write_statement(out, FreeFormStatement().text(" Maximum of E.F. = ").real(optimum));
}

void print_network(std::FILE* out, const std::vector<double>& network, std::int32_t gene_count, std::int32_t tf_count) {
  for (std::int32_t i = 1; i <= gene_count; ++i) {
    for (std::int32_t first = 1; first <= tf_count; first += kStrengthsPerLine) {
      // The last line of a gene may be short: with 8 TFs the lines cover 1 to 6 and 7 to 8.
      const std::int32_t last = std::min(tf_count, first + kStrengthsPerLine - 1);
      std::string line(1, ' ');
      for (std::int32_t j = first; j <= last; ++j) {
        // Storage runs TF by TF but printing gene by gene, so neighbours on a line lie gene_count
        // apart: with 3 genes, gene 2 and TF 8 are at 7 * 3 + 1 = 22.
        const auto at =
            static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(gene_count) + static_cast<std::size_t>(i - 1);
        line += format_fixed(network[at], kStrengthWidth, kStrengthDecimals);
      }
      line += '\n';
      std::fputs(line.c_str(), out);
    }
  }
}

}  // namespace quarn
