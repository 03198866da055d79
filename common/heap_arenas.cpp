/*
 * Caps malloc at one arena when the soft address-space limit is finite.
 */
#include "common/heap_arenas.hpp"

#include <malloc.h>
#include <sys/resource.h>

namespace common {

void share_one_heap_under_an_address_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
}

}  // namespace common
