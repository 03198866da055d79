#include "model/study_memory.hpp"

#include <algorithm>
#include <limits>

#include "common/usable_memory.hpp"
#include "model/l1_program.hpp"

namespace model {

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
// A strength the fit keeps (model::Strength and the room its gene's list
// takes to grow).
constexpr std::uint64_t kStrengthBytes = 48;
// A row of the edge list: held twice over while the first rows are chosen
// (common/first_ranked.hpp), then the row and its text (bench/README.md, the
// memory check).
constexpr std::uint64_t kRowBytes = 256;
// A value of every pair in double precision.
constexpr std::uint64_t kValueBytes = sizeof(double);

std::uint64_t times(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kLargest / b ? kLargest : a * b; }

// "100,000".
std::string grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}

std::string threads_text(std::uint64_t threads) {
  return threads > 1 ? " x " + std::to_string(threads) + " threads" : "";
}

// The most terms a gene's design takes: every regulator, a self term, the
// covariates and the intercept.
std::size_t widest_terms(const SharedDesign& shared) {
  const StudyData& study = shared.study();
  return study.regulators.size() + (shared.time_course() ? 1 : 0) + study.covariates.names.size() +
         (shared.options().intercept ? 1 : 0);
}

// The regulators held compressed and their entries, over the whole study: a gene's design takes each at most once.
struct CompressedTerms {
  std::uint64_t terms = 0;
  std::uint64_t entries = 0;
};

CompressedTerms compressed_terms(const SharedDesign& shared) {
  CompressedTerms found;
  for (std::size_t k = 0; k < shared.study().regulators.size(); ++k) {
    if (!shared.regulator_rows(k)) continue;
    ++found.terms;
    found.entries += shared.regulator_nonzeros(k);
  }
  return found;
}

// What a gene's compressed terms take in its fit, as stored: the dual simplex's copy of them row by row (each entry
// its column and value, a start per row); the tableau's and a path's expansion of them to every row.
std::uint64_t compressed_bytes(const CompressedTerms& compressed, std::uint64_t rows, std::uint64_t terms,
                               bool expanded) {
  if (expanded || method_for_shape(rows, terms) != L1Method::dual)
    return times(times(compressed.terms, rows), sizeof(double));
  const std::uint64_t entry = sizeof(std::uint32_t) + sizeof(double);
  return times(compressed.entries, entry) + times(rows + 1, sizeof(std::size_t));
}

std::string program_text(const ProgramFootprint& program) {
  std::string text = "(";
  text += grouped(program.rows) + " rows x " + grouped(program.columns) + " columns, ";
  return text + common::memory_text(program.bytes) + ")";
}

std::string usable_text(std::uint64_t usable) {
  return usable > 0 ? "the " + common::memory_text(usable) + " the run can have" : "the memory the run can have";
}

}  // namespace

std::uint64_t MemoryEstimate::total() const {
  std::uint64_t sum = 0;
  for (const MemoryPart& part : parts) sum = part.bytes > kLargest - sum ? kLargest : sum + part.bytes;
  return sum;
}

const MemoryPart& MemoryEstimate::largest() const {
  return *std::max_element(parts.begin(), parts.end(),
                           [](const MemoryPart& a, const MemoryPart& b) { return a.bytes < b.bytes; });
}

