// Solving a study gene by gene on several threads.
//
// Every gene's program (gene_study.hpp) is solved with simplx in single
// precision, without its variable count line, and the rule of record decides
// what is reported for the gene: the single-precision solve when it is
// optimal or the program is unbounded, else the double-precision re-solve
// when that is optimal, else the single-precision solve marked as not
// optimal (study_solve.hpp).
//
// The threads take genes in turn from a shared counter. Each owns one
// single-precision tableau, created once and refilled for every gene, and a
// double-precision one created only when one of its genes needs a re-solve,
// so that memory is one gene's tableau (or two) per thread. Results do not
// depend on the number of threads or on which thread solved which gene.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"

namespace quarn {

enum class GeneChoice {
  unsolved,        // the gene's tableau could not be had
  single,          // the single-precision solve is reported
  resolved,        // the double-precision re-solve is reported
  neither,         // neither solve is optimal; the single-precision one is reported
  resolve_memory,  // the re-solve's tableau could not be had; the single-precision one is reported
};

struct GeneResult {
  GeneChoice choice = GeneChoice::unsolved;
  SolveResult reported;  // network: the gene's F strengths
};

// Called once per gene solved, with the number solved so far, from the thread
// that solved it; calls may overlap and arrive out of order.
using GeneProgress = std::function<void(std::int32_t genes_done)>;

// Results in gene order. thread_count >= 1.
std::vector<GeneResult> solve_genes(const Study& study, unsigned thread_count, const GeneProgress& progress);

}  // namespace quarn
