#include "tables/delimited_reader.hpp"

#include <algorithm>
#include <cstring>

#include "common/usable_memory.hpp"

namespace tables {

namespace {

constexpr std::size_t kFirstBuffer = std::size_t{1} << 20;

constexpr const char* kNulFault =
    "the cell holds a NUL byte, which no text holds: the file is binary or damaged, or it is UTF-16 text "
    "(save it as UTF-8)";

}  // namespace

bool Record::blank() const {
  return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) { return cell.empty(); });
}

DelimitedReader::DelimitedReader(const TableSource& source) : name_(source.name) {
  if (source.text) {
    // A text shorter than the first buffer takes a buffer of its size, with
    // room to see its end.
    text_ = *source.text;
    buffer_.resize(std::min(kFirstBuffer, text_.size() + 1));
    return;
  }
  file_.emplace(name_);
  buffer_.resize(kFirstBuffer);
}

// A record longer than the buffer doubles it, as far as memory allows.
void DelimitedReader::grow() {
  const std::size_t wanted = buffer_.size() * 2;
  const std::uint64_t usable = common::usable_memory_bytes();
  if (usable != 0 && wanted > usable) {
    fail({name_, line_, 0},
         "the line is longer than the " + std::to_string(usable) + " bytes of memory the run can still take");
  }
  buffer_.resize(wanted);
}

// Up to `room` more bytes of the text in memory at `into`; 0 at its end.
std::size_t DelimitedReader::read_text(char* into, std::size_t room) {
  const std::size_t got = std::min(room, text_.size() - text_taken_);
  std::memcpy(into, text_.data() + text_taken_, got);
  text_taken_ += got;
  return got;
}

// Moves the unused bytes to the front and reads more after them; false when
// the text has ended.
bool DelimitedReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) grow();
  char* into = buffer_.data() + end_;
  const std::size_t room = buffer_.size() - end_;
  const std::size_t got = file_ ? file_->read(into, room) : read_text(into, room);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  if (!started_) {
    started_ = true;
    if (got >= 3 && std::memcmp(into, "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
  }
  end_ += got;
  return true;
}

// Finds the line feed that ends the record at begin_ (or the end of the
// file), reading more of the file as needed. False when no record is left.
bool DelimitedReader::find_record_end(std::size_t& end) {
  scan_ = 0;
  state_ = Scan::field_start;
  breaks_ = 0;
  has_quote_ = false;
  column_ = 1;
  for (;;) {
    const char* data = buffer_.data() + begin_;
    const std::size_t size = end_ - begin_;
    // Most lines hold no quote and no NUL byte: searches for the line feed
    // and for those settle them.
    if (scan_ == 0 && delimiter_ != 0) {
      const void* feed = std::memchr(data, '\n', size);
      if (feed != nullptr) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(feed) - data);
        if (std::memchr(data, '"', length) == nullptr && std::memchr(data, '\0', length) == nullptr) {
          end = begin_ + length;
          return true;
        }
      }
    }
    for (; scan_ < size; ++scan_) {
      const char c = data[scan_];
      if (c == '\0') {
        // The search that decides the delimiter stops here; the search with
        // the delimiter finds the NUL byte's cell. Nothing after it is read.
        if (delimiter_ != 0) fail({name_, line_ + breaks_, column_}, kNulFault);
        end = begin_ + scan_;
        return true;
      }
      switch (state_) {
        case Scan::field_start:
          if (c == '"') {
            state_ = Scan::quoted;
            has_quote_ = true;
            quote_line_ = line_ + breaks_;
            quote_column_ = column_;
            break;
          }
          if (c != '\n' && !is_delimiter(c) && is_blank(c)) break;
          [[fallthrough]];
        case Scan::unquoted:
        case Scan::quote_seen:
          if (c == '\n') {
            end = begin_ + scan_;
            return true;
          }
          if (is_delimiter(c)) {
            seen_tab_ = seen_tab_ || c == '\t';
            seen_comma_ = seen_comma_ || c == ',';
            ++column_;
            state_ = Scan::field_start;
          } else if (state_ == Scan::quote_seen && c == '"') {
            state_ = Scan::quoted;  // two quotes inside a quoted cell
          } else {
            // Text, or text after a closing quote (which the split refuses):
            // a quote from here to the delimiter is an ordinary character.
            state_ = Scan::unquoted;
          }
          break;
        case Scan::quoted:
          if (c == '"') state_ = Scan::quote_seen;
          if (c == '\n') ++breaks_;
          break;
      }
    }
    if (!fill()) {
      if (end_ == begin_) return false;
      if (state_ == Scan::quoted) {
        fail({name_, quote_line_, quote_column_}, "the quote that opens this cell is never closed");
      }
      end = end_;
      return true;
    }
  }
}

