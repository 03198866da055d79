/*
 * Draws a matrix as a directed graph by streaming fixed text around a scan of its entries. The
 * entry point checks the counts, opens an atomic file, has the drawing written to its stream and
 * commits it. The drawing is the head table, two lines for each entry beyond the threshold, and
 * the closing line. Write results are gathered into one flag that never stops the drawing early,
 * so success needs both that flag and the commit.
 */
#include "quarn/carried/dot_file.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/atomic_file.hpp"
#include "quarn/output/free_form.hpp"

namespace quarn {

namespace {

constexpr const char* kFileName = "GRN.dot";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kArrow = "  ->  ";

// A fixed line: one blank (the free-form text rule), `tabs` tab characters,
// the text, then blanks until tabs and text fill `length` characters.
struct FixedLine {
  int tabs;
  std::string_view text;
  int length;
};

// Order matters: the brace opened by the first entry stays open through all the edges until
// kClosingLine closes it.
constexpr std::array<FixedLine, 27> kHead = {{
    {0, "digraph \"Gene regulatory network\" {", 35},
    {2, "graph", 35},
    {2, "[", 35},
    {1, "center=\"true\"", 38},
    {3, "overlap=\"false\"", 32},
    {3, "Damping=0.999", 32},
    {3, "fontname=\"Helvetica\"", 32},
    {3, "maxiter=1000000", 32},
    {3, "splines=\"true\"", 32},
    {3, "sep=0.8", 32},
    {3, "epsilon=0.0000001", 32},
    {3, "ratio=\"auto\"", 32},
    {2, "]", 35},
    {2, "node", 35},
    {2, "[", 35},
    {3, "fontsize=20", 32},
    {3, "fontname=\"Helvetica-bold\"", 32},
    {3, "shape=\"circle\"", 32},
    {3, "style=\"bold\"", 32},
    {2, "]", 35},
    {2, "edge", 35},
    {2, "[", 35},
    {3, "fontsize=18", 33},
    {3, "fontname=\"Helvetica\"", 32},
    {3, "arrowsize=2.0", 33},
    {3, "len=2.5", 32},
    {2, "]", 35},
}};

constexpr FixedLine kActivationAttributes = {2, "[color=\"red\", arrowhead=\"normal\"]", 35};
constexpr FixedLine kRepressionAttributes = {2, "[color=\"blue\", arrowhead=\"tee\"]", 34};
constexpr FixedLine kClosingLine = {1, "}", 3};

// Pads only when the body is short, since resize would otherwise cut the text. For kClosingLine, a
// tab and the brace make 2 characters, so one blank brings it to 3.
bool write_fixed_line(std::FILE* out, const FixedLine& line) {
  std::string body(static_cast<std::size_t>(line.tabs), '\t');
  body += line.text;
  if (body.size() < static_cast<std::size_t>(line.length)) body.resize(static_cast<std::size_t>(line.length), ' ');
  return write_statement(out, FreeFormStatement().text(body), kLineEnd);
}

// Returns a view into names, not a copy; label 2 starts at offset 9. Widening k - 1 first keeps
// the product out of 32-bit arithmetic.
std::string_view label(const char* names, std::int32_t k) {
  return {names + static_cast<std::ptrdiff_t>(k - 1) * kDotLabelLength, kDotLabelLength};
}

// The edge line has no leading blank: label of the source, the arrow,
// label of the target, 24 characters in all.
bool write_edge(std::FILE* out, std::string_view source, std::string_view target, const FixedLine& attributes) {
  std::string line;
  line.reserve(2 * kDotLabelLength + kArrow.size() + kLineEnd.size());
  line.append(source).append(kArrow).append(target).append(kLineEnd);
  const bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  // The attributes are written before ok is tested, so they go out even after a failed edge line.
  return write_fixed_line(out, attributes) && ok;
}

bool write_drawing(std::FILE* out, const char* names, const double* matrix, std::int32_t r, std::int32_t c,
                   double threshold) {
  bool ok = true;
  for (const FixedLine& line : kHead) ok = write_fixed_line(out, line) && ok;
  for (std::int32_t i = 1; i <= r; ++i) {
    for (std::int32_t j = 1; j <= c; ++j) {
      // With r = 3, entry (2, 3) is at 2 * 3 + 1 = 7. A NaN fails both comparisons below and gives
      // no edge.
      const double x = matrix[static_cast<std::ptrdiff_t>(j - 1) * r + (i - 1)];
      if (x > threshold) {
        ok = write_edge(out, label(names, j), label(names, i), kActivationAttributes) && ok;
      } else if (x < -threshold) {
        ok = write_edge(out, label(names, j), label(names, i), kRepressionAttributes) && ok;
      }
    }
  }
  return write_fixed_line(out, kClosingLine) && ok;
}

}  // namespace

DotFileStatus write_dotfile(const char* names, const double* matrix, std::int32_t r, std::int32_t c, double threshold) {
  // With c > r, label(names, j) would read past the last label. Zero counts pass and give a graph
  // without edges.
  if (r < 0 || c < 0 || c > r) {
    std::fprintf(stderr,
                 "write_dotfile: %s not written: row count %d and column count %d must satisfy "
                 "0 <= columns <= rows, since columns are named from the row labels\n",
                 kFileName, static_cast<int>(r), static_cast<int>(c));
    return DotFileStatus::refused;
  }
  common::AtomicFile file;
  std::string error;
  if (file.open(kFileName, error)) {
    // A failed write sets the stream's error flag, which commit reports.
    const bool drawn = write_drawing(file.stream(), names, matrix, r, c, threshold);
    if (file.commit(error) && drawn) return DotFileStatus::written;
  }
  std::fprintf(stderr, "write_dotfile: %s\n", error.c_str());
  return file.creation_failed() ? DotFileStatus::cannot_create : DotFileStatus::write_failed;
}

}  // namespace quarn
