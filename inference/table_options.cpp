#include "inference/table_options.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "common/count.hpp"
#include "common/shown_text.hpp"

namespace inference {

namespace {

constexpr const char* kGroup = "Table path (researchers' tables in; see README)";

// A complete, finite decimal number (a leading plus allowed).
std::optional<double> parse_decimal(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed | std::chars_format::scientific);
  if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value + 0.0;  // a negative zero is zero
}

// The command line's text as a value of the option's kind; monostate when it
// is not one.
OptionValue value_of_text(OptionKind kind, const std::string& text) {
  switch (kind) {
    case OptionKind::file:
      if (text.empty()) return {};
      return text;
    case OptionKind::decimal:
      if (const auto number = parse_decimal(text)) return *number;
      return {};
    case OptionKind::count:
      // Read whole, so that a count above the largest is refused as out of
      // range; digits beyond 64 bits are above it too.
      if (const auto count = common::parse_whole_number(text)) return *count;
      if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return std::numeric_limits<std::uint64_t>::max();
      return {};
    case OptionKind::whole_number:
      if (const auto number = common::parse_whole_number(text)) return *number;
      return {};
    case OptionKind::choice:
    case OptionKind::selection:
      return text;
    case OptionKind::flag:
      break;
  }
  return {};
}

}  // namespace

TableOptions::TableOptions(CLI::App& app, Program program) : program_(program) {
  for (const OptionDefinition& definition : option_table()) {
    if (definition.declared_by == DeclaredBy::package || !has_option(program, definition)) continue;
    Declared& entry = declared_.emplace_back();
    entry.definition = &definition;
    const std::string& help = help_of(definition, program);
    entry.option = definition.kind == OptionKind::flag
                       ? app.add_flag(definition.name, entry.flag, help)
                       : app.add_option(definition.name, entry.text, help)->type_name(definition.type_name);
    entry.option->group(kGroup);
  }
}

bool TableOptions::given(OptionId id) const {
  for (const Declared& entry : declared_) {
    if (entry.definition->id == id) return entry.option->count() > 0;
  }
  return false;
}

bool TableOptions::table_path() const { return given(OptionId::expression) || given(OptionId::time_series); }

std::string TableOptions::first_given() const {
  for (const Declared& entry : declared_) {
    if (entry.option->count() > 0) return entry.option->get_name();
  }
  return {};
}

std::string TableOptions::take(TableRequest& request, netexport::ExportRequest& exports) const {
  GivenOptions options;
  for (const Declared& entry : declared_) {
    if (entry.option->count() == 0) continue;
    // A flag written false (--intercept=false) is a flag not given.
    if (entry.definition->kind == OptionKind::flag) {
      if (entry.flag) options.emplace(entry.definition->id, GivenOption{true, {}});
      continue;
    }
    options.emplace(entry.definition->id, GivenOption{value_of_text(entry.definition->kind, entry.text),
                                                      "'" + common::shown_text(entry.text) + "'"});
  }
  return check_options(program_, options, Spelling::command_line, request, exports);
}

std::vector<netexport::OwnFile> TableOptions::input_files(const TableRequest& request) const {
  std::vector<netexport::OwnFile> files;
  const tables::StudyFiles& in = request.files;
  for (const auto& [role, path] :
       {std::pair{"the expression table", &in.expression}, std::pair{"the sample sheet", &in.samples},
        std::pair{"the time-series table", &in.time_series}, std::pair{"the TF list", &in.tfs},
        std::pair{"the target list", &in.targets}, std::pair{"the penalty factors", &in.penalty_factors},
        std::pair{"the covariates", &in.covariates}, std::pair{"the knockouts", &in.knockouts},
        std::pair{"the knockdowns", &in.knockdowns}, std::pair{"the wildtype", &in.wildtype}}) {
    if (*path) files.push_back({std::string(role) + " " + **path, **path});
  }
  return files;
}

}  // namespace inference
