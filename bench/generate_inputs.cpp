// generate_inputs: writes one seeded synthetic problem for the benchmark.
//
//   generate_inputs --genes G --tfs F [--intervals T] [--samples S] [--seed N]
//                   [--lambda L] [--only quarn|sorvik] [--out DIR] [--tables DIR]
//
// In DIR (default: the working directory) it writes, for one random network:
//   input.txt       quarn's input: T intervals over ceil(T / 49) time courses
//   quarn.lp        the program quarn assembles from input.txt, CPLEX LP form
//   expression.txt  sorvik's expression data file with S samples (default T)
// --only restricts it to quarn's two files (then --intervals is required) or
// to sorvik's one (then --samples or --intervals is). The same
// options give the same files byte for byte. The penalty weight L (default
// 0.5) goes into input.txt and quarn.lp; sorvik takes its weight on its own
// command line. Standard output gets one line with quarn's counts M and N
// when quarn's files are written. --tables DIR also writes quarn's time
// courses as the table path reads them (timeseries.tsv, tfs.txt,
// targets.txt; problem_files.hpp).
// Exit status: 0 written, 1 a file could not be written, 2 a usage error.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/problem_files.hpp"
#include "bench/quarn_lp_file.hpp"
#include "bench/synthetic_problem.hpp"

namespace {

constexpr const char* kUsage =
    "usage: generate_inputs --genes G --tfs F [--intervals T] [--samples S] [--seed N]\n"
    "                       [--lambda L] [--only quarn|sorvik] [--out DIR] [--tables DIR]\n"
    "  --genes G      target genes (>= 1)\n"
    "  --tfs F        transcription factors (>= 1)\n"
    "  --intervals T  quarn's intervals in total (1 .. 2450; 49 per time course)\n"
    "  --samples S    sorvik's samples (default: T)\n"
    "  --seed N       seed of the network and the data (default: 1)\n"
    "  --lambda L     penalty weight in input.txt and quarn.lp (default: 0.5)\n"
    "  --only WHAT    quarn: input.txt and quarn.lp only; sorvik: expression.txt only\n"
    "  --out DIR      directory for the files (default: .)\n"
    "  --tables DIR   also write quarn's time courses as tables in DIR (timeseries.tsv, tfs.txt, targets.txt)\n";

struct Options {
  int genes = 0;
  int tfs = 0;
  int intervals = 0;
  int samples = -1;
  std::uint64_t seed = 1;
  double lambda = 0.5;
  bool quarn_files = true;
  bool sorvik_files = true;
  std::string out_dir = ".";
  std::string tables_dir;  // empty: no tables
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

long long parse_whole(const std::string& option, const char* text, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) {
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int a = 1; a < argc; ++a) {
    const std::string option = argv[a];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (a + 1 >= argc) throw UsageError("missing value after " + option);
    const char* value = argv[++a];
    if (option == "--genes") {
      options.genes = static_cast<int>(parse_whole(option, value, 1, 100000));
    } else if (option == "--tfs") {
      options.tfs = static_cast<int>(parse_whole(option, value, 1, 100000));
    } else if (option == "--intervals") {
      options.intervals = static_cast<int>(parse_whole(option, value, 1, 2450));
    } else if (option == "--samples") {
      options.samples = static_cast<int>(parse_whole(option, value, 1, 1000000));
    } else if (option == "--seed") {
      options.seed = static_cast<std::uint64_t>(parse_whole(option, value, 0, INT64_MAX));
    } else if (option == "--lambda") {
      char* end = nullptr;
      options.lambda = std::strtod(value, &end);
      if (end == value || *end != '\0' || !(options.lambda >= 0)) throw UsageError("--lambda needs a number >= 0");
    } else if (option == "--only") {
      const std::string what = value;
      if (what != "quarn" && what != "sorvik") throw UsageError("--only takes quarn or sorvik");
      options.quarn_files = what == "quarn";
      options.sorvik_files = what == "sorvik";
    } else if (option == "--out") {
      options.out_dir = value;
    } else if (option == "--tables") {
      options.tables_dir = value;
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  if (options.genes == 0 || options.tfs == 0) throw UsageError("--genes and --tfs are required");
  if (options.quarn_files && options.intervals == 0) throw UsageError("--intervals is required for quarn's files");
  if (options.samples < 0) options.samples = options.intervals;
  if (options.sorvik_files && options.samples <= 0) throw UsageError("--samples or --intervals is required");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parse_options(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "generate_inputs: %s\n%s", error.what(), kUsage);
    return 2;
  }
  try {
    const bench::Network network = bench::random_network(options.genes, options.tfs, options.seed);
    if (options.quarn_files) {
      const auto courses = bench::random_time_courses(network, options.intervals, options.seed);
      bench::write_quarn_input(options.out_dir + "/input.txt", options.lambda, courses, options.genes, options.tfs);
      bench::write_quarn_lp(options.out_dir + "/quarn.lp", options.lambda, courses);
      if (!options.tables_dir.empty()) bench::write_time_course_tables(options.tables_dir, courses);
    }
    if (options.sorvik_files) {
      const auto samples = bench::random_samples(network, options.samples, options.seed);
      bench::write_expression_file(options.out_dir + "/expression.txt", samples);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate_inputs: %s\n", error.what());
    return 1;
  }
  if (options.quarn_files) {
    const long long m = static_cast<long long>(options.genes) * options.intervals;
    const long long n = 2LL * options.genes * options.tfs + 2 * m;
    std::printf("quarn: M = %lld, N = %lld\n", m, n);
  }
  return 0;
}
