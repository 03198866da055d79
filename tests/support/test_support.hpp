// Helpers shared by the test programs: a fresh working directory per test,
// running one of the real programs in it, and reading and writing whole files.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A build with the address sanitizer, which reserves more address space than
// any limit on it (ulimit -v) allows and does not mix with valgrind.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

// A new empty directory under the system's temporary directory, removed with
// everything in it when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// Runs `program` with `args` in `working_dir`, feeding `input` on standard
// input (none: standard input is /dev/null), and waits for it. `extra_env`
// holds NAME=VALUE entries that replace or add to the inherited environment.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir, const std::optional<std::string>& input = std::nullopt,
                      const std::vector<std::string>& extra_env = {});

// Runs `grnlp infer` with `args` in `working_dir`, as run_program does.
RunResult run_infer(const std::vector<std::string>& args, const std::filesystem::path& working_dir,
                    const std::optional<std::string>& input = std::nullopt);

std::string read_file(const std::filesystem::path& path);

// The tests' own reader of an edge list: every line split at tabs, the header
// included; a line without exactly `fields` fields fails the test.
std::vector<std::vector<std::string>> read_tsv(const std::string& text, std::size_t fields = 4);

// Checks an edge list against the shipped example's known network
// (examples/known_network.tsv): the same edges, their signs, and each
// strength within tolerance(true strength).
void expect_known_network(const std::string& edges, const std::function<double(double)>& tolerance);

// The folder of the DREAM4 benchmark networks (insilico_size10_1, ...): the
// environment's GRN_DREAM4_DIR, else shared/dream4 beside the project (the
// Python tests read the same folder). The data is not part of the repository.
std::filesystem::path dream4_folder();

// Why the DREAM4 networks cannot be read, naming the folder and
// GRN_DREAM4_DIR; empty when dream4_folder() holds them.
std::string dream4_missing();

// Whether the tests run in CI (the environment's CI=true).
bool in_ci();

// Ends a test that reads the DREAM4 networks when they are not there: a skip
// that says why, or a failure in CI, where they are always beside the clone.
#define SKIP_WITHOUT_DREAM4()                                                                \
  do {                                                                                       \
    if (const std::string missing = ::testing_support::dream4_missing(); !missing.empty()) { \
      if (::testing_support::in_ci()) FAIL() << missing;                                     \
      GTEST_SKIP() << missing;                                                               \
    }                                                                                        \
  } while (0)

// How often `what` occurs in `text`.
std::size_t count_occurrences(const std::string& text, const std::string& what);
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace testing_support
