// The tableau built from a study, and reading values back from a basis.
#include "quarn/driver/lp_assembly.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "driver/example_file.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/solution.hpp"

namespace {

using quarn::Study;
using quarn::Tableau;

Study study_of(const std::string& file) {
  std::istringstream in(file);
  Study study;
  quarn::InputFault fault;
  EXPECT_TRUE(quarn::read_input(in, study, fault)) << "line " << fault.line << ": " << fault.message;
  return study;
}

// G = 2, F = 2, penalty 0.3; data set 1: one interval, slopes 2 and -1, TF
// levels 2 and 0.1; data set 2: two intervals, slopes 1, 0 and 0, -0.5, TF
// levels 1, 3 and 4, 5 at the interval starts. M = 6, N = 20.
const char kTwoDataSets[] =
    "w\n0.3\nl\n0\nc\n2\ng\n2\nn\ng1\ng2\nt\n2\nn\ntf1\ntf2\n"
    "set 1\nc\nc\n2 2\nt\n0 1\ns\n0\ng\n1 3\n5 4\ntf\n2 9\n0.1 9\n"
    "set 2\nc\nc\n2 3\nt\n0 2 4\ns\n0\ng\n0 2 2\n1 1 0\ntf\n1 3 9\n4 5 9\nEND\n";

template <typename Real>
Tableau<Real> assembled(const Study& study) {
  Tableau<Real> tableau;
  EXPECT_TRUE(quarn::create_tableau(study.constraint_count, study.variable_count, tableau));
  quarn::assemble_tableau(study, tableau);
  return tableau;
}

TEST(LpAssembly, EveryEntryOfTheTableau) {
  const Study study = study_of(kTwoDataSets);
  ASSERT_EQ(study.constraint_count, 6);
  ASSERT_EQ(study.variable_count, 20);
  const Tableau<float> t = assembled<float>(study);
  ASSERT_EQ(t.row_capacity, 8);
  ASSERT_EQ(t.col_capacity, 21);

  // Columns are variable + 1: w_c = c, s_c = 6 + c, u11 13, u12 14, u21 15,
  // u22 16, v11 17, v12 18, v21 19, v22 20.
  std::map<std::pair<int, int>, float> expected;
  for (int x = 1; x <= 12; ++x) expected[{1, x + 1}] = -1.0f;
  for (int x = 13; x <= 20; ++x) expected[{1, x + 1}] = -0.3f;
  auto row = [&](int c, float rhs, float sigma, int gene, float z1, float z2) {
    const int r = c + 1;
    if (rhs != 0) expected[{r, 1}] = rhs;
    expected[{r, c + 1}] = -sigma;
    expected[{r, 6 + c + 1}] = sigma;
    const float z[] = {z1, z2};
    for (int j = 1; j <= 2; ++j) {
      const int u = 12 + (gene - 1) * 2 + j;
      if (z[j - 1] == 0) continue;
      expected[{r, u + 1}] = -sigma * z[j - 1];
      expected[{r, u + 4 + 1}] = sigma * z[j - 1];
    }
  };
  row(1, 2, 1, 1, 2, 0.1f);   // data set 1, gene 1
  row(2, 1, -1, 2, 2, 0.1f);  // data set 1, gene 2: slope -1, row negated
  row(3, 1, 1, 1, 1, 4);      // data set 2, gene 1, interval 1
  row(4, 0, 1, 1, 3, 5);      // interval 2: slope 0 keeps the + form
  row(5, 0, 1, 2, 1, 4);      // data set 2, gene 2
  row(6, 0.5f, -1, 2, 3, 5);  // slope -0.5
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 21; ++c) {
      const auto found = expected.find({r, c});
      const float want = found == expected.end() ? 0.0f : found->second;
      EXPECT_EQ(t.at(r, c), want) << "T(" << r << ", " << c << ")";
    }
  }
}

TEST(LpAssembly, ValuesEnterInTheTableausOwnPrecision) {
  const Study study = study_of(kTwoDataSets);
  EXPECT_EQ(assembled<float>(study).at(2, 15), -0.1f);
  EXPECT_EQ(assembled<double>(study).at(2, 15), -0.1);
  EXPECT_EQ(assembled<float>(study).at(1, 21), -0.3f);
  EXPECT_EQ(assembled<double>(study).at(1, 21), -0.3);
}

// The documented example: M = 4, N = 12, u11 is variable 9, v11 variable 10,
// u21 variable 11; the optimum has a(1, 1) = 1 and no fit error.
TEST(Solution, ValuesFromTheFirstBasicRowAndTheEqualityCheck) {
  const Study study = study_of(example_file::text());
  Tableau<float> t;
  ASSERT_TRUE(quarn::create_tableau(4, 12, t));
  t.at(2, 1) = 1.0f;  // u11
  t.at(3, 1) = 7.0f;  // an artificial: names no variable
  t.at(4, 1) = 5.0f;  // u11 again: only the first row counts
  t.at(5, 1) = 0.0f;  // w1 basic at level 0
  const std::vector<std::int32_t> basic = {9, 13, 9, 1};
  const std::vector<float> values = quarn::variable_values(t, basic, 12);
  EXPECT_EQ(values, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(quarn::network_of(study, values), (std::vector<double>{1, 0}));
  EXPECT_TRUE(quarn::satisfies_equalities(study, values));

  // Residuals are allowed up to 1e-3 of the row's magnitude.
  std::vector<float> off = values;
  off[8] = 1.0005f;
  EXPECT_TRUE(quarn::satisfies_equalities(study, off));
  off[8] = 1.01f;
  EXPECT_FALSE(quarn::satisfies_equalities(study, off));
  off[8] = 1.0f;
  off[10] = 0.5f;  // a(2, 1) = 0.5 breaks both rows of gene 2
  EXPECT_FALSE(quarn::satisfies_equalities(study, off));
}

}  // namespace
