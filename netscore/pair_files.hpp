// The two files the scorer reads: a prediction (a ranked list of regulator ->
// target pairs) and a gold standard (the known network).
//
// Prediction: an edge list with a header line that names at least the
// columns `regulator` and `target`, one row per pair; the confidence of a
// pair is the column `score` when the header has one (or the column the
// caller names), else |strength|; or DREAM's headerless form
// `regulator target confidence`. Rows may come in any order: the pairs are
// ranked by confidence, largest first, and equal confidences tie.
//
// Gold standard: DREAM's form `regulator target 0|1` (every pair of the
// universe listed, 1 for an edge; no header), or an edge list with a header
// naming `regulator` and `target` (its rows are the edges; the universe is
// then every ordered pair of distinct genes named in it).
//
// Both are delimited text as every table of the programs is
// (tables/delimited_reader.hpp: tabs or commas, quotes, gzip). Self pairs are
// never scored (the convention of the DREAM challenges) and are passed over.
// Faults throw tables::TableError naming the file, line and column.
#pragma once

#include <string>
#include <vector>

namespace netscore {

struct ScoredPair {
  std::string regulator;
  std::string target;
  double confidence = 0;
};

struct GoldPair {
  std::string regulator;
  std::string target;
  bool edge = false;
};

// `column` empty: the default confidence column described above.
std::vector<ScoredPair> read_prediction(const std::string& path, const std::string& column);
std::vector<GoldPair> read_gold_standard(const std::string& path);

}  // namespace netscore
