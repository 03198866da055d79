// Under a limit on the address space (ulimit -v), every thread that takes
// memory would get a heap of its own from the C library, and each such heap
// reserves 64 MB of address space, however little it holds: a few threads
// would spend the limit on reservations and make the program's real memory
// fail. With a limit set, all threads share one heap; without one nothing
// changes.
#pragma once

namespace common {

// Call at the start of main, before any other thread is started.
void share_one_heap_under_an_address_limit();

}  // namespace common
