/*
 * Checks a tableau's size against the memory left and holds its zeroed entries in an anonymous
 * mapping. create_tableau sets the capacities, tests the size and only then calls reset, which
 * reuses the current mapping or replaces it. Address, entry count and mapped length change
 * together, so clear unmaps what reset mapped.
 */
#include "quarn/driver/tableau.hpp"

#include <sys/mman.h>

#include <cstring>
#include <limits>

#include "common/usable_memory.hpp"

namespace quarn {

std::uint64_t tableau_bytes(std::int64_t constraint_count, std::int64_t variable_count, std::size_t entry_bytes) {
  // M = 3 and N = 4 with 8-byte entries give 5 x 5 x 8 = 200 bytes.
  const unsigned __int128 entries =
      static_cast<unsigned __int128>(constraint_count + 2) * static_cast<unsigned __int128>(variable_count + 1);
  const unsigned __int128 bytes = entries * entry_bytes;
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  return bytes > most ? most : static_cast<std::uint64_t>(bytes);
}

bool fits_in_memory(std::uint64_t bytes, std::uint64_t available) { return available == 0 || bytes <= available; }

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

template <typename Real>
TableauStorage<Real>::~TableauStorage() {
  clear();
}

template <typename Real>
void TableauStorage<Real>::clear() {
  if (data_ != nullptr) munmap(data_, mapped_bytes_);
  data_ = nullptr;
  size_ = 0;
  mapped_bytes_ = 0;
}

template <typename Real>
bool TableauStorage<Real>::reset(std::size_t count) {
  // Leaving kHugePage spare keeps both the product and the rounding up below from wrapping.
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(Real) - kHugePage) {
    clear();
    return false;
  }
  const std::size_t bytes = count * sizeof(Real);
  // Reused pages hold old entries, so they are cleared by hand; mapped_bytes_ keeps the full
  // length for munmap.
  if (data_ != nullptr && bytes <= mapped_bytes_) {
    std::memset(data_, 0, bytes);
    size_ = count;
    return true;
  }
  // Unmapping first keeps two blocks from existing at once; if mmap then fails, the storage is
  // empty.
  clear();
  if (count == 0) return true;
  // Whole huge pages, so that the kernel can back the block with them.
  const std::size_t mapped = bytes >= kHugePage ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
  // Fresh anonymous pages read as zero, so no clearing is needed; 3 MiB asked for maps 4 MiB.
  void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return false;
  if (mapped >= kHugePage) madvise(block, mapped, MADV_HUGEPAGE);  // advice only: failure changes nothing
  data_ = static_cast<Real*>(block);
  size_ = count;
  mapped_bytes_ = mapped;
  return true;
}

template <typename Real>
bool create_tableau(std::int32_t constraint_count, std::int32_t variable_count, Tableau<Real>& tableau) {
  tableau.row_capacity = constraint_count + 2;
  tableau.col_capacity = variable_count + 1;
  // The solve may come to write every entry: memory that the system promises
  // but does not have would get the program killed halfway.
  if (!fits_in_memory(tableau_bytes(constraint_count, variable_count, sizeof(Real)), common::usable_memory_bytes())) {
    return false;
  }
  const auto entries = static_cast<std::size_t>(tableau.row_capacity) * static_cast<std::size_t>(tableau.col_capacity);
  return tableau.entries.reset(entries);
}

// The template bodies are in this source file, so other files can link only the types instantiated
// here.
template class TableauStorage<float>;
template class TableauStorage<double>;
template bool create_tableau<float>(std::int32_t, std::int32_t, Tableau<float>&);
template bool create_tableau<double>(std::int32_t, std::int32_t, Tableau<double>&);

}  // namespace quarn
