// The memory a fit of a study holds at once, estimated before the work, and
// the fault that names what did not fit.
//
// The estimate adds up the parts that grow with the study: each gene's
// program (l1_program.hpp: program_footprint) on every thread at once, the
// copy of a gene's design that each fold or subsample takes, what a path
// keeps per weight (cross-validation's errors per weight and fold, stability
// ranking's counts per weight and column) and the strengths the fit keeps (a
// few a gene, never a value of every pair). A study's regulators held
// compressed are counted as the fit stores them: a plain fit's dual simplex
// copies their entries row by row (12 bytes an entry, a start per row), the
// tableau and a path expand them to every row. Each is an upper bound: a
// gene's program is counted with every term of the widest gene. A study whose
// estimate exceeds the memory the run can have (common/usable_memory.hpp) is
// refused before any gene is solved, with the estimate and its largest part
// named.
//
// The outputs' own estimate (output_memory) is the rows of the edge list
// written and, where a ranking or an output takes a value of every pair (the
// course ensemble's readings, a network of every pair for the matrix, the
// drawings or perturbation evidence), those values; the table path checks it
// before it reads a gene's rows.
//
// OutOfMemory is a std::bad_alloc with a message: callers that catch
// std::bad_alloc keep working, and those that can say more print what().
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/design.hpp"

namespace model {

class OutOfMemory : public std::bad_alloc {
 public:
  explicit OutOfMemory(const std::string& what) : text_(what) {}
  const char* what() const noexcept override { return text_.what(); }

 private:
  std::runtime_error text_;  // a message copied without allocating
};

struct MemoryPart {
  std::string what;  // "each gene's program (100,000 rows x 100,006 columns, 80.0 GB) x 4 threads"
  std::uint64_t bytes = 0;
};

struct MemoryEstimate {
  std::vector<MemoryPart> parts;
  std::uint64_t total() const;  // at most the largest uint64
  const MemoryPart& largest() const;
};

// What a path keeps per gene beside its program; weights 0: the plain fit.
struct PathKeeps {
  std::size_t weights = 0;
  std::size_t folds = 0;   // cross-validation
  bool stability = false;  // stability ranking
};

// The estimate of fitting every target of `shared` on `threads` threads.
MemoryEstimate study_memory(const SharedDesign& shared, unsigned threads, const PathKeeps& path);

// What the table path's outputs hold beside the fit.
struct OutputKeeps {
  std::uint64_t pairs = 0;         // regulators x targets
  std::uint64_t rows_written = 0;  // the most rows of the edge list written
  std::uint64_t readings = 0;      // values of every pair held at once; 0: none
};

MemoryEstimate output_memory(const OutputKeeps& keeps);

// Throws OutOfMemory when `estimate` exceeds `usable` bytes (0: unknown, so
// nothing is refused): "the study needs an estimated 320 GB, more than the
// 23.1 GB the run can have; its largest part: ...".
void check_memory(const MemoryEstimate& estimate, std::uint64_t usable);

// The fault of a gene whose fit ran out of memory: its name and its
// program's size, against the memory the run can have.
OutOfMemory gene_out_of_memory(const SharedDesign& shared, std::size_t position, const GeneDesign& design);

}  // namespace model
