/*
 * Draws a random fitting program and lays a program out in two forms, the solver's tableau and LP
 * text. Both forms are derived from the same rows and leave the program unchanged, so they can be
 * produced in either order. They differ in sign: the tableau negates the objective and flips rows
 * of negative slope, while the text states each row as it is.
 */
#include "fitting_program.hpp"

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>

namespace fitting {

FittingProgram random_fitting_program(const RandomShape& shape, std::uint32_t seed) {
  std::mt19937 gen(seed);
  // gen() gives 32 bits, so dividing by 2^32 yields a fraction in [0, 1) and hi itself is left
  // out, short of rounding.
  auto uniform = [&gen](double lo, double hi) { return lo + (hi - lo) * (gen() / 4294967296.0); };
  const std::int32_t g = shape.genes;
  const std::int32_t f = shape.tfs;
  std::vector<double> network(static_cast<std::size_t>(g * f), 0.0);
  for (double& a : network)
    if (gen() % 3 == 0) a = (gen() % 2 == 0 ? -1 : 1) * uniform(0.5, 3.0);

  FittingProgram program;
  program.genes = g;
  program.tfs = f;
  program.penalty = shape.penalty;
  for (const std::int32_t intervals : shape.intervals) {
    // TF j's level in interval k is at j * intervals + k. The levels are drawn once per data set,
    // before the gene loop, so its genes all share them.
    std::vector<double> z(static_cast<std::size_t>(f * intervals));
    for (double& level : z) level = gen() % 10 == 0 ? 0.0 : uniform(0.5, 6.0);
    for (std::int32_t i = 1; i <= g; ++i) {
      for (std::int32_t k = 0; k < intervals; ++k) {
        FittingRow row;
        row.gene = i;
        // Testing for 0 first avoids a modulo by zero. A row picked here skips the noise as well,
        // which keeps its slope exactly 0; its levels are still stored below.
        if (shape.zero_slope_one_in == 0 || gen() % shape.zero_slope_one_in != 0) {
          for (std::int32_t j = 0; j < f; ++j) row.slope += network[(i - 1) * f + j] * z[j * intervals + k];
          row.slope += uniform(-0.05, 0.05);
        }
        for (std::int32_t j = 0; j < f; ++j) row.levels.push_back(z[j * intervals + k]);
        program.rows.push_back(std::move(row));
      }
    }
  }
  return program;
}

template <typename Real>
void fill_tableau(const FittingProgram& program, Real* tableau, std::int32_t row_capacity) {
  // One-based and column by column: with row_capacity 10, at(2, 3) is element 2 * 10 + 1 = 21.
  // Widening before the multiplication keeps large tableaus from overflowing 32 bits.
  auto at = [tableau, row_capacity](std::int32_t r, std::int32_t c) -> Real& {
    return tableau[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(row_capacity) + (r - 1)];
  };
  const std::int32_t m = program.constraint_count();
  const std::int32_t n = program.variable_count();
  // Column 1 holds the constants, so variable x sits in column x + 1. The first 2M variables are
  // the w and s, each of cost 1.
  for (std::int32_t x = 1; x <= 2 * m; ++x) at(1, x + 1) = Real(-1.0);
  const auto penalty = static_cast<Real>(-program.penalty);
  for (std::int32_t x = 2 * m + 1; x <= n; ++x) at(1, x + 1) = penalty;
  for (std::int32_t c = 1; c <= m; ++c) {
    const FittingRow& row = program.rows[static_cast<std::size_t>(c - 1)];
    const std::int32_t r = c + 1;
    // A slope of -2 gives sigma -1: the constant becomes 2, w gets +1, s gets -1, u gets z and v
    // gets -z.
    const double sigma = row.slope >= 0 ? 1.0 : -1.0;
    at(r, 1) = static_cast<Real>(sigma * row.slope);
    at(r, program.w(c) + 1) = static_cast<Real>(-sigma);
    at(r, program.s(c) + 1) = static_cast<Real>(sigma);
    // Just this gene's u and v columns are written; the other genes' entries rely on the tableau
    // being zero on entry.
    for (std::int32_t j = 1; j <= program.tfs; ++j) {
      const double z = row.levels[static_cast<std::size_t>(j - 1)];
      at(r, program.u(row.gene, j) + 1) = static_cast<Real>(-sigma * z);
      at(r, program.v(row.gene, j) + 1) = static_cast<Real>(sigma * z);
    }
  }
}

// The template's body is visible in this file alone, so callers elsewhere link against these two
// instantiations.
template void fill_tableau<float>(const FittingProgram&, float*, std::int32_t);
template void fill_tableau<double>(const FittingProgram&, double*, std::int32_t);

namespace {

constexpr int kTermsPerLine = 8;

// Writes linear terms, breaking the line after every eighth one so that no
// line grows with the model's size.
class TermWriter {
 public:
  explicit TermWriter(std::FILE* out) : out_(out) {}

