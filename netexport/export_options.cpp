/*
 * Declares the export options on a CLI11 app and turns their texts into an ExportRequest. The
 * constructor ties each option to a string member, the app's parse fills those strings, and take()
 * then checks them and copies them over. Numbers stay text until take(), so a refused one can be
 * quoted as it was typed.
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
  // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed | std::chars_format::scientific);
  // The end check refuses trailing text such as "1x", and isfinite refuses "inf" and "nan", which
  // from_chars reads as numbers.
  return begin != end && result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0;
}

}  // namespace

// CLI11 keeps references to the string members and writes to them during the parse, so this object
// must stay alive and in place until then.
ExportOptions::ExportOptions(CLI::App& app)
    : edges_option_(app.add_option("--edges", edges_, "Write the network as a tab-separated edge list to FILE")
                        ->type_name("FILE")),
      dot_option_(
          app.add_option("--dot", dot_, "Write the network as a Graphviz DOT drawing to FILE")->type_name("FILE")),
      svg_option_(
          app.add_option("--svg", svg_, "Render the drawing to FILE as SVG with Graphviz's dot (it must be installed)")
              ->type_name("FILE")),
      threshold_option_(app.add_option("--threshold", threshold_,
                                       "Only pairs with |strength| > X are edges (default 0: every non-zero strength)")
                            ->type_name("X")),
      time_limit_option_(app.add_option("--solver-time-limit", time_limit_,
                                        "Stop an outside program (sorvik's glpsol, Graphviz's dot) that runs longer "
                                        "than SECONDS, and end with status 1 (default: no limit)")
                             ->type_name("SECONDS")) {}

// Stops at the first fault, when some fields of `request` may already be set. An option that was
// not given leaves its field as it was.
std::string ExportOptions::take(ExportRequest& request) const {
  for (const auto& [option, value, target] :
       {std::tuple{edges_option_, &edges_, &request.edges_file}, std::tuple{dot_option_, &dot_, &request.dot_file},
        std::tuple{svg_option_, &svg_, &request.svg_file}}) {
    if (option->count() == 0) continue;
    if (value->empty()) return option->get_name() + " needs a file name";
    *target = *value;
  }
  if (threshold_option_->count() > 0 && !parse_non_negative(threshold_, request.threshold)) {
    return "--threshold '" + threshold_ + "' is not a finite non-negative decimal number";
  }
  if (time_limit_option_->count() > 0) {
    double seconds = 0;
    // parse_non_negative lets 0 through, which is a valid threshold but not a valid time limit.
    if (!parse_non_negative(time_limit_, seconds) || seconds == 0) {
      return "--solver-time-limit '" + time_limit_ + "' is not a positive number of seconds";
    }
    request.time_limit = seconds;
  }
  return {};
}

}  // namespace netexport
