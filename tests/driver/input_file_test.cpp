// The rules by which input.txt is read, as a table of small variations of
// the documented example file.
#include "quarn/driver/input_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/example_file.hpp"

namespace {

using example_file::with;
using quarn::DataSet;
using quarn::Study;

// Each case pairs a complete input text with a check of the study read from it. The text goes
// through read_ok into a fresh Study, so no value can carry over from one case to the next.
struct ReadCase {
  const char* what;
  std::string file;
  std::function<void(const Study&)> check;
};

Study read_ok(const std::string& file) {
  std::istringstream in(file);
  Study study;
  quarn::InputFault fault;
  // A non-fatal expectation is needed here because gtest's ASSERT macros return void and this
  // function returns a Study. After a refused read the caller's check therefore still runs, on
  // whatever was filled in.
  EXPECT_TRUE(quarn::read_input(in, study, fault)) << "line " << fault.line << ": " << fault.message;
  return study;
}

// The example as documented: slopes 1, 2 and 0, 0, TF levels 1, 2, 3.
void expect_example_values(const Study& s) {
  EXPECT_EQ(s.penalty_weight, 0.5);
  EXPECT_EQ(s.gene_count, 2);
  EXPECT_EQ(s.tf_count, 1);
  // Names are held at a fixed width of 9, padded with blanks on the right, so the padding is part
  // of the comparison.
  EXPECT_EQ(s.gene_names, (std::vector<std::string>{"g1       ", "g2       "}));
  EXPECT_EQ(s.tf_names, (std::vector<std::string>{"tf1      "}));
  // Must stay fatal: the next line indexes the first data set.
  ASSERT_EQ(s.data_sets.size(), 1u);
  const DataSet& d = s.data_sets[0];
  EXPECT_EQ(d.time_point_count, 3);
  // Levels lie row by row, one gene after the other: 1 2 4 for g1, then 2 2 2 for g2.
  EXPECT_EQ(d.gene_levels, (std::vector<double>{1, 2, 4, 2, 2, 2}));
  // One slope per gene and interval, so two per gene here: (2-1)/1 = 1 and (4-2)/1 = 2 for g1,
  // zeros for the flat g2.
  EXPECT_EQ(d.slopes, (std::vector<double>{1, 2, 0, 0}));
  EXPECT_EQ(d.tf_levels, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(s.constraint_count, 4);
  // Two variables per constraint and two per gene-TF pair: 2*4 + 2*2*1 = 12.
  EXPECT_EQ(s.variable_count, 12);
}

// The keys given to with() are line numbers of the example, counted from 1. A replacement holding
// line breaks adds lines, but the keys of later lines stay the same.
TEST(InputFile, ReadingRules) {
  // clang-format off
  const std::vector<ReadCase> cases = {
      {"the documented example", example_file::text(), expect_example_values},
      {"CR LF line ends", with({}, "\r\n"), expect_example_values},
      {"values spread over lines, empty lines passed over", with({{19, "2\n\n3"}, {21, "0\n1\n\n2"}, {25, "1 2\n4"}}),
       expect_example_values},
      {"commas, with and without blanks", with({{19, "2,3"}, {21, "0 ,1,  2"}, {25, "1,2 , 4"}}),
       expect_example_values},
      {"text after the values is dropped",
       with({{2, "0.5 is the weight"}, {19, "2 3 genes and points"}, {28, "1 2 3 4 5 extra"}}), expect_example_values},
      {"the rest of a row's last line is dropped: the next row starts on a new line", with({{25, "1 2\n4 99 98"}}),
       expect_example_values},
      {"real forms", with({{2, "5E-1"}, {21, "+.0 1. 2d0"}, {28, "1 2.0 0.3e1"}}), expect_example_values},
      {"blank lines before names", with({{10, "\n\ng1"}, {15, "  \t\ntf1"}}), expect_example_values},
      {"a slash keeps the default penalty weight and log flag", with({{2, "/"}, {4, " / 1"}}),
       [](const Study& s) {
         EXPECT_EQ(s.penalty_weight, 0.5);
         EXPECT_EQ(s.log_flag, 0);
       }},
      {"a slash ends a row early; the places not reached stay 0", with({{25, "1 /4"}}),
       [](const Study& s) {
         // The 4 behind the slash is ignored, and the second gene's row still starts on its own
         // line.
         EXPECT_EQ(s.data_sets[0].gene_levels, (std::vector<double>{1, 0, 0, 2, 2, 2}));
       }},
      {"two commas leave an empty place as it was", with({{25, "1,,4"}}),
       [](const Study& s) {
         EXPECT_EQ(s.data_sets[0].gene_levels, (std::vector<double>{1, 0, 4, 2, 2, 2}));
       }},
      {"quoted names keep blanks and commas; long names are cut to 9",
       with({{10, "'gene one' rest"}, {11, "\"a, b\""}, {15, "transcription_factor_1"}}),
       [](const Study& s) {
         EXPECT_EQ(s.gene_names, (std::vector<std::string>{"gene one ", "a, b     "}));
         EXPECT_EQ(s.tf_names, (std::vector<std::string>{"transcrip"}));
       }},
      {"a name ends at a blank, tab, comma or slash", with({{10, "g1,x"}, {11, "g2/x"}, {15, "  tf1\tx"}}),
       expect_example_values},
      {"an empty header line, a header starting with a blank, lower-case end all start data sets",
       with({{6, "3"},
             {16, ""},
             {29,
              " END\nc1\nc2\n2 1\nt\n5\ns\n0\ng\n7\n8\ntf\n9\nend\nc1\nc2\n2 2\nt\n0 2\ns\n0\n"
              "g\n0 4\n0 -2\ntf\n1 1\nENDING"}}),
       [](const Study& s) {
         // " END" and "end" serve as headers of the second and third sets, while "ENDING" stops
         // the reading.
         ASSERT_EQ(s.data_sets.size(), 3u);
         // A data set with one time point: levels kept, no interval.
         EXPECT_EQ(s.data_sets[1].time_point_count, 1);
         EXPECT_EQ(s.data_sets[1].gene_levels, (std::vector<double>{7, 8}));
         EXPECT_TRUE(s.data_sets[1].slopes.empty());
         EXPECT_EQ(s.data_sets[2].slopes, (std::vector<double>{2, -1}));
         // The sets give 4, 0 and 2 constraints; the variables are then 2*6 + 4 = 16.
         EXPECT_EQ(s.constraint_count, 6);
         EXPECT_EQ(s.variable_count, 16);
       }},
      {"log flag 1: levels are 2^v, time points as written",
       with({{4, "1"}, {21, "0 1 3"}, {25, "0 1 3"}, {28, "-1 0 1"}}),
       [](const Study& s) {
         EXPECT_EQ(s.data_sets[0].gene_levels, (std::vector<double>{1, 2, 8, 4, 4, 4}));
         // Slopes come from the converted levels: (2-1)/1 = 1, then (8-2)/(3-1) = 3.
         EXPECT_EQ(s.data_sets[0].slopes, (std::vector<double>{1, 3, 0, 0}));
         EXPECT_EQ(s.data_sets[0].tf_levels, (std::vector<double>{0.5, 1, 2}));
       }},
      {"any other log flag uses the values as read", with({{4, "2"}}), expect_example_values},
      {"nothing after the END line is read", example_file::text() + "not\na data set\n", expect_example_values},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(read_ok(c.file));
  }
}

TEST(InputFile, EndRightAfterTheNamesGivesNoConstraints) {
  std::string file;
  for (int n = 1; n <= 15; ++n) file += example_file::lines()[n - 1] + "\n";
  const Study s = read_ok(file + "END\n");
  EXPECT_TRUE(s.data_sets.empty());
  EXPECT_EQ(s.constraint_count, 0);
  // Without constraints only the network's variables remain, two for each of the two gene-TF
  // pairs.
  EXPECT_EQ(s.variable_count, 4);
}

}  // namespace
