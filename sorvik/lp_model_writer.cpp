#include "sorvik/lp_model_writer.hpp"

#include <cstdio>
#include <string>

#include "sorvik/atomic_file.hpp"
#include "sorvik/failure.hpp"

namespace sorvik {

namespace {

constexpr int kTermsPerLine = 8;

// Counts terms and breaks the line after every eighth one.
class LineWrap {
 public:
  explicit LineWrap(std::FILE* out) : out_(out) {}
  void after_term() {
    if (++terms_ == kTermsPerLine) {
      std::fputs("\n", out_);
      terms_ = 0;
    }
  }

 private:
  std::FILE* out_;
  int terms_ = 0;
};

// Turns -0.0 into 0.0 and leaves every other value as it is.
double without_negative_zero(double value) { return value + 0.0; }

void write_objective(std::FILE* out, const ExpressionCounts& counts, double weight) {
  std::fputs("\nMinimize\nobj:", out);
  LineWrap wrap(out);
  for (int i = 0; i < counts.genes; ++i) {
    for (int k = 0; k < counts.samples; ++k) {
      std::fprintf(out, " + w(%d,%d)+ s(%d,%d) ", i, k, i, k);
      wrap.after_term();
    }
  }
  for (int i = 0; i < counts.genes; ++i) {
    for (int j = 0; j < counts.tfs; ++j) {
      std::fprintf(out, " + %f u(%d,%d)+ %f v(%d,%d) ", weight, i, j, weight, i, j);
      wrap.after_term();
    }
  }
  std::fputs("\n\nSubject To\n", out);
}

void write_constraints(std::FILE* out, const ExpressionData& data) {
  const ExpressionCounts& counts = data.counts;
  LineWrap wrap(out);
  // A write that failed (a full disk) fails the whole file: the rest of a
  // large model is not formatted for nothing.
  for (int i = 0; i < counts.genes && std::ferror(out) == 0; ++i) {
    for (int k = 0; k < counts.samples; ++k) {
      for (int l = 0; l < counts.tfs; ++l) {
        const double y = without_negative_zero(data.tf_level(l, k));
        if (y >= 0.0) {
          std::fprintf(out, " + %f u(%d,%d) - %f v(%d,%d)", y, i, l, y, i, l);
        } else {
          std::fprintf(out, "  %f u(%d,%d) + %f v(%d,%d)", y, i, l, -y, i, l);
        }
        wrap.after_term();
      }
      std::fprintf(out, " + w(%d,%d) - s(%d,%d)", i, k, i, k);
      std::fprintf(out, " = %f\n", data.gene_level(i, k));
    }
  }
}

}  // namespace

void write_lp_model(const std::string& path, const ExpressionData& data, double penalty_weight) {
  AtomicFile file;
  std::string error;
  if (!file.open(path, error)) throw Failure(kStatusFault, error);
  std::FILE* out = file.stream();
  write_objective(out, data.counts, without_negative_zero(penalty_weight));
  write_constraints(out, data);
  std::fputs("End\n", out);
  // A failed write is kept by the file and reported here.
  if (!file.commit(error)) throw Failure(kStatusFault, error);
}

}  // namespace sorvik
