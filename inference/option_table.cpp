/*
 * Builds two constant tables on first use, the options and the checks that combine them, and
 * answers lookups over them. Each entry is filled in steps, bounds and forms before help, because
 * the help text quotes what the entry already holds. An entry's position equals the number of its
 * OptionId; lookups by id depend on this and the build verifies it. Messages are kept with
 * command-line names, and the spelling functions at the end search the option table to turn them
 * into the package's keywords.
 */
#include "inference/option_table.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>

#include "model/path_options.hpp"
#include "netexport/exports.hpp"
#include "netexport/named_network.hpp"

namespace inference {

namespace {

// "0 < R <= 1", "X >= 0": the option's bounds with its value's name.
std::string range_text(const OptionDefinition& definition) {
  // The lower bound is read without a test on both paths below, so an entry needs `low` set before
  // its help is composed; `high` may be absent.
  const std::string& value = definition.type_name;
  if (definition.high) {
    return number_text(definition.low->value) + (definition.low->open ? " < " : " <= ") + value +
           (definition.high->open ? " < " : " <= ") + number_text(definition.high->value);
  }
  // Without an upper bound the name comes first and the sign turns round: a closed low of 2 for K
  // reads "K >= 2".
  return value + (definition.low->open ? " > " : " >= ") + number_text(definition.low->value);
}

// The seed of --select and --stability is one option with one default.
static_assert(model::SelectionOptions{}.seed == model::StabilityOptions{}.seed);

// Entries must be added in the order of OptionId. The named references, such as `lambda` and
// `seed`, stay in use down to the modelling loop, long after further entries have been appended.
std::vector<OptionDefinition> build_table() {
  std::deque<OptionDefinition> definitions;  // stable references while each entry is completed
  // Appends an entry with the parts common to every kind and hands back a reference to it. Bounds,
  // forms, help and a non-flag's default are left for the caller to fill in.
  auto add = [&](OptionId id, const char* name, const char* keyword, OptionKind kind, const char* type_name,
                 DeclaredBy declared_by = DeclaredBy::both_programs) -> OptionDefinition& {
    OptionDefinition& definition = definitions.emplace_back();
    definition.id = id;
    definition.name = name;
    definition.keyword = keyword;
    definition.kind = kind;
    definition.type_name = type_name;
    definition.declared_by = declared_by;
    // A flag not given counts as false; the other kinds keep monostate, no default, unless the
    // caller sets one.
    if (kind == OptionKind::flag) definition.default_value = false;
    return definition;
  };
  // A file option gets neither bounds nor a default, so its help is all that remains to be set
  // after `add`.
  auto file = [&](OptionId id, const char* name, const char* keyword, std::string help,
                  DeclaredBy declared_by = DeclaredBy::both_programs) -> OptionDefinition& {
    OptionDefinition& definition = add(id, name, keyword, OptionKind::file, "FILE", declared_by);
    definition.help = std::move(help);
    return definition;
  };
  auto flag = [&](OptionId id, const char* name, const char* keyword, std::string help,
                  DeclaredBy declared_by = DeclaredBy::both_programs) -> OptionDefinition& {
    OptionDefinition& definition = add(id, name, keyword, OptionKind::flag, "", declared_by);
    definition.help = std::move(help);
    return definition;
  };
  const DeclaredBy time_courses = DeclaredBy::time_courses;
  // The second member is `open`: `zero` and `one` admit the bound itself, `above_zero` and
  // `below_one` exclude it.
  const Bound zero{0, false}, above_zero{0, true}, one{1, false}, below_one{1, true};

  file(OptionId::expression, "--expression", "",
       "Expression matrix (genes in rows, samples in columns): steady states, or time courses with --samples");
  flag(OptionId::samples_in_rows, "--samples-in-rows", "", "The expression matrix has one sample per row");
  file(OptionId::samples, "--samples", "",
       "Sample sheet of the matrix (columns sample, series, time) or a pseudotime table", time_courses);
  file(OptionId::time_series, "--time-series", "",
       "Time courses: a row per time point (time, then one level per gene), an empty line between courses "
       "(DREAM4's layout); no --expression",
       time_courses);
  file(OptionId::tfs, "--tfs", "tf_names", "Candidate regulators, one gene name per line (default: every gene)");
  file(OptionId::targets, "--targets", "targets", "Genes to explain, one gene name per line (default: every gene)");
  flag(OptionId::log2, "--log2", "log2", "The levels are log2: every level v is taken as 2^v");
  file(OptionId::penalty_factors, "--penalty-factors", "penalty_factors",
       "Pairs regulator, target, factor: the pair's penalty multiplier");
  file(OptionId::covariates, "--covariates", "covariates",
       "Sample-level regressors (a row per sample), free of penalty, never edges");
  file(OptionId::knockouts, "--knockouts", "knockouts",
       "Levels after each gene's knockout (a header of gene names, row i: gene i knocked out): per-pair evidence "
       "that ranks the edges with the fit");
  file(OptionId::knockdowns, "--knockdowns", "knockdowns",
       "Levels after each gene's knockdown, as --knockouts (used without knockouts)");
  file(OptionId::wildtype, "--wildtype", "wildtype", "The unperturbed levels (a header of gene names, one row)");
  flag(OptionId::knockout_factors, "--knockout-factors", "knockout_factors",
       "The perturbation evidence also guides the fit: a pair's penalty divided by how far its evidence stands "
       "above the bulk (with --knockouts or --knockdowns)");
  flag(OptionId::perturbation_fit, "--perturbation-fit", "perturbation_fit",
       "Steady states: the fit takes the perturbation tables' states in place of the matrix's samples, each "
       "gene's departure from its resting level beyond its noise, its own knockout and knockdown left out of its "
       "fit, the pairs ranked by fits along the weight (with --knockouts or --knockdowns)");

  OptionDefinition& lambda = add(OptionId::lambda, "--lambda", "lambda_", OptionKind::decimal, "X");
  // The bound has to be in place before the next line, where range_text reads it back from the
  // entry: a closed zero gives "X >= 0".
  lambda.low = zero;
  lambda.help = "The penalty weight, " + range_text(lambda) + " (not with --lambda-ratio)";
  OptionDefinition& lambda_ratio =
      add(OptionId::lambda_ratio, "--lambda-ratio", "lambda_ratio", OptionKind::decimal, "R");
  // Zero is excluded and one is allowed, so R = 1 stands for a weight of lambda_max itself.
  lambda_ratio.low = above_zero;
  lambda_ratio.high = one;
  lambda_ratio.default_value = kDefaultLambdaRatio;
  lambda_ratio.help = "Each gene's weight as R x its lambda_max, " + range_text(lambda_ratio) +
                      " (default when no --lambda: " + number_text(kDefaultLambdaRatio) + ")";

  // Default-constructed model options supply the defaults of the path options below, so the stored
  // value and the number quoted in the help follow the model together.
  const model::PathOptions path;
  OptionDefinition& lambda_path = add(OptionId::lambda_path, "--lambda-path", "lambda_path", OptionKind::count, "K");
  lambda_path.low = Bound{2, false};
  // The explicit type selects the std::uint64_t alternative of OptionValue, the one a count holds,
  // whatever integer type `weights` has; the braces reject a narrowing source type.
  lambda_path.default_value = std::uint64_t{path.weights};
  lambda_path.help = "Fit every gene along K weights (" + range_text(lambda_path) +
                     ") from its lambda_max down; edges ranked by the weight ratio at which they enter, strengths "
                     "at the smallest weight";
  OptionDefinition& min_ratio =
      add(OptionId::lambda_min_ratio, "--lambda-min-ratio", "lambda_min_ratio", OptionKind::decimal, "R");
  min_ratio.low = above_zero;
  // Unlike --lambda-ratio, this ratio may not be 1: a smallest weight equal to lambda_max would
  // leave the path no way down.
  min_ratio.high = below_one;
  min_ratio.default_value = path.min_ratio;
  min_ratio.help = "The path's smallest weight as R x lambda_max, " + range_text(min_ratio) + " (default " +
                   number_text(path.min_ratio) + ")";

  const model::SelectionOptions selection;
  OptionDefinition& select = add(OptionId::select, "--select", "select", OptionKind::selection, "cv[:K][:1se]");
  // A selection has no `low` or `high`; the rule that K is at least 2 stands in these forms and in
  // the help. The default fold count is quoted in the help, while `default_value` stays empty.
  select.forms = {"cv", "cv:K (K >= 2 folds)", "cv:1se", "cv:K:1se"};
  select.help = "Each gene's weight by K-fold cross-validation along the path (K >= 2, default " +
                std::to_string(selection.folds) + "); 1se: the largest weight within one standard error of the best";
  // Used for the help text alone: the entries of --lambda-path and --lambda-min-ratio above keep
  // the defaults of an ordinary path, though a stability run has its own.
  const model::PathOptions short_path = model::stability_path();
  OptionDefinition& stability = add(OptionId::stability, "--stability", "stability", OptionKind::count, "B");
  stability.low = one;
  stability.help = "Rank the pairs by their stability over B random subsamples (" + range_text(stability) +
                   ") along a path of " + std::to_string(short_path.weights) + " weights down to " +
                   number_text(short_path.min_ratio) + " x lambda_max (or --lambda-path, --lambda-min-ratio)";

  const model::StabilityOptions subsamples;
  OptionDefinition& subsample = add(OptionId::subsample, "--subsample", "subsample", OptionKind::decimal, "F");
  subsample.low = above_zero;
  subsample.high = one;
  subsample.default_value = subsamples.fraction;
  // With a fraction of 0.5, for instance, this would read ", 0 < F <= 1 (default 0.5)".
  const std::string share = ", " + range_text(subsample) + " (default " + number_text(subsamples.fraction) + ")";
  subsample.help = "The share of the time courses (of steady states: the samples) in each subsample" + share;
  OptionDefinition& randomize = add(OptionId::randomize, "--randomize", "randomize", OptionKind::decimal, "A");
  // Penalties are divided by the drawn weight, so zero is shut out. At A = 1 the interval [A, 1]
  // shrinks to a single point and the penalties stay as they are.
  randomize.low = above_zero;
  randomize.high = one;
  randomize.help = "In each subsample, each penalty divided by a weight drawn from [A, 1], " + range_text(randomize);
  flag(OptionId::subsample_intervals, "--subsample-intervals", "subsample_intervals",
       "Subsample single intervals instead of whole time courses (recommended: README)", time_courses);
  OptionDefinition& seed = add(OptionId::seed, "--seed", "seed", OptionKind::whole_number, "N");
  seed.low = zero;
  // Reading the seed from the selection options serves --stability as well, because the
  // static_assert above stops the build if the two defaults differ.
  seed.default_value = std::uint64_t{selection.seed};
  seed.help = "The seed of the folds and subsamples, a whole number (default " + std::to_string(selection.seed) + ")";

  flag(OptionId::intercept, "--intercept", "intercept",
       "A free constant term in every gene's fit (recommended: README)");
  flag(OptionId::scale, "--scale", "scale",
       "Every regressor and the response divided by its standard deviation before fitting");
  OptionDefinition& self_term =
      add(OptionId::self_term, "--self-term", "self_term", OptionKind::choice, "KIND", time_courses);
  self_term.forms = {"penalised", "free", "excluded"};  // model::SelfTerm's, the default first
  // The default follows the order of the forms: putting another word first changes both this value
  // and the word marked "(default)" in the help.
  self_term.default_value = self_term.forms.front();
  self_term.help = "How a gene's own level (its decay) enters its fit: " + self_term.forms[0] + " (default), " +
                   self_term.forms[1] + " or " + self_term.forms[2];
  flag(OptionId::self_edges, "--self-edges", "self_edges", "List a gene's own-level term among its edges",
       time_courses);
  OptionDefinition& perturbed_until =
      add(OptionId::perturbed_until, "--perturbed-until", "perturbed_until", OptionKind::decimal, "T", time_courses);
  // A decimal with a word: is_word_of finds "auto" here and lets it stand in place of a number.
  // The entry has no bounds, so range_text must not be called for it.
  perturbed_until.forms = {kEstimatedSwitch};
  perturbed_until.help =
      "A free covariate per time course, 1 at its time points before T: a perturbation that acts on each course's "
      "own genes until T; auto: each course's T where its genes' slopes change most (recommended: README)";
  flag(OptionId::course_ensemble, "--course-ensemble", "course_ensemble",
       "Rank the pairs by the fits with and without the --perturbed-until covariates and the slope correlations, "
       "combined (recommended for time courses alone: README)",
       time_courses);
  file(OptionId::matrix, "--matrix", "",
       "Write the network as a TSV matrix to FILE (- for standard output): regulators across, targets down");
  OptionDefinition& edges_top = add(OptionId::edges_top, "--edges-top", "", OptionKind::count, "N");
  edges_top.low = one;
  // The same constant goes into the stored default and the help, where std::to_string writes it in
  // plain digits, 1000000.
  edges_top.default_value = kDefaultEdgesWritten;
  edges_top.help = "Write the first N edges of the ranked edge list (default " + std::to_string(kDefaultEdgesWritten) +
                   "; not with --all-edges)";
  flag(OptionId::all_edges, "--all-edges", "", "Write every edge of the ranked edge list, however many");

  // The package's own keywords for the programs' shared options.
  OptionDefinition& threshold =
      add(OptionId::threshold, "--threshold", "threshold", OptionKind::decimal, "X", DeclaredBy::package);
  threshold.low = zero;
  // Taken from a default-constructed ExportRequest, so the package's keyword starts from the same
  // threshold as the exports.
  threshold.default_value = netexport::ExportRequest{}.threshold;
  threshold.help = "Only pairs with |strength| > X are edges";
  OptionDefinition& threads =
      add(OptionId::threads, "--threads", "threads", OptionKind::count, "N", DeclaredBy::package);
  threads.low = one;
  // No default is stored, which keeps "not given" distinct from a number; the help names the
  // thread budget for that case.
  threads.help = "At most N genes fitted at once (default: the thread budget)";

  // A new option of the model has to be listed here, or giving it will not count as a modelling
  // choice and the recommended setting may still be taken. Input tables such as --knockouts and
  // the --log2 flag are left unmarked.
  for (const OptionId id : {lambda.id,
                            lambda_ratio.id,
                            lambda_path.id,
                            min_ratio.id,
                            select.id,
                            stability.id,
                            subsample.id,
                            randomize.id,
                            OptionId::subsample_intervals,
                            seed.id,
                            OptionId::intercept,
                            OptionId::scale,
                            self_term.id,
                            OptionId::self_edges,
                            perturbed_until.id,
                            OptionId::course_ensemble,
                            OptionId::covariates,
                            OptionId::penalty_factors,
                            OptionId::knockout_factors,
                            OptionId::perturbation_fit}) {
    // Indexing by id relies on the order that is verified below. Were an entry misplaced, the
    // wrong one would be marked here, but the check throws before the table is returned.
    definitions[static_cast<std::size_t>(id)].modelling = true;
  }

  // The vector holds copies, so changes made through the references above have no effect on the
  // table from here on.
  std::vector<OptionDefinition> table(definitions.begin(), definitions.end());
  for (std::size_t k = 0; k < table.size(); ++k) {
    // An entry misplaced, doubled or left out in the middle shifts the positions and is caught on
    // first use. With --tfs and --targets swapped, position 4 would hold id 5 and throw.
    if (static_cast<std::size_t>(table[k].id) != k) throw std::logic_error("the option table is not in OptionId order");
  }
  return table;
}

// Conflicts between options stand ahead of the checks of their values: --select with --stability
// is reported before a bad count of either, and --lambda with --lambda-ratio before a bad number.
// Moving a line changes which fault a user sees first.
std::vector<OptionCheck> build_checks() {
  using enum OptionId;
  using Kind = OptionCheck::Kind;
  // Shared by several checks with opposite sense: in a `with` check one of these given is a
  // conflict, in a `without` check one of them given is enough.
  const std::vector<OptionId> paths = {lambda_path, select, stability};
  // Messages are templates. --lambda given with --select becomes "--lambda gives one weight and
  // --select a path of weights: give one of them"; --seed alone becomes "--seed goes with --select
  // or --stability".
  return {
      {Kind::values,
       expression,
       {expression, samples, time_series, tfs, targets, penalty_factors, covariates, knockouts, knockdowns, wildtype,
        matrix, perturbed_until},
       ""},
      {Kind::without, knockout_factors, {knockouts, knockdowns}, "{option} goes with {others}"},
      {Kind::without, perturbation_fit, {knockouts, knockdowns}, "{option} goes with {others}"},
      {Kind::with, perturbation_fit, {time_series, samples}, "{option} fits steady states: not with {other}"},
      {Kind::with, perturbation_fit, paths, "{option} fits at one weight: not with {other}"},
      {Kind::without,
       course_ensemble,
       {perturbed_until},
       "{option} needs {others} T or auto (the end of each course's perturbation)"},
      {Kind::with, course_ensemble, {lambda}, "{option} takes its weight as --lambda-ratio, not {other}"},
      {Kind::with, course_ensemble, paths, "{option} ranks by its own readings: not with {other}"},
      {Kind::with,
       time_series,
       {expression},
       "{option} holds the levels itself: give it or {other} with --samples, not both"},
      {Kind::with, samples, {time_series}, "{option} goes with --expression; {other} needs no sheet"},
      {Kind::with,
       samples_in_rows,
       {time_series},
       "{option} goes with --expression; {other} has a row per time point already"},
      {Kind::without,
       expression,
       {samples},
       "{option} needs {others} FILE (the time of every sample) for time courses; alone it holds steady states"},
      {Kind::with, lambda, paths, "{option} gives one weight and {other} a path of weights: give one of them"},
      {Kind::with, lambda_ratio, paths, "{option} gives one weight and {other} a path of weights: give one of them"},
      {Kind::with, select, {stability}, "{option} and {other} both choose along the path: give one of them"},
      {Kind::without, lambda_min_ratio, paths, "{option} goes with {others}"},
      {Kind::without, subsample, {stability}, "{option} goes with {others}"},
      {Kind::without, randomize, {stability}, "{option} goes with {others}"},
      {Kind::without, subsample_intervals, {stability}, "{option} goes with {others}"},
      {Kind::without, seed, {select, stability}, "{option} goes with {others}"},
      {Kind::values, lambda_path, {lambda_path, lambda_min_ratio, seed, select, stability, subsample, randomize}, ""},
      {Kind::with, lambda, {lambda_ratio}, "{option} and {other} both set the weight: give one of them"},
      {Kind::with, edges_top, {all_edges}, "{option} and {other} both set the edges written: give one of them"},
      {Kind::values, lambda, {lambda, lambda_ratio, self_term, threads, threshold, edges_top}, ""},
  };
}

}  // namespace

// Concurrent first calls wait for one build, and pointers into the table stay valid until the
// program ends. build_table must not call anything that reads this table, since re-entering the
// initialisation of a local static is undefined. If the build throws, the next call tries again.
const std::vector<OptionDefinition>& option_table() {
  static const std::vector<OptionDefinition> table = build_table();
  return table;
}

// The id's number is the index, so no search is needed; `at` throws std::out_of_range for a number
// beyond the table.
const OptionDefinition& option_definition(OptionId id) { return option_table().at(static_cast<std::size_t>(id)); }

// The match is exact: "lambda_" finds --lambda, while "lambda" finds nothing. The pointer leads
// into the static table and must not be freed.
const OptionDefinition* keyword_spec(const std::string& keyword) {
  for (const OptionDefinition& definition : option_table()) {
    // Options without a keyword, such as --expression, are passed over, so an empty argument does
    // not match one of them.
    if (!definition.keyword.empty() && definition.keyword == keyword) return &definition;
  }
  return nullptr;
}

// Built once on first use like the options, but from ids alone, so it does not matter which of the
// two tables is asked for first.
const std::vector<OptionCheck>& option_checks() {
  static const std::vector<OptionCheck> checks = build_checks();
  return checks;
}

// The kind is tested because choices and selections keep their values in `forms` too: "auto" is a
// word of --perturbed-until, but "free" is not one of --self-term. Case counts, so "Auto" is no
// word.
bool is_word_of(const OptionDefinition& definition, const std::string& text) {
  return definition.kind == OptionKind::decimal &&
         std::find(definition.forms.begin(), definition.forms.end(), text) != definition.forms.end();
}

const std::vector<SettingOption>& recommended_setting(Program program) {
  // The text values are made std::string explicitly to settle which alternative of OptionValue
  // they take; setting_text prints a value when it finds that type.
  static const std::vector<SettingOption> time_courses = {
      {OptionId::intercept, true},
      {OptionId::self_term, std::string("free")},
      {OptionId::perturbed_until, std::string(kEstimatedSwitch)},
      {OptionId::course_ensemble, true},
  };
  static const std::vector<SettingOption> steady_states = {{OptionId::intercept, true}};
  // Both lists are static, so the returned reference outlives the call.
  return program == Program::time_course ? time_courses : steady_states;
}

// Looks up each name by id, so the text follows the option table. An empty setting gives an empty
// text.
std::string setting_text(const std::vector<SettingOption>& setting) {
  std::string text;
  for (const SettingOption& option : setting) {
    if (!text.empty()) text += ' ';
    text += option_definition(option.id).name;
    // get_if gives null for a flag's bool, so a flag adds its name alone: `intercept` true and
    // `self_term` "free" become "--intercept --self-term free".
    if (const std::string* value = std::get_if<std::string>(&option.value)) text += ' ' + *value;
  }
  return text;
}

// One combination is refused, a time-course option in a steady-state program, such as --samples
// there. Package options pass for either program, so a caller on the command line must tell them
// apart itself.
bool has_option(Program program, const OptionDefinition& definition) {
  return definition.declared_by != DeclaredBy::time_courses || program == Program::time_course;
}

std::string out_of_range_fault(const OptionDefinition& definition, const std::string& name, const std::string& shown) {
  const std::string low = definition.low ? number_text(definition.low->value) : "1";
  const std::string high = definition.high ? number_text(definition.high->value) : std::to_string(kLargestCount);
  return name + " " + shown + " is out of range: it must lie in [" + low + ", " + high + "]";
}

// build_table calls this while the option table is still under construction, so it must not look
// anything up there.
std::string number_text(double value) {
  return netexport::strength_text(value, netexport::Precision::double_precision);
}

// Both outcomes are members of `definition`, so the reference is valid as long as the definition
// is. An option without a keyword keeps its command-line name in either spelling.
const std::string& spelled_name(const OptionDefinition& definition, Spelling spelling) {
  return spelling == Spelling::keyword && !definition.keyword.empty() ? definition.keyword : definition.name;
}

// Copies the text from left to right and replaces whole option names. Names are taken at full
// length before the lookup, so --lambda-ratio becomes "lambda_ratio" and is not mistaken for
// --lambda with a tail.
std::string spelled(const std::string& text, Spelling spelling) {
  if (spelling == Spelling::command_line) return text;
  // A space, comma, bracket, quote or capital letter ends a name. The casts are needed because
  // islower and isdigit are undefined for negative char values other than EOF.
  const auto name_char = [](char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
  };
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // A single hyphen, as in "time-course", fails this test and is copied as ordinary text. At the
    // last character `compare` sees just one character, which cannot equal "--".
    if (text.compare(at, 2, "--") != 0) {
      out += text[at++];
      continue;
    }
    // Starting past the two hyphens means a bare "--" still moves the scan on by two, so the loop
    // ends.
    std::size_t end = at + 2;
    while (end < text.size() && name_char(text[end])) ++end;
    const std::string name = text.substr(at, end - at);
    const OptionDefinition* found = nullptr;
    // The names in the table are distinct, so at most one entry matches and running to the end
    // changes nothing.
    for (const OptionDefinition& definition : option_table()) {
      if (definition.name == name) found = &definition;
    }
    // A name that is not in the table goes out as it came in. The scan resumes after the original
    // name, so inserted keywords are not examined again.
    out += found ? spelled_name(*found, spelling) : name;
    at = end;
  }
  return out;
}

}  // namespace inference
