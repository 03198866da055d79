// The shipped examples written as tables give, through the table path, the
// programs of the fixed layout: the same optimum as glpsol on each gene's
// program (written here in double precision from the model's definition),
// and the same network as quarn's double-precision solve and as the
// fixed-layout sorvik.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quarn/driver/input_file.hpp"
#include "quarn/driver/study_solve.hpp"
#include "support/l1_glpsol.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::L1Program;
using testing_support::read_file;
using testing_support::read_tsv;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

// Seventeen significant digits are enough for any double to read back as the same value, so
// writing the levels and times as text adds no rounding of its own to the comparisons below. The
// longest such text, sign and exponent included, is 24 characters and fits the buffer.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Drops the trailing blanks only. For a name that is empty or all blanks, find_last_not_of gives
// npos, npos + 1 wraps to 0, and the whole text is erased.
std::string trimmed(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// One name a line, trimmed in the same way as the row labels of the tables, so that the lists and
// the tables spell each name alike.
std::string name_list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += trimmed(name) + "\n";
  return text;
}

// A --matrix file as strengths by target and regulator name.
std::map<std::pair<std::string, std::string>, double> read_matrix(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  // The column count is the header's tabs plus one, and every later row is read with that same
  // width. Column 0 holds the row labels, so regulators start at column 1.
  const auto header = read_tsv(line, std::count(line.begin(), line.end(), '\t') + 1)[0];
  std::map<std::pair<std::string, std::string>, double> strengths;
  while (std::getline(lines, line)) {
    const auto row = read_tsv(line, header.size())[0];
    // The key is target first, then regulator. Callers look pairs up with at(), so a pair the
    // matrix lacks fails the test instead of passing as a zero.
    for (std::size_t c = 1; c < row.size(); ++c) strengths[{row[0], header[c]}] = std::stod(row[c]);
  }
  return strengths;
}

// The times of a data set, from 0: quarn keeps the slopes, not the times, and
// the model takes only time differences, so each interval's length is read
// back from the gene whose level changes most over it.
std::vector<double> times_of(const quarn::Study& study, const quarn::DataSet& set) {
  // Interval t runs from point t to point t + 1, both counted from 1, so n intervals give n + 1
  // times. A level going from 1.0 to 1.6 with slope 0.3 gives a length of 2.
  std::vector<double> times = {0.0};
  for (std::int32_t t = 1; t <= set.interval_count(); ++t) {
    double length = 0, largest = 0;
    for (std::int32_t i = 1; i <= study.gene_count; ++i) {
      const double change = set.gene_level(i, t + 1) - set.gene_level(i, t);
      // The comparison is strict and starts from 0, so a gene that stays level is never chosen and
      // its 0 / 0 never computed. If no gene changes, the length stays 0 and the expectation below
      // reports the interval.
      if (std::fabs(change) > largest) {
        largest = std::fabs(change);
        length = change / set.slope(i, t);
      }
    }
    EXPECT_GT(largest, 0) << "no gene changes over interval " << t;
    times.push_back(times.back() + length);
  }
  return times;
}

// examples/quarn/input.txt as an expression matrix (genes and TFs in rows,
// a sample per time point) with its sample sheet, and as the time-series
// layout; both with the TF and target lists.
struct QuarnTables {
  quarn::Study study;
  std::string expression, sheet, time_series;
};

