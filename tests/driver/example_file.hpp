// The small complete input.txt of the documentation (G = 2, F = 1, one data
// set of three time points), line by line, for tests that vary one line of it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace example_file {

inline const std::vector<std::string>& lines() {
  // clang-format off
  static const std::vector<std::string> text = {
      "penalty weight",      // 1
      "0.5",                 // 2
      "log flag",            // 3
      "0",                   // 4
      "capacity",            // 5
      "1",                   // 6
      "genes",               // 7
      "2",                   // 8
      "gene names",          // 9
      "g1",                  // 10
      "g2",                  // 11
      "TFs",                 // 12
      "1",                   // 13
      "TF names",            // 14
      "tf1",                 // 15
      "series A",            // 16
      "counts follow",       // 17
      "genes, time points",  // 18
      "2 3",                 // 19
      "times",               // 20
      "0 1 2",               // 21
      "spare",               // 22
      "0",                   // 23
      "gene rows",           // 24
      "1 2 4",               // 25
      "2 2 2",               // 26
      "TF rows",             // 27
      "1 2 3",               // 28
      "END",                 // 29
  };
  // clang-format on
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
