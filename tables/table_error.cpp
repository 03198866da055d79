/*
 * Builds the text of table faults from a place, a description and names quoted for display, and
 * throws it as a TableError.
 */
#include "tables/table_error.hpp"

#include "common/shown_text.hpp"

namespace tables {

std::string place_text(const Place& place) {
  std::string text = place.file;
  if (place.line == 0) return text;
  text += ':';
  text += std::to_string(place.line);
  if (place.column != 0) {
    text += ':';
    text += std::to_string(place.column);
  }
  return text;
}

void fail(const Place& place, const std::string& fault) { throw TableError(place_text(place) + ": " + fault); }

std::string quoted(std::string_view text) {
  std::string shown = "'";
  shown += common::shown_text(text);
  shown += '\'';
  return shown;
}

std::string concerning(std::string_view gene, std::string_view sample) {
  std::string parts;
  if (!gene.empty()) parts += "gene " + quoted(gene);
  // The comma is added only when a gene part stands before the sample.
  if (!sample.empty()) parts += (parts.empty() ? "sample " : ", sample ") + quoted(sample);
  return parts.empty() ? parts : " (" + parts + ")";
}

}  // namespace tables
