#include "quarn/driver/study_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "common/usable_memory.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"

namespace quarn {

namespace {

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

// Makes the tableau ready for a program of M rows and N variables, every
// entry 0. Storage of the right size is only cleared: creating it asks the
// system how much memory is left, which reads several system files and costs
// about as much as a gene's solve, while clearing takes no new memory.
template <typename Real>
bool clear_or_create(std::int32_t m, std::int32_t n, Tableau<Real>& tableau) {
  const std::int32_t row_capacity = padded_row_capacity<Real>(m);
  const std::size_t entries = kLead<Real> + static_cast<std::size_t>(row_capacity) * static_cast<std::size_t>(n + 1);
  if (tableau.row_capacity == row_capacity && tableau.col_capacity == n + 1 && tableau.entries.size() == entries)
    return tableau.entries.reset(entries);
  tableau.row_capacity = row_capacity;
  tableau.col_capacity = n + 1;
  const unsigned __int128 bytes = static_cast<unsigned __int128>(entries) * sizeof(Real);
  if (bytes > std::numeric_limits<std::uint64_t>::max() ||
      !fits_in_memory(static_cast<std::uint64_t>(bytes), common::usable_memory_bytes())) {
    tableau.entries.clear();
    return false;
  }
  return tableau.entries.reset(entries);
}

}  // namespace

template <typename Real>
SolveResult read_solve(const Study& study, std::int32_t outcome, Real objective, const std::vector<Real>& values) {
  SolveResult result;
  result.outcome = outcome;
  result.optimum = static_cast<float>(objective);
  result.network = network_of(study, values);
  result.optimal = outcome == 0 && satisfies_equalities(study, values);
  return result;
}

template <typename Real>
std::optional<SolveResult> solve_in_tableau(const Study& study, const lp::SimplexOptions<Real>& options,
                                            TableauWorkspace<Real>& space) {
  const std::int32_t m = study.constraint_count;
  const std::int32_t n = study.variable_count;
  Tableau<Real>& tableau = space.tableau;
  if (!clear_or_create(m, n, tableau)) return std::nullopt;
  try {
    assemble_tableau(study, tableau);
    Real* start = tableau.entries.data();
    Real* placed = start + kLead<Real>;
    const std::size_t used = static_cast<std::size_t>(tableau.row_capacity) * static_cast<std::size_t>(n + 1);
    std::memmove(placed, start, used * sizeof(Real));

    space.nonbasic.resize(static_cast<std::size_t>(n));
    space.basic.resize(static_cast<std::size_t>(m));
    // Every row an equality; the assembly makes every right-hand side >= 0.
    const lp::Tableau<Real> placed_tableau{placed, m, n, tableau.row_capacity, tableau.col_capacity};
    const std::int32_t outcome =
        lp::simplx(placed_tableau, lp::RowKinds{0, 0, m}, lp::Basis{space.nonbasic.data(), space.basic.data()}, options)
            .outcome;
    std::memmove(start, placed, static_cast<std::size_t>(m + 2) * sizeof(Real));
    return read_solve(study, outcome, tableau.at(1, 1), variable_values(tableau, space.basic, n));
  } catch (const std::bad_alloc&) {
    // The storage is cleared before its next use.
    return std::nullopt;
  }
}

bool program_is_bounded(const Study& study) {
  return study.penalty_weight >= 0 || study.gene_count == 0 || study.tf_count == 0;
}

lp::SimplexOptions<float> single_options() { return {}; }

lp::SimplexOptions<double> resolve_options(const Study& study) {
  lp::SimplexOptions<double> options;
  options.optimality_tolerance = 1e-9 * std::max(1.0, std::fabs(study.penalty_weight));
  return options;
}

std::string tableau_size_text(const Study& study, std::uint64_t bytes, const char* entry_kind) {
  return "the tableau for M = " + std::to_string(study.constraint_count) +
         " constraints and N = " + std::to_string(study.variable_count) + " variables needs " + std::to_string(bytes) +
         " bytes ((M + 2) x (N + 1) " + entry_kind + " numbers)";
}

template <>
const char* entry_kind<float>() {
  return "single-precision";
}
template <>
const char* entry_kind<double>() {
  return "double-precision";
}

template SolveResult read_solve(const Study&, std::int32_t, float, const std::vector<float>&);
template SolveResult read_solve(const Study&, std::int32_t, double, const std::vector<double>&);
template std::optional<SolveResult> solve_in_tableau(const Study&, const lp::SimplexOptions<float>&,
                                                     TableauWorkspace<float>&);
template std::optional<SolveResult> solve_in_tableau(const Study&, const lp::SimplexOptions<double>&,
                                                     TableauWorkspace<double>&);

}  // namespace quarn
