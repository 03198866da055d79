/*
 * Prints synthetic studies as plain text through C stdio, in the layouts that the two fitting
 * programs and the table path read. Each of the three writers opens its file through a helper that
 * throws on failure, prints rows gene by gene and then TF by TF (the time-series table has one row
 * per time point instead), and ends in a checked close. The print calls themselves are not tested,
 * so a failed write comes to light only at that close.
 */
#include "bench/problem_files.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace bench {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The deleter runs only for a non-null pointer, so a failed fopen reaches the throw without fclose
// being called on null. An existing file is truncated.
File open_for_writing(const std::string& path) {
  File file(std::fopen(path.c_str(), "w"), &std::fclose);
  if (!file) throw std::runtime_error("cannot create " + path);
  return file;
}

// The error flag has to be read first, because the stream no longer exists after fclose. Calling
// release() gives up ownership, so the deleter does not close the stream a second time. The result
// of fclose matters too: it flushes the last buffered text, and a full disk may show only then.
void close_checked(File& file, const std::string& path) {
  const bool failed = std::ferror(file.get()) != 0;
  if (std::fclose(file.release()) != 0 || failed) throw std::runtime_error("cannot write " + path);
}

// The separator goes before each value except the first, so a row has no trailing blank.
void write_row(std::FILE* out, const Matrix& matrix, int row) {
  for (int c = 0; c < matrix.cols; ++c) std::fprintf(out, c == 0 ? "%.6f" : " %.6f", matrix.at(row, c));
  std::fputc('\n', out);
}

}  // namespace

// The counts come from the caller and bound the row loops, so no course may have fewer gene or TF
// rows than they say.
void write_quarn_input(const std::string& path, double penalty_weight, const std::vector<TimeCourse>& courses,
                       int genes, int tfs) {
  File file = open_for_writing(path);
  std::FILE* out = file.get();
  std::fprintf(out, "penalty weight\n%.17g\n", penalty_weight);  // reads back as the same double
  std::fprintf(out, "log flag (0: levels as written)\n0\n");
  std::fprintf(out, "data-set capacity\n%d\n", static_cast<int>(courses.size()));
  std::fprintf(out, "gene count\n%d\ngene names\n", genes);
  for (int i = 1; i <= genes; ++i) std::fprintf(out, "g%d\n", i);
  std::fprintf(out, "TF count\n%d\nTF names\n", tfs);
  for (int j = 1; j <= tfs; ++j) std::fprintf(out, "tf%d\n", j);
  for (std::size_t k = 0; k < courses.size(); ++k) {
    const TimeCourse& course = courses[k];
    const int points = static_cast<int>(course.times.size());
    std::fprintf(out, "time course %zu\ncounts follow\ngenes, time points\n%d %d\ntimes\n", k + 1, genes, points);
    for (int t = 0; t < points; ++t) std::fprintf(out, t == 0 ? "%.6g" : " %.6g", course.times[t]);
    std::fprintf(out, "\nspare value\n0\ngene rows\n");
    for (int i = 0; i < genes; ++i) write_row(out, course.gene_levels, i);
    std::fprintf(out, "TF rows\n");
    for (int j = 0; j < tfs; ++j) write_row(out, course.tf_levels, j);
  }
  std::fprintf(out, "END\n");
  close_checked(file, path);
}

void write_time_course_tables(const std::string& dir, const std::vector<TimeCourse>& courses) {
  // The counts below are read from the first course, so an empty list returns here and creates
  // none of the three files.
  if (courses.empty()) return;
  const int genes = courses[0].gene_levels.rows;
  const int tfs = courses[0].tf_levels.rows;
  const std::string series_path = dir + "/timeseries.tsv";
  File file = open_for_writing(series_path);
  std::FILE* out = file.get();
  std::fputs("Time", out);
  for (int i = 1; i <= genes; ++i) std::fprintf(out, "\tg%d", i);
  for (int j = 1; j <= tfs; ++j) std::fprintf(out, "\ttf%d", j);
  std::fputc('\n', out);
  for (std::size_t k = 0; k < courses.size(); ++k) {
    const TimeCourse& course = courses[k];
    // Written ahead of each later course, so the table neither starts nor ends with an empty line.
    if (k > 0) std::fputc('\n', out);
    for (std::size_t t = 0; t < course.times.size(); ++t) {
      const int point = static_cast<int>(t);
      std::fprintf(out, "%.6g", course.times[t]);
      for (int i = 0; i < genes; ++i) std::fprintf(out, "\t%.6f", course.gene_levels.at(i, point));
      for (int j = 0; j < tfs; ++j) std::fprintf(out, "\t%.6f", course.tf_levels.at(j, point));
      std::fputc('\n', out);
    }
  }
  close_checked(file, series_path);
  // These names must match the column headings above, which use the same prefixes and numbering
  // from 1.
  for (const auto& [name, prefix, count] :
       {std::tuple{"/tfs.txt", "tf", tfs}, std::tuple{"/targets.txt", "g", genes}}) {
    const std::string path = dir + name;
    File list = open_for_writing(path);
    for (int n = 1; n <= count; ++n) std::fprintf(list.get(), "%s%d\n", prefix, n);
    close_checked(list, path);
  }
}

void write_expression_file(const std::string& path, const SteadyStateSamples& samples) {
  File file = open_for_writing(path);
  std::FILE* out = file.get();
  std::fprintf(out, "synthetic steady-state samples\n%d genes\nTFs\n%d\nsamples\n%d\ngene rows\n",
               samples.gene_levels.rows, samples.tf_levels.rows, samples.gene_levels.cols);
  for (int i = 0; i < samples.gene_levels.rows; ++i) write_row(out, samples.gene_levels, i);
  std::fprintf(out, "TF rows\n");
  for (int j = 0; j < samples.tf_levels.rows; ++j) write_row(out, samples.tf_levels, j);
  close_checked(file, path);
}

}  // namespace bench
