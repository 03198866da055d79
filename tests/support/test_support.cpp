/*
 * Gives the tests a throwaway directory, whole-file reading and writing, a way to run a program to
 * its end and checks on the edge lists it prints. run_infer goes through run_program, which keeps
 * the child's standard streams in a TempDir of its own and reads them back with read_file once the
 * child has ended. A directory that cannot be made, a file that cannot be opened or a program that
 * cannot start throws std::runtime_error, while a wrong edge list is reported through gtest
 * assertions. The DREAM4 helpers depend on the environment and on what is on disk.
 */
#include "support/test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "grn-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and holds
  // the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory: " + std::string(std::strerror(errno)));
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing, which would end the whole test
  // program.
  std::error_code ignored;
  // A test may have taken permissions away from the directory; without write and search rights its
  // entries could not be removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

RunResult run_infer(const std::vector<std::string>& args, const fs::path& working_dir,
                    const std::optional<std::string>& input) {
  // run_program puts the program's path in argv[0], so "infer" arrives as argv[1], ahead of the
  // caller's arguments.
  std::vector<std::string> command = {"infer"};
  command.insert(command.end(), args.begin(), args.end());
  return run_program(GRNLP_BIN, command, working_dir, input);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  // For an empty file this insertion sets the failbit of content, not of in, and str() still
  // returns an empty string.
  content << in.rdbuf();
  return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::vector<std::string>> read_tsv(const std::string& text, std::size_t fields) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> row;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      row.push_back(line.substr(start, tab - start));
    }
    // The last field has no tab after it, so the loop leaves it over: "a\t\tb" gives "a", "" and
    // "b", and an empty line gives one empty field.
    row.push_back(line.substr(start));
    EXPECT_EQ(row.size(), fields) << line;
    rows.push_back(row);
  }
  return rows;
}

void expect_known_network(const std::string& edges, const std::function<double(double)>& tolerance) {
  std::map<std::pair<std::string, std::string>, double> known;
  const auto known_rows = read_tsv(read_file(fs::path(EXAMPLES_DIR) / "known_network.tsv"));
  for (std::size_t r = 1; r < known_rows.size(); ++r)
    known[{known_rows[r][0], known_rows[r][1]}] = std::stod(known_rows[r][2]);
  ASSERT_EQ(known.size(), 7u);
  const auto rows = read_tsv(edges);
  // The extra row is the header: 8 rows for 7 edges, with the comparison starting at row 1.
  ASSERT_EQ(rows.size(), known.size() + 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r][0] + " -> " + rows[r][1]);
    const auto truth = known.find({rows[r][0], rows[r][1]});
    ASSERT_NE(truth, known.end());
    EXPECT_NEAR(std::stod(rows[r][2]), truth->second, tolerance(truth->second));
    EXPECT_EQ(rows[r][3], truth->second > 0 ? "+1" : "-1");
  }
}

std::size_t count_occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after the last match's start, so overlapping matches count:
  // "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
                      const std::optional<std::string>& input, const std::vector<std::string>& extra_env) {
  // Standard streams go through files in a private directory so that no pipe
  // can fill up and block the child.
  TempDir streams;
  const fs::path in_path = streams / "stdin";
  const fs::path out_path = streams / "stdout";
  const fs::path err_path = streams / "stderr";
  write_file(in_path, input.value_or(""));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input ? in_path.c_str() : "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so the directory changes only after the streams
  // are open. A relative program path is then looked up from working_dir.
  posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());

  // The extra entries replace inherited ones of the same name.
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env_strings(extra_env.begin(), extra_env.end());
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& extra : extra_env) replaced = replaced || name_of(extra) == name_of(entry);
    if (!replaced) env_strings.push_back(entry);
  }
  // envp and argv point into the strings' own buffers, so env_strings and argv_strings must not
  // change until the spawn.
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself instead of setting errno.
  if (spawn_error != 0) {
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawn_error));
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  RunResult result;
  // A child killed by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

std::filesystem::path dream4_folder() {
  const char* given = std::getenv("GRN_DREAM4_DIR");
  // A variable set to the empty string counts as unset.
  return given != nullptr && *given != '\0' ? given : GRN_DREAM4_DEFAULT_DIR;
}

std::string dream4_missing() {
  const std::filesystem::path folder = dream4_folder();
  if (std::filesystem::is_directory(folder / "insilico_size10_1")) return {};
  return "no DREAM4 networks in " + folder.string() + ": set GRN_DREAM4_DIR to the folder of insilico_size10_1, ...";
}

bool in_ci() {
  const char* ci = std::getenv("CI");
  // Only the exact value "true" counts; CI=1 does not.
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace testing_support
