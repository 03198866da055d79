/*
 * Numbers names in the order they are added and remembers where each one stood, so that a
 * duplicate can be reported together with its first occurrence.
 */
#include "tables/name_index.hpp"

namespace tables {

std::string where_in_file(const Place& place) {
  std::string text = "line " + std::to_string(place.line);
  if (place.column != 0) text += ", column " + std::to_string(place.column);
  return text;
}

std::size_t NameIndex::add(std::string_view name, const Place& place) {
  if (name.empty()) fail(place, "the " + kind_ + " is empty");
  // The next number is also the index its place will get in places_. A duplicate throws before
  // push_back, which keeps the two containers in step.
  const auto [entry, added] = numbers_.try_emplace(std::string(name), places_.size());
  if (!added) {
    fail(place, "the " + kind_ + " " + quoted(name) + " appears twice (first at " +
                    where_in_file(places_[entry->second]) + ")");
  }
  places_.push_back(place);
  return entry->second;
}

std::optional<std::size_t> NameIndex::find(std::string_view name) const {
  const auto entry = numbers_.find(std::string(name));
  if (entry == numbers_.end()) return std::nullopt;
  return entry->second;
}

}  // namespace tables
