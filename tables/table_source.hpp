// Where a table's text comes from, for every reader of tables:
//
//   file        the file at a path, read piece by piece as the table is
//               parsed (file_text.hpp), so that a gzip file reads as its
//               decompressed text and a file larger than memory is never
//               held whole
//   in_memory   bytes the caller holds, read as they are (a gzip stream in
//               memory is not decompressed: that is the file's concern),
//               under a name that messages give in place of a path
//
// Both go through the same parser (delimited_reader.hpp), so a text read
// from memory under a file's path gives that file's tables and messages.
// An in-memory source refers to the caller's bytes, which must outlive the
// reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tables {

struct TableSource {
  std::string name;                      // the path, or the name messages give the text
  std::optional<std::string_view> text;  // the bytes, for a source in memory

  static TableSource file(std::string path) { return {std::move(path), std::nullopt}; }
  static TableSource in_memory(std::string_view bytes, std::string name) { return {std::move(name), bytes}; }
};

}  // namespace tables
