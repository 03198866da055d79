#include "quarn/driver/simplex_gene_solves.hpp"

#include <atomic>
#include <new>
#include <optional>

#include "common/parallel_for.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/study_solve.hpp"

namespace quarn {

namespace {

// One thread's storage, kept from gene to gene.
struct Workspaces {
  TableauWorkspace<float> single;
  TableauWorkspace<double> redo;
};

Chosen solve_gene(const Study& gene, Workspaces& space) {
  try {
    return choose_solve(
        gene, [&] { return solve_in_tableau(gene, single_options(), space.single); },
        [&] { return solve_in_tableau(gene, resolve_options(gene), space.redo); });
  } catch (const std::bad_alloc&) {
    return {};  // no_memory
  }
}

// Genes that could not get their memory while the threads held theirs are
// solved once more, one at a time on this thread, now that the other
// threads' storage (and their stacks) is given back. A gene's result does not
// depend on where it was solved.
void retry_alone(const Study& study, std::vector<Chosen>& results) {
  std::optional<GeneStudy> gene;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].choice != Choice::no_memory) continue;
    try {
      if (!gene) gene.emplace(study);
      Workspaces space;
      results[i] = solve_gene(gene->of_gene(static_cast<std::int32_t>(i) + 1), space);
    } catch (const std::bad_alloc&) {
      return;  // this and the genes after it stay without memory
    }
  }
}

}  // namespace

std::vector<Chosen> solve_genes(const Study& study, unsigned threads, const GeneProgress& progress) {
  std::vector<Chosen> results(static_cast<std::size_t>(study.gene_count));
  std::atomic<std::int32_t> done{0};
  common::parallel_workers(results.size(), threads, [&](common::WorkItems& items) {
    std::optional<GeneStudy> gene;
    std::optional<Workspaces> space;
    while (const std::optional<std::size_t> i = items.next()) {
      try {
        if (!gene) gene.emplace(study);
        if (!space) space.emplace();
        results[*i] = solve_gene(gene->of_gene(static_cast<std::int32_t>(*i) + 1), *space);
      } catch (const std::bad_alloc&) {
        results[*i] = {};  // no_memory: the thread goes on with the next gene
      }
      if (progress) progress(done.fetch_add(1) + 1);
    }
  });
  retry_alone(study, results);
  return results;
}

}  // namespace quarn
