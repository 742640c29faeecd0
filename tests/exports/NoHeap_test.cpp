// No call allocates heap memory. This test program replaces malloc, calloc,
// realloc and the global operator new with counting versions; the library,
// loaded as a host loads it, resolves its imports against them. Built only
// without sanitizers, which bring allocators of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/library.h"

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
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using veltrane_test::Lib;

TEST(NoHeap, NoEntryPointAllocates) {
    const auto& L = Lib();
    std::vector<double> x(3002), w(3002);
    double w0 = 0, w1 = 0;
    const double zero = 0, one = 1, half = 0.5, big = 300, small = 25, odd = 25, neg = -3;
    // Warm up the counters' own machinery before arming.
    g_allocations.store(0);
    g_armed.store(true);
    L.LibMain(nullptr, 1, nullptr);
    L.GaussMaster(&small, &half, &half, &zero, x.data(), w.data());
    L.GaussMaster(&big, &half, &half, &one, x.data(), w.data());  // rescaled range
    L.Jacobi(&small, &half, &one, x.data(), w.data());
    L.RadauJacobi(&small, &half, &one, x.data(), w.data(), &w0);
    L.LobattoJacobi(&small, &half, &one, x.data(), w.data(), &w0, &w1);
    L.Laguerre(&small, &half, x.data(), w.data());
    L.Hermite(&odd, &half, x.data(), w.data());
    L.Hermite(&neg, &half, x.data(), w.data());
    g_armed.store(false);
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
