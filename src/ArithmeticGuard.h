/* Forced into every translation unit that computes with the library's
 * arithmetic (the build passes "-include src/ArithmeticGuard.h" through
 * cmake/Arithmetic.cmake, and the R package's Makevars through configure):
 * the compile stops here when the compiler has been told to change what a
 * written floating-point expression means, however the option reached it
 * (a target's own options, the compiler's name in CC/CXX, a wrapper, R's
 * Makevars), where the configure-time scan of CMAKE_*_FLAGS sees only the
 * global flags.
 *
 * The library's results are defined bit for bit by the grouping of every
 * operation: each product and each sum rounded once, in the order written.
 * That is the grouping rule of every source file: (a + b) + c and
 * a + (b + c), or (h k) and then a division, round differently, so no
 * expression may be regrouped, reordered or replaced by one that is equal
 * in exact arithmetic. A "grouping fixed" tag marks an expression that a
 * reader might simplify; the rule holds everywhere, tagged or not.
 * Each macro below is predefined by GCC or Clang exactly when one of the
 * options of cmake/forbidden-float-flags.txt is in force:
 *   __FAST_MATH__          -ffast-math, -Ofast (Clang also -ffp-model=fast)
 *   __FINITE_MATH_ONLY__   1 under -ffinite-math-only (0 otherwise: the
 *                          compilers define it either way)
 *   __ASSOCIATIVE_MATH__   GCC: -funsafe-math-optimizations, or
 *                          -fassociative-math with -fno-signed-zeros and
 *                          -fno-trapping-math (alone GCC disables it)
 *   __RECIPROCAL_MATH__    GCC: -freciprocal-math
 *   __NO_SIGNED_ZEROS__    GCC: -fno-signed-zeros
 *
 * Contraction (-ffp-contract=fast or on, a * b + c fused into one rounding)
 * sets no macro in GCC or Clang, and Clang sets none for -fassociative-math,
 * -freciprocal-math or -fno-signed-zeros alone: those are refused by the
 * flag scans (cmake/Arithmetic.cmake, r/configure), and the build's own
 * -ffp-contract=off, which comes after the global flags, is checked on every
 * library compile line by the cross and Windows CI stages, and the absence
 * of fused multiply-adds in the machine code by
 * tests/gausscore/no_fma_outside_division.sh and tools/fused-multiply-adds.sh.
 * __FP_FAST_FMA is no sign of contraction: it says the target has a fast
 * fused multiply-add (the FMA lane sets are compiled with -mfma on purpose).
 *
 * On 32-bit x86 every double must be rounded as a double: x87 registers
 * would keep 64-bit significands between operations. __FLT_EVAL_METHOD__ is
 * 0 there only when doubles are computed in SSE2 registers.
 *
 * Macros only, valid C and C++: it precedes the first line of every file.
 */
#ifndef VELTRANE_ARITHMETIC_GUARD_H
#define VELTRANE_ARITHMETIC_GUARD_H

#if defined(__FAST_MATH__)
#error "fast-math (-ffast-math, -Ofast, -ffp-model=fast) changes Veltrane's floating-point results: remove it"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "-ffinite-math-only changes Veltrane's floating-point results: remove it"
#endif
#if defined(__ASSOCIATIVE_MATH__)
#error "-fassociative-math (or -funsafe-math-optimizations) changes Veltrane's floating-point results: remove it"
#endif
#if defined(__RECIPROCAL_MATH__)
#error "-freciprocal-math changes Veltrane's floating-point results: remove it"
#endif
#if defined(__NO_SIGNED_ZEROS__)
#error "-fno-signed-zeros changes Veltrane's floating-point results: remove it"
#endif
#if defined(__i386__) && defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "doubles in x87 registers round differently: build 32-bit x86 with -msse2 -mfpmath=sse"
#endif

#endif
