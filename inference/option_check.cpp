/*
 * Checks the options a caller gave against the option table's rules and turns them into a table
 * request. check_options runs the rules in order through Given and returns at the first fault,
 * before the request is touched. If all pass, `completed` may add the recommended setting, and
 * fill_request hands the result to the fill functions for files, path and fit. Those read each
 * value by its type without testing it again, so they depend on the checks having run first.
 */
#include "inference/option_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/count.hpp"
#include "common/first_ranked.hpp"

namespace inference {

namespace {

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += k + 1 == items.size() ? " or " : ", ";
    text += items[k];
  }
  return text;
}

// `by` must not contain the placeholder: each search starts again from the front and would find it
// without end.
std::string replaced(std::string text, const std::string& placeholder, const std::string& by) {
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) text.replace(at, placeholder.size(), by);
  return text;
}

// cv, cv:K, cv:1se or cv:K:1se (K a count of at least 2).
std::optional<model::SelectionOptions> parse_selection(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t begin = 0;;) {
    const std::size_t colon = text.find(':', begin);
    // At the last part `colon` is npos, and the huge count that results makes substr run to the
    // end of the text. A part is pushed before the loop can end, so parts.front() below exists
    // even for an empty text.
    parts.push_back(text.substr(begin, colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  model::SelectionOptions selection;
  if (parts.front() != "cv" || parts.size() > 3) return std::nullopt;
  std::size_t next = 1;
  // The fold count may be left out: "cv:1se" skips this step and keeps the default folds.
  if (next < parts.size() && parts[next] != "1se") {
    const auto folds = common::parse_count(parts[next]);
    if (!folds || *folds < 2) return std::nullopt;
    selection.folds = *folds;
    ++next;
  }
  if (next < parts.size() && parts[next] == "1se") {
    selection.one_se = true;
    ++next;
  }
  // Parts left over mean a wrong order or an unknown word. "cv:1se:5" takes "1se" as its second
  // part, stops at next = 2 of 3 parts, and is refused.
  if (next != parts.size()) return std::nullopt;
  return selection;
}

// The array pairs with the option's forms by position, so a form added or moved in the option
// table needs the same change here. A text that is none of the three forms makes `at` throw
// instead of choosing a wrong term.
model::SelfTerm self_term_of(const std::string& text) {
  const std::vector<std::string>& forms = option_definition(OptionId::self_term).forms;
  const auto at = std::find(forms.begin(), forms.end(), text) - forms.begin();
  return std::array{model::SelfTerm::penalised, model::SelfTerm::free, model::SelfTerm::excluded}.at(at);
}

// A missing bound does not limit, and an open one excludes its own value: (0, 1] refuses 0 and
// takes 1.
bool within(const OptionDefinition& definition, double value) {
  if (definition.low && !(definition.low->open ? value > definition.low->value : value >= definition.low->value))
    return false;
  return !definition.high || (definition.high->open ? value < definition.high->value : value <= definition.high->value);
}

// A count above the largest a count can be.
bool too_large(const OptionDefinition& definition, std::uint64_t number) {
  return definition.kind == OptionKind::count && number > kLargestCount;
}

// Whether `value` is one of `definition`'s kind, within its bounds.
bool valid(const OptionDefinition& definition, const OptionValue& value) {
  // A value of the wrong type is a fault like any other: get_if gives null for it, where std::get
  // would throw.
  switch (definition.kind) {
    case OptionKind::file:
      return std::holds_alternative<std::string>(value) && !std::get<std::string>(value).empty();
    case OptionKind::flag:
      return std::holds_alternative<bool>(value);
    case OptionKind::decimal: {
      const double* number = std::get_if<double>(&value);
      const std::string* word = std::get_if<std::string>(&value);
      // A decimal option may also take one of its words, to which the bounds do not apply. NaN and
      // infinities are refused even where the option has no bounds.
      return (number && std::isfinite(*number) && within(definition, *number)) ||
             (word && is_word_of(definition, *word));
    }
    case OptionKind::count:
    case OptionKind::whole_number: {
      const std::uint64_t* number = std::get_if<std::uint64_t>(&value);
      // A count must lie in 1 to kLargestCount whatever the table's own bounds say; a whole number
      // may be 0 unless a bound forbids it.
      const bool in_type =
          definition.kind == OptionKind::whole_number || (number && *number >= 1 && !too_large(definition, *number));
      return number && in_type && within(definition, static_cast<double>(*number));
    }
    case OptionKind::choice: {
      const std::string* text = std::get_if<std::string>(&value);
      return text && std::find(definition.forms.begin(), definition.forms.end(), *text) != definition.forms.end();
    }
    case OptionKind::selection: {
      const std::string* text = std::get_if<std::string>(&value);
      return text && parse_selection(*text).has_value();
    }
  }
  return false;
}

// What a value of `definition` must be: "a decimal number in (0, 1]".
std::string expected(const OptionDefinition& definition, Spelling spelling) {
  if (definition.kind == OptionKind::choice || definition.kind == OptionKind::selection)
    return listed(definition.forms);
  std::string text;
  if (definition.kind == OptionKind::decimal) {
    text = spelling == Spelling::command_line ? "a decimal number" : definition.low ? "a number" : "a finite number";
    if (!definition.forms.empty()) text += " or " + listed(definition.forms);
  } else {
    text = "a whole number";
  }
  if (definition.low && definition.high) {
    text += std::string(" in ") + (definition.low->open ? "(" : "[") + number_text(definition.low->value) + ", " +
            number_text(definition.high->value) + (definition.high->open ? ")" : "]");
  } else if (definition.low) {
    text += (definition.low->open ? " > " : " >= ") + number_text(definition.low->value);
  }
  return text;
}

// Called once `valid` has refused the value. Too large a count is told apart first, because it is
// a proper whole number and "is not a whole number" would mislead.
std::string value_fault(const OptionDefinition& definition, const GivenOption& given, Spelling spelling) {
  const std::string& name = spelled_name(definition, spelling);
  if (definition.kind == OptionKind::file) return name + " needs a file name";
  const std::uint64_t* number = std::get_if<std::uint64_t>(&given.value);
  if (number && too_large(definition, *number)) return out_of_range_fault(definition, name, given.shown);
  return name + " " + given.shown + " is not " + expected(definition, spelling);
}

// Typed access to the given options. It keeps a reference, so the map must outlive it. `value` and
// `holds` throw for an option that was not given, so ask `has` first.
class Given {
 public:
  explicit Given(const GivenOptions& options) : options_(options) {}

  bool has(OptionId id) const { return options_.count(id) > 0; }

  template <typename T>
  const T& value(OptionId id) const {
    return std::get<T>(options_.at(id).value);
  }

  template <typename T>
  bool holds(OptionId id) const {
    return std::holds_alternative<T>(options_.at(id).value);
  }

  // A flag not given counts as false.
  bool flag(OptionId id) const { return has(id) && value<bool>(id); }

  // The fault of `check`, or an empty text.
  std::string fault(const OptionCheck& check, Spelling spelling) const {
    if (check.kind == OptionCheck::Kind::values) {
      // For a check of values, `others` is the list of options to test; those not given are passed
      // over.
      for (const OptionId id : check.others) {
        const auto given = options_.find(id);
        if (given != options_.end() && !valid(option_definition(id), given->second.value)) {
          return value_fault(option_definition(id), given->second, spelling);
        }
      }
      return {};
    }
    if (!has(check.option)) return {};
    const auto other = std::find_if(check.others.begin(), check.others.end(), [&](OptionId id) { return has(id); });
    // A `with` check faults when the option comes together with one of the others; the other kind
    // faults when it comes with none of them. So `with` and none found is fine, and so is the
    // other kind with one found.
    if ((check.kind == OptionCheck::Kind::with) == (other == check.others.end())) return {};
    std::vector<std::string> others;
    for (const OptionId id : check.others) others.push_back(option_definition(id).name);
    std::string message = replaced(check.message, "{option}", option_definition(check.option).name);
    if (other != check.others.end()) message = replaced(message, "{other}", option_definition(*other).name);
    // Names go in as the option table writes them, and the whole message is then put into the
    // caller's spelling in one step, including any option named in the message's own text.
    return spelled(replaced(message, "{others}", listed(others)), spelling);
  }

 private:
  const GivenOptions& options_;
};

// Whether `check` names only options of `program`.
bool applies(const OptionCheck& check, Program program) {
  if (check.kind == OptionCheck::Kind::values) return true;
  if (!has_option(program, option_definition(check.option))) return false;
  // One option that the program lacks is enough to drop the check, so a message never tells a user
  // to give an option the program does not have.
  return std::all_of(check.others.begin(), check.others.end(),
                     [&](OptionId id) { return has_option(program, option_definition(id)); });
}

void fill_files(const Given& given, tables::StudyFiles& files) {
  using enum OptionId;
  using Files = tables::StudyFiles;
  // Each file option is paired with the member it fills; a new file option needs a line here to
  // reach the study's files. Members whose option is absent are left as they were.
  for (const auto& [id, member] :
       {std::pair{expression, &Files::expression}, std::pair{samples, &Files::samples},
        std::pair{time_series, &Files::time_series}, std::pair{tfs, &Files::tfs}, std::pair{targets, &Files::targets},
        std::pair{penalty_factors, &Files::penalty_factors}, std::pair{covariates, &Files::covariates},
        std::pair{knockouts, &Files::knockouts}, std::pair{knockdowns, &Files::knockdowns},
        std::pair{wildtype, &Files::wildtype}}) {
    if (given.has(id)) files.*member = given.value<std::string>(id);
  }
  files.samples_in_rows = given.flag(samples_in_rows);
  files.log2 = given.flag(log2);
}

void fill_path(const Given& given, PathRequest& request) {
  using enum OptionId;
  if (!given.has(lambda_path) && !given.has(select) && !given.has(stability)) return;
  // The order decides when several are given: stability before selection, and selection before the
  // plain path.
  request.mode = given.has(stability) ? PathMode::stability
                 : given.has(select)  ? PathMode::cross_validation
                                      : PathMode::path;
  request.path = request.mode == PathMode::stability ? model::stability_path() : model::PathOptions{};
  // Giving either path option drops the stability path as a whole, not only the part that is set.
  // Stability with a minimum ratio alone therefore runs with the weight count of PathOptions. The
  // given values must be written after this reset or they would be lost.
  if (given.has(lambda_path) || given.has(lambda_min_ratio)) request.path = model::PathOptions{};
  if (given.has(lambda_path)) request.path.weights = given.value<std::uint64_t>(lambda_path);
  if (given.has(lambda_min_ratio)) request.path.min_ratio = given.value<double>(lambda_min_ratio);
  const std::uint64_t seed_value = given.has(seed) ? given.value<std::uint64_t>(seed)
                                                   : std::get<std::uint64_t>(option_definition(seed).default_value);
  if (request.mode == PathMode::cross_validation) {
    // The text can be parsed without a test because `valid` accepted it by the same parser. The
    // seed is set afterwards, since this assignment replaces the whole selection.
    request.selection = *parse_selection(given.value<std::string>(select));
    request.selection.seed = seed_value;
  }
  if (request.mode == PathMode::stability) {
    model::StabilityOptions& options = request.stability;
    options.subsamples = given.value<std::uint64_t>(stability);
    if (given.has(subsample)) options.fraction = given.value<double>(subsample);
    if (given.has(randomize)) options.randomize = given.value<double>(randomize);
    options.intervals = given.flag(subsample_intervals);
    options.seed = seed_value;
  }
}

// A time, or the word that estimates each course's own.
model::PhaseSwitch phase_switch_of(const Given& given, OptionId id) {
  if (given.holds<std::string>(id)) return {};
  return given.value<double>(id);
}

void fill_fit(const Given& given, model::FitOptions& fit) {
  using enum OptionId;
  // Exactly one of the two weights is left to decide: a given lambda clears the ratio, and without
  // it the ratio is always set.
  if (given.has(lambda)) {
    fit.lambda = given.value<double>(lambda);
    fit.lambda_ratio.reset();
  } else {
    fit.lambda_ratio = given.has(lambda_ratio) ? given.value<double>(lambda_ratio) : kDefaultLambdaRatio;
  }
  // These flags are written even when absent, so a missing flag means false whatever the model's
  // default is. The self term and the thread count are written only when given and otherwise keep
  // the model's default.
  fit.intercept = given.flag(intercept);
  fit.scale = given.flag(scale);
  fit.self_edges = given.flag(self_edges);
  if (given.has(self_term)) fit.self_term = self_term_of(given.value<std::string>(self_term));
  if (given.has(threads)) fit.threads = static_cast<unsigned>(given.value<std::uint64_t>(threads));
}

void fill_request(const Given& given, TableRequest& request, netexport::ExportRequest& exports) {
  fill_files(given, request.files);
  if (given.has(OptionId::matrix)) exports.matrix_file = given.value<std::string>(OptionId::matrix);
  if (given.has(OptionId::threshold)) exports.threshold = given.value<double>(OptionId::threshold);
  request.knockout_factors = given.flag(OptionId::knockout_factors);
  request.perturbation_fit = given.flag(OptionId::perturbation_fit);
  if (given.has(OptionId::perturbed_until)) request.perturbed_until = phase_switch_of(given, OptionId::perturbed_until);
  request.course_ensemble = given.flag(OptionId::course_ensemble);
  if (given.has(OptionId::edges_top)) request.edges_written = given.value<std::uint64_t>(OptionId::edges_top);
  // Comes after the row count so that asking for all edges wins over it.
  if (given.flag(OptionId::all_edges)) request.edges_written = common::kEveryItem;
  fill_path(given, request.path);
  fill_fit(given, request.fit);
}

// The options given, and the recommended setting of `program` when none of
// them is a modelling option; `recommended`: that setting's text, when taken.
GivenOptions completed(Program program, const GivenOptions& options, std::string& recommended) {
  const bool modelled = std::any_of(options.begin(), options.end(),
                                    [](const auto& given) { return option_definition(given.first).modelling; });
  if (modelled) return options;
  GivenOptions out = options;
  // The shown text stays empty, as these values are added after the checks and appear in no fault.
  for (const SettingOption& option : recommended_setting(program)) out[option.id] = GivenOption{option.value, {}};
  recommended = setting_text(recommended_setting(program));
  return out;
}

}  // namespace

std::string check_options(Program program, const GivenOptions& options, Spelling spelling, TableRequest& request,
                          netexport::ExportRequest& exports) {
  const Given given(options);
  for (const OptionCheck& check : option_checks()) {
    if (!applies(check, program)) continue;
    if (std::string fault = given.fault(check, spelling); !fault.empty()) return fault;
  }
  // The checks saw only the options given, so the recommended values must already hold their
  // option's type, or std::get in the fill functions would throw. `filled` is a named variable
  // because Given only refers to it.
  const GivenOptions filled = completed(program, options, request.recommended);
  fill_request(Given(filled), request, exports);
  return {};
}

}  // namespace inference
