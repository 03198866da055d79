/*
 * Checks the network writer through the bytes it leaves on disk, and through what remains there
 * when it fails. A matrix stored column by column goes out one row per line, as 25-character
 * fields with 12 decimals, no separators, and CR LF at the end. Successful cases write TRN.dat in
 * a temporary directory and read it back; failing ones expect false, a message giving the file
 * name and the cause, and the earlier entry of that name still in place.
 */
#include "quarn/output/network_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "output/small_filesystem.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

std::string write_and_read(const std::vector<double>& matrix, std::int32_t rows, std::int32_t cols,
                           const TempDir& dir) {
  std::string error;
  EXPECT_TRUE(quarn::write_network(matrix.data(), rows, cols, error, dir / "TRN.dat")) << error;
  return read_file(dir / "TRN.dat");
}

struct FieldCase {
  double value;
  const char* field;  // 25 characters
};

// The point and 12 decimals take 13 of the 25 characters, leaving 12 for the sign and whole
// digits: 1e12 - 1 just fits, 1e12 would need 26 and becomes asterisks, and a negative value runs
// out of room at -1e11.
TEST(WriteNetwork, FieldsAroundTheirBoundaries) {
  // The cases hold only a pointer into this string, so it must outlive them.
  const std::string stars(25, '*');
  // clang-format off
  const std::vector<FieldCase> cases = {
      {0.5, "           0.500000000000"},
      {-1.25, "          -1.250000000000"},
      {3, "           3.000000000000"},
      {0.0, "           0.000000000000"},
      {-0.0, "           0.000000000000"},
      {-4e-15, "           0.000000000000"},
      {-4e-13, "           0.000000000000"},
      {0.1, "           0.100000000000"},
      {0.099999999999, "           0.099999999999"},
      {0.09999999999996, "           0.100000000000"},
      {1e-7, "           0.000000100000"},
      {-1e-7, "          -0.000000100000"},
      {99999.999999, "       99999.999999000007"},  // the nearest double, to 12 decimals
      {100000, "      100000.000000000000"},
      {-9999.999999, "       -9999.999999000000"},
      {-10000, "      -10000.000000000000"},
      {1e12 - 1, "999999999999.000000000000"},
      {1e12, stars.c_str()},
      {-(1e11 - 1), "-99999999999.000000000000"},
      {-1e11, stars.c_str()},
      {std::numeric_limits<double>::quiet_NaN(), "                      NaN"},
      {std::numeric_limits<double>::infinity(), "                 Infinity"},
      {-std::numeric_limits<double>::infinity(), "                -Infinity"},
  };
  // clang-format on
  // One row holding every case: the fields follow each other with no separator.
  std::vector<double> row;
  std::string expected;
  for (const auto& c : cases) {
    row.push_back(c.value);
    expected += c.field;
  }
  TempDir dir;
  const std::string file = write_and_read(row, 1, static_cast<std::int32_t>(row.size()), dir);
  // Ends the test on a wrong length, because substr throws when its start lies past the end of the
  // file. The two extra characters are the line end.
  ASSERT_EQ(file.size(), expected.size() + 2);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(file.substr(25 * n, 25), cases[n].field) << "value " << cases[n].value;
  }
  EXPECT_EQ(file.substr(expected.size()), "\r\n");
}

TEST(WriteNetwork, RowsFromColumnByColumnStorage) {
  // Entry (i, j) at (j - 1) * rows + (i - 1): row 1 is 1, 3, 5 and row 2 is 2, 4, 6.
  TempDir dir;
  const std::string file = write_and_read({1, 2, 3, 4, 5, 6}, 2, 3, dir);
  const std::string expected =
      "           1.000000000000           3.000000000000           5.000000000000\r\n"
      "           2.000000000000           4.000000000000           6.000000000000\r\n";
  EXPECT_EQ(file, expected);
  // Each row is 3 x 25 characters plus 2 for the line end, so 2 x 77 = 154.
  EXPECT_EQ(file.size(), 154u);
}

TEST(WriteNetwork, EmptyShapes) {
  TempDir dir;
  EXPECT_EQ(write_and_read({}, 0, 3, dir), "");
  // A row without columns gives two line ends rather than one, so two rows give four.
  EXPECT_EQ(write_and_read({}, 2, 0, dir), "\r\n\r\n\r\n\r\n");
}

TEST(WriteNetwork, ReplacesTheFile) {
  TempDir dir;
  write_and_read({1, 2, 3, 4}, 2, 2, dir);
  // The first file held 2 x 52 = 104 bytes and this one holds 27, so any leftover tail would show.
  EXPECT_EQ(write_and_read({-2}, 1, 1, dir), "          -2.000000000000\r\n");
}

TEST(WriteNetwork, FileThatCannotBeReplaced) {
  TempDir dir;
  const double one = 1;
  std::string error;
  // A directory of that name cannot be replaced by a file, whoever runs the test.
  std::filesystem::create_directory(dir / "TRN.dat");
  EXPECT_FALSE(quarn::write_network(&one, 1, 1, error, dir / "TRN.dat"));
  EXPECT_NE(error.find("TRN.dat: cannot be created: Is a directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "TRN.dat"));
}

TEST(WriteNetwork, AFullDiskKeepsTheEarlierFile) {
  testing_support::SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  // Must come before fill(), which takes the free blocks this file needs.
  testing_support::write_file(disk / "TRN.dat", "earlier");
  disk.fill();
  // 200 x 10 fields of 25 characters: far more than a stream buffer.
  const std::vector<double> matrix(2000, 0.25);
  std::string error;
  EXPECT_FALSE(quarn::write_network(matrix.data(), 200, 10, error, disk / "TRN.dat"));
  EXPECT_NE(error.find("TRN.dat: cannot be written: No space left on device"), std::string::npos) << error;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "earlier");
  // Only the old file and the filler may remain; a temporary left by the failed write would be
  // listed here.
  EXPECT_EQ(disk.other_entries({"TRN.dat", "filler"}), std::vector<std::string>{});
}

}  // namespace
