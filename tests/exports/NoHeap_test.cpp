// No call allocates heap memory. This test program replaces malloc, calloc,
// realloc and the global operator new with counting versions
// (support/counting_allocator.h); the library, loaded as a host loads it,
// resolves its imports against them. Built only without sanitizers, which
// bring allocators of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/counting_allocator.h"
#include "support/library.h"

namespace {

using veltrane_test::Lib;

TEST(NoHeap, NoEntryPointAllocates) {
    const auto& L = Lib();
    std::vector<double> x(3002), w(3002);
    double w0 = 0, w1 = 0;
    const double zero = 0, one = 1, half = 0.5, big = 300, small = 25, odd = 25, neg = -3;
    // Warm up the counters' own machinery before arming.
    veltrane_test::StartCountingAllocations();
    L.LibMain(nullptr, 1, nullptr);
    L.GaussMaster(&small, &half, &half, &zero, x.data(), w.data());
    L.GaussMaster(&big, &half, &half, &one, x.data(), w.data());  // rescaled range
    L.Jacobi(&small, &half, &one, x.data(), w.data());
    L.RadauJacobi(&small, &half, &one, x.data(), w.data(), &w0);
    L.LobattoJacobi(&small, &half, &one, x.data(), w.data(), &w0, &w1);
    L.Laguerre(&small, &half, x.data(), w.data());
    L.Hermite(&odd, &half, x.data(), w.data());
    L.Hermite(&neg, &half, x.data(), w.data());
    EXPECT_EQ(veltrane_test::StopCountingAllocations(), 0);
}

}  // namespace
