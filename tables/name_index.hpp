// The names of one kind in a table (genes, samples, covariates, ...): each
// must be non-empty and appear once. Adding a name checks both and throws
// TableError at the name's place, naming the earlier one for a duplicate.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/table_error.hpp"

namespace tables {

class NameIndex {
 public:
  // `kind` is what the names are, for messages: "gene", "sample id", ...
  explicit NameIndex(std::string kind) : kind_(std::move(kind)) {}

  // Gives the name the next number (0, 1, ...).
  std::size_t add(std::string_view name, const Place& place);

  std::optional<std::size_t> find(std::string_view name) const;
  std::size_t size() const { return places_.size(); }
  const Place& place(std::size_t number) const { return places_[number]; }

 private:
  std::string kind_;
  std::unordered_map<std::string, std::size_t> numbers_;
  std::vector<Place> places_;
};

// "line 4, column 2" or "line 4": where an earlier cell of the same file is.
std::string where_in_file(const Place& place);

}  // namespace tables
