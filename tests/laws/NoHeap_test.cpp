// No entry of veltrane_recurrence.h or veltrane_laws.h allocates heap memory: malloc, calloc,
// realloc and the global operator new are replaced by counting versions
// (support/counting_allocator.h), and the library, loaded as a host loads
// it, resolves its imports against them. Built only without sanitizers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/counting_allocator.h"
#include "support/library.h"
#include "veltrane_laws.h"
#include "veltrane_recurrence.h"

namespace {

using veltrane_test::Resolve;  // throws where the export is missing

// All buffers are made before counting starts, because a vector created in between would be
// counted as well. The statuses are kept in plain integers and examined only after counting stops,
// since a test assertion may itself allocate.
TEST(LawsNoHeap, NoLawFunctionAllocates) {
    // RTLD_NOW binds the library's symbols at load time, which keeps that work out of the counted
    // region.
    void* handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // decltype takes only the signature from the header and does not evaluate its operand. The
    // address that gets called comes from the loaded library.
    const auto from = Resolve<decltype(&veltrane_from_recurrence)>(handle, "veltrane_from_recurrence");
    const auto discrete = Resolve<decltype(&veltrane_discrete)>(handle, "veltrane_discrete");
    const auto coefficients = Resolve<decltype(&veltrane_discrete_recurrence)>(handle, "veltrane_discrete_recurrence");
    const auto mixture = Resolve<decltype(&veltrane_mixture)>(handle, "veltrane_mixture");
    ASSERT_TRUE(from && discrete && coefficients && mixture);
    const std::size_t n = 40, m = 300;
    std::vector<double> a(n, 0.0), b(n, 1.0), x(n), w(n), alo(n), blo(n), points(m), probs(m, 1.0);
    for (std::size_t k = 1; k < n; ++k) b[k] = 0.5 * static_cast<double>(k);
    // 37 and 101 have no common factor, so the 300 points take all 101 values 0, 1/8, ..., 100/8
    // in unsorted order. That exercises sorting and merging and still leaves far more distinct
    // points than the 40 nodes need.
    for (std::size_t i = 0; i < m; ++i) points[i] = static_cast<double>((i * 37) % 101) / 8.0;  // repeats
    std::vector<double> work(1 << 16);
    const std::size_t size = work.size() * sizeof(double);
    const double component_probs[] = {0.25, 0.75};
    const std::size_t counts[] = {150, 150};
    veltrane_test::StartCountingAllocations();
    const int s1 = from(n, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(), work.data(), size, nullptr);
    const int s2 = discrete(n, m, points.data(), probs.data(), x.data(), w.data(), work.data(), size, nullptr);
    // This call writes its coefficients over a and b, the input of the first call, so it has to
    // come after it.
    const int s3 = coefficients(n, m, points.data(), probs.data(), a.data(), b.data(), alo.data(), blo.data(),
                                work.data(), size, nullptr);
    // The two counts of 150 split the same 300 points into two components, so they must add up to
    // m.
    const int s4 = mixture(n, 2, component_probs, counts, points.data(), probs.data(), x.data(), w.data(),
                           work.data(), size, nullptr);
    EXPECT_EQ(veltrane_test::StopCountingAllocations(), 0);
    EXPECT_EQ(s1, VELTRANE_OK);
    EXPECT_EQ(s2, VELTRANE_OK);
    EXPECT_EQ(s3, VELTRANE_OK);
    EXPECT_EQ(s4, VELTRANE_OK);
    dlclose(handle);
}

// An integrable density that is not normalised. It does no allocation of its own, so anything
// counted while it is being called belongs to the library.
double Bell(double x, void*) { return 1.0 / (1.0 + x * x * x * x); }

// The named laws (a discretized one and a closed form) and a caller's
// density, coefficients and rules.
TEST(LawsNoHeap, NoNamedLawFunctionAllocates) {
    void* handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto coefficients = Resolve<decltype(&veltrane_law_coefficients)>(handle, "veltrane_law_coefficients");
    const auto rule = Resolve<decltype(&veltrane_law_rule)>(handle, "veltrane_law_rule");
    const auto density = Resolve<decltype(&veltrane_density_rule)>(handle, "veltrane_density_rule");
    // The size function comes from the library too, and it is called again among the arguments
    // below, so it runs inside the counted region as well.
    const auto size = Resolve<decltype(&veltrane_law_workspace_size)>(handle, "veltrane_law_workspace_size");
    ASSERT_TRUE(coefficients && rule && density && size);
    const std::size_t n = 30;
    std::vector<double> x(n), w(n), work(size(n) / sizeof(double) + 1);
    const double logistic[] = {0.0, 1.0}, lognorm[] = {0.5, 0.0, 1.0};
    veltrane_test::StartCountingAllocations();
    // Here x and w merely serve as room for alpha and beta. Later calls overwrite them and reuse
    // the same workspace, as only the statuses and the allocation count are checked.
    const int s1 = coefficients(VELTRANE_LAW_LOGISTIC, n, logistic, x.data(), w.data(), nullptr, nullptr, work.data(),
                                size(n), nullptr);
    const int s2 = rule(VELTRANE_LAW_LOGISTIC, n, logistic, x.data(), w.data(), work.data(), size(n), nullptr);
    const int s3 = rule(VELTRANE_LAW_LOGNORM, n, lognorm, x.data(), w.data(), work.data(), size(n), nullptr);
    const int s4 = density(Bell, nullptr, nullptr, -1.0, 2.0, 0.0, 0.5, n, x.data(), w.data(), work.data(), size(n),
                           nullptr);
    EXPECT_EQ(veltrane_test::StopCountingAllocations(), 0);
    EXPECT_EQ(s1, VELTRANE_OK);
    EXPECT_EQ(s2, VELTRANE_OK);
    EXPECT_EQ(s3, VELTRANE_OK);
    EXPECT_EQ(s4, VELTRANE_OK);
    // The resolved pointers are invalid once the library is unloaded, so this comes after the last
    // call.
    dlclose(handle);
}

}  // namespace