QuarnTables quarn_tables() {
  QuarnTables tables;
  std::ifstream in(std::string(EXAMPLES_DIR) + "/quarn/input.txt");
  quarn::InputFault fault;
  EXPECT_TRUE(quarn::read_input(in, tables.study, fault));
  const quarn::Study& study = tables.study;
  EXPECT_EQ(study.log_flag, 0);
  std::vector<std::string> rows;
  for (const std::string& name : study.gene_names) rows.push_back(trimmed(name));
  for (const std::string& name : study.tf_names) rows.push_back(trimmed(name));
  std::ostringstream expression, sheet, series;
  expression << "gene";
  sheet << "sample\tseries\ttime\n";
  series << "Time";
  for (const std::string& name : rows) series << "\t" << name;
  series << "\n";
  // The matrix has a row per gene but the loops go by time point, so each row's text grows here
  // and is joined to its name at the end. Genes come first and TFs from gene_count on, the order
  // of `rows`. The time-series layout has a row per time point and is written directly.
  std::vector<std::string> lines(rows.size());
  for (std::size_t k = 0; k < study.data_sets.size(); ++k) {
    const quarn::DataSet& set = study.data_sets[k];
    const std::vector<double> times = times_of(study, set);
    // In the time-series layout a blank line parts one course from the next; the header is written
    // once, before the first.
    if (k > 0) series << "\n";
    for (std::int32_t t = 1; t <= set.time_point_count; ++t) {
      // The name carries both the data set and the time point, as s2_3 for the third point of the
      // second set, so it is unique across courses. The sheet must use the same names as the
      // matrix header, since they are what links the two.
      std::string sample = "s";
      sample += std::to_string(k + 1);
      sample += '_';
      sample += std::to_string(t);
      const double time = times[static_cast<std::size_t>(t - 1)];
      expression << "\t" << sample;
      sheet << sample << "\tcourse" << k + 1 << "\t" << number(time) << "\n";
      series << number(time);
      for (std::int32_t i = 1; i <= study.gene_count; ++i) {
        lines[static_cast<std::size_t>(i - 1)].append("\t").append(number(set.gene_level(i, t)));
        series << "\t" << number(set.gene_level(i, t));
      }
      for (std::int32_t j = 1; j <= study.tf_count; ++j) {
        lines[static_cast<std::size_t>(study.gene_count + j - 1)].append("\t").append(number(set.tf_level(j, t)));
        series << "\t" << number(set.tf_level(j, t));
      }
      series << "\n";
    }
  }
  expression << "\n";
  for (std::size_t r = 0; r < rows.size(); ++r) expression << rows[r] << lines[r] << "\n";
  tables.expression = expression.str();
  tables.sheet = sheet.str();
  tables.time_series = series.str();
  return tables;
}

// Gene i's program in quarn's model: every interval's slope by the TF levels
// at its start.
L1Program quarn_gene_program(const quarn::Study& study, std::int32_t gene) {
  L1Program program;
  // Every TF bears the same weight, the one the test also passes as --lambda.
  program.penalty.assign(static_cast<std::size_t>(study.tf_count), study.penalty_weight);
  program.x.resize(static_cast<std::size_t>(study.tf_count));
  for (const quarn::DataSet& set : study.data_sets) {
    // The intervals of all data sets are stacked into one program: y and each column of x gain one
    // entry per interval and stay of equal length. A course's last time point starts no interval
    // and so adds no row.
    for (std::int32_t t = 1; t <= set.interval_count(); ++t) {
      program.y.push_back(set.slope(gene, t));
      for (std::int32_t j = 1; j <= study.tf_count; ++j)
        program.x[static_cast<std::size_t>(j - 1)].push_back(set.tf_level(j, t));
    }
  }
  return program;
}

