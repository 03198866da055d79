// The expression data file: its layout, line by line, and the two matrices it
// fills. G is the gene count, T the TF count, S the sample count; lines are
// numbered from 1.
//
//   line 1              any text, discarded
//   line 2              G: the first token, an integer; the rest is ignored
//   line 3              any text, discarded
//   line 4              T, as line 2
//   line 5              any text, discarded
//   line 6              S, as line 2
//   line 7              any text, discarded
//   lines 8 .. 7+G      one row per gene, gene 0 first: the first S tokens are
//                       that gene's levels, sample 0 first; more are ignored
//   line 8+G            any text, discarded
//   lines 9+G .. 8+G+T  one row per TF, TF 0 first, as the gene rows
//   after that          not read
//
// A line is everything up to a line feed, of at most kLongestLine characters
// (text_tokens.hpp); the last line needs no line feed. Tokens are separated by spaces, tabs and carriage returns, so
// CR LF files read like LF files. Every line of the layout must be present,
// the discarded ones included; blank lines count as lines. The counts and the
// levels are complete numbers (see text_tokens.hpp). A count may not be
// negative, and S may be 0 only when G and T are 0 too. Counts whose
// matrices ((G + T) x S levels and three G x T tables for the network, all
// doubles) would not fit in the memory the program can still take
// (usable_memory.hpp) are refused before any row is read.
//
// Any fault throws a Failure with exit status 1 whose message names the file,
// the line and what is wrong. The counts callback runs once all three counts
// have been read and before they are checked or any row is read, so that the
// caller can report them even when the rest of the file is faulty.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace sorvik {

struct ExpressionCounts {
  int genes = 0;
  int tfs = 0;
  int samples = 0;
};

struct ExpressionData {
  ExpressionCounts counts;
  std::vector<double> gene_levels;  // genes x samples, row by row
  std::vector<double> tf_levels;    // tfs x samples, row by row

  double gene_level(int gene, int sample) const {
    return gene_levels[static_cast<std::size_t>(gene) * counts.samples + sample];
  }
  double tf_level(int tf, int sample) const {
    return tf_levels[static_cast<std::size_t>(tf) * counts.samples + sample];
  }
};

// Reads the file at `path`.
ExpressionData read_expression_file(const std::string& path,
                                    const std::function<void(const ExpressionCounts&)>& on_counts);

// Reads the same layout from a stream opened in binary mode; `path` names it
// in the messages.
ExpressionData read_expression_data(std::istream& in, const std::string& path,
                                    const std::function<void(const ExpressionCounts&)>& on_counts);

}  // namespace sorvik
