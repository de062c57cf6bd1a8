#pragma once
// The heap's entry points, each counted before glibc serves it. Included by exactly one source file
// of a program or preloaded library, which defines CountAllocation(); shared libraries resolve
// malloc and friends to these, so every library's heap use is counted too.

#include <cerrno>
#include <cstddef>
#include <cstdlib>  // declared first, so the definitions below match glibc's declarations

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace bench_support {
/// Called once for every allocation, on the allocating thread; must not allocate itself.
void CountAllocation();
}  // namespace bench_support

extern "C" {
void* malloc(size_t size) {
    bench_support::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    bench_support::CountAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    bench_support::CountAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    bench_support::CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    bench_support::CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    bench_support::CountAllocation();
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p && size) return ENOMEM;
    *out = p;
    return 0;
}
}
