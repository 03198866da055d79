// The readers on good and bad files: one table of cases for the expression
// matrix in both orientations (delimiters, quotes, CR LF, gzip, the
// header forms, NUL bytes) and one for the other tables, each bad case with
// the message it must give. Every case is read from its file and again from
// its text in memory under the file's path, which must give the same table
// or the same message. Then what only files have: gzip members and what
// follows them, FIFOs, and hostile streams (gzip bombs, /dev/zero, endless
// lines) read under a memory limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.hpp"
#include "tables/covariates.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/name_list.hpp"
#include "tables/penalty_factor_table.hpp"
#include "tables/sample_sheet.hpp"
#include "tables/table_error.hpp"
#include "tables/time_series_file.hpp"

namespace {

using namespace std::string_literals;
using testing_support::TempDir;
using testing_support::write_file;

// FIXTURES_DIR has to be a macro for a string literal set by the build. The closing slash lets
// tests append a bare file name.
const std::string kFixtures = std::string(FIXTURES_DIR) + "/tables/";

// Writes `content` to dir/name, gzip-compressed by zlib when `compress`.
std::string make_file(const TempDir& dir, const std::string& name, const std::string& content, bool compress = false) {
  const std::string path = (dir / name).string();
  if (!compress) {
    write_file(path, content);
    return path;
  }
  // The mode asks for no level, so zlib's default compression is used. Parent directories are not
  // created: `dir` has to exist already.
  gzFile out = gzopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  // gzwrite takes an unsigned length and returns an int count, 0 on error, so `content` has to fit
  // in an int. Empty content passes the check as well, as 0 equals 0.
  EXPECT_EQ(gzwrite(out, content.data(), static_cast<unsigned>(content.size())), static_cast<int>(content.size()));
  // Only gzclose writes out what zlib still buffers and the gzip trailer, so the file is complete
  // for a reader from here on and not before.
  gzclose(out);
  return path;
}

// `text` as one gzip member, compressed in memory.
std::string gzip_member(std::string_view text) {
  // The zeroed struct leaves zalloc, zfree and opaque null, which tells zlib to use its own
  // allocator. deflateInit2 reads these fields, so they must be set before it.
  z_stream stream{};
  // Adding 16 to the window bits makes deflate write a gzip header and trailer in place of the
  // zlib ones. The 8 is zlib's default memory level.
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound needs the initialised stream, because the bound counts the chosen wrapper too.
  // With that much room a single deflate call with Z_FINISH takes all the input and returns
  // Z_STREAM_END, so no output loop is needed.
  std::string packed(deflateBound(&stream, text.size()), '\0');
  // zlib declares next_in without const unless told otherwise. deflate only reads through it, so
  // the caller's text stays as it was.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from the bound to the bytes written. Zero bytes left at the end would be
  // padding after the member, which GzipMembersAndWhatFollowsThem expects to be refused.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// A gzip file of `size` copies of `byte`, compressed as it is made from one
// small piece: a thousandth of `size` on disk.
std::string make_repeated_gzip(const TempDir& dir, const std::string& name, char byte, std::size_t size) {
  const std::string path = (dir / name).string();
  // The 9 in the mode is zlib's best compression, which keeps the file tiny for a long run of one
  // byte.
  gzFile out = gzopen(path.c_str(), "wb9");
  EXPECT_NE(out, nullptr);
  const std::string piece(std::size_t{1} << 14, byte);
  // Writes whole pieces of 16 KiB, so a `size` that is no multiple of that is rounded up. The
  // callers' sizes are multiples: 64 MiB takes 4096 writes and 256 MiB takes 16384.
  for (std::size_t written = 0; written < size; written += piece.size()) {
    EXPECT_EQ(gzwrite(out, piece.data(), static_cast<unsigned>(piece.size())), static_cast<int>(piece.size()));
  }
  gzclose(out);
  return path;
}

// The parts are views, often of std::to_string temporaries. Those live until the end of the
// calling statement, which is long enough here because the text is copied at once; the views must
// not be kept. `text` grows in place, which matters for the tables of many megabytes built below.
void append(std::string& text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) text.append(part);
}

// The message of the TableError that `read` throws, or "" when it throws none.
template <typename Read>
std::string fault_of(Read&& read) {
  // Only TableError is turned into a message. Another exception leaves this function and fails the
  // running test, so a reader that throws the wrong type cannot pass for one that reports a fault.
  try {
    read();
  } catch (const tables::TableError& error) {
    // The message is copied into the returned string, since the pointer from what() is good only
    // while the exception lives.
    return error.what();
  }
  return "";
}

// Cases are written as positional aggregates, so the order of the fields is part of every row of
// kMatrixCases: a field added in the middle shifts the values after it. An empty `fault` marks a
// case that must read, and then the genes, samples and values are compared.
struct MatrixCase {
  std::string label;
  std::string file_name;  // the message names it; ".gz" ones are compressed
  // The plain text, also for a compressed case. Text with NUL bytes needs the s suffix on its
  // literal, as a plain literal would end at the first NUL when it becomes a std::string.
  std::string content;
  tables::Orientation orientation = tables::Orientation::genes_in_rows;
  bool log2 = false;
  // Either the matrix read ...
  std::vector<std::string> genes;
  std::vector<std::string> samples;
  // The values of the first gene over all samples come first, then those of the second. A file
  // with samples in rows is therefore transposed: rows c1 = 1 2 3 and c2 = 4 5 6 over g1 to g3 are
  // expected as 1, 4, 2, 5, 3, 6.
  std::vector<double> values;  // gene-major
  // ... or the fault, a part of the message from the file name on.
  std::string fault;
};

// The orientation decides what a line of the file is: a gene with one level per sample, or a
// sample with one level per gene. It also decides which names come from the header and which from
// the first column.
constexpr auto kRows = tables::Orientation::genes_in_rows;
// In this orientation the first column of ids may be missing. The samples are then numbered from
// 1, as in the case without ids, whose three rows become "1", "2" and "3".
constexpr auto kColumns = tables::Orientation::samples_in_rows;

// clang-format off
const std::vector<MatrixCase> kMatrixCases = {
    {"tab, genes in rows", "m.tsv", "gene\ts1\ts2\ng1\t1\t2\ng2\t3\t4\n", kRows, false,
     {"g1", "g2"}, {"s1", "s2"}, {1, 2, 3, 4}, ""},
    {"comma, quotes, blanks, CR LF, empty rows at the end", "m.csv",
     "\"gene\",\"s 1\",\"s,2\"\r\n\"g\"\"1\",1.5,-2\r\n g2 , +3e-1 ,\"4\"\r\n\r\n,,\r\n", kRows, false,
     {"g\"1", "g2"}, {"s 1", "s,2"}, {1.5, -2, 0.3, 4}, ""},
    {"the same compressed", "m.csv.gz",
     "\"gene\",\"s 1\",\"s,2\"\r\n\"g\"\"1\",1.5,-2\r\n g2 , +3e-1 ,\"4\"\r\n\r\n,,\r\n", kRows, false,
     {"g\"1", "g2"}, {"s 1", "s,2"}, {1.5, -2, 0.3, 4}, ""},
    {"an empty first header cell, a byte-order mark, no last line feed", "m.csv",
     "\xEF\xBB\xBF,c1,c2\ng1,0,1e3", kRows, false, {"g1"}, {"c1", "c2"}, {0, 1000}, ""},
    {"a header without its label", "m.tsv", "s1\ts2\ng1\t1\t2\n", kRows, false, {"g1"}, {"s1", "s2"}, {1, 2}, ""},
    {"a tab in a header decides over commas", "m.tsv", "gene\ts,1\ng,1\t5\n", kRows, false, {"g,1"}, {"s,1"}, {5}, ""},
    {"a quoted name over two lines", "m.csv", "gene,s1\n\"two\nlines\",1\ng2,2\n", kRows, false,
     {"two\nlines", "g2"}, {"s1"}, {1, 2}, ""},
    {"log2 levels", "m.tsv", "gene\ts1\ts2\ng1\t0\t-1\ng2\t10\t0.5\n", kRows, true,
     {"g1", "g2"}, {"s1", "s2"}, {1, 0.5, 1024, 1.4142135623730951}, ""},
    {"samples in rows with ids", "m.tsv", "cell\tg1\tg2\tg3\nc1\t1\t2\t3\nc2\t4\t5\t6\n", kColumns, false,
     {"g1", "g2", "g3"}, {"c1", "c2"}, {1, 4, 2, 5, 3, 6}, ""},
    {"samples in rows without ids", "m.tsv", "\"G1\"\t\"G2\"\n0.5\t0.25\n1\t2\n3\t4\n", kColumns, false,
     {"G1", "G2"}, {"1", "2", "3"}, {0.5, 1, 3, 0.25, 2, 4}, ""},
    {"samples in rows, numbered ids under an empty label", "m.csv", ",G1,G2\n0,1,2\n1,3,4\n", kColumns, false,
     {"G1", "G2"}, {"0", "1"}, {1, 3, 2, 4}, ""},
    {"samples in rows, header without its label", "m.csv", "G1,G2\n0,1,2\n", kColumns, false,
     {"G1", "G2"}, {"0"}, {1, 2}, ""},

    {"NA", "m.tsv", "gene\ts1\ts2\ng1\t1\tNA\n", kRows, false, {}, {}, {},
     "m.tsv:2:3: the level 'NA' is not a finite number (gene 'g1', sample 's2')"},
    {"an empty level", "m.csv", "gene,s1,s2\ng1,,2\n", kRows, false, {}, {}, {},
     "m.csv:2:2: the level is empty (gene 'g1', sample 's1')"},
    {"text, past a quoted line break", "m.csv", "gene,s1\n\"a\nb\",1\ng2,x1\n", kRows, false, {}, {}, {},
     "m.csv:4:2: the level 'x1' is not a finite number (gene 'g2', sample 's1')"},
    {"inf", "m.tsv", "gene\ts1\ng1\tinf\n", kRows, false, {}, {}, {}, "m.tsv:2:2: the level 'inf' is not a finite number"},
    {"a decimal beyond a double", "m.tsv", "gene\ts1\ng1\t1e999\n", kRows, false, {}, {}, {},
     "m.tsv:2:2: the level '1e999' is not a finite number"},
    {"a hexadecimal number", "m.tsv", "gene\ts1\ng1\t0x10\n", kRows, false, {}, {}, {}, "'0x10' is not a finite number"},
    {"a log2 level too large", "m.tsv", "gene\ts1\ng1\t2000\n", kRows, true, {}, {}, {},
     "m.tsv:2:2: the log2 level '2000' is too large: 2^v is not a finite number (gene 'g1', sample 's1')"},
    {"a duplicate gene", "m.tsv", "gene\ts1\ng1\t1\ng2\t1\ng1\t2\n", kRows, false, {}, {}, {},
     "m.tsv:4:1: the gene name 'g1' appears twice (first at line 2, column 1)"},
    {"a duplicate sample", "m.csv", "gene,s1,s2,s1\ng1,1,2,3\n", kRows, false, {}, {}, {},
     "m.csv:1:4: the sample id 's1' appears twice (first at line 1, column 2)"},
    {"a duplicate sample in rows", "m.tsv", "id\tg1\nc1\t1\nc1\t2\n", kColumns, false, {}, {}, {},
     "m.tsv:3:1: the sample id 'c1' appears twice (first at line 2, column 1)"},
    {"an empty gene name", "m.tsv", "gene\ts1\n\t1\n", kRows, false, {}, {}, {}, "m.tsv:2:1: the gene name is empty"},
    {"a short row", "m.tsv", "gene\ts1\ts2\ng1\t1\t2\ng2\t1\n", kRows, false, {}, {}, {},
     "m.tsv:3: the row holds 2 cells where the first row holds 3 (a gene name, then one level per sample) (gene 'g2')"},
    {"a long row", "m.csv", "gene,s1\ng1,1\ng2,1,\n", kRows, false, {}, {}, {}, "m.csv:3: the row holds 3 cells"},
    {"a ragged sample row", "m.tsv", "G1\tG2\n1\t2\n3\n", kColumns, false, {}, {}, {},
     "m.tsv:3: the row holds 1 cells where the first row holds 2 (one level per gene) (sample '2')"},
    {"a first row of another width", "m.tsv", "gene\ts1\ts2\ng1\t1\t2\t3\t4\n", kRows, false, {}, {}, {},
     "m.tsv:2: the first row holds 5 cells, but the header holds 3"},
    {"an empty line inside", "m.tsv", "gene\ts1\ng1\t1\n\ng2\t2\n", kRows, false, {}, {}, {},
     "m.tsv:3: an empty line inside the table"},
    {"a quote never closed", "m.csv", "gene,s1\ng1,\"1\n", kRows, false, {}, {}, {},
     "m.csv:2:2: the quote that opens this cell is never closed"},
    {"text and a quote after a closing quote", "m.csv", "gene,s1\n\"g1\"x\"y,1\ng2,2\n", kRows, false, {}, {}, {},
     "m.csv:2:1: text after the closing quote of a quoted cell"},
    {"text after a closing quote", "m.csv", "gene,s1\n\"g1\"x,1\n", kRows, false, {}, {}, {},
     "m.csv:2:1: text after the closing quote of a quoted cell"},
    {"an empty file", "m.tsv", "", kRows, false, {}, {}, {}, "m.tsv: the file is empty"},
    {"an empty first line", "m.tsv", "\ngene\ts1\n", kRows, false, {}, {}, {}, "m.tsv:1: the first line is empty"},
    {"a header alone", "m.tsv", "gene\ts1\n\n", kRows, false, {}, {}, {},
     "m.tsv:1: the matrix holds no gene rows after the header"},
    {"a fault inside a compressed file", "m.tsv.gz", "gene\ts1\ng1\tNA\n", kRows, false, {}, {}, {},
     "m.tsv.gz:2:2: the level 'NA' is not a finite number"},

    // A NUL byte is refused where it stands, whatever the cell.
    {"a NUL byte in a gene name", "m.tsv", "gene\ts1\ng\0x\t1\n"s, kRows, false, {}, {}, {},
     "m.tsv:2:1: the cell holds a NUL byte, which no text holds: the file is binary or damaged, or it is UTF-16 text "
     "(save it as UTF-8)"},
    {"a NUL byte in the header, before its delimiter", "m.csv", "gene,s\0x,s2\ng1,1,2\n"s, kRows, false, {}, {}, {},
     "m.csv:1:2: the cell holds a NUL byte"},
    {"a NUL byte in a level, in a compressed file", "m.tsv.gz", "gene\ts1\ts2\ng1\t1\t\0\n"s, kRows, false, {}, {},
     {}, "m.tsv.gz:2:3: the cell holds a NUL byte"},
    {"a NUL byte in a quoted name, past its line break", "m.csv", "gene,s1\ng1,1\n\"a\nb\0\",1\n"s, kRows, false, {},
     {}, {}, "m.csv:4:1: the cell holds a NUL byte"},
    {"a NUL byte after a closing quote", "m.csv", "gene,\"s1\"\0\ng1,1\n"s, kRows, false, {}, {}, {},
     "m.csv:1:2: the cell holds a NUL byte"},
    {"NUL bytes alone", "m.tsv", "\0\0\0"s, kRows, false, {}, {}, {}, "m.tsv:1:1: the cell holds a NUL byte"},
    {"NUL bytes after the last line", "m.tsv", "gene\ts1\ng1\t1\n\0\0"s, kRows, false, {}, {}, {},
     "m.tsv:3:1: the cell holds a NUL byte"},
    {"UTF-16 text", "m.tsv", "\xFF\xFEg\0e\0n\0e\0\t\0s\0\n\0"s, kRows, false, {}, {}, {},
     "m.tsv:1:1: the cell holds a NUL byte"},
};
// clang-format on

void expect_same_table(const tables::MatrixTable& a, const tables::MatrixTable& b) {
  // Names and levels must be equal exactly, doubles included. No tolerance is needed, since both
  // tables come from the same decimal text.
  EXPECT_EQ(a.levels.genes, b.levels.genes);
  EXPECT_EQ(a.levels.samples, b.levels.samples);
  EXPECT_EQ(a.levels.values, b.levels.values);
  // An ASSERT, because the loop below indexes `b` with the size of `a`. It leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(a.sample_places.size(), b.sample_places.size());
  // The places must agree as well, so a reader that counts lines or columns differently for one
  // kind of source fails here even when its levels are right.
  for (std::size_t s = 0; s < a.sample_places.size(); ++s) {
    EXPECT_EQ(a.sample_places[s].line, b.sample_places[s].line);
    EXPECT_EQ(a.sample_places[s].column, b.sample_places[s].column);
  }
}

TEST(TableReaders, ExpressionMatrixCases) {
  for (const MatrixCase& c : kMatrixCases) {
    // Adds the label to each failure in this round, without which a failure inside the loop would
    // not tell its case.
    SCOPED_TRACE(c.label);
    // Each case gets a directory of its own, since many cases share a name such as m.tsv.
    TempDir dir;
    // Only the test goes by the suffix, to choose how the file is written. The FIFO test below
    // feeds compressed bytes under a plain .csv name.
    const bool compress = c.file_name.ends_with(".gz");
    const std::string path = make_file(dir, c.file_name, c.content, compress);
    // A compressed file's text in memory is its decompressed text.
    const auto in_memory = tables::TableSource::in_memory(c.content, path);
    tables::MatrixOptions options;
    options.orientation = c.orientation;
    // With log2 set the file's level v is read as 2^v: 0 gives 1, -1 gives 0.5 and 10 gives 1024.
    // A level of 2000 is a finite number itself but overflows a double as 2^2000, so it is a
    // fault.
    options.log2 = c.log2;
    if (!c.fault.empty()) {
      const std::string fault = fault_of([&] { tables::read_expression_matrix(path, options); });
      // A search and not a comparison, because a case may give only the start or a middle part of
      // the message.
      EXPECT_NE(fault.find(c.fault), std::string::npos) << "message: " << fault;
      // The message must open with the full path, whose directory differs from run to run and so
      // cannot stand in the table.
      EXPECT_TRUE(fault.starts_with(dir.path().string())) << "message: " << fault;
      // Here the whole message is compared, place and path included. An empty one cannot slip
      // through on both sides, as the check above has already looked for the expected text in
      // `fault`.
      EXPECT_EQ(fault_of([&] { tables::read_expression_matrix(in_memory, options); }), fault);
      // A faulty case has no matrix to compare, and reading it outside fault_of would throw out of
      // the test.
      continue;
    }
    const tables::MatrixTable table = tables::read_expression_matrix(path, options);
    EXPECT_EQ(table.levels.genes, c.genes);
    EXPECT_EQ(table.levels.samples, c.samples);
    EXPECT_EQ(table.levels.values, c.values);
    // One place for each sample, in either orientation: a header cell when genes are in rows, a
    // row when samples are.
    EXPECT_EQ(table.sample_places.size(), c.samples.size());
    expect_same_table(tables::read_expression_matrix(in_memory, options), table);
  }
}

TEST(TableReaders, CompressedFixtureReadsLikeItsText) {
  // The .gz fixture was made by gzip itself, not by zlib's writer.
  const tables::MatrixOptions options;
  const auto plain = tables::read_expression_matrix(kFixtures + "genes_in_rows_quoted_crlf.csv", options);
  const auto packed = tables::read_expression_matrix(kFixtures + "genes_in_rows_quoted_crlf.csv.gz", options);
  EXPECT_EQ(packed.levels.genes, plain.levels.genes);
  // Compared with literal names and not with `plain`, so that two readings wrong in the same way
  // do not pass.
  EXPECT_EQ(packed.levels.samples, (std::vector<std::string>{"s 1", "s,2"}));
  EXPECT_EQ(packed.levels.values, plain.levels.values);
}

TEST(TableReaders, FilesThatCannotBeRead) {
  TempDir dir;
  const tables::MatrixOptions options;
  // The whole message is compared, including the system's own text for a missing file, so this
  // line depends on the C library's English wording.
  EXPECT_EQ(fault_of([&] { tables::read_expression_matrix((dir / "none.tsv").string(), options); }),
            (dir / "none.tsv").string() + ": cannot open the file: No such file or directory");
  // On Linux a directory can be opened for reading and only the read fails, so this fault does not
  // come from a failed open as the one above does.
  EXPECT_EQ(fault_of([&] { tables::read_expression_matrix(dir.path().string(), options); }),
            dir.path().string() + ": cannot read the file: it is a directory");

  // A gzip stream cut short, and one whose bytes are damaged.
  std::string text = "gene\ts1\n";
  // Two thousand rows make the compressed file long enough that half of it, and bytes 20 to 59,
  // lie within its compressed data.
  for (int g = 0; g < 2000; ++g) append(text, {"g", std::to_string(g), "\t", std::to_string(g), "\n"});
  const std::string whole = make_file(dir, "whole.tsv.gz", text, true);
  const std::string packed = testing_support::read_file(whole);
  // The first half keeps a valid gzip header but loses the end of the data and the trailer, so the
  // stream stops before zlib can report its end.
  write_file(dir / "cut.tsv.gz", packed.substr(0, packed.size() / 2));
  EXPECT_NE(fault_of([&] {
              tables::read_expression_matrix((dir / "cut.tsv.gz").string(), options);
            }).find("cut.tsv.gz: the compressed file ends early"),
            std::string::npos);
  std::string damaged = packed;
  // The header that zlib writes here takes ten bytes, so the damage starts after it and the file
  // is still known as gzip. XOR with a nonzero value changes every byte it touches, so no byte in
  // the range stays good by chance.
  for (std::size_t k = 20; k < 60; ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5a);
  write_file(dir / "damaged.tsv.gz", damaged);
  // Only the start of the message is checked, since its end depends on which error zlib meets
  // first in the damaged bytes.
  EXPECT_NE(fault_of([&] {
              tables::read_expression_matrix((dir / "damaged.tsv.gz").string(), options);
            }).find("damaged.tsv.gz: cannot read the file: "),
            std::string::npos);
}

TEST(TableReaders, GzipMembersAndWhatFollowsThem) {
  // Members one after another read as their texts joined; anything else
  // after the last member is a fault of the file.
  const std::string text = "gene\ts1\ts2\ng1\t1\t2\ng2\t3\t4\n";
  // Nine characters end after the "s" of the header cell "s2", so the second member begins with
  // "2". The reader has to carry an unfinished cell over the border between members.
  const std::string head = text.substr(0, 9), tail = text.substr(9);
  const std::string trailing =
      ": bytes that are not compressed data follow the compressed data (trailing garbage): "
      "the file is damaged, or another file was joined to it";
  struct Layout {
    std::string label;
    // The bytes of the file as they stand, already compressed, so make_file is called below
    // without compression.
    std::string bytes;
    std::string fault;  // from the file name on; empty: the file reads as `text`
  };
  // clang-format off
  const std::vector<Layout> layouts = {
      {"one member", gzip_member(text), ""},
      {"two members, split inside a line", gzip_member(head) + gzip_member(tail), ""},
      {"an empty member between", gzip_member(head) + gzip_member("") + gzip_member(tail), ""},
      {"text after the member", gzip_member(text) + "trailing garbage\n", trailing},
      {"zero padding after the member", gzip_member(text) + std::string(512, '\0'), trailing},
      {"one byte of a magic number after the member", gzip_member(text) + "\x1f", trailing},
      {"garbage after the second member", gzip_member(head) + gzip_member(tail) + "x", trailing},
      {"a damaged header after the member", gzip_member(text) + "\x1f\x8bxxxxxxxxxx", ": cannot read the file: "},
      {"a second member cut short", gzip_member(head) + gzip_member(tail).substr(0, 12),
       ": the compressed file ends early: it is cut short"},
  };
  // clang-format on
  TempDir dir;
  // The expected table comes from the plain text, so each good layout is measured against a
  // reading in which gzip has no part.
  const tables::MatrixTable expected = tables::read_expression_matrix(make_file(dir, "plain.tsv", text), {});
  // An empty member is a complete gzip stream that yields no text, and the reader must not take it
  // for the end of the file. The member cut to 12 bytes keeps its ten-byte header and two bytes of
  // data, so it starts well and then ends early.
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.label);
    const std::string path = make_file(dir, "m.tsv.gz", layout.bytes);
    if (layout.fault.empty()) {
      expect_same_table(tables::read_expression_matrix(path, {}), expected);
      continue;
    }
    const std::string fault = fault_of([&] { tables::read_expression_matrix(path, {}); });
    // The fault must follow the path directly, with no line or column between them: these are
    // faults of the file and not of a place in the text.
    EXPECT_TRUE(fault.starts_with(path + layout.fault)) << "message: " << fault;
  }
}

