#pragma once
// Counts every global operator new in the binary that links alloc_counter.cpp, so a test or a
// benchmark can prove a steady frame takes nothing from the heap.

#include <cstdint>

namespace testing_support {
uint64_t AllocationCount();
}
