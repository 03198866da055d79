#include "sorvik/run_steps.hpp"

#include <cstdio>
#include <filesystem>

#include "sorvik/run_files.hpp"

namespace sorvik {

namespace fs = std::filesystem;

void remove_earlier_outputs(const std::string& data_file) {
  for (const char* name : {kModelFile, kReportFile, kNetworkFile}) {
    std::error_code error;
    if (fs::equivalent(name, data_file, error)) continue;
    fs::remove(name, error);
  }
}

void print_counts(const ExpressionCounts& counts) {
  std::printf("Genes: %d, TFs: %d, Samples: %d\n", counts.genes, counts.tfs, counts.samples);
}

std::string not_optimal_reason(const SolutionReport& report, const std::string& report_name) {
  if (report.optimal()) return {};
  if (report.status) return "the solver found no optimal solution (status " + *report.status + ")";
  return report_name + " has no Status line";
}

}  // namespace sorvik
