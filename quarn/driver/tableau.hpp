// The dense simplex tableau of quarn's linear program and the check that it
// fits in memory before it is created.
//
// The tableau has M + 2 rows (the objective, one row per constraint, the
// solver's work row) and N + 1 columns (the constants, one per variable),
// stored column by column: T(r, c), both from 1, lies at entry
// (c - 1) x (M + 2) + (r - 1). Its size grows with M x N, so a large study
// can need more memory than the machine has; the sizes are counted in 128-bit
// arithmetic so that no count can overflow them, and compared with the memory
// the program can still take (common/usable_memory.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quarn {

// Zero-filled storage for the entries, taken straight from the system's
// memory map. The solver touches only the rows and columns that its
// exchanges reach, so pages that stay zero are never written; large blocks
// are offered transparent huge pages, which cuts the cost of the page faults
// of the pages that are. Reused storage (one tableau per gene, say) is
// cleared over the entries asked for.
template <typename Real>
class TableauStorage {
 public:
  TableauStorage() = default;
  ~TableauStorage();
  TableauStorage(const TableauStorage&) = delete;
  TableauStorage& operator=(const TableauStorage&) = delete;
  TableauStorage(TableauStorage&& other) noexcept { swap(other); }
  TableauStorage& operator=(TableauStorage&& other) noexcept {
    swap(other);
    return *this;
  }

  // Makes room for `count` entries, all 0. False when the memory cannot be had.
  bool reset(std::size_t count);
  void clear();

  Real* data() { return data_; }
  const Real* data() const { return data_; }
  std::size_t size() const { return size_; }
  Real& operator[](std::size_t i) { return data_[i]; }
  Real operator[](std::size_t i) const { return data_[i]; }

 private:
  void swap(TableauStorage& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapped_bytes_, other.mapped_bytes_);
  }

  Real* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_bytes_ = 0;
};

template <typename Real>
struct Tableau {
  std::int32_t row_capacity = 0;  // M + 2
  std::int32_t col_capacity = 0;  // N + 1
  TableauStorage<Real> entries;

  Real& at(std::int32_t r, std::int32_t c) { return entries[index(r, c)]; }
  Real at(std::int32_t r, std::int32_t c) const { return entries[index(r, c)]; }

 private:
  std::size_t index(std::int32_t r, std::int32_t c) const {
    return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(row_capacity) + static_cast<std::size_t>(r - 1);
  }
};

// Bytes taken by (M + 2) x (N + 1) entries of entry_bytes each; saturates at
// the largest 64-bit value.
std::uint64_t tableau_bytes(std::int64_t constraint_count, std::int64_t variable_count, std::size_t entry_bytes);

// True when `bytes` fit in `available` bytes (an unknown amount, 0, lets
// every size through).
bool fits_in_memory(std::uint64_t bytes, std::uint64_t available);

// Creates the tableau for M constraints and N variables with every entry 0.
// Returns false when the memory cannot be had, also when it is more than the
// program can still take (see usable_memory.hpp).
template <typename Real>
bool create_tableau(std::int32_t constraint_count, std::int32_t variable_count, Tableau<Real>& tableau);

}  // namespace quarn
