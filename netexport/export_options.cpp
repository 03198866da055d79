/*
 * Declares the export options on the command line and turns their text into an export request. The
 * constructor binds each option to a text member, and the request is filled from those members
 * once the command line has been parsed. Numbers are kept as text until then, so that they are
 * checked by the strict parsers here and an error message can quote what was typed.
 */
#include "netexport/export_options.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>

namespace netexport {

namespace {

// A complete, finite, non-negative decimal number (a leading plus allowed).
bool parse_non_negative(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not accept a leading plus, so it is stepped over here; a lone plus then leaves
  // nothing and is rejected below.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed | std::chars_format::scientific);
  // Reaching the end rules out trailing text such as 1.5x, and the finite check rules out inf and
  // nan, which from_chars does read. The value may already be written when this returns false, as
  // for -1.
  return begin != end && result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0;
}

// Decimal digits only, as a count that fits.
bool parse_count(const std::string& text, std::size_t& value) {
  const char* end = text.data() + text.size();
  // For an unsigned type from_chars takes neither a plus nor a minus, and a number too large for
  // the type comes back as an error.
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// The options write into this object's members during parsing, so it must stay in place and alive
// until the parse is over.
ExportOptions::ExportOptions(CLI::App& app)
    : edges_option_(app.add_option("--edges", edges_, "Write the network as a tab-separated edge list to FILE")
                        ->type_name("FILE")),
      dot_option_(
          app.add_option("--dot", dot_, "Write the network as a Graphviz DOT drawing to FILE")->type_name("FILE")),
      svg_option_(
          app.add_option("--svg", svg_, "Render the drawing to FILE as SVG with Graphviz's dot (it must be installed)")
              ->type_name("FILE")),
      png_option_(
          app.add_option("--png", png_, "Render the drawing to FILE as PNG with Graphviz's dot (it must be installed)")
              ->type_name("FILE")),
      threshold_option_(app.add_option("--threshold", threshold_,
                                       "Only pairs with |strength| > X are edges (default 0: every non-zero strength)")
                            ->type_name("X")),
      top_option_(app.add_option("--top", top_,
                                 "Draw the first N edges of the edge list (default " +
                                     std::to_string(kDefaultTopEdges) + "; 0: every edge)")
                      ->type_name("N")),
      min_score_option_(app.add_option("--draw-min-score", min_score_,
                                       "Draw only edges whose ranking key (the score column, else |strength|) is "
                                       "at least X (default: no such bound)")
                            ->type_name("X")),
      time_limit_option_(app.add_option("--solver-time-limit", time_limit_,
                                        "Stop an outside program (sorvik's glpsol, Graphviz's dot) that runs longer "
                                        "than SECONDS, and end with status 1 (default: no limit)")
                             ->type_name("SECONDS")) {}

// Call after parsing. Returns the message for the first bad option, or an empty text on success.
// Fields are filled as the checks go, so after an error the request may be partly changed and
// should not be used.
std::string ExportOptions::take(ExportRequest& request) const {
  for (const auto& [option, value, target] :
       {std::tuple{edges_option_, &edges_, &request.edges_file}, std::tuple{dot_option_, &dot_, &request.dot_file},
        std::tuple{svg_option_, &svg_, &request.svg_file}, std::tuple{png_option_, &png_, &request.png_file}}) {
    // An option that was not given leaves the request's own default untouched.
    if (option->count() == 0) continue;
    if (value->empty()) return option->get_name() + " needs a file name";
    *target = *value;
  }
  if (threshold_option_->count() > 0 && !parse_non_negative(threshold_, request.threshold)) {
    return "--threshold '" + threshold_ + "' is not a finite non-negative decimal number";
  }
  if (top_option_->count() > 0 && !parse_count(top_, request.drawing.top)) {
    return "--top '" + top_ + "' is not a count of edges (decimal digits; 0 draws every edge)";
  }
  if (min_score_option_->count() > 0) {
    double score = 0;
    if (!parse_non_negative(min_score_, score)) {
      return "--draw-min-score '" + min_score_ + "' is not a finite non-negative decimal number";
    }
    request.drawing.min_score = score;
  }
  if (time_limit_option_->count() > 0) {
    double seconds = 0;
    // Zero passes the parser but is no usable limit, so it is refused separately.
    if (!parse_non_negative(time_limit_, seconds) || seconds == 0) {
      return "--solver-time-limit '" + time_limit_ + "' is not a positive number of seconds";
    }
    request.time_limit = seconds;
  }
  return {};
}

}  // namespace netexport
