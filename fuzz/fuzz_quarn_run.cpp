// Fuzz target: quarn's whole run (read, assemble, solve, report, write
// TRN.dat) on arbitrary bytes as input.txt. Studies larger than a small
// bound are passed over before the run, so that every solve stays fast; the
// reader itself is fuzzed at every size by fuzz_quarn_input.
//
// The run works in a private temporary directory, reading standard input
// from an empty file there and writing standard output to another. It must end with status 0, 1 or 3; whenever it ends
// with 0 or 3, TRN.dat must hold one complete line per gene.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "quarn/driver/input_file.hpp"
#include "quarn/driver/quarn_run.hpp"

namespace {

constexpr std::int32_t kMostConstraints = 40;
constexpr std::int32_t kMostVariables = 200;

std::uintmax_t expected_network_bytes(std::int32_t genes, std::int32_t tfs) {
  const std::uintmax_t line = 25 * static_cast<std::uintmax_t>(tfs) + (tfs == 0 ? 4 : 2);
  return static_cast<std::uintmax_t>(genes) * line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz_quarn_run.XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  // An empty standard input ends every console pause at once.
  std::ofstream("console_input").flush();
  if (std::freopen("console_input", "r", stdin) == nullptr || std::freopen("console_output", "w", stdout) == nullptr) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text, std::ios::binary);
    quarn::Study study;
    quarn::InputFault fault;
    if (quarn::read_input(in, study, fault) &&
        (study.constraint_count > kMostConstraints || study.variable_count > kMostVariables)) {
      return 0;
    }
  }
  {
    std::ofstream input("input.txt", std::ios::binary | std::ios::trunc);
    input << text;
    if (!input.flush()) std::abort();
  }
  std::error_code ignored;
  std::filesystem::remove("TRN.dat", ignored);
  // Keeps the console output from growing without end.
  if (std::freopen("console_output", "w", stdout) == nullptr) std::abort();

  const int status = quarn::run_quarn();
  if (status != 0 && status != 1 && status != 3) std::abort();
  if (status != 1) {
    std::istringstream in(text, std::ios::binary);
    quarn::Study study;
    quarn::InputFault fault;
    if (!quarn::read_input(in, study, fault)) std::abort();
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size("TRN.dat", error);
    if (error || bytes != expected_network_bytes(study.gene_count, study.tf_count)) std::abort();
  }
  return 0;
}
