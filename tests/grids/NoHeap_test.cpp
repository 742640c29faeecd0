// No grid function allocates heap memory: malloc, calloc, realloc and the
// global operator new are replaced by counting versions, and the library,
// loaded as a host loads it, resolves its imports against them. Built only
// without sanitizers, which bring allocators of their own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "veltrane_grids.h"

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

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    void* sym = dlsym(handle, name);
    Fn fn = nullptr;
    if (sym != nullptr) std::memcpy(&fn, &sym, sizeof fn);
    return fn;
}

int Mean(void*, std::size_t count, std::size_t d, const double* x, double* v) {
    for (std::size_t i = 0; i < count; ++i) v[i] = x[i * d];
    return 0;
}

TEST(GridsNoHeap, NoGridFunctionAllocates) {
    void* handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto size = Resolve<decltype(&veltrane_xgrid_size)>(handle, "veltrane_xgrid_size");
    const auto grid = Resolve<decltype(&veltrane_xgrid)>(handle, "veltrane_xgrid");
    const auto mvnorm = Resolve<decltype(&veltrane_xgrid_mvnorm)>(handle, "veltrane_xgrid_mvnorm");
    const auto expect = Resolve<decltype(&veltrane_xgrid_expect)>(handle, "veltrane_xgrid_expect");
    const auto expect_size = Resolve<decltype(&veltrane_xgrid_expect_size)>(handle, "veltrane_xgrid_expect_size");
    ASSERT_TRUE(size && grid && mvnorm && expect && expect_size);
    const veltrane_law laws[] = {{VELTRANE_LAW_NORM, 0, 0, 0, 1}, {VELTRANE_LAW_GAMMA, 0.7, 0, 0, 1},
                                 {VELTRANE_LAW_BETA, 1.5, 31, 0, 1}};
    const std::size_t levels[] = {4, 4, 4};
    std::size_t bound = 0, work = 0, count = 0, ework = 0, level = 0;
    ASSERT_EQ(size(3, laws, levels, VELTRANE_XGRID_SMOLYAK, &bound, &work), VELTRANE_OK);
    ASSERT_EQ(expect_size(3, laws, 6, &ework, &level), VELTRANE_OK);
    std::vector<double> x(bound * 3), w(bound), scratch(work / 8 + 1), escratch(ework / 8 + 1), chol(9);
    const double mean[] = {0, 0, 0}, cov[] = {2, 1, 0, 1, 2, 0, 0, 0, 1};
    veltrane_xgrid_estimate r;
    g_allocations.store(0);
    g_armed.store(true);
    const int s1 = grid(3, laws, levels, VELTRANE_XGRID_SMOLYAK, x.data(), w.data(), bound, scratch.data(), work, &count);
    const int s2 = grid(3, laws, levels, VELTRANE_XGRID_PRODUCT, x.data(), w.data(), bound, scratch.data(), work, &count);
    const int s3 = mvnorm(3, mean, cov, chol.data(), count, x.data());
    const int s4 = expect(3, laws, 6, 1e-10, 0.0, Mean, nullptr, escratch.data(), ework, &r);
    g_armed.store(false);
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(s1, VELTRANE_OK);
    EXPECT_EQ(s2, VELTRANE_OK);
    EXPECT_EQ(s3, VELTRANE_OK);
    EXPECT_EQ(s4, VELTRANE_OK);
}

}  // namespace
