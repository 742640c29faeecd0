// The fused multiply-adds of the division (FusedDivision.h) in x86
// registers: one instruction each, the only ones the library has. The AVX2
// forms need the FMA extension as well (target "avx2,fma"); in AVX-512F
// the FMA instructions are part of the set.
//
// The including file defines VELTRANE_LANES_TARGET (FusedDivRegister's
// attribute: "avx2,fma" or "avx512f").
#ifndef VELTRANE_GAUSSCORE_FUSEDDIVISIONX86_H
#define VELTRANE_GAUSSCORE_FUSEDDIVISIONX86_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including FusedDivisionX86.h"
#endif

#include <immintrin.h>

#define VELTRANE_FUSEDDIV_AVX2 __attribute__((target("avx2,fma")))
#define VELTRANE_FUSEDDIV_AVX512 __attribute__((target("avx512f")))

namespace veltrane {
namespace lanes {

// RN(x y - z) and RN(z - x y).
VELTRANE_FUSEDDIV_AVX2 inline __m256d FusedDivMultiplySub256(__m256d x, __m256d y, __m256d z) {
    return _mm256_fmsub_pd(x, y, z);
}
VELTRANE_FUSEDDIV_AVX2 inline __m256d FusedDivNegMultiplyAdd256(__m256d x, __m256d y, __m256d z) {
    return _mm256_fnmadd_pd(x, y, z);
}
VELTRANE_FUSEDDIV_AVX512 inline __m512d FusedDivMultiplySub512(__m512d x, __m512d y, __m512d z) {
    return _mm512_fmsub_pd(x, y, z);
}
VELTRANE_FUSEDDIV_AVX512 inline __m512d FusedDivNegMultiplyAdd512(__m512d x, __m512d y, __m512d z) {
    return _mm512_fnmadd_pd(x, y, z);
}

// A register type R of 256 or 512 bits with the two fused operations of
// the division, as FusedDivision.h asks of its V.
template <class R>
struct FusedDivRegister : R {
    using T = typename R::T;
    static_assert(sizeof(T) == sizeof(__m256d) || sizeof(T) == sizeof(__m512d), "a 256- or 512-bit register");
    VELTRANE_LANES_TARGET static T FusedDivMultiplySub(T x, T y, T z) {
        if constexpr (sizeof(T) == sizeof(__m256d)) {
            return FusedDivMultiplySub256(x, y, z);
        } else {
            return FusedDivMultiplySub512(x, y, z);
        }
    }
    VELTRANE_LANES_TARGET static T FusedDivNegMultiplyAdd(T x, T y, T z) {
        if constexpr (sizeof(T) == sizeof(__m256d)) {
            return FusedDivNegMultiplyAdd256(x, y, z);
        } else {
            return FusedDivNegMultiplyAdd512(x, y, z);
        }
    }
};

}  // namespace lanes
}  // namespace veltrane

#endif
