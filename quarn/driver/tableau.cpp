#include "quarn/driver/tableau.hpp"

#include <unistd.h>

#include <limits>
#include <new>
#include <stdexcept>

namespace quarn {

std::uint64_t tableau_bytes(std::int64_t constraint_count, std::int64_t variable_count, std::size_t entry_bytes) {
  const unsigned __int128 entries =
      static_cast<unsigned __int128>(constraint_count + 2) * static_cast<unsigned __int128>(variable_count + 1);
  const unsigned __int128 bytes = entries * entry_bytes;
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  return bytes > most ? most : static_cast<std::uint64_t>(bytes);
}

std::uint64_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

bool fits_in_memory(std::uint64_t bytes, std::uint64_t available) { return available == 0 || bytes <= available; }

template <typename Real>
bool create_tableau(std::int32_t constraint_count, std::int32_t variable_count, Tableau<Real>& tableau) {
  tableau.row_capacity = constraint_count + 2;
  tableau.col_capacity = variable_count + 1;
  const auto entries = static_cast<std::size_t>(tableau.row_capacity) * static_cast<std::size_t>(tableau.col_capacity);
  try {
    tableau.entries.assign(entries, Real{0});
  } catch (const std::bad_alloc&) {
    tableau.entries.clear();
    return false;
  } catch (const std::length_error&) {
    tableau.entries.clear();
    return false;
  }
  return true;
}

template bool create_tableau<float>(std::int32_t, std::int32_t, Tableau<float>&);
template bool create_tableau<double>(std::int32_t, std::int32_t, Tableau<double>&);

}  // namespace quarn
