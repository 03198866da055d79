// The one rule for counts and whole numbers on both programs' command lines:
// decimal digits only; counts at least 1, within an int.
#include "common/count.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(Count, DigitsOnlyAndAtLeastOne) {
  const struct {
    const char* text;
    std::optional<unsigned> count;
    // clang-format off
  } cases[] = {
      {"1", 1u},          {"3", 3u},          {"007", 7u},        {"2147483647", 2147483647u},
      {"", std::nullopt}, {"0", std::nullopt}, {"+3", std::nullopt}, {"-3", std::nullopt},
      {" 3", std::nullopt}, {"3 ", std::nullopt}, {"3x", std::nullopt}, {"1.5", std::nullopt},
      {"0x10", std::nullopt}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(common::parse_count(c.text), c.count) << "'" << c.text << "'";
}

// Seeds: the same digits-only rule, 0 allowed, up to 64 bits.
TEST(Count, WholeNumbersTakeZeroAndSixtyFourBits) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> value;
    // clang-format off
  } cases[] = {
      {"0", 0u}, {"42", 42u}, {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", std::nullopt}, {"", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
      {"1e3", std::nullopt}, {" 1", std::nullopt},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(common::parse_whole_number(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