bool DelimitedReader::next_record(Record& record) {
  std::size_t end = 0;
  if (begin_ == end_ && !fill()) return false;
  if (delimiter_ == 0) {
    // The first record decides the delimiter, then is read again with it.
    if (!find_record_end(end)) return false;
    delimiter_ = seen_tab_ ? '\t' : seen_comma_ ? ',' : '\t';
  }
  if (!find_record_end(end)) return false;
  record.line = line_;
  record.cells.clear();
  record.cell_lines.clear();
  if (has_quote_) {
    split_quoted(end, record);
  } else {
    split_plain(end, record);
  }
  line_ += 1 + breaks_;
  begin_ = end < end_ ? end + 1 : end;
  return true;
}

void DelimitedReader::split_plain(std::size_t end, Record& record) {
  const char* data = buffer_.data();
  std::size_t at = begin_;
  for (;;) {
    const void* next = std::memchr(data + at, delimiter_, end - at);
    const std::size_t stop = next != nullptr ? static_cast<std::size_t>(static_cast<const char*>(next) - data) : end;
    std::size_t first = at, last = stop;
    while (first < last && is_blank(data[first])) ++first;
    while (last > first && is_blank(data[last - 1])) --last;
    record.cells.emplace_back(data + first, last - first);
    record.cell_lines.push_back(line_);
    if (next == nullptr) return;
    at = stop + 1;
  }
}

// Splits a record with quoted cells, writing each quoted cell's text over
// its own bytes (two quotes become one, so the text only shrinks).
void DelimitedReader::split_quoted(std::size_t end, Record& record) {
  char* data = buffer_.data();
  std::size_t at = begin_;
  std::size_t line = line_;
  for (;;) {
    while (at < end && is_blank(data[at])) ++at;
    const std::size_t cell_line = line;
    std::size_t first = at, last = at;
    if (at < end && data[at] == '"') {
      first = last = ++at;
      for (;;) {
        // The closing quote is there: the search for the record's end saw it.
        if (data[at] == '"') {
          if (at + 1 < end && data[at + 1] == '"') {
            data[last++] = '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        if (data[at] == '\n') ++line;
        data[last++] = data[at++];
      }
      while (at < end && is_blank(data[at])) ++at;
      if (at < end && data[at] != delimiter_) {
        fail({name_, line, record.cells.size() + 1}, "text after the closing quote of a quoted cell");
      }
    } else {
      while (at < end && data[at] != delimiter_) ++at;
      last = at;
      while (last > first && is_blank(data[last - 1])) --last;
    }
    record.cells.emplace_back(data + first, last - first);
    record.cell_lines.push_back(cell_line);
    if (at >= end) return;
    ++at;  // the delimiter
  }
}

bool DelimitedReader::next_row(Record& record) {
  if (!next_record(record)) return false;
  if (!record.blank()) return true;
  const std::size_t blank_line = record.line;
  while (next_record(record)) {
    if (!record.blank()) {
      fail({name_, blank_line, 0}, "an empty line inside the table (only the end of the file may hold empty lines)");
    }
  }
  return false;
}

void DelimitedReader::read_header(Record& record, const std::string& what) {
  if (!next_record(record)) fail(file_place(), "the file is empty; its first line should be " + what);
  if (record.blank()) fail(line_place(record), "the first line is empty; it should be " + what);
}

}  // namespace tables
