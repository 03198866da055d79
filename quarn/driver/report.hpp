// quarn's console report, written on standard output with the free-form
// rules (quarn/output/free_form.hpp):
//   line 1   N and M, 12 characters each;
//   line 2   N again, as the solver writes it at the start of its call;
//   line 3   the solver's outcome code;
//   line 4   two blanks;
//   line 5   "  Maximum of E.F. = " and the optimum as a 15-character real;
//   then     one block per gene: its F strengths six to a line, each line a
//            blank and up to six 12-character fields with 6 decimals.
// Every line ends with a line feed; the caller flushes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quarn {

void print_counts(std::FILE* out, std::int32_t variable_count, std::int32_t constraint_count);

// Line 2, as simplx writes it; flushed, since the solve that follows can take long.
void print_variable_count(std::FILE* out, std::int32_t variable_count);

void print_outcome(std::FILE* out, std::int32_t outcome, float optimum);

// network: G x F, column by column.
void print_network(std::FILE* out, const std::vector<double>& network, std::int32_t gene_count, std::int32_t tf_count);

}  // namespace quarn
