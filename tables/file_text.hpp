// A file's text, read a piece at a time, for the table reader
// (delimited_reader.hpp): a gzip file (known by its magic bytes, whatever its
// name) gives its decompressed text, any other file its bytes as they are.
//
// A gzip file may hold several members one after another (what `cat a.gz
// b.gz` makes): their texts follow one another. Anything else after the
// last member (trailing garbage, zero padding included) is a fault, as is a
// member cut short or damaged. Faults throw TableError naming the file.
//
// The file is read with read(2) in order, never sought, so a FIFO or a
// device reads like a file.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tables {

class FileText {
 public:
  explicit FileText(std::string path);
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // Up to `room` more bytes of the text at `into`, as many as the file has
  // up to `room`; 0 at its end.
  std::size_t read(char* into, std::size_t room);

 private:
  enum class Form { unknown, plain, gzip };

  [[noreturn]] void fail_file(const std::string& fault) const;
  std::size_t read_some(unsigned char* into, std::size_t room);
  bool load();
  bool have(std::size_t count);
  bool at_gzip_magic() const;
  void decide_form();
  std::size_t read_plain(char* into, std::size_t room);
  std::size_t read_gzip(char* into, std::size_t room);

  std::string path_;
  int descriptor_ = -1;
  Form form_ = Form::unknown;
  std::vector<unsigned char> input_;  // bytes of the file; stream_.next_in, avail_in: those not yet used
  z_stream stream_{};
  bool inflating_ = false;   // stream_ has been set up for gzip
  bool in_member_ = false;   // a gzip member has begun and not ended
  bool file_ended_ = false;  // read(2) has given the end of the file
};

}  // namespace tables