TEST(ExampleCrossCheck, QuarnTablesGiveGlpsolsOptimumAndQuarnsDoubleNetwork) {
  const QuarnTables tables = quarn_tables();
  const quarn::Study& study = tables.study;
  quarn::TableauWorkspace<double> workspace;
  const std::optional<quarn::SolveResult> solved =
      quarn::solve_in_tableau(study, quarn::resolve_options(study), workspace);
  // Stops here on failure, because the loops below dereference `solved` for every pair.
  ASSERT_TRUE(solved && solved->optimal);

  TempDir dir;
  write_file(dir / "expression.tsv", tables.expression);
  write_file(dir / "samples.tsv", tables.sheet);
  write_file(dir / "timeseries.tsv", tables.time_series);
  write_file(dir / "tfs.txt", name_list(study.tf_names));
  write_file(dir / "targets.txt", name_list(study.gene_names));
  // clang-format off
  const std::vector<std::string> model = {
      "--tfs",       "tfs.txt",  "--targets", "targets.txt", "--lambda", number(study.penalty_weight),
      "--self-term", "excluded", "--matrix",  "matrix.tsv"};
  // The same model options run on both layouts, and each must reproduce the one network solved
  // above. The second run writes over the first's matrix.tsv, so the matrix is read within the
  // loop, after the status check.
  for (const std::vector<std::string>& levels :
       {std::vector<std::string>{"--expression", "expression.tsv", "--samples", "samples.tsv"},
        std::vector<std::string>{"--time-series", "timeseries.tsv"}}) {
    std::vector<std::string> args = levels;
    args.insert(args.end(), model.begin(), model.end());
    const auto run = testing_support::run_infer(args, dir.path());
    ASSERT_EQ(run.status, 0) << levels[0] << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "TRN.dat"));
    const auto matrix = read_matrix(read_file(dir / "matrix.tsv"));
    for (std::int32_t i = 1; i <= study.gene_count; ++i) {
      const std::string gene = trimmed(study.gene_names[static_cast<std::size_t>(i - 1)]);
      const L1Program program = quarn_gene_program(study, i);
      std::vector<double> ours;
      for (std::int32_t j = 1; j <= study.tf_count; ++j) {
        const std::string tf = trimmed(study.tf_names[static_cast<std::size_t>(j - 1)]);
        ours.push_back(matrix.at({gene, tf}));
        // The network is stored TF by TF, gene_count values each. With 3 genes, TF 2 and gene 3
        // are at (2 - 1) * 3 + (3 - 1) = 5.
        const double quarns = solved->network[static_cast<std::size_t>((j - 1) * study.gene_count + (i - 1))];
        EXPECT_NEAR(ours.back(), quarns, 1e-6) << levels[0] << ": gene " << gene << ", TF " << tf;
      }
      const double minimum = testing_support::glpsol_solve(program).minimum;
      // Comparing objectives holds even where several sets of strengths share the minimum. The
      // tolerance is absolute up to a minimum of 1 and relative above it: a minimum of 50 allows
      // 5e-5.
      EXPECT_NEAR(testing_support::l1_objective(program, ours), minimum, 1e-6 * std::max(1.0, minimum))
          << levels[0] << ": gene " << gene;
    }
  }
}

// examples/sorvik/expression.txt: its counts, gene rows and TF rows.
struct SorvikExample {
  std::vector<std::vector<double>> genes, tfs;
};

