/*
 * Runs the scoring command from its arguments to its exit status. The constructor ties the options
 * to the object's members, the caller's parse fills them, and run then works from those members.
 * Usage faults are settled before a file is opened; after that both files are read, ranked and
 * scored, the report is printed and flushed, and the drawing is written last. A tables::TableError
 * raised along the way becomes a message on standard error and status 1.
 */
#include "netscore/score_command.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "common/atomic_file.hpp"
#include "common/count.hpp"
#include "common/shown_text.hpp"
#include "netscore/curve_drawing.hpp"
#include "netscore/labelled_ranking.hpp"
#include "netscore/pair_files.hpp"
#include "netscore/ranking_score.hpp"
#include "tables/table_error.hpp"

namespace netscore {

namespace {

// The texts joined by blanks, as the help shows a list of defaults.
std::string join(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : " ") + text;
  return joined;
}

}  // namespace

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other sources link to this one.
const char* const kScoreFooter =
    "Files:\n"
    "  PREDICTION  an edge list with a header naming regulator and target (the confidence is the column\n"
    "              'score' when there is one, else |strength|), or DREAM's 'regulator target confidence'\n"
    "  GOLD        DREAM's 'regulator target 0|1' listing every pair, or an edge list of the true edges\n"
    "              (every ordered pair of distinct genes named in it is then scored)\n"
    "  Pairs of equal confidence, and the pairs the prediction leaves out, count in random order: every\n"
    "  figure is the exact expectation over those orders. Self pairs are not scored.\n"
    "  A gold standard whose pairs are all edges gives no AUROC: 'AUROC undefined' is printed, with the\n"
    "  reason on standard error, and the run still counts as scored.\n"
    "  --at K beyond the pairs the prediction ranks counts the left-out pairs at their expectation; K beyond\n"
    "  every pair scored prints no line, so that one command serves networks of every size.\n"
    "\n"
    "Exit status:\n"
    "  0  scored\n"
    "  1  a file that cannot be read or holds a fault (a gold standard without edges, say), or --svg not\n"
    "     written\n"
    "  2  a usage error on the command line";

namespace {

// A figure of the report: six decimals, or "undefined" (NaN, ranking_score.hpp) so that a reader of the
// report never takes a number for a figure the gold standard cannot give.
void print_figure(const char* name, double value) {
  if (std::isnan(value)) {
    std::printf("%s\tundefined\n", name);
  } else {
    std::printf("%s\t%.6f\n", name, value);
  }
}

// Writes one line per figure, its name and value separated by a tab.
void print_scores(const LabelledRanking& ranking, const Scores& scores, const std::vector<std::size_t>& depths) {
  std::printf("pairs\t%zu\n", ranking.labels.pair_count());
  std::printf("edges\t%zu\n", scores.positives);
  std::printf("ranked\t%zu\n", ranking.ranked);
  std::printf("left out\t%zu\n", ranking.left_out);
  // This line appears only when pairs were passed over, so a reader of the report cannot count on
  // a fixed number of lines.
  if (ranking.outside > 0) std::printf("not in the gold standard\t%zu\n", ranking.outside);
  print_figure("AUPR", scores.aupr);
  print_figure("AUROC", scores.auroc);
  for (const std::size_t depth : depths) {
    // Together with the refusal of 0 in parse_depths, this keeps precision_at within its range of
    // 1 to pair_count.
    if (depth > ranking.labels.pair_count()) continue;
    std::printf("precision at %zu\t%.6f\n", depth, precision_at(ranking.labels, depth));
  }
}

// The depths of --at: whole numbers of at least 1. A depth beyond the pairs scored is allowed (the same
// command then serves networks of every size) and prints no line.
std::optional<std::vector<std::size_t>> parse_depths(const char* program, const std::vector<std::string>& texts) {
  // A single bad text refuses the whole list: its message is printed here and the empty result
  // tells run to return 2. Depths keep the order given, and repeats are kept too.
  std::vector<std::size_t> depths;
  for (const std::string& text : texts) {
    const std::optional<std::uint64_t> depth = common::parse_whole_number(text);
    // Guarantees that the cast below cannot cut a large depth down to a small one on a platform
    // with a narrower size type.
    static_assert(sizeof(std::size_t) >= sizeof(std::uint64_t), "a depth is held as a size");
    if (!depth || *depth == 0) {
      std::fprintf(stderr,
                   "%s: --at '%s' is not a depth: give whole numbers from 1 to %zu (decimal digits only)\n"
                   "Run with --help for more information.\n",
                   program, common::shown_text(text).c_str(), static_cast<std::size_t>(SIZE_MAX));
      return std::nullopt;
    }
    depths.push_back(static_cast<std::size_t>(*depth));
  }
  return depths;
}

// `-` as the path the readers open for standard input.
std::string stream_path(const std::string& path) { return path == "-" ? "/dev/stdin" : path; }

// Returns true only after the commit has succeeded; on failure the message has already been
// printed, so the caller just sets the status.
bool write_svg(const char* program, const std::string& path, const std::string& text) {
  common::AtomicFile file;
  std::string error;
  // The steps run in this order and stop at the first failure. fputs puts nothing into `error`,
  // which is why an empty text is filled in below.
  if (!file.open(path, error) || std::fputs(text.c_str(), file.stream()) < 0 || !file.commit(error)) {
    if (error.empty()) error = path + ": cannot be written";
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
  }
  return true;
}

}  // namespace

