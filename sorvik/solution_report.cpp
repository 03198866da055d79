#include "sorvik/solution_report.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "sorvik/failure.hpp"
#include "sorvik/text_tokens.hpp"

namespace sorvik {

namespace {

constexpr std::string_view kColumnHeader = "   No. Column name";
constexpr std::string_view kStatusLabel = "Status:";
constexpr std::string_view kFieldSeparators = " \t\n";
constexpr int kFirstHeaderLine = 6;
// The solver's last line: a report without it was cut short (a full disk, a
// solver stopped while writing, another run removing the file).
constexpr std::string_view kLastLine = "End of output";

class ReportLines {
 public:
  ReportLines(std::istream& in, const std::string& path) : path_(path), in_(in) {}
  bool next() {
    const LineRead read = read_line(in_, line_);
    if (read == LineRead::too_long) {
      throw Failure(kStatusFault, path_ + ":" + std::to_string(number_ + 1) +
                                      ": malformed report: the line is longer than " + std::to_string(kLongestLine) +
                                      " characters");
    }
    if (read == LineRead::end_of_file) return false;
    ++number_;
    return true;
  }
  const std::string& line() const { return line_; }
  int number() const { return number_; }

  [[noreturn]] void malformed(const std::string& fault) const {
    throw Failure(kStatusFault, path_ + ":" + std::to_string(number_) + ": malformed report: " + fault);
  }
  [[noreturn]] void malformed_file(const std::string& fault) const {
    throw Failure(kStatusFault, path_ + ": malformed report: " + fault);
  }

 private:
  std::string path_;
  std::istream& in_;
  std::string line_;
  int number_ = 0;
};

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Reads up to and including the column table's header, taking the status on
// the way. Returns the status, or nothing when the report has no status line.
std::optional<std::string> read_up_to_header(ReportLines& lines) {
  std::optional<std::string> status;
  while (lines.next()) {
    const std::string_view line = lines.line();
    if (!status && line.starts_with(kStatusLabel)) status = trimmed(line.substr(kStatusLabel.size()));
    if (lines.number() >= kFirstHeaderLine && line.starts_with(kColumnHeader)) return status;
  }
  lines.malformed_file("no column table header \"" + std::string(kColumnHeader) + "\"");
}

// Reads a decimal index at `at`, moving `at` past it; nothing if there is none.
std::optional<int> take_index(std::string_view name, std::size_t& at) {
  const std::size_t start = at;
  while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
  if (at == start) return std::nullopt;
  return parse_integer(name.substr(start, at - start));
}

struct StrengthColumn {
  bool is_u = true;
  int gene = 0;
  int tf = 0;
};

// Parses "u(i,j)" or "v(i,j)"; nothing when the name has another form.
std::optional<StrengthColumn> parse_column_name(std::string_view name) {
  if (name.size() < 2 || name[1] != '(') return std::nullopt;
  std::size_t at = 2;
  const auto gene = take_index(name, at);
  if (!gene || at >= name.size() || name[at] != ',') return std::nullopt;
  ++at;
  const auto tf = take_index(name, at);
  if (!tf || at + 1 != name.size() || name[at] != ')') return std::nullopt;
  return StrengthColumn{name[0] == 'u', *gene, *tf};
}

// Which u and v columns the table listed, entry by entry as in the report.
struct ListedColumns {
  std::vector<bool> u;
  std::vector<bool> v;
};

// Reads the table to the end of the report; returns the report's last line
// that is not blank.
std::string read_column_table(ReportLines& lines, int genes, int tfs, SolutionReport& report, ListedColumns& listed) {
  std::string last_line;
  while (lines.next()) {
    if (!trimmed(lines.line()).empty()) last_line = trimmed(lines.line());
    const auto tokens = first_tokens(lines.line(), kFieldSeparators, 4);
    if (tokens.size() < 2) continue;
    const std::string name(tokens[1]);
    if (name[0] != 'u' && name[0] != 'v') continue;

    const auto column = parse_column_name(name);
    if (!column || column->gene >= genes || column->tf >= tfs) {
      lines.malformed("the column name '" + shown_token(name) + "' is not u(i,j) or v(i,j) with i below " +
                      std::to_string(genes) + " and j below " + std::to_string(tfs));
    }

    std::string activity_text;
    if (tokens.size() == 2) {
      // A long name stands alone; its status and activity open the next line.
      if (!lines.next()) lines.malformed("the report ends before the fields of column " + name);
      last_line = trimmed(lines.line());
      const auto fields = first_tokens(lines.line(), kFieldSeparators, 2);
      if (fields.size() < 2) lines.malformed("no status and activity for column " + name);
      activity_text = fields[1];
    } else {
      if (tokens.size() < 4) lines.malformed("no activity for column " + name);
      activity_text = tokens[3];
    }
    const auto activity = parse_real(activity_text);
    if (!activity)
      lines.malformed("the activity '" + shown_token(activity_text) + "' of column " + shown_token(name) +
                      " is not a number");

    const std::size_t entry = static_cast<std::size_t>(column->gene) * tfs + column->tf;
    (column->is_u ? report.u : report.v)[entry] = *activity;
    (column->is_u ? listed.u : listed.v)[entry] = true;
  }
  return last_line;
}

std::string column_name(char kind, int gene, int tf) {
  return std::string(1, kind) + "(" + std::to_string(gene) + "," + std::to_string(tf) + ")";
}

// Every u and v column of the expected genes must have been listed.
void check_every_column_listed(const ReportLines& lines, const ListedColumns& listed, int tfs, int first_gene,
                               int last_gene) {
  for (int gene = first_gene; gene <= last_gene; ++gene) {
    for (int tf = 0; tf < tfs; ++tf) {
      const std::size_t entry = static_cast<std::size_t>(gene) * tfs + tf;
      for (const auto& [kind, seen] : {std::pair{'u', &listed.u}, std::pair{'v', &listed.v}}) {
        if (!(*seen)[entry]) {
          lines.malformed_file("the column " + column_name(kind, gene, tf) +
                               " is not listed (the report is incomplete)");
        }
      }
    }
  }
}

}  // namespace

SolutionReport read_solution_report(const std::string& path, int genes, int tfs, std::optional<int> gene) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(kStatusFault, "cannot open the solver's report " + path + ": " + std::strerror(errno));
  return read_solution_report(in, path, genes, tfs, gene);
}

SolutionReport read_solution_report(std::istream& in, const std::string& path, int genes, int tfs,
                                    std::optional<int> gene) {
  ReportLines lines(in, path);
  SolutionReport report;
  report.status = read_up_to_header(lines);
  const std::size_t entries = static_cast<std::size_t>(genes) * tfs;
  report.u.assign(entries, 0.0);
  report.v.assign(entries, 0.0);
  ListedColumns listed{std::vector<bool>(entries, false), std::vector<bool>(entries, false)};
  const std::string last_line = read_column_table(lines, genes, tfs, report, listed);
  check_every_column_listed(lines, listed, tfs, gene.value_or(0), gene.value_or(genes - 1));
  if (last_line != kLastLine) {
    lines.malformed_file("it does not end with the line \"" + std::string(kLastLine) + "\" (the report is incomplete)");
  }
  return report;
}

}  // namespace sorvik
