// Delimited text, the form every table of a study is written in. This is the
// one place that defines it:
//
// - The text comes from a file or from memory (table_source.hpp). A file is
//   read through file_text.hpp, so a gzip file (known by its magic bytes,
//   whatever its name) is read as its decompressed text and any other file
//   as it is. A UTF-8 byte-order mark at the start is passed over.
// - Text holds no NUL byte: the first one (a binary file, /dev/zero, UTF-16
//   text) is a fault at once, before the line that holds it is read on.
// - A record is one line, up to a line feed; the last needs no line feed. A
//   line may be of any length: only the memory the run can still take
//   (usable_memory.hpp) bounds it.
// - The delimiter is decided once per file, from its first line: a tab if
//   that line holds a tab outside quotes, else a comma if it holds one, else
//   a tab (a one-column file).
// - Cells are separated by the delimiter; n delimiters make n + 1 cells, so a
//   delimiter at the end of a line is followed by an empty cell.
// - Blanks (spaces, carriage returns, and tabs in a comma-separated file)
//   around a cell are not part of it; so CR LF files read like LF files.
// - A cell whose first character (after blanks) is a double quote is quoted
//   in the way of RFC 4180: it runs to the next lone double quote, two double
//   quotes inside stand for one, and delimiters and line breaks inside are
//   part of the cell. Only blanks may follow the closing quote. A double
//   quote inside a cell that does not begin with one is an ordinary
//   character.
// - A blank record is one whose every cell is empty: an empty line, or one of
//   delimiters and blanks only (how spreadsheets write an empty row).
//
// Faults (a file that cannot be opened or decompressed, a NUL byte, a quote
// never closed, text after a closing quote, a line longer than the memory)
// throw TableError naming the file (the source's name), the line and the
// column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/file_text.hpp"
#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct Record {
  std::size_t line = 0;                 // the line the record begins on, from 1
  std::vector<std::string_view> cells;  // valid until the reader reads again (which may move the text)
  std::vector<std::size_t> cell_lines;  // the line each cell begins on

  std::size_t size() const { return cells.size(); }
  bool blank() const;
};

class DelimitedReader {
 public:
  // A file is read as the records are asked for, a piece at a time: only
  // the longest record need fit in memory.
  explicit DelimitedReader(const TableSource& source);
  explicit DelimitedReader(std::string path) : DelimitedReader(TableSource::file(std::move(path))) {}
  DelimitedReader(const DelimitedReader&) = delete;
  DelimitedReader& operator=(const DelimitedReader&) = delete;

  // The file's path, or the name of a text in memory.
  const std::string& name() const { return name_; }

  // The next record, blank ones included; false at the end of the file.
  bool next_record(Record& record);

  // The next record that is not blank; false at the end of the file. Blank
  // records may only end the file: one followed by another record is a
  // fault.
  bool next_row(Record& record);

  // The first record, which must be there and not be blank; `what` names
  // what it should hold, for the message.
  void read_header(Record& record, const std::string& what);

  // Places for messages: the file, a record's line, one of its cells.
  Place file_place() const { return {name_, 0, 0}; }
  Place line_place(const Record& record) const { return {name_, record.line, 0}; }
  Place cell_place(const Record& record, std::size_t cell) const { return {name_, record.cell_lines[cell], cell + 1}; }

 private:
  enum class Scan { field_start, unquoted, quoted, quote_seen };

  bool fill();
  std::size_t read_text(char* into, std::size_t room);
  void grow();
  bool find_record_end(std::size_t& end);
  bool is_delimiter(char c) const { return delimiter_ != 0 ? c == delimiter_ : (c == '\t' || c == ','); }
  bool is_blank(char c) const { return c == ' ' || c == '\r' || (c == '\t' && delimiter_ != '\t'); }
  void split_plain(std::size_t end, Record& record);
  void split_quoted(std::size_t end, Record& record);

  std::string name_;
  std::optional<FileText> file_;  // a file source's text
  std::string_view text_;         // an in-memory source's bytes
  std::size_t text_taken_ = 0;    // the bytes of text_ read so far
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the first byte not yet taken into a record
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  bool started_ = false;  // the first bytes have been looked at (byte-order mark)
  std::size_t line_ = 1;  // the line the next record begins on
  char delimiter_ = 0;    // 0 until the first record has decided it

  // The search for the end of the record that begins at begin_, kept over
  // refills of the buffer.
  std::size_t scan_ = 0;  // bytes of the record searched so far
  Scan state_ = Scan::field_start;
  std::size_t breaks_ = 0;  // line feeds inside quotes so far
  bool has_quote_ = false;
  std::size_t quote_line_ = 0, quote_column_ = 0, column_ = 1;
  bool seen_tab_ = false, seen_comma_ = false;
};

}  // namespace tables