  // Indices count from 1, so second = 0 marks a name with a single index. The sign is written as
  // the operator and the magnitude after it: -0.5 for ('u', 1, 2) gives " - 0.5 u1_2".
  void term(float coefficient, char name, int first, int second = 0) {
    const double c = coefficient;
    if (c == 1.0) {
      std::fputs(" +", out_);
    } else if (c == -1.0) {
      std::fputs(" -", out_);
    } else {
      std::fprintf(out_, c < 0 ? " - %.9g" : " + %.9g", c < 0 ? -c : c);
    }
    if (second > 0) {
      std::fprintf(out_, " %c%d_%d", name, first, second);
    } else {
      std::fprintf(out_, " %c%d", name, first);
    }
    if (++on_line_ == kTermsPerLine) {
      std::fputc('\n', out_);
      on_line_ = 0;
    }
  }

  // Ends the current line unless it is empty.
  void end_line() {
    if (on_line_ > 0) std::fputc('\n', out_);
    on_line_ = 0;
  }

  // The caller has ended the line itself.
  void line_ended() { on_line_ = 0; }

 private:
  std::FILE* out_;
  int on_line_ = 0;
};

}  // namespace

void write_lp_file(const FittingProgram& program, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
  if (!file) throw std::runtime_error("cannot create " + path);
  std::FILE* out = file.get();
  const int m = program.constraint_count();
  const float lambda = static_cast<float>(program.penalty);

  TermWriter terms(out);
  std::fputs("Minimize\n obj:", out);
  // Listing w, s, u, then v follows the variable numbers, so a reader that numbers columns by
  // first appearance arrives at the same numbering.
  for (int c = 1; c <= m; ++c) terms.term(1.0f, 'w', c);
  for (int c = 1; c <= m; ++c) terms.term(1.0f, 's', c);
  for (int i = 1; i <= program.genes; ++i) {
    for (int j = 1; j <= program.tfs; ++j) terms.term(lambda, 'u', i, j);
  }
  for (int i = 1; i <= program.genes; ++i) {
    for (int j = 1; j <= program.tfs; ++j) terms.term(lambda, 'v', i, j);
  }
  // With 10 terms the last two leave a line open, and "Subject To" needs its own; with 16 the line
  // is already closed and nothing is added.
  terms.end_line();

  std::fputs("Subject To\n", out);
  for (int c = 1; c <= m; ++c) {
    const FittingRow& row = program.rows[static_cast<std::size_t>(c - 1)];
    std::fprintf(out, " c%d:", c);
    for (int j = 1; j <= program.tfs; ++j) {
      const float z = static_cast<float>(row.levels[static_cast<std::size_t>(j - 1)]);
      // Tested after rounding, so a tiny non-zero double that becomes 0 as a float is dropped too.
      if (z == 0.0f) continue;
      terms.term(z, 'u', row.gene, j);
      terms.term(-z, 'v', row.gene, j);
    }
    terms.term(1.0f, 'w', c);
    terms.term(-1.0f, 's', c);
    // This newline closes the row, so the count is only reset; end_line() would add a blank line.
    std::fprintf(out, " = %.9g\n", static_cast<double>(static_cast<float>(row.slope)));
    terms.line_ended();
  }
  std::fputs("End\n", out);
  // The error flag must be read while the stream is still open. fclose flushes what is buffered
  // and can fail by itself, and release() keeps the deleter from closing the file a second time.
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(file.release()) != 0 || failed) throw std::runtime_error("cannot write " + path);
}

}  // namespace fitting