TEST(TableReaders, FifoReadsLikeItsFile) {
  // A writer that hands over a gzip file a few bytes at a time.
  TempDir dir;
  const std::string text = "\xEF\xBB\xBFgene,s1\r\n\"g 1\",1\r\ng2,2\r\n";
  // The compressed bytes go into a FIFO with a .csv name, so the reader can tell the compression
  // only from the bytes. A FIFO cannot be rewound either, so bytes looked at for this must be kept
  // for the decompression.
  const std::string packed = gzip_member(text);
  const std::string fifo = (dir / "m.csv").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The writer needs its own thread. Opening a FIFO for writing waits until someone opens it for
  // reading, and the other way round, so one thread doing both would hang.
  std::thread writer([&] {
    const int out = ::open(fifo.c_str(), O_WRONLY);
    // Five bytes at a time split even the ten-byte gzip header over two writes, so a short read
    // must not be taken for the end of the file. A failed open leaves `out` negative and skips the
    // loop.
    for (std::size_t at = 0; out >= 0 && at < packed.size(); at += 5) {
      if (::write(out, packed.data() + at, std::min<std::size_t>(5, packed.size() - at)) < 0) break;
    }
    // Closing the only write end is what gives the reader its end of file; without it the read in
    // the main thread would wait for ever.
    if (out >= 0) ::close(out);
  });
  const tables::MatrixTable table = tables::read_expression_matrix(fifo, {});
  // Joined before the checks, as a std::thread destroyed while still joinable ends the program.
  writer.join();
  expect_same_table(table, tables::read_expression_matrix(tables::TableSource::in_memory(text, fifo), {}));
  EXPECT_EQ(table.levels.genes, (std::vector<std::string>{"g 1", "g2"}));
}

