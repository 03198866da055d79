// The option table and its checks as both callers use them: every value
// checked, each fault in the command line's words and in the package's
// (keyword names, Python's value text), and the defaults a request gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "inference/option_check.hpp"
#include "inference/option_table.hpp"
#include "model/path_options.hpp"

namespace {

using inference::check_options;
using inference::GivenOption;
using inference::GivenOptions;
using inference::OptionId;
using inference::OptionValue;
using inference::Program;
using inference::Spelling;

// The fault of `given` for `program` in `spelling`; empty when none.
std::string fault_of(Program program, const GivenOptions& given, Spelling spelling) {
  // check_options fills these two as it reads the options. Here they are thrown away, as only the
  // text it returns is of interest, and being new for each call they carry nothing over from an
  // earlier case.
  inference::TableRequest request;
  netexport::ExportRequest exports;
  return check_options(program, given, spelling, request, exports);
}

// The ids named by the value checks are first gathered with their repeats, then the option table
// is walked and each definition is held against that count. An option added to the table without a
// value check, or named by two of them, fails here under its own name.
TEST(OptionTable, EveryGivenValueIsCheckedOnceAndEveryNameIsOwn) {
  // A multiset keeps repeats, so an option checked twice counts 2; a set would hide it.
  std::multiset<OptionId> checked;
  for (const inference::OptionCheck& check : inference::option_checks()) {
    // Checks of other kinds name options too, so counting them would push an option's number above
    // the one expected below.
    if (check.kind == inference::OptionCheck::Kind::values) checked.insert(check.others.begin(), check.others.end());
  }
  std::set<std::string> names, keywords;
  for (const inference::OptionDefinition& definition : inference::option_table()) {
    // The addresses are compared, so the lookup must return the table's own entry and not an equal
    // copy. It also catches an id used twice: the lookup gives one address, and the other entry
    // fails.
    EXPECT_EQ(&inference::option_definition(definition.id), &definition);
    EXPECT_TRUE(names.insert(definition.name).second) << definition.name;
    // An option may have no keyword. Such entries are skipped, or the second empty keyword would
    // count as a duplicate.
    if (!definition.keyword.empty()) {
      EXPECT_TRUE(keywords.insert(definition.keyword).second) << definition.keyword;
    }
    // A flag carries no value that could be out of range, so no value check may name it.
    const std::size_t expected = definition.kind == inference::OptionKind::flag ? 0 : 1;
    EXPECT_EQ(checked.count(definition.id), expected) << definition.name << ": the values checks that name it";
    EXPECT_FALSE(definition.help.empty()) << definition.name;
  }
}

// One set of given options with the fault expected from each caller. The values are shared, and
// only the shown texts and the expected wording differ, so a case proves that both callers are
// held to the same rule.
struct FaultCase {
  const char* what;
  Program program;
  // Each option with its value and its text as the command line and as the
  // package show it.
  struct Given {
    OptionId id;
    OptionValue value;
    // These texts are quoted in the fault as they stand, quotation marks included. For the weight
    // -1 the command line's text '-1' in quotes gives "--lambda '-1' is not ...", while the
    // package's bare -1 gives "lambda_ -1 is not ...".
    std::string command_line, keyword;
  };
  // Several options are given where a rule between them is tested, or where one is needed for
  // another to be accepted, as stability is for the seed.
  std::vector<Given> given;
  std::string command_line_fault, keyword_fault;  // empty: none
};

TEST(OptionTable, FaultsInEitherCallersWords) {
  const Program tc = Program::time_course, ss = Program::steady_state;
  const OptionValue bad;  // a text of the command line that does not parse
  // clang-format off
  const std::vector<FaultCase> cases = {
      {"weight below zero", tc, {{OptionId::lambda, -1.0, "'-1'", "-1"}},
       "--lambda '-1' is not a decimal number >= 0", "lambda_ -1 is not a number >= 0"},
      {"ratio out of (0, 1]", ss, {{OptionId::lambda_ratio, 1.5, "'1.5'", "1.5"}},
       "--lambda-ratio '1.5' is not a decimal number in (0, 1]", "lambda_ratio 1.5 is not a number in (0, 1]"},
      {"a time not finite", tc, {{OptionId::perturbed_until, std::nan(""), "'late'", "nan"}},
       "--perturbed-until 'late' is not a decimal number or auto", "perturbed_until nan is not a finite number or auto"},
      {"a word other than auto", tc, {{OptionId::perturbed_until, bad, "'Auto'", "'Auto'"}},
       "--perturbed-until 'Auto' is not a decimal number or auto", "perturbed_until 'Auto' is not a finite number or auto"},
      {"a negative seed", ss,
       {{OptionId::stability, std::uint64_t{3}, "'3'", "3"}, {OptionId::seed, bad, "'-1'", "-1"}},
       "--seed '-1' is not a whole number >= 0", "seed -1 is not a whole number >= 0"},
      {"a count beyond an int", ss, {{OptionId::lambda_path, std::uint64_t{1} << 32, "'4294967296'", "4294967296"}},
       "--lambda-path '4294967296' is out of range: it must lie in [2, 2147483647]",
       "lambda_path 4294967296 is out of range: it must lie in [2, 2147483647]"},
      {"the largest count", ss, {{OptionId::lambda_path, inference::kLargestCount, "'2147483647'", "2147483647"}},
       "", ""},
      {"threads beyond an int", ss, {{OptionId::threads, inference::kLargestCount + 1, "'2147483648'", "2147483648"}},
       "--threads '2147483648' is out of range: it must lie in [1, 2147483647]",
       "threads 2147483648 is out of range: it must lie in [1, 2147483647]"},
      {"one fold", ss, {{OptionId::select, std::string("cv:1"), "'cv:1'", "'cv:1'"}},
       "--select 'cv:1' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se",
       "select 'cv:1' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se"},
      {"a self term unknown", tc, {{OptionId::self_term, std::string("decay"), "'decay'", "'decay'"}},
       "--self-term 'decay' is not penalised, free or excluded",
       "self_term 'decay' is not penalised, free or excluded"},
      {"an empty file name", ss, {{OptionId::tfs, std::string(), "''", "''"}}, "--tfs needs a file name",
       "tf_names needs a file name"},
      {"no thread", ss, {{OptionId::threads, std::uint64_t{0}, "'0'", "0"}},
       "--threads '0' is not a whole number >= 1", "threads 0 is not a whole number >= 1"},
      {"a rule naming a third option", tc,
       {{OptionId::course_ensemble, true, "", ""}, {OptionId::perturbed_until, 2.0, "'2'", "2"},
        {OptionId::lambda, 0.1, "'0.1'", "0.1"}},
       "--course-ensemble takes its weight as --lambda-ratio, not --lambda",
       "course_ensemble takes its weight as lambda_ratio, not lambda_"},
      {"a rule listing its options", ss, {{OptionId::lambda_min_ratio, 0.1, "'0.1'", "0.1"}},
       "--lambda-min-ratio goes with --lambda-path, --select or --stability",
       "lambda_min_ratio goes with lambda_path, select or stability"},
      // The rules before the values: both weights given, one out of range.
      {"two weights", tc, {{OptionId::lambda, -1.0, "'-1'", "-1"}, {OptionId::lambda_ratio, 0.5, "'0.5'", "0.5"}},
       "--lambda and --lambda-ratio both set the weight: give one of them",
       "lambda_ and lambda_ratio both set the weight: give one of them"},
      // A rule of the time courses only: steady states have no sample sheet.
      {"a matrix without its sheet for time courses", tc, {{OptionId::expression, std::string("e.tsv"), "", ""}},
       "--expression needs --samples FILE (the time of every sample) for time courses; alone it holds steady states",
       "--expression needs --samples FILE (the time of every sample) for time courses; alone it holds steady states"},
      {"a matrix alone of steady states", ss, {{OptionId::expression, std::string("e.tsv"), "", ""}}, "", ""},
  };
  // clang-format on
  for (const FaultCase& c : cases) {
    GivenOptions command_line, keyword;
    for (const FaultCase::Given& given : c.given) {
      // Entries are stored by option id, so a case that listed one option twice would keep only
      // the last.
      command_line[given.id] = GivenOption{given.value, given.command_line};
      keyword[given.id] = GivenOption{given.value, given.keyword};
    }
    // The full text is compared, so a change to a fault's wording in the option checks has to be
    // made in the cases as well. An empty expected text means the options must be accepted.
    EXPECT_EQ(fault_of(c.program, command_line, Spelling::command_line), c.command_line_fault) << c.what;
    EXPECT_EQ(fault_of(c.program, keyword, Spelling::keyword), c.keyword_fault) << c.what;
  }
}

TEST(OptionTable, DefaultsFillWhatIsNotGiven) {
  // Builds the request that a caller would get from the given options. A fault is reported but
  // does not stop the test, so the checks that follow may then run on a partly filled request.
  const auto request_of = [](const GivenOptions& given, Program program = Program::time_course) {
    inference::TableRequest request;
    netexport::ExportRequest exports;
    EXPECT_EQ(check_options(program, given, Spelling::keyword, request, exports), "");
    return request;
  };
  // One modelling option: the others keep their own defaults.
  const inference::TableRequest plain = request_of({{OptionId::lambda_ratio, {0.2, "0.2"}}});
  EXPECT_EQ(plain.path.mode, inference::PathMode::none);
  // The 0.2 given equals the default ratio. What counts is that the option was given, not that its
  // value differs: the recommended setting is off all the same, as the empty text below shows.
  EXPECT_EQ(plain.fit.lambda_ratio, inference::kDefaultLambdaRatio);
  EXPECT_EQ(plain.fit.self_term, model::SelfTerm::penalised);
  EXPECT_FALSE(plain.fit.intercept);
  EXPECT_FALSE(plain.perturbed_until);
  EXPECT_FALSE(plain.course_ensemble);
  EXPECT_EQ(plain.recommended, "");
  // The default is stored twice, in the option table and as a constant, and this keeps the two
  // equal. std::get throws if the table's entry holds another type than double.
  EXPECT_EQ(std::get<double>(inference::option_definition(OptionId::lambda_ratio).default_value),
            inference::kDefaultLambdaRatio);

  // No modelling option (outputs, threads and tables are none): the recommended setting.
  const inference::TableRequest recommended =
      request_of({{OptionId::threads, {std::uint64_t{2}, "2"}}, {OptionId::tfs, {std::string("tfs.txt"), "tfs"}}});
  EXPECT_EQ(recommended.path.mode, inference::PathMode::none);
  EXPECT_EQ(recommended.fit.lambda_ratio, inference::kDefaultLambdaRatio);
  EXPECT_TRUE(recommended.fit.intercept);
  EXPECT_EQ(recommended.fit.self_term, model::SelfTerm::free);
  // The next line reads through this optional, so an empty one must end the test here.
  ASSERT_TRUE(recommended.perturbed_until);
  // Two optionals are nested: the outer one says that the perturbation's end is taken into
  // account, the inner one holds a time if the caller named it.
  EXPECT_FALSE(recommended.perturbed_until->until);  // estimated per course
  EXPECT_TRUE(recommended.course_ensemble);
  // The setting is spelled in the command line's words even though this request was checked in the
  // keyword spelling.
  EXPECT_EQ(recommended.recommended, "--intercept --self-term free --perturbed-until auto --course-ensemble");
  // Nothing at all is given here, and for steady states the recommended setting comes down to the
  // intercept; the options that concern time courses do not appear in its text.
  const inference::TableRequest steady = request_of({}, Program::steady_state);
  EXPECT_TRUE(steady.fit.intercept);
  EXPECT_EQ(steady.recommended, "--intercept");
  // A modelling option of the tables' kind, a flag, a time: each switches the recommended setting off.
  for (const GivenOptions& given :
       {GivenOptions{{OptionId::covariates, {std::string("c.tsv"), "c"}}}, GivenOptions{{OptionId::scale, {true, ""}}},
        GivenOptions{{OptionId::perturbed_until, {5.0, "5"}}}}) {
    // Each of these requests holds a single option, so that option alone must be what turns the
    // recommended setting off.
    const inference::TableRequest request = request_of(given);
    EXPECT_EQ(request.recommended, "");
    EXPECT_FALSE(request.course_ensemble);
    EXPECT_FALSE(request.fit.intercept);
  }

  // Stability ranking takes its short path unless a path setting is given.
  const inference::TableRequest stability = request_of({{OptionId::stability, {std::uint64_t{5}, "5"}}});
  EXPECT_EQ(stability.path.mode, inference::PathMode::stability);
  // The expected values are taken from stability_path() and not written as numbers, so the test
  // follows a change to the short path.
  EXPECT_EQ(stability.path.path.weights, model::stability_path().weights);
  EXPECT_EQ(stability.path.path.min_ratio, model::stability_path().min_ratio);
  EXPECT_EQ(stability.path.stability.subsamples, 5u);
  // Only the number of subsamples was given; the fraction and the seed must still be those of a
  // default StabilityOptions.
  EXPECT_EQ(stability.path.stability.fraction, model::StabilityOptions{}.fraction);
  EXPECT_EQ(stability.path.stability.seed, model::StabilityOptions{}.seed);
  const inference::TableRequest longer =
      request_of({{OptionId::stability, {std::uint64_t{5}, "5"}}, {OptionId::lambda_min_ratio, {0.1, "0.1"}}});
  // One path setting gives up the short path as a whole. Only the smallest ratio was given, yet
  // the number of weights also returns to the general default, so the two paths are never mixed.
  EXPECT_EQ(longer.path.path.weights, model::PathOptions{}.weights);
  EXPECT_EQ(longer.path.path.min_ratio, 0.1);

  const inference::TableRequest cv = request_of(
      {{OptionId::select, {std::string("cv:4:1se"), "'cv:4:1se'"}}, {OptionId::seed, {std::uint64_t{7}, "7"}}});
  EXPECT_EQ(cv.path.mode, inference::PathMode::cross_validation);
  // The text cv:4:1se is taken apart into 4 folds and the one-standard-error rule.
  EXPECT_EQ(cv.path.selection.folds, 4u);
  EXPECT_TRUE(cv.path.selection.one_se);
  // The seed goes to the settings of the mode in use, here the selection's.
  EXPECT_EQ(cv.path.selection.seed, 7u);
  // Cross-validation has no short path of its own: without a path setting it runs on the general
  // default.
  EXPECT_EQ(cv.path.path.weights, model::PathOptions{}.weights);
  // A bare cv names no number of folds, so the selection's own default must remain.
  EXPECT_EQ(request_of({{OptionId::select, {std::string("cv"), "'cv'"}}}).path.selection.folds,
            model::SelectionOptions{}.folds);
}

}  // namespace
