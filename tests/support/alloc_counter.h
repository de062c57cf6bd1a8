#pragma once
// Counts every global operator new in the binary that links alloc_counter.cpp, so a test or a
// benchmark can prove a steady frame takes nothing from the heap.

#include <cstdint>

namespace testing_support {
uint64_t AllocationCount();
// The calling thread's share: a worker thread's heap use left out.
uint64_t ThisThreadAllocationCount();

// Under AddressSanitizer the engine sends coroutine frames straight to the heap so that misuse is
// caught, which makes "no allocation" untrue by design; such builds skip those checks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSteadyFramesAreAllocationFree = false;
#else
inline constexpr bool kSteadyFramesAreAllocationFree = true;
#endif
}  // namespace testing_support

#define SKIP_ALLOCATION_CHECK_UNDER_SANITIZER()           \
    if (!testing_support::kSteadyFramesAreAllocationFree) \
    GTEST_SKIP() << "sanitizer builds allocate coroutine frames on purpose"
