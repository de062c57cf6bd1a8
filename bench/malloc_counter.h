#pragma once
// Counts every malloc-family call in the benchmark binary, SDL's and Box2D's included: the binary
// defines malloc, calloc, realloc and the aligned allocators itself and passes them on to glibc.

#include <cstdint>

namespace bench_support {
uint64_t MallocCount();
}  // namespace bench_support
