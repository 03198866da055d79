#include "quarn/driver/gene_solves.hpp"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <thread>

#include "common/usable_memory.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// The storage of one gene's solve in one precision, kept from gene to gene.
//
// The tableau's columns are padded to whole 32-byte blocks. The program is
// assembled into it at the start of the storage and then moved on by one
// block less one entry, so that every column's constraint rows (from row 2)
// start on a block boundary: the exchanges' vectorised updates down those
// rows then never split a block over two cache lines. Padding and placement
// change no entry and no order, so the solve is the one of the tableau as
// assembled. After the solve, column 1 (the objective and the right-hand
// sides) is moved back to where the tableau's accessors read it; the other
// columns are not read again before the storage is cleared for the next
// gene.
template <typename Real>
struct GeneWorkspace {
  Tableau<Real> tableau;
  std::vector<std::int32_t> nonbasic;
  std::vector<std::int32_t> basic;
};

// Entries of one 32-byte block.
template <typename Real>
constexpr std::int32_t kBlockEntries = static_cast<std::int32_t>(32 / sizeof(Real));

// The storage starts on a page: moved on by this many entries, row 1 of every
// column ends one entry before a block and row 2 starts it.
template <typename Real>
constexpr std::size_t kLead = static_cast<std::size_t>(kBlockEntries<Real> - 1);

template <typename Real>
std::int32_t padded_row_capacity(std::int32_t m) {
  constexpr std::int32_t block = kBlockEntries<Real>;
  return (m + 2 + block - 1) / block * block;
}

// Makes the workspace's tableau ready for a program of M rows and N
// variables, every entry 0. Every gene's program has the same M and N, so
// after the first gene the storage is only cleared: creating it asks the
// system how much memory is left, which reads several system files and costs
// about as much as a gene's solve, while clearing takes no new memory.
template <typename Real>
bool clear_or_create(std::int32_t m, std::int32_t n, Tableau<Real>& tableau) {
  const std::int32_t row_capacity = padded_row_capacity<Real>(m);
  const std::size_t entries =
      kLead<Real> + static_cast<std::size_t>(row_capacity) * static_cast<std::size_t>(n + 1);
  if (tableau.row_capacity == row_capacity && tableau.col_capacity == n + 1 && tableau.entries.size() == entries)
    return tableau.entries.reset(entries);
  tableau.row_capacity = row_capacity;
  tableau.col_capacity = n + 1;
  if (!fits_in_memory(static_cast<std::uint64_t>(entries) * sizeof(Real), common::usable_memory_bytes())) {
    tableau.entries.clear();
    return false;
  }
  return tableau.entries.reset(entries);
}

// The solve of the study's program with simplx, reported as solve_study
// reports it; false when the storage cannot be had.
template <typename Real>
bool solve_gene_program(const Study& gene, const SimplexOptions<Real>& options, GeneWorkspace<Real>& space,
                        SolveResult& result) {
  const std::int32_t m = gene.constraint_count;
  const std::int32_t n = gene.variable_count;
  Tableau<Real>& tableau = space.tableau;
  if (!clear_or_create(m, n, tableau)) return false;
  assemble_tableau(gene, tableau);
  Real* start = tableau.entries.data();
  Real* placed = start + kLead<Real>;
  const std::size_t used = static_cast<std::size_t>(tableau.row_capacity) * static_cast<std::size_t>(n + 1);
  std::memmove(placed, start, used * sizeof(Real));

  space.nonbasic.resize(static_cast<std::size_t>(n));
  space.basic.resize(static_cast<std::size_t>(m));
  std::int32_t outcome = 0;
  simplx(placed, m, n, tableau.row_capacity, tableau.col_capacity, 0, 0, m, outcome, space.nonbasic.data(),
         space.basic.data(), options);
  std::memmove(start, placed, static_cast<std::size_t>(m + 2) * sizeof(Real));

  const std::vector<Real> values = variable_values(tableau, space.basic, n);
  result.outcome = outcome;
  result.optimum = static_cast<float>(tableau.at(1, 1));
  result.network = network_of(gene, values);
  result.optimal = outcome == 0 && satisfies_equalities(gene, values);
  return true;
}

// One thread's storage, kept from gene to gene.
struct Workspaces {
  GeneWorkspace<float> single;
  GeneWorkspace<double> redo;
};

void solve_gene(const Study& gene, Workspaces& space, GeneResult& result) {
  SimplexOptions<float> options;
  options.print_var_count = false;
  if (!solve_gene_program(gene, options, space.single, result.reported)) return;
  if (!program_is_bounded(gene) || result.reported.optimal) {
    result.choice = GeneChoice::single;
    return;
  }
  SolveResult redone;
  if (!solve_gene_program(gene, resolve_options(gene), space.redo, redone)) {
    result.choice = GeneChoice::resolve_memory;
  } else if (redone.optimal) {
    result.reported = std::move(redone);
    result.choice = GeneChoice::resolved;
  } else {
    result.choice = GeneChoice::neither;
  }
}

void work(const Study& study, std::atomic<std::int32_t>& next, std::atomic<std::int32_t>& done,
          std::vector<GeneResult>& results, const GeneProgress& progress) {
  try {
    GeneStudy gene(study);
    Workspaces space;
    for (;;) {
      const std::int32_t i = next.fetch_add(1);
      if (i >= study.gene_count) return;
      solve_gene(gene.of_gene(i + 1), space, results[static_cast<std::size_t>(i)]);
      if (progress) progress(done.fetch_add(1) + 1);
    }
  } catch (const std::bad_alloc&) {
    // The gene this thread held stays unsolved; the others go on with the rest.
  }
}

}  // namespace

std::vector<GeneResult> solve_genes(const Study& study, unsigned thread_count, const GeneProgress& progress) {
  std::vector<GeneResult> results(static_cast<std::size_t>(study.gene_count));
  std::atomic<std::int32_t> next{0};
  std::atomic<std::int32_t> done{0};
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < thread_count; ++t) {
    try {
      threads.emplace_back(work, std::cref(study), std::ref(next), std::ref(done), std::ref(results),
                           std::cref(progress));
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for: the ones running take every gene
    }
  }
  work(study, next, done, results, progress);
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace quarn
