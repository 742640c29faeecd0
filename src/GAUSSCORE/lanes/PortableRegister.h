// The portable register type: one double per "register". Built on every
// target; on x86 it is the reference the SSE2 and AVX2 sets are tested
// against, elsewhere it is the fast path itself (the compiler may put the
// interleaved chains into whatever vector unit it has, which changes no
// bit: every operation is still one correctly rounded operation per lane,
// and contraction into fused multiply-adds is off for the whole build).
// In an unnamed namespace: every instantiation of the kernel with it stays
// inside its file.
#ifndef VELTRANE_GAUSSCORE_LANES_PORTABLEREGISTER_H
#define VELTRANE_GAUSSCORE_LANES_PORTABLEREGISTER_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "GAUSSCORE/definition/ScalarRegister.h"

namespace veltrane {
namespace lanes {
namespace {

// The arithmetic of a one-lane register is ScalarRegister's; a lane set
// adds loads, stores and the count's masks.
struct PortableRegister : ScalarRegister {
    static constexpr std::size_t kWidth = 1;
    static T Load(const double* s) { return *s; }
    static void Store(double* d, T v) { *d = v; }
    using C = std::int64_t;
    static C ZeroC() { return 0; }
    static void StoreCount(std::int32_t* d, C v) { *d = static_cast<std::int32_t>(v); }
    static C Negative(T p) { return p < 0.0 ? -1 : 0; }
    static C Xor(C m, C n) { return m ^ n; }
    static C Tally(C c, C m) { return c - m; }
    static T Finite(T p, T q) { return (std::isfinite(p) && std::isfinite(q)) ? 1.0 : 0.0; }
    static unsigned Lost(T start, T end) { return (start != 0.0 && end == 0.0) ? 1U : 0U; }
    static T Blend(unsigned bits, T a, T b) { return (bits & 1U) != 0 ? b : a; }
};

}  // namespace
}  // namespace lanes
}  // namespace veltrane

#endif