TEST(TableReaders, LongLinesAndManyRows) {
  // A row longer than the reader's first buffer, and rows that straddle
  // buffer refills, quoted cells among them.
  TempDir dir;
  // With this many samples the header alone takes nearly 2.9 MB, and each row of levels about 1.2
  // MB.
  const int samples = 300000;
  std::string text = "gene";
  for (int s = 0; s < samples; ++s) append(text, {"\t\"s", std::to_string(s), "\""});
  text += "\n";
  for (int g = 0; g < 3; ++g) {
    append(text, {"g", std::to_string(g)});
    // Each gene's levels run seven ahead of the gene before, so rows that were swapped or cells
    // that slipped by one show up as wrong levels.
    for (int s = 0; s < samples; ++s) append(text, {"\t", std::to_string((g * 7 + s) % 1000)});
    text += "\n";
  }
  const std::string path = make_file(dir, "wide.tsv", text);
  const auto table = tables::read_expression_matrix(path, {});
  // An ASSERT, since the next lines take the last sample and index by the expected count.
  ASSERT_EQ(table.levels.sample_count(), static_cast<std::size_t>(samples));
  EXPECT_EQ(table.levels.samples.back(), std::string("s").append(std::to_string(samples - 1)));
  // The last level of the last gene: (14 + 299999) % 1000 = 13. It is right only if no cell was
  // lost or doubled at any refill before it.
  EXPECT_EQ(table.levels.at(2, samples - 1), (2 * 7 + samples - 1) % 1000);
  // A text in memory longer than the first buffer goes through the same
  // refills.
  expect_same_table(tables::read_expression_matrix(tables::TableSource::in_memory(text, path), {}), table);
}

