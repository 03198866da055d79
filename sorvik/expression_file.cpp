/*
 * Reads expression data from a fixed layout of lines: three counts, then the gene rows and the TF
 * rows, with a line of free text before each count and each block of rows. LineSource numbers the
 * lines as it hands them out, so faults can point at them. The counts go to the caller's callback,
 * then through the sign and memory checks, before any row is read. Faults end the read with a
 * Failure.
 */
#include "sorvik/expression_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/usable_memory.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/text_tokens.hpp"

namespace sorvik {

namespace {

// The carriage return is a separator so that a line ending in CR LF leaves none attached to its
// last token.
constexpr std::string_view kSeparators = "\t\n\r ";

// Hands out the file's lines one at a time and knows their numbers, so that
// every fault can name the line it was found on.
class LineSource {
 public:
  // The stream is held by reference and must outlive this object.
  LineSource(std::istream& in, const std::string& name) : path_(name), in_(in) {}

  // Reads the next line; `what` says what the layout expects there.
  const std::string& next(const std::string& what) {
    const LineRead read = read_line(in_, line_);
    if (read == LineRead::too_long) {
      fail_file("line " + std::to_string(number_ + 1) + " is longer than " + std::to_string(kLongestLine) +
                " characters");
    }
    if (read == LineRead::end_of_file) {
      fail_file("the file ends before line " + std::to_string(number_ + 1) + ", which should hold " + what);
    }
    ++number_;
    // The reference is to line_, which the next call overwrites.
    return line_;
  }

  [[noreturn]] void fail_line(const std::string& fault) const {
    throw Failure(kStatusFault, path_ + ":" + std::to_string(number_) + ": " + fault);
  }
  [[noreturn]] void fail_file(const std::string& fault) const { throw Failure(kStatusFault, path_ + ": " + fault); }

