#include "sorvik/lp_model_writer.hpp"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.hpp"
#include "sorvik/failure.hpp"

namespace sorvik {

namespace {

constexpr int kTermsPerLine = 8;

// The text of one line, sent to the file whole: the model has millions of
// terms, and one formatted write per term would take most of the time of
// writing it (bench/README.md, Before and after the shared thread budget).
class Line {
 public:
  explicit Line(std::FILE* out) : out_(out) {}
  Line& text(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  // "%d"
  Line& number(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
  }
  void flush() {
    std::fwrite(text_.data(), 1, text_.size(), out_);
    text_.clear();
  }

 private:
  std::FILE* out_;
  std::string text_;
};

// "%f" of a value, as the C library writes it.
std::string fixed_text(double value) {
  char text[512];  // "%f" of the largest double has 316 characters
  const int length = std::snprintf(text, sizeof text, "%f", value);
  return std::string(text, static_cast<std::size_t>(length));
}

// Counts terms and breaks the line after every eighth one.
class LineWrap {
 public:
  explicit LineWrap(Line& line) : line_(line) {}
  void after_term() {
    if (++terms_ == kTermsPerLine) {
      line_.text("\n").flush();
      terms_ = 0;
    }
  }

 private:
  Line& line_;
  int terms_ = 0;
};

// Turns -0.0 into 0.0 and leaves every other value as it is.
double without_negative_zero(double value) { return value + 0.0; }

// The genes [first, end) of the data, which the model states.
struct GeneRange {
  int first = 0;
  int end = 0;
};

// The TF levels' texts, each formatted once for all the genes' rows: the
// level y of TF l in sample k as written before u (y) and before v (y, or -y
// for a level below zero), one after the other in one string.
class LevelTexts {
 public:
  explicit LevelTexts(const ExpressionData& data) : samples_(data.counts.samples) {
    const std::size_t count = static_cast<std::size_t>(data.counts.tfs) * static_cast<std::size_t>(samples_);
    starts_.reserve(2 * count + 1);
    below_zero_.reserve(count);
    starts_.push_back(0);
    for (int l = 0; l < data.counts.tfs; ++l) {
      for (int k = 0; k < samples_; ++k) {
        const double y = without_negative_zero(data.tf_level(l, k));
        const bool below = !(y >= 0.0);
        below_zero_.push_back(below);
        append(y);
        if (below) {
          append(-y);
        } else {
          starts_.push_back(starts_.back());  // v's text is u's
        }
      }
    }
  }
  bool below_zero(int tf, int sample) const { return below_zero_[index(tf, sample)]; }
  std::string_view u(int tf, int sample) const { return piece(2 * index(tf, sample)); }
  std::string_view v(int tf, int sample) const {
    const std::size_t i = 2 * index(tf, sample);
    return starts_[i + 2] == starts_[i + 1] ? piece(i) : piece(i + 1);
  }

 private:
  std::size_t index(int tf, int sample) const {
    return static_cast<std::size_t>(tf) * static_cast<std::size_t>(samples_) + static_cast<std::size_t>(sample);
  }
  void append(double value) {
    texts_ += fixed_text(value);
    starts_.push_back(texts_.size());
  }
  std::string_view piece(std::size_t i) const {
    return std::string_view(texts_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }

  int samples_;
  std::string texts_;
  std::vector<std::size_t> starts_;  // text i: texts_[starts_[i], starts_[i + 1])
  std::vector<bool> below_zero_;
};

void write_error_terms(Line& line, int gene, int samples, LineWrap& wrap) {
  for (int k = 0; k < samples; ++k) {
    line.text(" + w(").number(gene).text(",").number(k).text(")+ s(").number(gene).text(",").number(k).text(") ");
    wrap.after_term();
  }
}

void write_strength_terms(Line& line, int gene, int tfs, const std::string& weight, LineWrap& wrap) {
  for (int j = 0; j < tfs; ++j) {
    line.text(" + ").text(weight).text(" u(").number(gene).text(",").number(j).text(")+ ").text(weight);
    line.text(" v(").number(gene).text(",").number(j).text(") ");
    wrap.after_term();
  }
}

void write_objective(Line& line, const ExpressionCounts& counts, GeneRange genes, double weight) {
  line.text("\nMinimize\nobj:");
  LineWrap wrap(line);
  const std::string weight_text = fixed_text(weight);
  for (int i = genes.first; i < genes.end; ++i) write_error_terms(line, i, counts.samples, wrap);
  for (int i = genes.first; i < genes.end; ++i) write_strength_terms(line, i, counts.tfs, weight_text, wrap);
  line.text("\n\nSubject To\n").flush();
}

// The rows of one gene, one per sample; the wrap count runs on from the
// previous gene's rows.
void write_gene_rows(Line& line, const ExpressionData& data, const LevelTexts& levels, int gene, LineWrap& wrap) {
  const ExpressionCounts& counts = data.counts;
  for (int k = 0; k < counts.samples; ++k) {
    for (int l = 0; l < counts.tfs; ++l) {
      if (!levels.below_zero(l, k)) {
        line.text(" + ").text(levels.u(l, k)).text(" u(").number(gene).text(",").number(l).text(") - ");
      } else {
        line.text("  ").text(levels.u(l, k)).text(" u(").number(gene).text(",").number(l).text(") + ");
      }
      line.text(levels.v(l, k)).text(" v(").number(gene).text(",").number(l).text(")");
      wrap.after_term();
    }
    line.text(" + w(").number(gene).text(",").number(k).text(") - s(").number(gene).text(",").number(k).text(")");
    line.text(" = ").text(fixed_text(data.gene_level(gene, k))).text("\n").flush();
  }
}

void write_constraints(Line& line, std::FILE* out, const ExpressionData& data, GeneRange genes) {
  const LevelTexts levels(data);
  LineWrap wrap(line);
  // A write that failed (a full disk) fails the whole file: the rest of a
  // large model is not formatted for nothing.
  for (int i = genes.first; i < genes.end && std::ferror(out) == 0; ++i) write_gene_rows(line, data, levels, i, wrap);
}

void write_model(const std::string& path, const ExpressionData& data, double penalty_weight, GeneRange genes) {
  common::AtomicFile file;
  std::string error;
  if (!file.open(path, error)) throw Failure(kStatusFault, error);
  std::FILE* out = file.stream();
  Line line(out);
  write_objective(line, data.counts, genes, without_negative_zero(penalty_weight));
  write_constraints(line, out, data, genes);
  line.text("End\n").flush();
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
