/*
 * Veltrane: Gauss-type quadrature rules, normalised as probability measures.
 *
 * Every entry point takes each argument by address, counts and flags
 * included, as doubles owned by the caller; results are written through the
 * caller's addresses and the return value is always 0.
 *
 *   count      one double, truncated toward zero to a signed 32-bit integer;
 *              NaN and values whose truncation does not fit give INT32_MIN,
 *              and a count of 0 or less computes no node.
 *   exponents  doubles, passed on unchanged; they must exceed -1.
 *   x, w       the first of n doubles each; the solver uses w as scratch,
 *              so w needs room for n doubles even where only x is wanted.
 *
 * All inputs are read before anything is written, so an input may share
 * storage with an output. No call allocates memory or keeps state, so calls
 * from different threads may overlap.
 *
 * The rule-family entry points stop the process with exit status 1 and a
 * one-line message on standard error when an exponent is -1 or less; the raw
 * solver entry _dllGaussMaster has no such guard.
 */
#ifndef VELTRANE_H
#define VELTRANE_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(VELTRANE_BUILDING_LIBRARY)
/* The DLL's export table is cmake/veltrane.def alone: a dllexport here
 * would make MinGW export LibMain a second time, as "LibMain@12". */
#    define VELTRANE_API
#  else
#    define VELTRANE_API __declspec(dllimport)
#  endif
#  if defined(__GNUC__) || defined(_MSC_VER)
#    define VELTRANE_STDCALL __stdcall
#  else
#    define VELTRANE_STDCALL
#  endif
#else
#  if defined(VELTRANE_BUILDING_LIBRARY) && defined(__GNUC__)
#    define VELTRANE_API __attribute__((visibility("default")))
#  else
#    define VELTRANE_API
#  endif
#  define VELTRANE_STDCALL
#endif

/* The module entry routine: the loader's notification (reason 1 process
 * attach, 0 process detach, 2 thread attach, 3 thread detach). Accepts every
 * notification and returns 1. Exported as "_LibMain@12" from the 32-bit and
 * the 64-bit Windows DLL (where __stdcall does nothing and the .def file
 * names it) and as "_LibMain" from ELF libraries, where '@' is reserved for
 * symbol versions. */
#if defined(_WIN32)
#  define VELTRANE_LIBMAIN_NAME(decl) decl
#elif defined(__GNUC__)
#  define VELTRANE_LIBMAIN_NAME(decl) decl __asm__("_LibMain")
#else
#  define VELTRANE_LIBMAIN_NAME(decl) decl
#endif

/* Limits the hosts (the veltrane command, the Python and R packages) share.
 *
 * VELTRANE_WEIGHT_SUM_BOUND: a computed rule whose nodes are not finite, not
 * strictly ascending inside the weight's support, or whose weights (fixed
 * weights included) do not sum to 1 within this bound is one that double
 * precision does not resolve; every entry point then writes NaN into every
 * output of the call. A host that checks a rule itself uses this bound and
 * VELTRANE_UNRESOLVED_TEXT in its message.
 *
 * VELTRANE_MAX_COUNT: the largest count of the pinned solver (these entry
 * points, and the pinned method of veltrane_rules.h); its work grows as the
 * square of the count.
 *
 * VELTRANE_MAX_LARGE_COUNT: the largest count of free nodes the by-value
 * functions of veltrane_rules.h accept, by the fast method; 10^8 nodes take
 * 800 MB for each of x, w and logw.
 *
 * VELTRANE_FAST_FROM: the by-value functions' automatic method gives counts
 * below it to the pinned solver, so that every request below it keeps the
 * bits it always had, and counts from it on to the fast O(n) method, which
 * from there on is both faster and at least as accurate in every family
 * (docs/performance.md and docs/accuracy.md give the measurements behind
 * the choice). */
#define VELTRANE_WEIGHT_SUM_BOUND 1e-10
#define VELTRANE_UNRESOLVED_TEXT "exponent too large for double precision to resolve the rule"
#define VELTRANE_MAX_COUNT 100000
#define VELTRANE_MAX_LARGE_COUNT 100000000
#define VELTRANE_FAST_FROM 1000

#ifdef __cplusplus
extern "C" {
#endif

VELTRANE_LIBMAIN_NAME(VELTRANE_API int32_t VELTRANE_STDCALL LibMain(void* module, uint32_t reason, void* reserved));

/* Raw solver: n nodes and normalised weights of the Gauss rule, as the
 * solver leaves them. flag truncating to 0: Jacobi weight t^a (1-t)^b on
 * [0,1], nodes in the transformed variable x = t/(1-t); any other flag:
 * Laguerre weight x^a e^-x (beta unused). Exponents outside (-1, inf), or
 * not numbers, give NaN in x[0..n-1] and w[0..n-1]. */
VELTRANE_API int32_t _dllGaussMaster(const double* n, const double* alpha, const double* beta,
                                     const double* flag, double* x, double* w);

/* Gauss-Jacobi rule of t^alpha (1-t)^beta on [0,1]: n nodes, n weights. */
VELTRANE_API int32_t _dllJacobi(const double* n, const double* alpha, const double* beta,
                                double* x, double* w);

/* Gauss-Radau-Jacobi rule with the fixed node 0: n free nodes and weights,
 * and w0, the weight of node 0 (written also for n = 0). */
VELTRANE_API int32_t _dllRadauJacobi(const double* n, const double* alpha, const double* beta,
                                     double* x, double* w, double* w0);

/* Gauss-Lobatto-Jacobi rule with the fixed nodes 0 and 1: n interior nodes
 * and weights, w0 and w1 the weights of nodes 0 and 1. */
VELTRANE_API int32_t _dllLobattoJacobi(const double* n, const double* alpha, const double* beta,
                                       double* x, double* w, double* w0, double* w1);

/* Gauss-Laguerre rule of t^alpha e^-t on [0,inf): n nodes, n weights. */
VELTRANE_API int32_t _dllLaguerre(const double* n, const double* alpha, double* x, double* w);

/* Generalised Gauss-Hermite rule of |t|^alpha e^(-t^2): n nodes in all
 * (the middle node 0 of an odd rule included), symmetric about 0. */
VELTRANE_API int32_t _dllHermite(const double* n, const double* alpha, double* x, double* w);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_H */
