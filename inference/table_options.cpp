#include "inference/table_options.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "common/count.hpp"
#include "common/shown_text.hpp"

namespace inference {

namespace {

constexpr const char* kGroup = "Tables and model";
constexpr const char* kTimeCourseGroup = "Time courses only (--time-series, or --expression with --samples)";
// Standard input as a path the table readers open; their messages name it so.
constexpr const char* kStandardInputPath = "/dev/stdin";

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

// The command line's text as a value of the option's kind (or one of a decimal's words); monostate when
// it is neither.
OptionValue value_of_text(const OptionDefinition& definition, const std::string& text) {
  switch (definition.kind) {
    case OptionKind::file:
      if (text.empty()) return {};
      return text;
    case OptionKind::decimal:
      if (const auto number = parse_decimal(text)) return *number;
      if (is_word_of(definition, text)) return text;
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

// Whether the option names a table that is read: every file option but
// --matrix, the one they write.
bool reads_a_table(const OptionDefinition& definition) {
  return definition.kind == OptionKind::file && definition.id != OptionId::matrix;
}

// The output options given `-`: at most one, and only a text. Its file is
// taken off `exports`, and standard output holds it in place of the edge list.
std::string take_standard_output(TableRequest& request, netexport::ExportRequest& exports) {
  using Output = std::optional<std::filesystem::path>;
  std::string taken;
  for (const auto& [name, file, output] : {std::tuple{"--edges", &exports.edges_file, StandardOutput::edge_list},
                                           std::tuple{"--matrix", &exports.matrix_file, StandardOutput::matrix},
                                           std::tuple{"--dot", &exports.dot_file, StandardOutput::drawing}}) {
    Output& path = *file;
    if (!path || *path != kStandardStream) continue;
    if (!taken.empty()) return taken + " and " + name + " both write standard output (-): give one of them";
    taken = name;
    path.reset();
    request.standard_output = output;
  }
  for (const auto& [name, file] : {std::pair{"--svg", &exports.svg_file}, std::pair{"--png", &exports.png_file}}) {
    if (*file && **file == kStandardStream) {
      return std::string(name) +
             " needs a file name: standard output (-) takes the edge list, the matrix or the dot "
             "drawing";
    }
  }
  return {};
}

}  // namespace

TableOptions::TableOptions(CLI::App& app) {
  for (const OptionDefinition& definition : option_table()) {
    if (definition.declared_by == DeclaredBy::package) continue;
    Declared& entry = declared_.emplace_back();
    entry.definition = &definition;
    entry.option = definition.kind == OptionKind::flag
                       ? app.add_flag(definition.name, entry.flag, definition.help)
                       : app.add_option(definition.name, entry.text, definition.help)->type_name(definition.type_name);
    entry.option->group(definition.declared_by == DeclaredBy::time_courses ? kTimeCourseGroup : kGroup);
  }
}

bool TableOptions::given(OptionId id) const {
  for (const Declared& entry : declared_) {
    if (entry.definition->id == id) return entry.option->count() > 0;
  }
  return false;
}

bool TableOptions::has_levels() const { return given(OptionId::expression) || given(OptionId::time_series); }

Program TableOptions::mode() const {
  return given(OptionId::time_series) || given(OptionId::samples) ? Program::time_course : Program::steady_state;
}

std::string TableOptions::take(TableRequest& request, netexport::ExportRequest& exports) const {
  const Program program = mode();
  GivenOptions options;
  std::string standard_input;  // the option that reads standard input
  for (const Declared& entry : declared_) {
    // A flag written false (--intercept=false) is a flag not given.
    const bool flag = entry.definition->kind == OptionKind::flag;
    if (entry.option->count() == 0 || (flag && !entry.flag)) continue;
    const std::string& name = entry.definition->name;
    if (!has_option(program, *entry.definition)) {
      return name + " is for time courses: give --time-series, or --expression with --samples";
    }
    if (flag) {
      options.emplace(entry.definition->id, GivenOption{true, {}});
      continue;
    }
    std::string text = entry.text;
    if (reads_a_table(*entry.definition) && text == kStandardStream) {
      if (!standard_input.empty())
        return standard_input + " and " + name + " both read standard input (-): give one of them";
      standard_input = name;
      text = kStandardInputPath;
    }
    options.emplace(entry.definition->id,
                    GivenOption{value_of_text(*entry.definition, text), "'" + common::shown_text(entry.text) + "'"});
  }
  if (std::string fault = check_options(program, options, Spelling::command_line, request, exports); !fault.empty())
    return fault;
  return take_standard_output(request, exports);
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
    if (*path && **path != kStandardInputPath) files.push_back({std::string(role) + " " + **path, **path});
  }
  return files;
}

std::string table_option_among(int argc, const char* const* argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument == "--") break;
    const std::string name = argument.substr(0, argument.find('='));
    for (const OptionDefinition& definition : option_table()) {
      if (definition.declared_by != DeclaredBy::package && definition.name == name) return name;
    }
  }
  return {};
}

}  // namespace inference
