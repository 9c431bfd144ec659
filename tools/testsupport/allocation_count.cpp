#include "tools/testsupport/allocation_count.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>

// The C library's own allocator, which the counting entry points hand on to.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
}

namespace {

// Per thread, so that the allocations of other threads (the platform's, the test runner's) do
// not count. Initial-exec: reading them must not allocate.
__attribute__((tls_model("initial-exec"))) thread_local int t_counting = 0;
__attribute__((tls_model("initial-exec"))) thread_local long t_count = 0;

void note() {
    if (t_counting > 0) ++t_count;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    note();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    note();
    return __libc_realloc(p, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    note();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p && size) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

namespace test_support {

AllocationCount::AllocationCount() : m_start(t_count) { ++t_counting; }

AllocationCount::~AllocationCount() { --t_counting; }

long AllocationCount::count() const { return t_count - m_start; }

}  // namespace test_support
