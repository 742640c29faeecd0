// The AVX2 lane set: four doubles per register, up to eight registers.
//
// Compiled for every x86 ELF target and for 64-bit Windows (see Cpu.h) with
// the function attribute target("avx2") instead of a file-wide -mavx2, so
// that nothing outside these functions can use the instructions; they run
// only where HostLaneSet found the processor supports them. The attribute
// enables AVX2 and AVX, not FMA: no multiply-add can be fused, whatever the
// compiler would like (and -ffp-contract=off forbids it anyway). Comparisons
// are the ordered, quiet ones: less-than and <= are false for NaN, as in
// the scalar code.
#include "Cpu.h"

#if VELTRANE_AVX2_LANES

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET __attribute__((target("avx2")))
#include "LaneKernel.h"

namespace veltrane {
namespace {

struct Avx2Reg {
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
    using C = __m256i;
    VELTRANE_LANES_TARGET static C ZeroC() { return _mm256_setzero_si256(); }
    VELTRANE_LANES_TARGET static C LoadC(const std::int64_t* s) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    }
    VELTRANE_LANES_TARGET static void StoreC(std::int64_t* d, C v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    }
    VELTRANE_LANES_TARGET static C Negative(T p) {
        return _mm256_castpd_si256(_mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_LT_OQ));
    }
    VELTRANE_LANES_TARGET static C Xor(C m, C n) { return _mm256_xor_si256(m, n); }
    VELTRANE_LANES_TARGET static C Tally(C c, C m) { return _mm256_sub_epi64(c, m); }
    VELTRANE_LANES_TARGET static T Finite(T p, T q) {
        const T magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
        const T largest = _mm256_set1_pd(DBL_MAX);
        return _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(p, magnitude), largest, _CMP_LE_OQ),
                             _mm256_cmp_pd(_mm256_and_pd(q, magnitude), largest, _CMP_LE_OQ));
    }
    VELTRANE_LANES_TARGET static unsigned Lost(T start, T end) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_andnot_pd(end, start)));
    }
};

}  // namespace

namespace lanes {

VELTRANE_LANES_TARGET void QQpLanesAvx2(const SolverContext& ctx, int lanes, LaneBatch* batch) {
    RunBatch<Avx2Reg>(ctx, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane

#endif