// The options hold references to this object's members, so it must stay in place until the parse
// is done.
ScoreCommand::ScoreCommand(CLI::App& app) {
  // The defaults go in before --at is declared, because its help text is joined from them at that
  // moment. They remain in use when the option is not given.
  for (const std::size_t depth : kDefaultDepths) depth_texts_.push_back(std::to_string(depth));
  app.add_option("PREDICTION", prediction_path_, "The ranked edge list (- for standard input)")->required();
  app.add_option("GOLD", gold_path_, "The gold standard (- for standard input)")->required();
  app.add_option("--by", column_, "Rank by this column of the prediction's header (default: score, else |strength|)")
      ->type_name("COLUMN");
  app.add_option("--at", depth_texts_,
                 "Print the precision at these depths, whole numbers K >= 1 (default: " + join(depth_texts_) + ")")
      ->type_name("K");
  app.add_option("--svg", svg_path_, "Draw the precision-recall and ROC curves as SVG into FILE")->type_name("FILE");
}

int ScoreCommand::run(const std::string& program) const {
  const char* name = program.c_str();
  // Standard input can be read through only once, so two readers could not both get their file
  // from it. The check comes before `-` is replaced by a device path.
  if (prediction_path_ == "-" && gold_path_ == "-") {
    std::fprintf(stderr,
                 "%s: PREDICTION and GOLD both read standard input (-): give one of them\n"
                 "Run with --help for more information.\n",
                 name);
    return 2;
  }
  // Parsed ahead of the files, so a mistyped depth is reported without first reading a large
  // network.
  const std::optional<std::vector<std::size_t>> depths = parse_depths(name, depth_texts_);
  if (!depths) return 2;
  // Later messages use these paths, so a gold standard given as `-` is named there as /dev/stdin.
  const std::string prediction_path = stream_path(prediction_path_), gold_path = stream_path(gold_path_);
  try {
    // The prediction is read first, so if both files hold a fault, the prediction's is the one
    // reported.
    const auto prediction = read_prediction(prediction_path, column_);
    const auto gold = read_gold_standard(gold_path);
    const LabelledRanking ranking = label_ranking(prediction, gold);
    const Scores scores = score(ranking.labels);
    // Without edges neither area exists, so the run ends before anything reaches standard output.
    if (scores.positives == 0) {
      std::fprintf(stderr, "%s: %s: the gold standard has no edge, so AUPR and AUROC are undefined\n", name,
                   gold_path.c_str());
      return 1;
    }
    // Only AUROC is lost here, so the run goes on and can still end with status 0. An edge list
    // holding just A -> B and B -> A is such a case: its two genes have no other ordered pair.
    if (scores.negatives == 0) {
      std::fprintf(stderr, "%s: AUROC undefined (the gold standard %s has no negative pairs)\n", name,
                   gold_path.c_str());
    }
    print_scores(ranking, scores, *depths);
    // printf may only fill a buffer, so a full disk can show up first at the flush; ferror also
    // catches a write that failed earlier. Without this check a truncated report could end with
    // status 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::perror((program + ": standard output").c_str());
      return 1;
    }
    // The curves hold a point for every depth, so they are computed only when a drawing is asked
    // for. If writing it fails, the report has already been printed and only the status tells of
    // the failure.
    if (!svg_path_.empty() && !write_svg(name, svg_path_, curve_drawing_svg(curves(ranking.labels), scores))) return 1;
  } catch (const tables::TableError& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 1;
  }
  return 0;
}

}  // namespace netscore