MemoryEstimate study_memory(const SharedDesign& shared, unsigned threads, const PathKeeps& path) {
  const std::uint64_t rows = shared.row_count();
  const std::uint64_t terms = widest_terms(shared);
  const std::uint64_t targets = shared.study().targets.size();
  const std::uint64_t at_once = std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, targets));
  const std::string per_thread = threads_text(at_once);
  MemoryEstimate estimate;
  const ProgramFootprint program = program_footprint(rows, terms);
  estimate.parts.push_back(
      {"each gene's program " + program_text(program) + per_thread, times(program.bytes, at_once)});
  const CompressedTerms compressed = compressed_terms(shared);
  if (compressed.terms > 0) {
    const bool expanded = path.weights > 0;
    estimate.parts.push_back({"each gene's compressed terms (" + grouped(compressed.terms) + " terms, " +
                                  grouped(compressed.entries) + " entries" + (expanded ? ", expanded" : "") + ")" +
                                  per_thread,
                              times(compressed_bytes(compressed, rows, terms, expanded), at_once)});
  }
  if (path.folds > 0 || path.stability) {
    const std::uint64_t copy = times(times(rows, terms + 1), sizeof(double));
    estimate.parts.push_back({"each gene's rows copied for its " +
                                  std::string(path.stability ? "subsamples" : "folds") + " (" + grouped(rows) +
                                  " rows x " + grouped(terms) + " terms)" + per_thread,
                              times(copy, at_once)});
  }
  if (path.weights > 0 && (path.folds > 0 || path.stability)) {
    // Per weight, the last fold's or subsample's optimum as the next one's
    // warm start: its rows on the fit (as many as its terms, but for ties)
    // and its terms with a strength.
    const std::uint64_t held = std::min(rows, terms) + terms;
    const std::uint64_t kept = times(times(path.weights, held), sizeof(std::size_t));
    estimate.parts.push_back(
        {"the warm starts (" + grouped(path.weights) + " weights x " + grouped(held) + " rows and terms)" + per_thread,
         times(kept, at_once)});
  }
  if (path.folds > 0) {
    // Per weight: the error of each fold, the total, the mean and its
    // standard error, the ratio.
    const std::uint64_t kept = times(times(path.weights, path.folds + 4), sizeof(double));
    estimate.parts.push_back({"the cross-validation errors (" + grouped(path.weights) + " weights x " +
                                  grouped(path.folds) + " folds)" + per_thread,
                              times(kept, at_once)});
  }
  if (path.stability) {
    const std::uint64_t kept = times(times(path.weights, terms), sizeof(std::size_t));
    estimate.parts.push_back(
        {"the stability counts (" + grouped(path.weights) + " weights x " + grouped(terms) + " terms)" + per_thread,
         times(kept, at_once)});
  }
  // A fit keeps at most a strength per row of a gene (a vertex of its
  // program); a path every term that enters along it.
  const std::uint64_t per_gene = path.weights > 0 ? terms : std::min(rows, terms);
  const std::uint64_t strengths = times(targets, per_gene);
  estimate.parts.push_back({"the strengths kept (" + grouped(targets) + " genes x " + grouped(per_gene) + ")",
                            times(strengths, kStrengthBytes)});
  return estimate;
}

MemoryEstimate output_memory(const OutputKeeps& keeps) {
  MemoryEstimate estimate;
  const std::uint64_t rows = std::min(keeps.rows_written, keeps.pairs);
  estimate.parts.push_back({"the edge list's rows (" + grouped(rows) + " written)", times(rows, kRowBytes)});
  if (keeps.readings > 0) {
    estimate.parts.push_back(
        {"the values of every pair (" + grouped(keeps.pairs) + " pairs x " + grouped(keeps.readings) + " values)",
         times(times(keeps.pairs, keeps.readings), kValueBytes)});
  }
  return estimate;
}

void check_memory(const MemoryEstimate& estimate, std::uint64_t usable) {
  if (usable == 0 || estimate.total() <= usable) return;
  throw OutOfMemory("the study needs an estimated " + common::memory_text(estimate.total()) + ", more than " +
                    usable_text(usable) + "; its largest part: " + estimate.largest().what);
}

OutOfMemory gene_out_of_memory(const SharedDesign& shared, std::size_t position, const GeneDesign& design) {
  const StudyData& study = shared.study();
  const std::size_t target = study.targets[position];
  // The design built before the fault, or the widest one a gene can take.
  const bool built = design.target == target && !design.terms.empty();
  const ProgramFootprint program =
      program_footprint(shared.row_count(), built ? design.terms.size() : widest_terms(shared));
  return OutOfMemory("gene " + study.levels.genes[target] + "'s program " + program_text(program) +
                     " does not fit in " + usable_text(common::usable_memory_bytes()));
}

}  // namespace model
