// No grid function allocates heap memory: malloc, calloc, realloc and the
// global operator new are replaced by counting versions
// (support/counting_allocator.h), and the library,
// loaded as a host loads it, resolves its imports against them. Built only
// without sanitizers, which bring allocators of their own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/counting_allocator.h"
#include "veltrane_grids.h"

namespace {

// Loads the library with dlopen and calls its grid functions through pointers found by name, so
// that its own imports bind to the counting allocator. The test runs in three phases: size queries
// and buffer allocation, then a counted window holding nothing but grid calls, then the checks.
// Each status is kept in a local until counting has stopped, since a test assertion may itself
// allocate. The grid calls share one set of buffers, so their order matters.
template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    void* sym = dlsym(handle, name);
    Fn fn = nullptr;
    // Copies the pointer's bytes because C++ does not guarantee a cast from void* to a function
    // pointer. A missing symbol leaves fn null for the caller to check.
    if (sym != nullptr) std::memcpy(&fn, &sym, sizeof fn);
    return fn;
}

// Integrand returning the first coordinate of each point; points are rows of d doubles, so with d
// = 3 point 2 is read at x[6]. It runs inside the counted window and so must not allocate.
int Mean(void*, std::size_t count, std::size_t d, const double* x, double* v) {
    for (std::size_t i = 0; i < count; ++i) v[i] = x[i * d];
    return 0;
}

TEST(GridsNoHeap, NoGridFunctionAllocates) {
    // RTLD_NOW binds every function import before dlopen returns, so no symbol lookup is left to
    // happen while allocations are counted.
    void* handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto size = Resolve<decltype(&veltrane_xgrid_size)>(handle, "veltrane_xgrid_size");
    const auto grid = Resolve<decltype(&veltrane_xgrid)>(handle, "veltrane_xgrid");
    const auto mvnorm = Resolve<decltype(&veltrane_xgrid_mvnorm)>(handle, "veltrane_xgrid_mvnorm");
    const auto expect = Resolve<decltype(&veltrane_xgrid_expect)>(handle, "veltrane_xgrid_expect");
    const auto expect_size = Resolve<decltype(&veltrane_xgrid_expect_size)>(handle, "veltrane_xgrid_expect_size");
    const auto singular =
        Resolve<decltype(&veltrane_xgrid_mvnorm_singular)>(handle, "veltrane_xgrid_mvnorm_singular");
    const auto integrate = Resolve<decltype(&veltrane_xgrid_integrate)>(handle, "veltrane_xgrid_integrate");
    const auto integrate_size =
        Resolve<decltype(&veltrane_xgrid_integrate_size)>(handle, "veltrane_xgrid_integrate_size");
    // Stops here on a missing symbol, before a null pointer could be called.
    ASSERT_TRUE(size && grid && mvnorm && expect && expect_size && singular && integrate && integrate_size);
    const veltrane_law laws[] = {{VELTRANE_LAW_NORM, 0, 0, 0, 1}, {VELTRANE_LAW_GAMMA, 0.7, 0, 0, 1},
                                 {VELTRANE_LAW_BETA, 1.5, 31, 0, 1}};
    const std::size_t levels[] = {4, 4, 4};
    std::size_t bound = 0, work = 0, count = 0, ework = 0, level = 0;
    ASSERT_EQ(size(3, laws, levels, VELTRANE_XGRID_SMOLYAK, &bound, &work), VELTRANE_OK);
    ASSERT_EQ(expect_size(3, laws, 6, &ework, &level), VELTRANE_OK);
    std::size_t iwork = 0, gwork = 0;
    veltrane_expect_options options = {VELTRANE_XGRID_NESTED, VELTRANE_REFINE_ADAPTIVE, 1e-10, 1e-12, 5000,
                                        nullptr, nullptr, nullptr};
    veltrane_expect_options gauss = options;
    gauss.rule = VELTRANE_XGRID_GAUSS;
    gauss.refinement = VELTRANE_REFINE_ISOTROPIC;
    ASSERT_EQ(integrate_size(3, laws, &options, &iwork), VELTRANE_OK);
    ASSERT_EQ(integrate_size(3, laws, &gauss, &gwork), VELTRANE_OK);
    // Work sizes are in bytes: 20 bytes would give 20 / 8 + 1 = 3 doubles, or 24 bytes. The extra
    // element covers the remainder.
    std::vector<double> x(bound * 3), w(bound), scratch(work / 8 + 1), escratch(ework / 8 + 1), chol(9);
    std::vector<double> iscratch(iwork / 8 + 1), gscratch(gwork / 8 + 1);
    veltrane_expect_result ir;
    // The first two rows of rank2 are equal, hence the rank of 2 expected at the end.
    const double mean[] = {0, 0, 0}, cov[] = {2, 1, 0, 1, 2, 0, 0, 0, 1}, rank2[] = {1, 1, 0, 1, 1, 0, 0, 0, 1};
    std::size_t rank = 0;
    veltrane_xgrid_estimate r;
    veltrane_test::StartCountingAllocations();
    const int s1 = grid(3, laws, levels, VELTRANE_XGRID_SMOLYAK, x.data(), w.data(), bound, scratch.data(), work, &count);
    const int s2 = grid(3, laws, levels, VELTRANE_XGRID_PRODUCT, x.data(), w.data(), bound, scratch.data(), work, &count);
    // Uses the count left by the product grid, which has overwritten the Smolyak one, and
    // transforms x in place.
    const int s3 = mvnorm(3, mean, cov, chol.data(), count, x.data());
    const int s4 = expect(3, laws, 6, 1e-10, 0.0, Mean, nullptr, escratch.data(), ework, &r);
    const int s5 = singular(3, mean, rank2, chol.data(), &rank, count, x.data());  // rows of 2 widened to 3
    const int s6 = integrate(3, laws, &options, Mean, nullptr, iscratch.data(), iwork, &ir);
    const int s7 = integrate(3, laws, &gauss, Mean, nullptr, gscratch.data(), gwork, &ir);
    EXPECT_EQ(veltrane_test::StopCountingAllocations(), 0);
    EXPECT_EQ(s1, VELTRANE_OK);
    EXPECT_EQ(s2, VELTRANE_OK);
    EXPECT_EQ(s3, VELTRANE_OK);
    EXPECT_EQ(s4, VELTRANE_OK);
    EXPECT_EQ(s5, VELTRANE_OK);
    EXPECT_EQ(s6, VELTRANE_OK);
    EXPECT_EQ(s7, VELTRANE_OK);
    EXPECT_EQ(rank, 2u);
}

}  // namespace
