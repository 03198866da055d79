#include "bench/quarn_lp_file.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kTermsPerLine = 8;

// Writes linear terms, breaking the line after every eighth one so that no
// line grows with the model's size.
class TermWriter {
 public:
  explicit TermWriter(std::FILE* out) : out_(out) {}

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

int constraint_count(const std::vector<TimeCourse>& courses, int genes) {
  int m = 0;
  for (const TimeCourse& course : courses) m += genes * (static_cast<int>(course.times.size()) - 1);
  return m;
}

}  // namespace

void write_quarn_lp(const std::string& path, double penalty_weight, const std::vector<TimeCourse>& courses) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
  if (!file) throw std::runtime_error("cannot create " + path);
  std::FILE* out = file.get();
  const int genes = courses.empty() ? 0 : courses.front().gene_levels.rows;
  const int tfs = courses.empty() ? 0 : courses.front().tf_levels.rows;
  const int m = constraint_count(courses, genes);
  const float lambda = static_cast<float>(penalty_weight);

  TermWriter terms(out);
  std::fputs("Minimize\n obj:", out);
  for (int c = 1; c <= m; ++c) terms.term(1.0f, 'w', c);
  for (int c = 1; c <= m; ++c) terms.term(1.0f, 's', c);
  for (int i = 1; i <= genes; ++i) {
    for (int j = 1; j <= tfs; ++j) terms.term(lambda, 'u', i, j);
  }
  for (int i = 1; i <= genes; ++i) {
    for (int j = 1; j <= tfs; ++j) terms.term(lambda, 'v', i, j);
  }
  terms.end_line();

  std::fputs("Subject To\n", out);
  int c = 0;
  for (const TimeCourse& course : courses) {
    const int intervals = static_cast<int>(course.times.size()) - 1;
    for (int i = 0; i < genes; ++i) {
      for (int t = 0; t < intervals; ++t) {
        ++c;
        const double slope = (course.gene_levels.at(i, t + 1) - course.gene_levels.at(i, t)) /
                             (course.times[t + 1] - course.times[t]);
        std::fprintf(out, " c%d:", c);
        for (int j = 0; j < tfs; ++j) {
          const float z = static_cast<float>(course.tf_levels.at(j, t));
          if (z == 0.0f) continue;
          terms.term(z, 'u', i + 1, j + 1);
          terms.term(-z, 'v', i + 1, j + 1);
        }
        terms.term(1.0f, 'w', c);
        terms.term(-1.0f, 's', c);
        std::fprintf(out, " = %.9g\n", static_cast<double>(static_cast<float>(slope)));
        terms.line_ended();
      }
    }
  }
  std::fputs("End\n", out);
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(file.release()) != 0 || failed) throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
