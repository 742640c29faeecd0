/*
 * Puts one shared gate in front of the C and C++ allocation calls: while counting is armed, each
 * call adds one to a process-wide counter, so other threads count too, and glibc's internal
 * functions do the allocating.
 */
#include "support/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
std::atomic<bool> g_armed{false};
std::atomic<long> g_allocations{0};
void Note() {
    if (g_armed.load()) g_allocations.fetch_add(1);
}
}  // namespace

namespace veltrane_test {

void StartCountingAllocations() {
    // Zeroed before arming, so that no concurrent allocation is counted and then wiped.
    g_allocations.store(0);
    g_armed.store(true);
}

long StopCountingAllocations() {
    g_armed.store(false);
    return g_allocations.load();
}

}  // namespace veltrane_test

extern "C" void* malloc(std::size_t size) {
    Note();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    Note();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    Note();
    return __libc_realloc(p, size);
}
void* operator new(std::size_t size) {
    Note();
    // Bypasses malloc, which would count this request twice; a size of 0 becomes 1.
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
