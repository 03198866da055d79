// Sizes of memory as the messages write them: three significant digits, a
// value that rounds to 1000 of its unit written in the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/usable_memory.hpp"

namespace {

TEST(MemoryText, ThreeSignificantDigitsInDecimalUnits) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1.00 kB"},
      {1500, "1.50 kB"},
      {23'300'000'000, "23.3 GB"},
      {80'011'200'256, "80.0 GB"},
      {320'000'000'000, "320 GB"},
      {999'400, "999 kB"},
      {999'600, "1.00 MB"},
      {std::numeric_limits<std::uint64_t>::max(), "18.4 EB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(common::memory_text(bytes), text) << bytes;
}

}  // namespace
