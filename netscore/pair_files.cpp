#include "netscore/pair_files.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

namespace netscore {

namespace {

struct Lines {
  std::string path;
  std::vector<std::string> lines;  // without line ends; trailing empty lines dropped
  char separator = '\t';
};

Lines read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PairFileError(path + ": cannot be read");
  Lines file{path, {}, '\t'};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(line);
  }
  if (in.bad()) throw PairFileError(path + ": cannot be read");
  while (!file.lines.empty() && file.lines.back().empty()) file.lines.pop_back();
  if (file.lines.empty()) throw PairFileError(path + ": holds no pairs");
  const std::string& first = file.lines.front();
  if (first.find('\t') == std::string::npos && first.find(',') != std::string::npos) file.separator = ',';
  return file;
}

std::vector<std::string> fields_of(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == separator) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

std::string where(const Lines& file, std::size_t index) { return file.path + ":" + std::to_string(index + 1) + ": "; }

std::optional<double> number_of(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The header's column numbers, or nothing when the first line is no header.
struct Header {
  std::size_t regulator = 0, target = 0;
  std::optional<std::size_t> score, strength;
  std::size_t width = 0;
};

std::optional<Header> header_of(const Lines& file, const std::string& score_column) {
  const std::vector<std::string> names = fields_of(file.lines.front(), file.separator);
  auto column = [&names](const std::string& name) -> std::optional<std::size_t> {
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return std::nullopt;
    return static_cast<std::size_t>(at - names.begin());
  };
  const auto regulator = column("regulator");
  const auto target = column("target");
  if (!regulator || !target) return std::nullopt;
  Header header{*regulator, *target, column(score_column.empty() ? "score" : score_column), column("strength"),
                names.size()};
  if (!score_column.empty() && !header.score)
    throw PairFileError(where(file, 0) + "the header has no column '" + score_column + "'");
  return header;
}

std::vector<std::string> row_fields(const Lines& file, std::size_t index, std::size_t at_least) {
  std::vector<std::string> fields = fields_of(file.lines[index], file.separator);
  if (fields.size() < at_least)
    throw PairFileError(where(file, index) + std::to_string(fields.size()) + " fields where " +
                        std::to_string(at_least) + " are needed");
  return fields;
}

double number_field(const Lines& file, std::size_t index, const std::string& text, const char* what) {
  const auto value = number_of(text);
  if (!value) throw PairFileError(where(file, index) + "the " + what + " '" + text + "' is not a finite number");
  return *value;
}

}  // namespace

std::vector<ScoredPair> read_prediction(const std::string& path, const std::string& column) {
  const Lines file = read_lines(path);
  const std::optional<Header> header = header_of(file, column);
  if (!column.empty() && !header) throw PairFileError(where(file, 0) + "no header naming the column '" + column + "'");
  if (header && !header->score && !header->strength)
    throw PairFileError(where(file, 0) + "the header names neither a score nor a strength column");
  std::vector<ScoredPair> pairs;
  std::set<std::pair<std::string, std::string>> seen;
  for (std::size_t i = header ? 1 : 0; i < file.lines.size(); ++i) {
    ScoredPair pair;
    if (header) {
      const std::vector<std::string> fields = row_fields(file, i, header->width);
      pair.regulator = fields[header->regulator];
      pair.target = fields[header->target];
      pair.confidence = header->score ? number_field(file, i, fields[*header->score], "score")
                                      : std::fabs(number_field(file, i, fields[*header->strength], "strength"));
    } else {
      const std::vector<std::string> fields = row_fields(file, i, 3);
      pair.regulator = fields[0];
      pair.target = fields[1];
      pair.confidence = number_field(file, i, fields[2], "confidence");
    }
    if (pair.regulator == pair.target) continue;
    if (!seen.emplace(pair.regulator, pair.target).second)
      throw PairFileError(where(file, i) + "the pair " + pair.regulator + " -> " + pair.target + " is listed twice");
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::vector<GoldPair> read_gold_standard(const std::string& path) {
  const Lines file = read_lines(path);
  const std::optional<Header> header = header_of(file, "");
  std::vector<GoldPair> pairs;
  std::set<std::pair<std::string, std::string>> seen;
  auto add = [&](std::size_t i, GoldPair pair) {
    if (pair.regulator == pair.target) return;
    if (!seen.emplace(pair.regulator, pair.target).second)
      throw PairFileError(where(file, i) + "the pair " + pair.regulator + " -> " + pair.target + " is listed twice");
    pairs.push_back(std::move(pair));
  };
  if (!header) {
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
      const std::vector<std::string> fields = row_fields(file, i, 3);
      const double label = number_field(file, i, fields[2], "label");
      if (label != 0 && label != 1) throw PairFileError(where(file, i) + "the label '" + fields[2] + "' is not 0 or 1");
      add(i, GoldPair{fields[0], fields[1], label == 1});
    }
    return pairs;
  }
  std::vector<std::string> genes;
  std::set<std::string> known;
  auto note_gene = [&](const std::string& gene) {
    if (known.insert(gene).second) genes.push_back(gene);
  };
  for (std::size_t i = 1; i < file.lines.size(); ++i) {
    const std::vector<std::string> fields = row_fields(file, i, header->width);
    note_gene(fields[header->regulator]);
    note_gene(fields[header->target]);
    add(i, GoldPair{fields[header->regulator], fields[header->target], true});
  }
  for (const std::string& regulator : genes)
    for (const std::string& target : genes)
      if (regulator != target && seen.emplace(regulator, target).second)
        pairs.push_back(GoldPair{regulator, target, false});
  return pairs;
}

}  // namespace netscore
