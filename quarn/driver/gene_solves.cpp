#include "quarn/driver/gene_solves.hpp"

#include <atomic>
#include <new>
#include <thread>

#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// One thread's storage, kept from gene to gene.
struct Workspaces {
  Tableau<float> single;
  Tableau<double> redo;
};

void solve_gene(const Study& gene, Workspaces& space, GeneResult& result) {
  SimplexOptions<float> options;
  options.print_var_count = false;
  if (!solve_study(gene, options, space.single, result.reported)) return;
  if (!program_is_bounded(gene) || result.reported.optimal) {
    result.choice = GeneChoice::single;
    return;
  }
  SolveResult redone;
  if (!solve_study(gene, resolve_options(gene), space.redo, redone)) {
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
