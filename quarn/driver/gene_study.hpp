// A study cut down to one of its genes: the same penalty weight, TFs and data
// sets, and of the genes only gene i, with its levels and slopes.
//
// Gene i's equalities involve only its own fit-error variables and its own u
// and v, so the study's program is G independent programs, one per gene. The
// cut-down study's program is gene i's: its constraints are gene i's in the
// whole study's order (data set by data set, interval by interval) and its
// variables are gene i's w, s, u and v, numbered in the whole study's order
// restricted to them. Its M is the total number of intervals T and its N is
// 2 F + 2 T, the same for every gene.
//
// One GeneStudy holds one cut-down study and is refilled gene by gene, so
// that the TF levels are copied once and not once per gene.
#pragma once

#include <cstdint>

#include "quarn/driver/study.hpp"

namespace quarn {

class GeneStudy {
 public:
  explicit GeneStudy(const Study& whole);

  // The study of gene i (1..G of the whole study); valid until the next call.
  const Study& of_gene(std::int32_t gene);

 private:
  const Study& whole_;
  Study gene_;
};

}  // namespace quarn
