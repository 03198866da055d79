// Solving the model gene by gene, several genes at a time.
//
// The genes are work items of common::parallel_workers: up to `threads`
// threads, the calling one among them and no more than the thread budget
// grants, take the next gene until every gene is done or one has failed.
// For a gene a thread writes the gene's own model (write_gene_lp_model) into
// the scratch directory, runs glpsol on it into the gene's own report with
// the solver's console output in a log file of the gene, reads the gene's u
// and v activities from the report with the report reader, and removes the
// gene's three files, so that the directory holds one gene's files per
// thread. Results do not depend on the number of threads.
//
// A Failure of any step (the solver cannot be started, fails, is stopped or
// writes no report; the report is malformed; a file cannot be written), or
// any other error (memory that cannot be had among them), is kept as the
// gene's failure, with the end of the solver's output for a
// solver failure, and no further gene is started.
#pragma once

#include <string>
#include <vector>

#include "sorvik/expression_file.hpp"
#include "sorvik/scratch_directory.hpp"

namespace sorvik {

// What became of one gene.
struct GeneOutcome {
  bool solved = false;
  std::string not_optimal;  // why the report is not optimal; empty when it is
  std::string failure;      // why the gene could not be solved; empty when it was
};

class GeneSolves {
 public:
  GeneSolves(const ExpressionData& data, double weight, const ScratchDirectory& scratch);

  void run(unsigned threads);

  const std::vector<GeneOutcome>& outcomes() const { return outcomes_; }
  const std::vector<double>& u() const { return u_; }  // genes x tfs, row by row
  const std::vector<double>& v() const { return v_; }

 private:
  void solve(int gene, GeneOutcome& outcome);

  const ExpressionData& data_;
  double weight_;
  const ScratchDirectory& scratch_;
  std::vector<GeneOutcome> outcomes_;  // each entry written by the one thread that took the gene
  std::vector<double> u_;              // each thread writes its genes' rows only
  std::vector<double> v_;
};

}  // namespace sorvik
