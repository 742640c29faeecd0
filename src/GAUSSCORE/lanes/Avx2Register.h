// The AVX2 register type: four doubles per register, for the kernels of
// the AVX2 set (lanes/KernelTarget.h), each file compiled with its own
// VELTRANE_LANES_TARGET (target "avx2", or "avx2,fma" with the fused
// division), so that nothing outside these functions can use the
// instructions; they run only where dispatch/Cpu.cpp found the processor
// supports them. The attribute "avx2" enables AVX2 and AVX, not FMA: no
// multiply-add can be fused, whatever the compiler would like (and
// -ffp-contract=off forbids it anyway).
//
// Comparisons are the ordered, quiet ones: less-than and <= are false for
// NaN, as in the scalar code. In an unnamed namespace: every instantiation
// of the kernel with it stays inside its file.
#ifndef VELTRANE_GAUSSCORE_LANES_AVX2REGISTER_H
#define VELTRANE_GAUSSCORE_LANES_AVX2REGISTER_H

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace veltrane {
namespace lanes {
namespace {

struct Avx2Register {
    using T = __m256d;
    static constexpr std::size_t kWidth = 4;
    VELTRANE_LANES_TARGET static T Load(const double* s) { return _mm256_loadu_pd(s); }
    VELTRANE_LANES_TARGET static void Store(double* d, T v) { _mm256_storeu_pd(d, v); }
    VELTRANE_LANES_TARGET static T Set(double v) { return _mm256_set1_pd(v); }
    VELTRANE_LANES_TARGET static T Zero() { return _mm256_setzero_pd(); }
    VELTRANE_LANES_TARGET static T Add(T a, T b) { return _mm256_add_pd(a, b); }
    VELTRANE_LANES_TARGET static T Sub(T a, T b) { return _mm256_sub_pd(a, b); }
    VELTRANE_LANES_TARGET static T Mul(T a, T b) { return _mm256_mul_pd(a, b); }
    VELTRANE_LANES_TARGET static T Div(T a, T b) { return _mm256_div_pd(a, b); }
    VELTRANE_LANES_TARGET static T Abs(T a) {
        return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX)));
    }
    VELTRANE_LANES_TARGET static T Min(T a, T b) { return _mm256_min_pd(a, b); }
    VELTRANE_LANES_TARGET static T NonzeroMagnitude(T a) {
        return _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_castpd_si256(Abs(a)), _mm256_set1_epi64x(1)));
    }
    using C = __m256i;
    VELTRANE_LANES_TARGET static C ZeroC() { return _mm256_setzero_si256(); }
    VELTRANE_LANES_TARGET static void StoreCount(std::int32_t* d, C v) {
        // The low halves of the four lanes, gathered into the low 128 bits.
        const __m256i low = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(low));
    }
    VELTRANE_LANES_TARGET static C Negative(T p) {
        return _mm256_castpd_si256(_mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_LT_OQ));
    }
    VELTRANE_LANES_TARGET static C Xor(C m, C n) { return _mm256_xor_si256(m, n); }
    VELTRANE_LANES_TARGET static C Tally(C c, C m) { return _mm256_sub_epi64(c, m); }
    VELTRANE_LANES_TARGET static T Finite(T p, T q) {
        const T largest = _mm256_set1_pd(DBL_MAX);
        return _mm256_and_pd(_mm256_cmp_pd(Abs(p), largest, _CMP_LE_OQ), _mm256_cmp_pd(Abs(q), largest, _CMP_LE_OQ));
    }
    VELTRANE_LANES_TARGET static bool AnyNaN(T a) { return _mm256_movemask_pd(_mm256_cmp_pd(a, a, _CMP_UNORD_Q)) != 0; }
    VELTRANE_LANES_TARGET static unsigned Lost(T start, T end) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_andnot_pd(end, start)));
    }
    VELTRANE_LANES_TARGET static T Blend(unsigned bits, T a, T b) {
        const __m256i lane = _mm256_set_epi64x(8, 4, 2, 1);
        const __m256i chosen = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(bits), lane), lane);
        return _mm256_blendv_pd(a, b, _mm256_castsi256_pd(chosen));
    }
    // Lanes not finite at the start or the end, or whose least is below
    // (or NaN against) least_allowed.
    VELTRANE_LANES_TARGET static unsigned Unsafe(T start, T end, T least, double least_allowed) {
        const T low = _mm256_cmp_pd(least, _mm256_set1_pd(least_allowed), _CMP_NGE_UQ);
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_or_pd(_mm256_andnot_pd(_mm256_and_pd(start, end),
                                                                                      _mm256_castsi256_pd(
                                                                                          _mm256_set1_epi64x(-1))),
                                                                       low)));
    }
};

}  // namespace
}  // namespace lanes
}  // namespace veltrane

#endif
