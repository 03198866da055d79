#include "netexport/export_options.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>

namespace netexport {

namespace {

bool parse_threshold(const std::string& text, double& threshold) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, threshold);
  return begin != end && result.ec == std::errc() && result.ptr == end && std::isfinite(threshold) && threshold >= 0;
}

}  // namespace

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
                            ->type_name("X")) {}

std::string ExportOptions::take(ExportRequest& request) const {
  for (const auto& [option, value, target] :
       {std::tuple{edges_option_, &edges_, &request.edges_file}, std::tuple{dot_option_, &dot_, &request.dot_file},
        std::tuple{svg_option_, &svg_, &request.svg_file}}) {
    if (option->count() == 0) continue;
    if (value->empty()) return option->get_name() + " needs a file name";
    *target = *value;
  }
  if (threshold_option_->count() > 0 && !parse_threshold(threshold_, request.threshold)) {
    return "--threshold '" + threshold_ + "' is not a finite non-negative decimal number";
  }
  return {};
}

}  // namespace netexport
