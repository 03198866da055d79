#include "quarn/driver/gene_solves.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// The storage of one gene's solve in one precision. The program is assembled
// into `assembled` and then solved in `laid_out`, a copy whose columns are
// padded to whole 32-byte blocks and placed so that every column's
// constraint rows (from row 2) start on a block boundary: the exchanges'
// vectorised updates down those rows then never split a block over two
// cache lines. The entries and their order are the same in both, so the
// solve is the one of the assembled tableau; the solved right-hand sides
// are copied back into `assembled`, where the result is read.
template <typename Real>
struct GeneWorkspace {
  Tableau<Real> assembled;
  TableauStorage<Real> laid_out;
  std::vector<std::int32_t> nonbasic;
  std::vector<std::int32_t> basic;
};

// Entries of one 32-byte block.
template <typename Real>
constexpr std::int32_t kBlockEntries = static_cast<std::int32_t>(32 / sizeof(Real));

// Every gene's program has the same M and N, so after the first gene the
// assembled tableau is only cleared. Creating it asks the system how much
// memory is left, which reads several system files and costs about as much
// as a gene's solve; clearing takes no new memory.
template <typename Real>
bool clear_or_create(std::int32_t m, std::int32_t n, Tableau<Real>& tableau) {
  const auto entries = static_cast<std::size_t>(m + 2) * static_cast<std::size_t>(n + 1);
  if (tableau.row_capacity == m + 2 && tableau.col_capacity == n + 1 && tableau.entries.size() == entries)
    return tableau.entries.reset(entries);
  return create_tableau(m, n, tableau);
}

// The solve of the study's program with simplx, reported as solve_study
// reports it; false when the storage cannot be had.
template <typename Real>
bool solve_gene_program(const Study& gene, const SimplexOptions<Real>& options, GeneWorkspace<Real>& space,
                        SolveResult& result) {
  const std::int32_t m = gene.constraint_count;
  const std::int32_t n = gene.variable_count;
  if (!clear_or_create(m, n, space.assembled)) return false;
  assemble_tableau(gene, space.assembled);

  constexpr std::int32_t block = kBlockEntries<Real>;
  const std::int32_t row_capacity = (m + 2 + block - 1) / block * block;
  // The storage starts on a page, so row 1 goes one entry before a block.
  constexpr auto lead = static_cast<std::size_t>(block - 1);
  const std::size_t column_entries = static_cast<std::size_t>(row_capacity);
  if (!space.laid_out.reset(lead + column_entries * static_cast<std::size_t>(n + 1))) return false;
  Real* tableau = space.laid_out.data() + lead;
  const Real* assembled = space.assembled.entries.data();
  const auto rows = static_cast<std::size_t>(m) + 2;
  for (std::size_t c = 0; c <= static_cast<std::size_t>(n); ++c)
    std::copy_n(assembled + c * rows, rows, tableau + c * column_entries);

  space.nonbasic.resize(static_cast<std::size_t>(n));
  space.basic.resize(static_cast<std::size_t>(m));
  std::int32_t outcome = 0;
  simplx(tableau, m, n, row_capacity, n + 1, 0, 0, m, outcome, space.nonbasic.data(), space.basic.data(), options);
  for (std::int32_t r = 1; r <= m + 2; ++r) space.assembled.at(r, 1) = tableau[r - 1];

  const std::vector<Real> values = variable_values(space.assembled, space.basic, n);
  result.outcome = outcome;
  result.optimum = static_cast<float>(space.assembled.at(1, 1));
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
