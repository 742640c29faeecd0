/*
 * Divides four doubles at a time by passing a rounded reciprocal and first quotient to the fused
 * sequence. The loop checks no operands, so callers must discard pairs that FusedDivAdmits
 * rejects.
 */
#include "gausscore/FusedDivide256.h"

#include "GAUSSCORE/dispatch/Cpu.h"

#if VELTRANE_AVX2_LANES

#include <immintrin.h>

// Must precede the two headers below, whose functions take their target from it.
#define VELTRANE_LANES_TARGET __attribute__((target("avx2,fma")))
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"

namespace veltrane_test {
namespace {

struct Ymm {
    using T = __m256d;
};
using YmmFused = veltrane::lanes::FusedDivRegister<Ymm>;

}  // namespace

VELTRANE_LANES_TARGET void FusedDivide256(const double* a, const double* b, double* q, std::size_t count) {
    // Whole registers only: a count of 6 would read and write elements 4 to 7.
    for (std::size_t i = 0; i < count; i += 4) {
        const __m256d va = _mm256_loadu_pd(a + i);
        const __m256d vb = _mm256_loadu_pd(b + i);
        const __m256d y = _mm256_div_pd(_mm256_set1_pd(1.0), vb);
        const __m256d q0 = _mm256_mul_pd(va, y);
        _mm256_storeu_pd(q + i, veltrane::lanes::FusedDivQuotient<YmmFused>(va, vb, y, q0));
    }
}

bool FusedDivAdmits(double a, double b) { return veltrane::lanes::FusedDivAdmits(a, b); }

}  // namespace veltrane_test

#endif
