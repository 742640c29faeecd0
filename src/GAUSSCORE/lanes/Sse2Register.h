// The SSE2 register type: two doubles per register.
//
// SSE2 is part of x86-64 and the library's 32-bit x86 build is compiled
// with -msse2, so these instructions need no attribute and no test. The
// sign classes use ordered less-than (false for NaN, like p < 0.0), and
// finiteness compares |v| <= DBL_MAX, which is false for infinities and NaN.
// In an unnamed namespace: every instantiation of the kernel with it stays
// inside its file.
#ifndef VELTRANE_GAUSSCORE_LANES_SSE2REGISTER_H
#define VELTRANE_GAUSSCORE_LANES_SSE2REGISTER_H

#include <emmintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace veltrane {
namespace lanes {
namespace {

struct Sse2Register {
    using T = __m128d;
    static constexpr std::size_t kWidth = 2;
    static T Load(const double* s) { return _mm_loadu_pd(s); }
    static void Store(double* d, T v) { _mm_storeu_pd(d, v); }
    static T Set(double v) { return _mm_set1_pd(v); }
    static T Zero() { return _mm_setzero_pd(); }
    static T Add(T a, T b) { return _mm_add_pd(a, b); }
    static T Sub(T a, T b) { return _mm_sub_pd(a, b); }
    static T Mul(T a, T b) { return _mm_mul_pd(a, b); }
    static T Div(T a, T b) { return _mm_div_pd(a, b); }
    using C = __m128i;
    static C ZeroC() { return _mm_setzero_si128(); }
    static void StoreCount(std::int32_t* d, C v) {
        // The low halves of the two lanes, gathered into the low 64 bits.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    static C Negative(T p) { return _mm_castpd_si128(_mm_cmplt_pd(p, _mm_setzero_pd())); }
    static C Xor(C m, C n) { return _mm_xor_si128(m, n); }
    static C Tally(C c, C m) { return _mm_sub_epi64(c, m); }
    static T Finite(T p, T q) {
        const T magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
        const T largest = _mm_set1_pd(DBL_MAX);
        return _mm_and_pd(_mm_cmple_pd(_mm_and_pd(p, magnitude), largest),
                          _mm_cmple_pd(_mm_and_pd(q, magnitude), largest));
    }
    static bool AnyNaN(T a) { return _mm_movemask_pd(_mm_cmpunord_pd(a, a)) != 0; }
    static unsigned Lost(T start, T end) {
        return static_cast<unsigned>(_mm_movemask_pd(_mm_andnot_pd(end, start)));
    }
    static T Blend(unsigned bits, T a, T b) {
        const __m128d low = (bits & 1U) != 0 ? b : a;
        const __m128d high = (bits & 2U) != 0 ? b : a;
        return _mm_shuffle_pd(low, high, 2);  // lane 0 of low, lane 1 of high
    }
};

}  // namespace
}  // namespace lanes
}  // namespace veltrane

#endif
