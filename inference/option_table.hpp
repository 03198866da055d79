// The table path's options, each defined once: its name on the command line
// and as the Python package's keyword, the kind of its value, its default,
// its bounds, its help, the programs that declare it; and the checks that
// combine them ("X goes with Y", "X and Y both set the weight", "not with",
// "needs"), in the order their faults are reported.
//
// TableOptions (table_options.hpp) declares `grnlp infer`'s options from
// this table; check_options (option_check.hpp) checks what the command line
// or the package gives against it. A message is written once, with the
// command line's option names; the package sees it with its keyword names
// (spelled()).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace inference {

// The weight share of lambda_max taken when neither --lambda nor
// --lambda-ratio is given (chosen on the DREAM4 networks: bench/README.md).
inline constexpr double kDefaultLambdaRatio = 0.2;

// The rows of the edge list written when neither --edges-top nor --all-edges
// is given: every edge of a study of up to a million pairs, the first
// million of a larger one's (docs/tables.md: the size of the output).
inline constexpr std::uint64_t kDefaultEdgesWritten = 1'000'000;

// Which mode of `grnlp infer` (and which of grnlp.time_course and
// grnlp.steady_state) takes an option: the time-course options are taken
// with time courses only.
enum class Program { time_course, steady_state };

enum class OptionId {
  expression,
  samples_in_rows,
  samples,
  time_series,
  tfs,
  targets,
  log2,
  penalty_factors,
  covariates,
  knockouts,
  knockdowns,
  wildtype,
  knockout_factors,
  perturbation_fit,
  lambda,
  lambda_ratio,
  lambda_path,
  lambda_min_ratio,
  select,
  stability,
  subsample,
  randomize,
  subsample_intervals,
  seed,
  intercept,
  scale,
  self_term,
  self_edges,
  perturbed_until,
  course_ensemble,
  matrix,
  edges_top,
  all_edges,
  threshold,
  threads,
};

// The largest count (common::parse_count reads at most the largest int): the
// top of every count's range, --lambda-path's longest path among them.
inline constexpr std::uint64_t kLargestCount = std::numeric_limits<int>::max();

enum class OptionKind {
  file,          // a file name; in the package, a frame
  flag,          // given or not
  decimal,       // a complete, finite decimal number
  count,         // decimal digits, at least 1, at most the largest int (common/count.hpp)
  whole_number,  // decimal digits, 0 allowed, within 64 bits (common/count.hpp)
  choice,        // one of the option's forms, as written
  selection,     // cv, cv:K, cv:1se or cv:K:1se (K a count of at least 2)
};

// Which modes take an option.
enum class DeclaredBy {
  both_programs,  // time courses and steady states
  time_courses,   // `grnlp infer` with time courses, and grnlp.time_course, only
  // The package only: `grnlp infer` declares it among the shared options
  // (netexport/export_options.hpp, common/per_gene_options.hpp).
  package,
};

// A value in its option's C++ type: a flag's bool, a decimal's double, a
// count's or whole number's std::uint64_t, the text of a file, choice or
// selection. monostate: a value that is not of its option's kind (a text
// that does not parse, a number out of the type's range).
using OptionValue = std::variant<std::monostate, bool, double, std::uint64_t, std::string>;

// A bound of a decimal or whole value; `open`: the bound itself is excluded.
struct Bound {
  double value = 0;
  bool open = false;
};

struct OptionDefinition {
  OptionId id;
  std::string name;     // the command line's: "--lambda"
  std::string keyword;  // the package's: "lambda_"; empty: the command line's only
  OptionKind kind;
  std::string type_name;  // the value's name in the help: "FILE", "X"
  DeclaredBy declared_by;
  OptionValue default_value;  // monostate: none (a flag's is false)
  std::optional<Bound> low, high;
  // A choice's values, or the forms a selection takes, as a fault lists them;
  // a decimal's words taken in place of a number ("auto").
  std::vector<std::string> forms;
  std::string help;
  // An option of the model (the weight, the path modes, the terms of the fit,
  // the phases, the course ensemble, the covariates and penalty factors)
  // rather than of the inputs, the outputs or the threads: with none of them
  // given, the program's recommended setting runs.
  bool modelling = false;
};

// One check of the given options. The message names `option` as {option},
// the first of `others` given as {other} and all of `others` as {others}
// ("--a, --b or --c"); other option names stand in it as the command line
// writes them.
struct OptionCheck {
  enum class Kind {
    without,  // `option` given without any of `others`
    with,     // `option` given together with one of `others`
    values,   // the values given of `others`, each of its kind and in its bounds
  };
  Kind kind;
  OptionId option;
  std::vector<OptionId> others;
  std::string message;
};

// Every option, in the order of the help.
const std::vector<OptionDefinition>& option_table();
const OptionDefinition& option_definition(OptionId id);
// The definition of the package's keyword, or none.
const OptionDefinition* keyword_spec(const std::string& keyword);

// Every check, in the order their faults are reported. A check applies to a
// program that declares every option it names.
const std::vector<OptionCheck>& option_checks();

// Whether `text` is one of the words a decimal option takes in place of a number.
bool is_word_of(const OptionDefinition& definition, const std::string& text);

// The word of --perturbed-until that estimates each course's switch.
inline constexpr const char* kEstimatedSwitch = "auto";

// One option of a recommended setting and its value.
struct SettingOption {
  OptionId id;
  OptionValue value;
};

// What runs when no modelling option is given: for time courses
// --intercept --self-term free --perturbed-until auto --course-ensemble, for
// steady states the setting that ranks best on DREAM4 and the simulated
// networks (bench/README.md: the default setting); empty: the plain fit.
const std::vector<SettingOption>& recommended_setting(Program program);
// The setting as the command line writes it: "--intercept --self-term free ...".
std::string setting_text(const std::vector<SettingOption>& setting);

// Whether `program` (the command line's mode or the package's) has the option.
bool has_option(Program program, const OptionDefinition& definition);

// How a caller names the options in its messages.
enum class Spelling { command_line, keyword };

const std::string& spelled_name(const OptionDefinition& definition, Spelling spelling);
// The fault of a count above kLargestCount, or of a whole number of another
// kind outside its option's bounds' top: "--lambda-path '4000000000' is out
// of range: it must lie in [2, 2147483647]". `name` and `shown` as the caller
// spells them.
std::string out_of_range_fault(const OptionDefinition& definition, const std::string& name, const std::string& shown);
// A bound or a default as the help and the faults write it: "0", "0.01".
std::string number_text(double value);
// `text`, written with the command line's option names, with every name of
// an option that has a keyword in `spelling`.
std::string spelled(const std::string& text, Spelling spelling);

}  // namespace inference