// The other tables: the part of each message from the file name on.
struct OtherCase {
  // Also a positional aggregate. There is no expected table: a good case here only has to read
  // without a fault.
  std::string label;
  std::string file_name;
  std::string content;
  std::string fault;  // empty: the file must read
};

using Reader = void (*)(const tables::TableSource& source);

// Reader is a plain function pointer, so the lambdas passed in must capture nothing. They drop the
// table they read, as only the fault counts here. The files are written uncompressed whatever
// their name.
void run_cases(Reader read, const std::vector<OtherCase>& cases) {
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = make_file(dir, c.file_name, c.content);
    const std::string fault = fault_of([&] { read(tables::TableSource::file(path)); });
    if (c.fault.empty()) {
      // Compares with "" in place of a plain truth check, so that a failure prints the message
      // that came.
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << "message: " << fault << "\nexpected: " << c.fault;
    }
    // Both sources must give the same whole message, and for a good case both must give none.
    EXPECT_EQ(fault_of([&] { read(tables::TableSource::in_memory(c.content, path)); }), fault);
  }
}

TEST(TableReaders, SampleSheetCases) {
  // Two forms of sheet are covered. With series and time columns, times must increase in file
  // order within each series, even with rows of another series between: c at 2 is checked against
  // b at 2 in series A. With PseudoTime columns each column is a series and rows may come
  // unsorted, but equal times are refused. NA or an empty cell there means the sample is not on
  // that lineage, and a sample on none is a fault.
  run_cases(
      [](const tables::TableSource& source) { tables::read_sample_sheet(source); },
      {
          {"columns in any order, others passed over", "s.csv", "Time,note,Sample,SERIES\n0,x,a,A\n1,y,b,A\n", ""},
          {"a column missing", "s.csv", "sample,time\na,0\n",
           "s.csv:1: the header names no column 'series' (a sample sheet names the columns sample, series and time, "
           "or a sample id column and PseudoTime columns)"},
          {"pseudotimes, unsorted, two lineages", "p.csv",
           ",PseudoTime1,PseudoTime2\nc1,0.5,NA\nc2,0.1,0.2\nc3,0.9,0.1\nc4,NA,0.3\n", ""},
          {"equal pseudotimes", "p.csv", "cell,PseudoTime\nc1,0.5\nc2,0.1\nc3,0.5\n",
           "p.csv:4:2: the pseudotime equals that of sample 'c1' (line 2, column 1) in series 'PseudoTime'; "
           "the times of a course must differ (sample 'c3')"},
          {"a cell on no lineage", "p.csv", ",PseudoTime1,PseudoTime2\nc1,0.5,NA\nc2,NA,\n",
           "p.csv:3: the sample has no pseudotime in any column (sample 'c2')"},
          {"a pseudotime not a number", "p.csv", ",PseudoTime\nc1,soon\n",
           "p.csv:2:2: the pseudotime 'soon' is not a finite number (sample 'c1')"},
          {"a column twice", "s.csv", "sample,series,time,time\n",
           "s.csv:1:4: the header names the column 'time' twice (first in column 3)"},
          {"a time not a number", "s.tsv", "sample\tseries\ttime\na\tA\tNA\n",
           "s.tsv:2:3: the time 'NA' is not a finite number (sample 'a')"},
          {"a time that does not increase", "s.tsv", "sample\tseries\ttime\na\tA\t0\nx\tB\t5\nb\tA\t2\nc\tA\t2\n",
           "s.tsv:5:3: the time '2' does not increase on the time of sample 'b' (line 4, column 1) in series 'A' "
           "(sample 'c')"},
          {"a series of one point", "s.tsv", "sample\tseries\ttime\na\tA\t0\nx\tB\t5\nb\tA\t2\n",
           "s.tsv:3:1: series 'B' holds a single sample; a time course needs two time points at least (sample 'x')"},
          {"a duplicate sample", "s.tsv", "sample\tseries\ttime\na\tA\t0\na\tA\t1\n",
           "s.tsv:3:1: the sample id 'a' appears twice (first at line 2, column 1)"},
          {"a ragged row", "s.tsv", "sample\tseries\ttime\na\tA\n",
           "s.tsv:2: the row holds 2 cells where the header holds 3"},
          {"an empty series", "s.tsv", "sample\tseries\ttime\na\t\t0\n", "s.tsv:2:2: the series is empty (sample 'a')"},
          {"no rows", "s.tsv", "sample\tseries\ttime\n", "s.tsv:1: the sheet holds no sample rows"},
      });
}

