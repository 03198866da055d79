// The small complete input.txt of the documentation (G = 2, F = 1, one data
// set of three time points), line by line, for tests that vary one line of it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace example_file {

inline const std::vector<std::string>& lines() {
  static const std::vector<std::string> text = {
      "penalty weight", "0.5",        "log flag",  "0",         "capacity", "1",
      "genes",          "2",          "gene names", "g1",       "g2",       "TFs",
      "1",              "TF names",   "tf1",        "series A", "counts follow",
      "genes, time points", "2 3",    "times",      "0 1 2",    "spare",    "0",
      "gene rows",      "1 2 4",      "2 2 2",      "TF rows",  "1 2 3",    "END"};
  return text;
}

// The example with some lines (numbered from 1) replaced; a replacement may
// hold several lines.
inline std::string with(const std::map<int, std::string>& replaced, const std::string& line_end = "\n") {
  std::string file;
  const auto& text = lines();
  for (int n = 1; n <= static_cast<int>(text.size()); ++n) {
    const auto found = replaced.find(n);
    file += (found == replaced.end() ? text[n - 1] : found->second) + line_end;
  }
  return file;
}

inline std::string text() { return with({}); }

}  // namespace example_file
