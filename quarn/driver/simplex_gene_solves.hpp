// Solving a study gene by gene on several threads.
//
// Every gene's program (gene_study.hpp) is solved in single precision, and
// the rule of solve_choice.hpp, the one for the whole study too, decides
// what is reported for the gene.
//
// The genes are work items of common::parallel_workers: up to `threads`
// threads, the calling one among them and no more than the thread budget
// grants, take genes in turn. Each owns one single-precision workspace,
// created once and refilled for every gene, and a double-precision one
// created only when one of its genes needs a re-solve, so that memory is one
// gene's tableau (or two) per thread. A gene whose solve runs out of memory
// is chosen as no_memory and the thread goes on with the next gene; once every
// thread has ended, such genes are solved again one at a time on the calling
// thread, with the memory the other threads gave back. Results
// do not depend on the number of threads or on which thread solved which
// gene.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quarn/driver/solve_choice.hpp"
#include "quarn/driver/study.hpp"

namespace quarn {

// Called once per gene solved, with the number solved so far, from the thread
// that solved it; calls may overlap and arrive out of order.
using GeneProgress = std::function<void(std::int32_t genes_done)>;

// Results in gene order (network: the gene's F strengths). threads >= 1.
std::vector<Chosen> solve_genes(const Study& study, unsigned threads, const GeneProgress& progress);

}  // namespace quarn
