// The console report's lines, written to memory.
#include "quarn/driver/report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string printed(const std::function<void(std::FILE*)>& print) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  print(out);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(Report, StrengthFieldsAroundTheirBoundariesAndSixToALine) {
  // One gene, seven TFs: a line of six fields, then a line of one.
  const std::vector<double> network = {99999.999999, 100000, -9999.999999, -10000, -4e-7, 0.5, 999999.9999996};
  const std::string text = printed([&](std::FILE* out) { quarn::print_network(out, network, 1, 7); });
  EXPECT_EQ(text,
            " 99999.999999************-9999.999999************    0.000000    0.500000\n"
            " ************\n");
}

TEST(Report, GenesInTurnFromColumnByColumnStorage) {
  // Entry (i, j) at (j - 1) G + (i - 1): gene 1 has 1, 3 and gene 2 has 2, 4.
  const std::string text = printed([](std::FILE* out) { quarn::print_network(out, {1, 2, 3, 4}, 2, 2); });
  EXPECT_EQ(text, "     1.000000    3.000000\n     2.000000    4.000000\n");
}

TEST(Report, CountsAndOutcomeLines) {
  const std::string text = printed([](std::FILE* out) {
    quarn::print_counts(out, 3000, 1500);
    quarn::print_outcome(out, -1, -12.34567f);
  });
  EXPECT_EQ(text, "        3000        1500\n          -1\n  \n  Maximum of E.F. =   -12.34567    \n");
}

}  // namespace
