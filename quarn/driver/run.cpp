#include "quarn/driver/run.hpp"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quarn/driver/input_file.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/report.hpp"
#include "quarn/driver/solution.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/tableau.hpp"
#include "quarn/output/network_file.hpp"
#include "quarn/simplex/simplex.hpp"

namespace quarn {

namespace {

constexpr char kInputFile[] = "input.txt";
constexpr int kOptimalNetwork = 0;
constexpr int kFault = 1;
constexpr int kNotOptimal = 3;

// What the report shows of one solve.
struct SolveResult {
  std::int32_t outcome = 0;
  float optimum = 0;
  std::vector<double> network;
  bool optimal = false;  // outcome 0 and every equality met
};

void complain(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "quarn: %s\n", message.c_str());
}

void complain_about_input(const InputFault& fault) {
  std::string where = kInputFile;
  if (fault.line > 0) where += ": line " + std::to_string(fault.line);
  complain(where + ": " + fault.message);
}

std::string size_text(const Study& study, std::uint64_t bytes, const char* entry_kind) {
  return "the tableau for M = " + std::to_string(study.constraint_count) +
         " constraints and N = " + std::to_string(study.variable_count) + " variables needs " + std::to_string(bytes) +
         " bytes ((M + 2) x (N + 1) " + entry_kind + " numbers)";
}

// Solves the study's program with the Real instantiation of the solver. The
// tableau is created here and released on return, so that a re-solve never
// holds two tableaus at once; false when it cannot be had, with the reason on
// standard error when `report_memory` is set.
template <typename Real>
bool solve(const Study& study, const SimplexOptions<Real>& options, bool report_memory, SolveResult& result) {
  const std::int32_t m = study.constraint_count;
  const std::int32_t n = study.variable_count;
  const std::uint64_t bytes = tableau_bytes(m, n, sizeof(Real));
  const std::uint64_t physical = physical_memory_bytes();
  const char* entry_kind = sizeof(Real) == sizeof(float) ? "single-precision" : "double-precision";
  if (!fits_in_memory(bytes, physical)) {
    if (report_memory) {
      complain(size_text(study, bytes, entry_kind) + ", more than the " + std::to_string(physical) +
               " bytes of physical memory");
    }
    return false;
  }
  Tableau<Real> tableau;
  if (!create_tableau(m, n, tableau)) {
    if (report_memory) complain(size_text(study, bytes, entry_kind) + ", which cannot be allocated");
    return false;
  }
  assemble_tableau(study, tableau);
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(m));
  std::int32_t outcome = 0;
  simplx(tableau.entries.data(), m, n, tableau.row_capacity, tableau.col_capacity, 0, 0, m, outcome, nonbasic.data(),
         basic.data(), options);
  const std::vector<Real> values = variable_values(tableau, basic, n);
  result.outcome = outcome;
  result.optimum = static_cast<float>(tableau.at(1, 1));
  result.network = network_of(study, values);
  result.optimal = outcome == 0 && satisfies_equalities(study, values);
  return true;
}

std::string without_trailing_blanks(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The reported network under the names of input.txt, turned from the run's
// column-by-column layout into the exporters' gene-by-gene one.
netexport::NamedNetwork named_network(const Study& study, const SolveResult& result, bool single_precision) {
  netexport::NamedNetwork named;
  for (const std::string& name : study.gene_names) named.gene_names.push_back(without_trailing_blanks(name));
  for (const std::string& name : study.tf_names) named.tf_names.push_back(without_trailing_blanks(name));
  const auto genes = static_cast<std::size_t>(study.gene_count);
  const auto tfs = static_cast<std::size_t>(study.tf_count);
  named.strengths.resize(genes * tfs);
  for (std::size_t i = 0; i < genes; ++i) {
    for (std::size_t j = 0; j < tfs; ++j) named.strengths[i * tfs + j] = result.network[j * genes + i];
  }
  named.precision = single_precision ? netexport::Precision::single : netexport::Precision::double_precision;
  return named;
}

// With every cost non-negative the program is bounded; a negative penalty
// weight on existing strength variables makes it unbounded.
bool program_is_bounded(const Study& study) {
  return study.penalty_weight >= 0 || study.gene_count == 0 || study.tf_count == 0;
}

// The double-precision re-solve: phase two stops once no objective entry
// exceeds 1e-9 of the largest cost, so that rounding residues on zero-cost
// columns do not pass for improving ones.
bool resolve_in_double(const Study& study, SolveResult& result) {
  SimplexOptions<double> options;
  options.optimality_tolerance = 1e-9 * std::max(1.0, std::fabs(study.penalty_weight));
  options.print_var_count = false;
  return solve(study, options, true, result) && result.optimal;
}

}  // namespace

int run_quarn(const netexport::ExportRequest& exports) {
  Study study;
  InputFault fault;
  if (!read_input_file(kInputFile, study, fault)) {
    complain_about_input(fault);
    return kFault;
  }
  print_counts(stdout, study.variable_count, study.constraint_count);

  SolveResult single;
  if (!solve(study, SimplexOptions<float>{}, true, single)) return kFault;

  int status = kOptimalNetwork;
  const SolveResult* reported = &single;
  SolveResult redone;
  if (!program_is_bounded(study)) {
    complain("the penalty weight is negative, so the program is unbounded: the network printed is not a solution");
    status = kNotOptimal;
  } else if (!single.optimal) {
    if (resolve_in_double(study, redone)) {
      complain("the single-precision solve was not optimal; the program was solved again in double precision");
      reported = &redone;
    } else {
      complain(
          "neither the single-precision solve nor the double-precision re-solve is optimal: "
          "the network printed is not a solution");
      status = kNotOptimal;
    }
  }

  print_outcome(stdout, reported->outcome, reported->optimum);
  print_network(stdout, reported->network, study.gene_count, study.tf_count);
  std::fflush(stdout);

  std::string error;
  if (!write_network(reported->network.data(), study.gene_count, study.tf_count, error)) {
    complain(error);
    return kFault;
  }
  if (exports.any() &&
      !netexport::write_exports(exports, named_network(study, *reported, reported == &single), error)) {
    complain(error);
    return kFault;
  }
  return status;
}

}  // namespace quarn