SorvikExample read_sorvik_example() {
  std::ifstream in(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt");
  std::string line;
  std::size_t counts[3] = {0, 0, 0};
  for (int number = 1; number <= 6; ++number) {
    std::getline(in, line);
    if (number % 2 == 0) counts[number / 2 - 1] = std::stoul(line);
  }
  SorvikExample example;
  // Both blocks are read from the one stream, so the call for genes must come before the call for
  // TFs. Each call first consumes its block's heading line.
  auto rows = [&](std::size_t count, std::vector<std::vector<double>>& into) {
    std::getline(in, line);  // free text
    for (std::size_t r = 0; r < count; ++r) {
      std::getline(in, line);
      std::istringstream values(line);
      into.emplace_back(counts[2]);
      for (double& v : into.back()) values >> v;
    }
  };
  // clang-format on
  rows(counts[0], example.genes);
  rows(counts[1], example.tfs);
  return example;
}

TEST(ExampleCrossCheck, SorvikTablesGiveGlpsolsNetworkAndTheFixedLayoutsOne) {
  const SorvikExample example = read_sorvik_example();
  std::vector<std::string> names;
  {
    std::istringstream lines(read_file(std::string(EXAMPLES_DIR) + "/sorvik/names.txt"));
    // Empty lines are skipped so that they do not upset the count checked below, on which the
    // indexing of `names` by gene and then by TF relies.
    for (std::string name; std::getline(lines, name);)
      if (!name.empty()) names.push_back(name);
  }
  const std::size_t genes = example.genes.size(), tfs = example.tfs.size();
  ASSERT_EQ(names.size(), genes + tfs);
  const std::size_t samples = example.genes[0].size();

  TempDir dir;
  std::ostringstream expression;
  expression << "gene";
  for (std::size_t s = 0; s < samples; ++s) expression << "\tsample" << s + 1;
  expression << "\n";
  for (std::size_t r = 0; r < genes + tfs; ++r) {
    expression << names[r];
    for (double v : r < genes ? example.genes[r] : example.tfs[r - genes]) expression << "\t" << number(v);
    expression << "\n";
  }
  write_file(dir / "expression.tsv", expression.str());
  // The names list the genes first and the TFs after them, so the list is cut at `genes`: the tail
  // gives the regulators and the head the targets.
  write_file(dir / "tfs.txt", name_list({names.begin() + static_cast<long>(genes), names.end()}));
  write_file(dir / "targets.txt", name_list({names.begin(), names.begin() + static_cast<long>(genes)}));
  const auto run = testing_support::run_infer({"--expression", "expression.tsv", "--tfs", "tfs.txt", "--targets",
                                               "targets.txt", "--lambda", "0.1", "--matrix", "matrix.tsv"},
                                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* fixed_file : {"TRN.lp", "TRN.out", "TRN.dat"})
    EXPECT_FALSE(std::filesystem::exists(dir / fixed_file));
  const auto matrix = read_matrix(read_file(dir / "matrix.tsv"));

  // The fixed layout on the same data: its edge list holds glpsol's printed
  // strengths (six significant digits).
  TempDir fixed;
  // The fixed layout runs in a directory of its own, on copies of the example's files, which keeps
  // its output apart from the table path's.
  for (const char* file : {"expression.txt", "names.txt"})
    write_file(fixed / file, read_file(std::string(EXAMPLES_DIR) + "/sorvik/" + file));
  const auto fixed_run =
      run_program(SORVIK_BIN, {"--names", "names.txt", "--edges", "edges.tsv", "expression.txt", "0.1"}, fixed.path());
  ASSERT_EQ(fixed_run.status, 0) << fixed_run.err;
  std::map<std::pair<std::string, std::string>, double> fixed_strengths;
  const auto edges = read_tsv(read_file(fixed / "edges.tsv"));
  // Row 0 is the header. An edge row gives TF, gene, strength, and the key swaps the first two to
  // match the matrix's target-then-regulator order.
  for (std::size_t e = 1; e < edges.size(); ++e) fixed_strengths[{edges[e][1], edges[e][0]}] = std::stod(edges[e][2]);

  for (std::size_t i = 0; i < genes; ++i) {
    L1Program program;
    // No sample sheet or times are given to this run, so a gene's levels themselves are fitted by
    // the TF levels of the same samples, not its slopes as in the test above. The 0.1 below must
    // stay equal to the weight passed to both programs.
    program.y = example.genes[i];
    program.x = example.tfs;
    program.penalty.assign(program.x.size(), 0.1);
    const testing_support::L1Solution reference = testing_support::glpsol_solve(program);
    std::vector<double> ours;
    for (std::size_t j = 0; j < tfs; ++j) {
      const std::pair<std::string, std::string> pair{names[i], names[genes + j]};
      ours.push_back(matrix.at(pair));
      EXPECT_NEAR(ours.back(), reference.strengths[j], 1e-6) << pair.first << " by " << pair.second;
      // A pair missing from the edge list counts as strength 0, whereas the matrix has to hold
      // every pair.
      const double printed = fixed_strengths.count(pair) ? fixed_strengths.at(pair) : 0.0;
      // Six significant digits can be off by up to 5e-6 of the value, as for a strength just above
      // 1, so this tolerance is wider than the 1e-6 used against glpsol's solution above.
      EXPECT_NEAR(ours.back(), printed, 1e-5 * std::max(1.0, std::fabs(printed)))
          << pair.first << " by " << pair.second;
    }
    EXPECT_NEAR(testing_support::l1_objective(program, ours), reference.minimum,
                1e-6 * std::max(1.0, reference.minimum));
  }
}

}  // namespace
