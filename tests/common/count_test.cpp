// The one rule for counts on both programs' command lines: decimal digits
// only, at least 1, within an int.
#include "common/count.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Count, DigitsOnlyAndAtLeastOne) {
  const struct {
    const char* text;
    std::optional<unsigned> count;
  } cases[] = {
      {"1", 1u},          {"3", 3u},          {"007", 7u},        {"2147483647", 2147483647u},
      {"", std::nullopt}, {"0", std::nullopt}, {"+3", std::nullopt}, {"-3", std::nullopt},
      {" 3", std::nullopt}, {"3 ", std::nullopt}, {"3x", std::nullopt}, {"1.5", std::nullopt},
      {"0x10", std::nullopt}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(common::parse_count(c.text), c.count) << "'" << c.text << "'";
}

}  // namespace
