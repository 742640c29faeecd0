// The AVX-512 register type: eight doubles per register, with the sign
// classes and finiteness tests in mask registers; only AVX-512F
// instructions. Its kernels (lanes/KernelTarget.h) are compiled with the
// attribute target("avx512f"), so that nothing outside these functions
// can use the instructions; they run only where dispatch/Cpu.cpp found the
// processor (and the operating system) supports them. AVX-512F includes
// fused multiply-adds; -ffp-contract=off keeps the compiler from forming
// any, and tests/gausscore/no_fma_outside_division.sh checks that none is
// outside the fused division.
//
// Comparisons are the ordered, quiet ones: less-than and <= are false for
// NaN, as in the scalar code. In an unnamed namespace: every instantiation
// of the kernel with it stays inside its file.
#ifndef VELTRANE_GAUSSCORE_LANES_AVX512REGISTER_H
#define VELTRANE_GAUSSCORE_LANES_AVX512REGISTER_H

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace veltrane {
namespace lanes {
namespace {

struct Avx512Register {
    using T = __m512d;
    using M = __mmask8;
    static constexpr std::size_t kWidth = 8;
    VELTRANE_LANES_TARGET static T Load(const double* s) { return _mm512_loadu_pd(s); }
    VELTRANE_LANES_TARGET static void Store(double* d, T v) { _mm512_storeu_pd(d, v); }
    VELTRANE_LANES_TARGET static T Set(double v) { return _mm512_set1_pd(v); }
    VELTRANE_LANES_TARGET static T Zero() { return _mm512_setzero_pd(); }
    VELTRANE_LANES_TARGET static T Add(T a, T b) { return _mm512_add_pd(a, b); }
    VELTRANE_LANES_TARGET static T Sub(T a, T b) { return _mm512_sub_pd(a, b); }
    VELTRANE_LANES_TARGET static T Mul(T a, T b) { return _mm512_mul_pd(a, b); }
    VELTRANE_LANES_TARGET static T Div(T a, T b) { return _mm512_div_pd(a, b); }
    VELTRANE_LANES_TARGET static T Abs(T a) { return _mm512_abs_pd(a); }
    // The zero-masking form with every lane selected: the plain form's
    // header passes an undefined register that GCC 12 reports as
    // uninitialised.
    VELTRANE_LANES_TARGET static T Min(T a, T b) { return _mm512_maskz_min_pd(0xFF, a, b); }
    VELTRANE_LANES_TARGET static T NonzeroMagnitude(T a) {
        return _mm512_castsi512_pd(_mm512_sub_epi64(_mm512_castpd_si512(Abs(a)), _mm512_set1_epi64(1)));
    }
    using C = __m512i;
    VELTRANE_LANES_TARGET static C ZeroC() { return _mm512_setzero_si512(); }
    // The low halves, stored by the narrowing move itself (every lane
    // selected: the unmasked form's header passes an undefined register).
    VELTRANE_LANES_TARGET static void StoreCount(std::int32_t* d, C v) { _mm512_mask_cvtepi64_storeu_epi32(d, 0xFF, v); }
    VELTRANE_LANES_TARGET static M Negative(T p) { return _mm512_cmp_pd_mask(p, _mm512_setzero_pd(), _CMP_LT_OQ); }
    VELTRANE_LANES_TARGET static M Xor(M m, M n) { return static_cast<M>(m ^ n); }
    VELTRANE_LANES_TARGET static C Tally(C c, M m) { return _mm512_mask_sub_epi64(c, m, c, _mm512_set1_epi64(-1)); }
    VELTRANE_LANES_TARGET static M Finite(T p, T q) {
        const T largest = _mm512_set1_pd(DBL_MAX);
        return _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(Abs(p), largest, _CMP_LE_OQ), Abs(q), largest, _CMP_LE_OQ);
    }
    VELTRANE_LANES_TARGET static bool AnyNaN(T a) { return _mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q) != 0; }
    VELTRANE_LANES_TARGET static unsigned Lost(M start, M end) { return static_cast<unsigned>(start & ~end) & 0xFFU; }
    VELTRANE_LANES_TARGET static T Blend(unsigned bits, T a, T b) {
        return _mm512_mask_blend_pd(static_cast<M>(bits), a, b);
    }
    VELTRANE_LANES_TARGET static unsigned Unsafe(M start, M end, T least, double least_allowed) {
        const M low = _mm512_cmp_pd_mask(least, _mm512_set1_pd(least_allowed), _CMP_NGE_UQ);
        return (static_cast<unsigned>(~(start & end)) | static_cast<unsigned>(low)) & 0xFFU;
    }
};

}  // namespace
}  // namespace lanes
}  // namespace veltrane

#endif
