// The fused division's sequence in 256-bit registers (AVX2 with FMA), for
// the test that holds it to the divider. A translation unit of its own:
// the sequence takes its instructions' target from the including file.
#ifndef VELTRANE_TESTS_GAUSSCORE_FUSEDDIVIDE256_H
#define VELTRANE_TESTS_GAUSSCORE_FUSEDDIVIDE256_H

#include <cstddef>

namespace veltrane_test {

// q[i] = the sequence's quotient a[i]/b[i], with y = RN(1/b) and q0 =
// RN(a y) formed as the kernels form them; count a multiple of 4. Only
// where the processor has AVX2 and FMA.
void FusedDivide256(const double* a, const double* b, double* q, std::size_t count);

// The sequence's preconditions (FusedDivAdmits).
bool FusedDivAdmits(double a, double b);

}  // namespace veltrane_test

#endif
