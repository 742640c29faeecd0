// The portable eight-lane register (WideLanes.h). Each operation is a loop
// over the lanes of the plain double operation, so every lane computes
// exactly what the scalar code computes; std::fma is the correctly rounded
// x y + z in software or hardware alike, so the fused division's sequence
// (FusedDivision.h) gives the same bits as in the AVX-512 registers.
// Comparisons follow the x86 ones the kernels are written for: ordered and
// quiet, false for NaN; Min returns its second operand where either is NaN.
#include "gausscore/WideLanes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/lanes/LaneKernel.h"

namespace {

struct WideReg {
    struct T {
        double v[veltrane_test::kWideWidth];
    };
    struct C {
        std::int64_t v[veltrane_test::kWideWidth];
    };
    static constexpr std::size_t kWidth = veltrane_test::kWideWidth;

    template <class F>
    static T Map(F f) {
        T r;
        for (std::size_t l = 0; l < kWidth; ++l) r.v[l] = f(l);
        return r;
    }
    static T Load(const double* s) { return Map([s](std::size_t l) { return s[l]; }); }
    static void Store(double* d, T a) { std::memcpy(d, a.v, sizeof a.v); }
    static T Set(double x) { return Map([x](std::size_t) { return x; }); }
    static T Zero() { return Set(0.0); }
    static T Add(T a, T b) { return Map([&](std::size_t l) { return a.v[l] + b.v[l]; }); }
    static T Sub(T a, T b) { return Map([&](std::size_t l) { return a.v[l] - b.v[l]; }); }
    static T Mul(T a, T b) { return Map([&](std::size_t l) { return a.v[l] * b.v[l]; }); }
    static T Div(T a, T b) { return Map([&](std::size_t l) { return a.v[l] / b.v[l]; }); }
    static T Abs(T a) { return Map([&](std::size_t l) { return std::fabs(a.v[l]); }); }
    static T Min(T a, T b) { return Map([&](std::size_t l) { return a.v[l] < b.v[l] ? a.v[l] : b.v[l]; }); }
    static T NonzeroMagnitude(T a) {
        return Map([&](std::size_t l) {
            std::uint64_t bits;
            const double m = std::fabs(a.v[l]);
            std::memcpy(&bits, &m, sizeof bits);
            bits -= 1;  // +0 becomes all ones: a NaN
            double r;
            std::memcpy(&r, &bits, sizeof r);
            return r;
        });
    }
    static C ZeroC() { return C{}; }
    static void StoreCount(std::int32_t* d, C c) {
        for (std::size_t l = 0; l < kWidth; ++l) d[l] = static_cast<std::int32_t>(c.v[l]);
    }
    static C Negative(T p) {
        C m;
        for (std::size_t l = 0; l < kWidth; ++l) m.v[l] = p.v[l] < 0.0 ? -1 : 0;
        return m;
    }
    static C Xor(C m, C n) {
        for (std::size_t l = 0; l < kWidth; ++l) m.v[l] ^= n.v[l];
        return m;
    }
    static C Tally(C c, C m) {
        for (std::size_t l = 0; l < kWidth; ++l) c.v[l] -= m.v[l];
        return c;
    }
    static T Finite(T p, T q) {
        return Map([&](std::size_t l) { return (std::isfinite(p.v[l]) && std::isfinite(q.v[l])) ? 1.0 : 0.0; });
    }
    static bool AnyNaN(T a) {
        bool any = false;
        for (std::size_t l = 0; l < kWidth; ++l) any = any || std::isnan(a.v[l]);
        return any;
    }
    static unsigned Lost(T start, T end) {
        unsigned bits = 0;
        for (std::size_t l = 0; l < kWidth; ++l) {
            if (start.v[l] != 0.0 && end.v[l] == 0.0) bits |= 1U << l;
        }
        return bits;
    }
    static T Blend(unsigned bits, T a, T b) {
        return Map([&](std::size_t l) { return ((bits >> l) & 1U) != 0 ? b.v[l] : a.v[l]; });
    }
    static unsigned Unsafe(T start, T end, T least, double least_allowed) {
        unsigned bits = 0;
        for (std::size_t l = 0; l < kWidth; ++l) {
            if (start.v[l] == 0.0 || end.v[l] == 0.0 || !(least.v[l] >= least_allowed)) bits |= 1U << l;
        }
        return bits;
    }
    // RN(x y - z) and RN(z - x y): one rounding each (std::fma).
    static T FusedDivMultiplySub(T x, T y, T z) {
        return Map([&](std::size_t l) { return std::fma(x.v[l], y.v[l], -z.v[l]); });
    }
    static T FusedDivNegMultiplyAdd(T x, T y, T z) {
        return Map([&](std::size_t l) { return std::fma(-x.v[l], y.v[l], z.v[l]); });
    }
};

}  // namespace

namespace veltrane_test {

void QQpLanesWide(const veltrane::SolverContext& ctx, int registers, int lanes, veltrane::LaneBatch* batch) {
    veltrane::lanes::RunBatch<WideReg, veltrane::lanes::HardwareDivision, kWideRegisters>(ctx, registers, lanes, batch);
}

void QQpLanesWideFusedDiv(const veltrane::SolverContext& ctx, int registers, int lanes, veltrane::LaneBatch* batch) {
    veltrane::lanes::RunBatch<WideReg, veltrane::lanes::FusedDivision, kWideRegisters>(ctx, registers, lanes, batch);
}

}  // namespace veltrane_test