TEST(TableReaders, TimeSeriesLayoutCases) {
  const tables::TimeSeriesTable table = tables::read_time_series_file(kFixtures + "time_series_two_courses.tsv", false);
  EXPECT_EQ(table.matrix.levels.genes, (std::vector<std::string>{"G1", "G2"}));
  // The file has no sample ids, so the reader names each sample by course and time point, both
  // counted from 1: "2:1" is the first point of the second course.
  EXPECT_EQ(table.matrix.levels.samples, (std::vector<std::string>{"1:1", "1:2", "1:3", "2:1", "2:2"}));
  // Gene-major as in the matrix: the five levels of G1 over both courses, then the five of G2.
  EXPECT_EQ(table.matrix.levels.values, (std::vector<double>{0.5, 0.75, 1, 3, 5, 0.25, 0.125, 2, 4, 6}));
  // An ASSERT, as the lines below index both series.
  ASSERT_EQ(table.series.size(), 2u);
  EXPECT_EQ(table.series[1].name, "2");
  // Indices into the samples of the whole matrix, counted from 0. Course 1 has three points, at 0
  // to 2, so course 2 starts at 3.
  EXPECT_EQ(table.series[1].samples, (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(table.series[0].times, (std::vector<double>{0, 50, 100}));

  run_cases(
      [](const tables::TableSource& source) { tables::read_time_series_file(source, false); },
      {
          {"courses apart by several empty lines, none after the header", "t.tsv",
           "Time\tG1\n0\t1\n1\t2\n\n\n0\t1\n1\t2\n", ""},
          {"a time that does not increase", "t.tsv", "Time\tG1\n0\t1\n5\t2\n5\t3\n",
           "t.tsv:4:1: the time '5' does not increase on the time before it in course 1 (sample '1:3')"},
          {"a course of one point", "t.tsv", "Time\tG1\n0\t1\n1\t2\n\n0\t1\n\n0\t1\n1\t1\n",
           "t.tsv:5: time course 2 holds a single time point; a course needs two at least"},
          {"a last course of one point", "t.tsv", "Time\tG1\n0\t1\n1\t2\n\n7\t1\n",
           "t.tsv:5: time course 2 holds a single time point"},
          {"a ragged row", "t.tsv", "Time\tG1\tG2\n0\t1\t2\n1\t2\n",
           "t.tsv:3: the row holds 2 cells where the header holds 3 (a time, then one level per gene) (sample '1:2')"},
          {"a level not a number", "t.tsv", "Time\tG1\tG2\n0\t1\t2\n1\t2\t-\n",
           "t.tsv:3:3: the level '-' is not a finite number (gene 'G2', sample '1:2')"},
          {"a time not a number", "t.csv", "Time,G1\nzero,1\n", "t.csv:2:1: the time 'zero' is not a finite number"},
          {"a duplicate gene", "t.tsv", "Time\tG1\tG1\n", "t.tsv:1:3: the gene name 'G1' appears twice"},
          {"no time points", "t.tsv", "Time\tG1\n\n", "t.tsv: the file holds no time points after the header"},
          {"a NUL byte in a gene name", "t.tsv", "Time\tG1\tG\0x\n0\t1\t2\n1\t2\t3\n"s,
           "t.tsv:1:3: the cell holds a NUL byte"},
      });
}

TEST(TableReaders, NameListPenaltyAndCovariateCases) {
  // "TF" is the word for a name in the messages, as in "the TF 'g1' appears twice". Empty lines
  // are passed over at the end of a list but refused between names.
  run_cases(
      [](const tables::TableSource& source) { tables::read_name_list(source, "TF"); },
      {
          {"names, quoted, CR LF, empty lines at the end", "l.txt", "g1\r\n\"g 2\"\r\n\r\n\r\n", ""},
          {"two cells on a line", "l.txt", "g1\ng2\tg3\n",
           "l.txt:2:2: the line holds 2 cells; a list holds one name per line"},
          {"an empty line inside", "l.txt", "g1\n\ng2\n", "l.txt:2: an empty line inside the table"},
          {"a duplicate", "l.txt", "g1\ng2\ng1\n", "l.txt:3:1: the TF 'g1' appears twice (first at line 1, column 1)"},
          {"an empty file", "l.txt", "", "l.txt: the file lists no TF"},
      });
  run_cases([](const tables::TableSource& source) { tables::read_penalty_factors(source); },
            {
                {"with a header", "p.tsv", "regulator\ttarget\tfactor\ng1\tg2\t0\ng2\tg1\t2.5\n", ""},
                {"without a header", "p.csv", "g1,g2,0\n", ""},
                {"a negative factor", "p.tsv", "g1\tg2\t-1\n",
                 "p.tsv:1:3: the factor '-1' is negative (regulator 'g1', target 'g2')"},
                {"a factor not a number after the first line", "p.tsv", "g1\tg2\t1\ng2\tg1\tlow\n",
                 "p.tsv:2:3: the factor 'low' is not a finite number (regulator 'g2', target 'g1')"},
                {"a pair twice", "p.tsv", "r\tt\tf\ng1\tg2\t1\ng1\tg2\t2\n",
                 "p.tsv:3: the pair (regulator 'g1', target 'g2') appears twice (first at line 2)"},
                {"two cells", "p.tsv", "g1\tg2\n",
                 "p.tsv:1: the row holds 2 cells; a row holds a regulator, a target and a factor"},
            });
  // Covariates are numbers only. The message for a text value names the covariate and tells the
  // user to code a category as 0/1 columns.
  run_cases(
      [](const tables::TableSource& source) { tables::read_covariates(source); },
      {
          {"two covariates", "c.tsv", "sample\ttreated\tbatch2\ns1\t1\t0\ns2\t0\t1\n", ""},
          {"text for a category", "c.tsv", "sample\tbatch\ns1\tb1\n",
           "c.tsv:2:2: covariate 'batch': the value 'b1' is not a finite number; code a category as 0/1 columns "
           "(sample 's1')"},
          {"a duplicate sample", "c.tsv", "sample\tx\ns1\t1\ns1\t0\n", "c.tsv:3:1: the sample id 's1' appears twice"},
          {"a duplicate covariate", "c.tsv", "sample\tx\tx\n", "c.tsv:1:3: the covariate name 'x' appears twice"},
          {"no covariate", "c.tsv", "sample\ns1\n", "c.tsv:1: the header names no covariate after its label"},
          {"a ragged row", "c.tsv", "sample\tx\ns1\t1\t2\n", "c.tsv:2: the row holds 3 cells where the header holds 2"},
      });
}

}  // namespace

namespace {

// Reads `path` in a child process whose address space may grow by
// `room_bytes` only; the child's message of the TableError, or a note of
// what else came.
std::string fault_under_memory_limit(const std::string& path, std::size_t room_bytes) {
  // The pipe must exist before the fork so that both processes hold its ends: the child writes its
  // message to one and the parent reads from the other.
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  // The limit is set in a child because it covers a whole process, and a lowered hard limit cannot
  // be raised again without privilege. The test process and the tests after this one keep their
  // memory.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    // The first number in /proc/self/statm is the size of the process's address space in pages. If
    // it cannot be read, `pages` stays 0 and the limit is `room_bytes` alone.
    std::size_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    // The limit counts what the process has mapped already, so the room is added to it. With
    // 50,000 pages of 4096 bytes and 96 MiB of room the limit is 204,800,000 + 100,663,296 bytes.
    // The room for the reader thus stays the same however large the test program is.
    const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room_bytes;
    // The soft and the hard limit get the same value.
    const rlimit address_space{limit, limit};
    ::setrlimit(RLIMIT_AS, &address_space);
    // Sent back when the read succeeds, so that a table which should have been refused shows up in
    // the failed check.
    std::string message = "no fault";
    try {
      tables::read_expression_matrix(path, {});
    } catch (const tables::TableError& error) {
      message = error.what();
    } catch (const std::exception& error) {
      // A std::bad_alloc ends up here. It gets a prefix, so running out of memory is not mistaken
      // for a refusal with a message of the reader's own.
      message = std::string("another exception: ") + error.what();
    }
    // The child leaves by _exit on both ways out, so it runs no exit handlers or destructors
    // copied from the parent and does not go on with the remaining tests.
    if (::write(pipe_ends[1], message.data(), message.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  // The parent's own write end is closed by now. If it stayed open, the read below would wait for
  // ever after the child's end instead of returning 0.
  std::string message;
  char chunk[512];
  // The pipe is emptied before the child is waited for. In the other order a child blocked on a
  // full pipe and a waiting parent would hold each other up.
  for (ssize_t got; (got = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
    message.append(chunk, static_cast<std::size_t>(got));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // waitpid without options returns only for a child that has ended, so one that did not exit was
  // killed by a signal. That is reported as text, which fails the caller's check with its cause.
  if (!WIFEXITED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return message;
}

TEST(TableReaders, TablesBeyondTheMemoryAreRefusedWithAMessage) {
  // Sanitizers such as AddressSanitizer reserve a huge address range for their own records, so a
  // limit on the address space would stop them and not the reader.
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  // 4,000 genes x 4,000 samples: 128 MB of levels from a 32 MB file, within 96 MB.
  std::string text = "gene";
  for (int s = 0; s < 4000; ++s) append(text, {"\ts", std::to_string(s)});
  text += "\n";
  std::string row;
  // One row of 8001 bytes serves every gene, as the levels do not matter here; with 4000 genes
  // that makes the 32 MB.
  for (int s = 0; s < 4000; ++s) row += "\t1";
  row += "\n";
  for (int g = 0; g < 4000; ++g) append(text, {"g", std::to_string(g), row});
  const std::string path = make_file(dir, "big.tsv", text);
  // 96 MiB is 100,663,296 bytes: more than the text of the file, but less than the 4000 x 4000 x 8
  // = 128,000,000 bytes of its levels. The refusal is therefore about the table and not about
  // reading the text.
  const std::string fault = fault_under_memory_limit(path, std::size_t{96} << 20);
  EXPECT_NE(fault.find("big.tsv:"), std::string::npos) << fault;
  EXPECT_NE(fault.find("bytes the run can still take"), std::string::npos) << fault;

  // A line without end (256 MB of one letter, compressed): the reader stops
  // at the memory, not at the end.
  const std::string endless_path = make_repeated_gzip(dir, "endless.tsv.gz", 'x', std::size_t{256} << 20);
  // The text is four times the room, so the line cannot be held whole, and the file has no line
  // feed that would end it sooner.
  const std::string endless = fault_under_memory_limit(endless_path, std::size_t{64} << 20);
  // The message is checked in two parts because the number of bytes between them depends on the
  // memory free at that moment.
  EXPECT_NE(endless.find("endless.tsv.gz:1: the line is longer than the "), std::string::npos) << endless;
  EXPECT_NE(endless.find("bytes of memory the run can still take"), std::string::npos) << endless;
}

TEST(TableReaders, NulBytesAreRefusedBeforeTheLineGrows) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  // Endless NUL bytes, in a gzip bomb (64 MB of them from 64 KB) and from
  // /dev/zero: the first one is refused within a few MB of memory, well
  // before a line of them could fill it.
  TempDir dir;
  const std::string bomb = make_repeated_gzip(dir, "bomb.tsv.gz", '\0', std::size_t{64} << 20);
  // Deflate shrinks by a factor of about 1000 at best, so 64 MiB should take some 64 KiB. A limit
  // of 128 KiB confirms that the file is a real bomb and leaves some slack.
  EXPECT_LT(std::filesystem::file_size(bomb), std::uintmax_t{1} << 17);
  // 8 MiB is an eighth of what the bomb unpacks to. A reader that gathered the line before looking
  // for NUL bytes would run into the limit and give another message.
  const std::size_t room = std::size_t{8} << 20;
  const std::string nul = ": the cell holds a NUL byte, which no text holds";
  // /dev/zero adds the case without compression and without an end: a reader that looked first for
  // a line feed or the end of the file would never find either.
  for (const std::string& path : {bomb, std::string("/dev/zero")}) {
    const std::string fault = fault_under_memory_limit(path, room);
    EXPECT_TRUE(fault.starts_with(path + ":1:1" + nul)) << fault;
  }
}

}  // namespace
