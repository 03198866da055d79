// The start of a simplx call, before the run: the checks of the call, the
// console pause on counts that do not add up, and the variable count line
// (simplex.hpp says what each of them does). Shared by simplx and by the
// tests' reference method, so that both start a call alike.
#pragma once

#include <cstdint>

namespace quarn::detail {

// False, with the reason written on standard error, when the call cannot be
// carried out within its tableau and lists; nothing else is done then.
bool begin_simplx_call(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                       std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                       const std::int32_t* nonbasic, const std::int32_t* basic, bool print_var_count);

}  // namespace quarn::detail
