/*
 * Fits every target gene's L1 program on several threads and gathers the fits, warnings and counts
 * into one result. fit_study builds the shared design, then each worker takes gene positions and
 * runs fit_gene on its own buffers. For a gene, control goes from its design to lambda_max, whose
 * free fit either is the answer or gives the penalised solve its start, and ends with the report
 * in data units.
 */
#include "model/fit.hpp"

#include <atomic>
#include <cmath>

#include "common/parallel_for.hpp"
#include "common/thread_budget.hpp"
#include "common/usable_memory.hpp"
#include "model/design.hpp"
#include "model/l1_program.hpp"
#include "model/lambda_max.hpp"
#include "model/study_memory.hpp"
#include "model/working_set.hpp"

namespace model {

namespace {

// One thread's buffers, reused from gene to gene. The columns carry the design's value pointers,
// so they must be refilled after each build_gene_design.
struct Worker {
  GeneDesign design;
  ProgramWorkspace workspace;
  std::vector<double> response;
  std::vector<ProgramColumn> columns;
  ProgramSolution solution;
};

// response -= sum_j coefficient_j x_j over the columns with a coefficient.
void subtract_fit(const std::vector<ProgramColumn>& columns, const std::vector<double>& coefficients,
                  std::vector<double>& response) {
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (coefficients[j] == 0) continue;
    // A row that a compressed column does not list holds zero there, so its residual needs no
    // change.
    if (columns[j].rows) {
      for (std::size_t e = 0; e < columns[j].nonzeros; ++e)
        response[columns[j].rows[e]] -= columns[j].values[e] * columns[j].scale * coefficients[j];
      continue;
    }
    for (std::size_t r = 0; r < response.size(); ++r)
      response[r] -= columns[j].values[r] * columns[j].scale * coefficients[j];
  }
}

void fit_gene(const SharedDesign& shared, std::size_t position, Worker& worker, GeneFit& fit) {
  const FitOptions& options = shared.options();
  build_gene_design(shared, position, worker.design);
  const GeneDesign& design = worker.design;
  fit.target = design.target;

  worker.response = design.response;
  for (double& y : worker.response) y *= design.response_scale;
  worker.columns.clear();
  for (const Term& term : design.terms)
    worker.columns.push_back({term.values, term.scale, term.factor, term.rows, term.nonzeros});

  // The column penalties are still the bare pair factors here, as lambda_max is the weight that
  // multiplies them; lambda goes in only afterwards.
  LambdaMax limit = lambda_max_from_unique_signs(worker.response, worker.columns, worker.workspace);
  fit.lambda_max = limit.value;
  fit.lambda_max_outcome = limit.outcome;
  fit.lambda = options.lambda_ratio ? *options.lambda_ratio * limit.value : options.lambda;
  // A share of a lambda_max that was not solved to optimality is no usable weight, so the gene
  // ends here without strengths. A fixed lambda does not depend on it and goes on.
  if (options.lambda_ratio && limit.outcome != SolveOutcome::optimal) {
    fit.outcome = limit.outcome;
    fit.simplex_outcome = limit.free_fit.simplex_outcome;
    return;
  }

  const ProgramSolution* solution = &limit.free_fit;
  if (!(limit.outcome == SolveOutcome::optimal && fit.lambda >= limit.value)) {
    // Factor 0.5 under lambda 4 gives penalty 2; a free term stays at 0.
    for (ProgramColumn& column : worker.columns) column.penalty *= fit.lambda;
    // The free terms start from the free fit: their columns cost nothing, so
    // fitting the response less that fit and adding it back afterwards is
    // the same program, and the simplex then starts from residual signs
    // close to the optimum's instead of the response's own.
    const std::vector<double>& start = limit.free_fit.coefficients;
    const bool shift = limit.free_fit.outcome == SolveOutcome::optimal && start.size() == worker.columns.size();
    if (shift) subtract_fit(worker.columns, start, worker.response);
    if (options.working_set) {
      solve_on_working_set(worker.response, worker.columns, limit.residual_sign, worker.workspace, worker.solution);
    } else {
      solve_l1_program(worker.response, worker.columns, worker.workspace, worker.solution);
    }
    // Undoes the shift: an intercept of 5 in the free fit and -0.5 from the shifted program give
    // 4.5.
    if (shift) {
      for (std::size_t j = 0; j < start.size(); ++j) worker.solution.coefficients[j] += start[j];
    }
    solution = &worker.solution;
  }
  fit.outcome = solution->outcome;
  fit.simplex_outcome = solution->simplex_outcome;
  fit.objective = solution->objective;
  report_terms(design, solution->coefficients, options.self_edges, shared.study().covariates.names.size(), fit);
}

}  // namespace

FitResult fit_study(const StudyData& study, const FitOptions& options) {
  const SharedDesign shared(study, options);
  FitResult result;
  // Sized before the threads start, so each worker writes only to its own positions, without a
  // lock or a reallocation.
  result.genes.resize(study.targets.size());
  std::vector<std::vector<std::string>> gene_warnings(study.targets.size());
  const unsigned threads = options.threads > 0 ? options.threads : common::thread_budget();
  check_memory(study_memory(shared, threads, {}), common::usable_memory_bytes());
  std::atomic<std::size_t> done{0};
  common::parallel_workers(study.targets.size(), threads, [&](common::WorkItems& items) {
    Worker worker;
    while (const std::optional<std::size_t> position = items.next()) {
      try {
        fit_gene(shared, *position, worker, result.genes[*position]);
      } catch (const OutOfMemory&) {
        throw;
      } catch (const std::bad_alloc&) {
        throw gene_out_of_memory(shared, *position, worker.design);
      }
      // Copied out now because the next gene's build reuses worker.design.
      gene_warnings[*position] = worker.design.warnings;
      const std::size_t fitted = done.fetch_add(1, std::memory_order_relaxed) + 1;
      if (options.on_gene_done) options.on_gene_done(fitted);
    }
  });

  result.warnings = shared.warnings();
  // Joined in target order, whatever order the genes finished in.
  for (const std::vector<std::string>& lines : gene_warnings)
    result.warnings.insert(result.warnings.end(), lines.begin(), lines.end());
  result.counts = counts_of(result.genes);
  return result;
}

}  // namespace model