 private:
  std::string path_;
  std::istream& in_;
  std::string line_;
  int number_ = 0;
};

// Takes the first token and ignores the rest of the line, so "12 genes" gives 12. The sign is not
// tested here but in check_counts.
int read_count(LineSource& lines, const std::string& name) {
  const auto tokens = first_tokens(lines.next("the " + name), kSeparators, 1);
  if (tokens.empty()) lines.fail_line("no " + name + " on this line");
  const auto count = parse_integer(tokens.front());
  if (!count) lines.fail_line("the " + name + " '" + shown_token(tokens.front()) + "' is not an integer");
  return *count;
}

// The line numbers 2, 4 and 6 are written out because all three counts have been read by now; they
// must follow any change to the layout. Zero samples are accepted only when there are no genes and
// no TFs either.
void check_counts(const ExpressionCounts& counts, const std::string& path) {
  auto fail = [&](int line, const std::string& fault) {
    throw Failure(kStatusFault, path + ":" + std::to_string(line) + ": " + fault);
  };
  if (counts.genes < 0) fail(2, "the gene count " + std::to_string(counts.genes) + " is negative");
  if (counts.tfs < 0) fail(4, "the TF count " + std::to_string(counts.tfs) + " is negative");
  if (counts.samples < 0) fail(6, "the sample count " + std::to_string(counts.samples) + " is negative");
  if (counts.samples == 0 && (counts.genes > 0 || counts.tfs > 0)) {
    fail(6, "the sample count is 0 but there are " + std::to_string(counts.genes) + " genes and " +
                std::to_string(counts.tfs) + " TFs");
  }
}

// std::to_string has no 128-bit overload. Digits come out last first and are put in front: 305
// builds up as 5, 05, 305. The do-while makes zero give "0".
std::string decimal(unsigned __int128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

// The matrices a run holds: the gene and TF levels, and the u, v and network
// tables of genes x TFs that the report and the output fill.
void check_memory(const ExpressionCounts& counts, const std::string& path) {
  using Wide = unsigned __int128;
  // The counts must have passed check_counts, as a negative one would turn into a huge unsigned
  // value here. The width matters: three counts near the limit of int need more than 64 bits.
  const Wide genes = static_cast<Wide>(counts.genes);
  const Wide tfs = static_cast<Wide>(counts.tfs);
  const Wide samples = static_cast<Wide>(counts.samples);
  // For 1000 genes, 100 TFs and 50 samples this is (55000 + 300000) * 8 = 2840000 bytes.
  const Wide bytes = ((genes + tfs) * samples + 3 * genes * tfs) * sizeof(double);
  const std::uint64_t usable = common::usable_memory_bytes();
  // A usable amount of 0 switches the test off.
  if (usable != 0 && bytes > usable) {
    throw Failure(kStatusFault,
                  path + ":6: the counts need " + decimal(bytes) +
                      " bytes for the matrices ((genes + TFs) x samples levels and three genes x TFs tables of "
                      "doubles), more than the " +
                      std::to_string(usable) + " bytes of memory the run can still take");
  }
}

// Appends the first `samples` tokens of one row to `levels`.
void read_row(LineSource& lines, const std::string& row_name, int samples, std::vector<double>& levels) {
  // Values beyond the sample count are ignored, while a shorter row is a fault.
  const auto tokens =
      first_tokens(lines.next("the row of " + row_name), kSeparators, static_cast<std::size_t>(samples));
  if (tokens.size() < static_cast<std::size_t>(samples)) {
    lines.fail_line("the row of " + row_name + " holds " + std::to_string(tokens.size()) + " of its " +
                    std::to_string(samples) + " values");
  }
  for (int k = 0; k < samples; ++k) {
    // Values and rows are numbered from 0 in the message: "value 2 of gene 0" is the third token
    // of the first gene row.
    const auto level = parse_real(tokens[k]);
    if (!level) {
      lines.fail_line("value " + std::to_string(k) + " of " + row_name + ", '" + shown_token(tokens[k]) +
                      "', is not a finite decimal number");
    }
    levels.push_back(*level);
  }
}

void read_matrix(LineSource& lines, const std::string& row_kind, int rows, int samples, std::vector<double>& levels) {
  // Reserve no more than a bounded amount up front: a count far larger than
  // the file would otherwise claim memory before the missing rows are found.
  constexpr std::size_t kMaxReserve = std::size_t{1} << 20;
  // The cast comes before the product, so it is formed in size_t and not in int, where it could
  // overflow. Rows are stored one after another: with 3 samples, sample 1 of row 2 lands at index
  // 7.
  levels.reserve(std::min(static_cast<std::size_t>(rows) * samples, kMaxReserve));
  for (int row = 0; row < rows; ++row) read_row(lines, row_kind + " " + std::to_string(row), samples, levels);
}

}  // namespace

ExpressionData read_expression_data(std::istream& in, const std::string& path,
                                    const std::function<void(const ExpressionCounts&)>& on_counts) {
  LineSource lines(in, path);
  ExpressionData data;
  lines.next("the text before the gene count");
  data.counts.genes = read_count(lines, "gene count");
  lines.next("the text before the TF count");
  data.counts.tfs = read_count(lines, "TF count");
  lines.next("the text before the sample count");
  data.counts.samples = read_count(lines, "sample count");
  // The callback runs before the checks, so it may be given negative counts.
  on_counts(data.counts);
  check_counts(data.counts, path);
  check_memory(data.counts, path);

  lines.next("the text before the gene rows");
  read_matrix(lines, "gene", data.counts.genes, data.counts.samples, data.gene_levels);
  lines.next("the text before the TF rows");
  read_matrix(lines, "TF", data.counts.tfs, data.counts.samples, data.tf_levels);
  return data;
}

ExpressionData read_expression_file(const std::string& path,
                                    const std::function<void(const ExpressionCounts&)>& on_counts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(kStatusFault, path + ": cannot open the file: " + std::strerror(errno));
  std::error_code ignored;
  // On Linux a directory can be opened for reading and only the reads fail, which would look like
  // a file that ends too early. The error_code overload does not throw; if the query fails,
  // reading simply goes on.
  if (std::filesystem::is_directory(path, ignored)) {
    throw Failure(kStatusFault, path + ": cannot read the file: it is a directory");
  }
  return read_expression_data(in, path, on_counts);
}

}  // namespace sorvik
