#include "sorvik/lp_model_writer.hpp"

#include <cstdio>
#include <string>

#include "common/atomic_file.hpp"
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

// The genes [first, end) of the data, which the model states.
struct GeneRange {
  int first = 0;
  int end = 0;
};

void write_error_terms(std::FILE* out, int gene, int samples, LineWrap& wrap) {
  for (int k = 0; k < samples; ++k) {
    std::fprintf(out, " + w(%d,%d)+ s(%d,%d) ", gene, k, gene, k);
    wrap.after_term();
  }
}

void write_strength_terms(std::FILE* out, int gene, int tfs, double weight, LineWrap& wrap) {
  for (int j = 0; j < tfs; ++j) {
    std::fprintf(out, " + %f u(%d,%d)+ %f v(%d,%d) ", weight, gene, j, weight, gene, j);
    wrap.after_term();
  }
}

void write_objective(std::FILE* out, const ExpressionCounts& counts, GeneRange genes, double weight) {
  std::fputs("\nMinimize\nobj:", out);
  LineWrap wrap(out);
  for (int i = genes.first; i < genes.end; ++i) write_error_terms(out, i, counts.samples, wrap);
  for (int i = genes.first; i < genes.end; ++i) write_strength_terms(out, i, counts.tfs, weight, wrap);
  std::fputs("\n\nSubject To\n", out);
}

// The rows of one gene, one per sample; the wrap count runs on from the
// previous gene's rows.
void write_gene_rows(std::FILE* out, const ExpressionData& data, int gene, LineWrap& wrap) {
  const ExpressionCounts& counts = data.counts;
  for (int k = 0; k < counts.samples; ++k) {
    for (int l = 0; l < counts.tfs; ++l) {
      const double y = without_negative_zero(data.tf_level(l, k));
      if (y >= 0.0) {
        std::fprintf(out, " + %f u(%d,%d) - %f v(%d,%d)", y, gene, l, y, gene, l);
      } else {
        std::fprintf(out, "  %f u(%d,%d) + %f v(%d,%d)", y, gene, l, -y, gene, l);
      }
      wrap.after_term();
    }
    std::fprintf(out, " + w(%d,%d) - s(%d,%d)", gene, k, gene, k);
    std::fprintf(out, " = %f\n", data.gene_level(gene, k));
  }
}

void write_constraints(std::FILE* out, const ExpressionData& data, GeneRange genes) {
  LineWrap wrap(out);
  // A write that failed (a full disk) fails the whole file: the rest of a
  // large model is not formatted for nothing.
  for (int i = genes.first; i < genes.end && std::ferror(out) == 0; ++i) write_gene_rows(out, data, i, wrap);
}

void write_model(const std::string& path, const ExpressionData& data, double penalty_weight, GeneRange genes) {
  common::AtomicFile file;
  std::string error;
  if (!file.open(path, error)) throw Failure(kStatusFault, error);
  std::FILE* out = file.stream();
  write_objective(out, data.counts, genes, without_negative_zero(penalty_weight));
  write_constraints(out, data, genes);
  std::fputs("End\n", out);
  // A failed write is kept by the file and reported here.
  if (!file.commit(error)) throw Failure(kStatusFault, error);
}

}  // namespace

void write_lp_model(const std::string& path, const ExpressionData& data, double penalty_weight) {
  write_model(path, data, penalty_weight, {0, data.counts.genes});
}

void write_gene_lp_model(const std::string& path, const ExpressionData& data, double penalty_weight, int gene) {
  write_model(path, data, penalty_weight, {gene, gene + 1});
}

}  // namespace sorvik
