/*
 * Veltrane's C interface: Gauss-type quadrature rules normalised as
 * probability measures, with arguments by value and errors as statuses.
 *
 * Every function here returns an int status (VELTRANE_OK or one of the
 * VELTRANE_E... codes below); none of them prints, exits or allocates, and
 * none keeps state, so calls from different threads may overlap.
 *
 * Storage. The caller owns x (nodes) and w (weights), each of the length
 * that the function's comment gives; fixed nodes are part of the rule and
 * are stored in their place, so every rule comes out as one ascending array
 * of nodes with the weight of x[i] in w[i], and its weights sum to 1.
 * Entries past that length are never touched; for a rule of length 0 the
 * pointers may be null.
 *
 * Statuses.
 *   VELTRANE_EBADCOUNT, VELTRANE_ETOOMANY, VELTRANE_EBADEXPONENT: the
 *     arguments are refused before anything is computed; x and w are left
 *     as they were.
 *   VELTRANE_EUNRESOLVED: double precision does not hold this rule (nodes
 *     that are not finite or not strictly ascending inside the support, or
 *     weights that do not sum to 1 within VELTRANE_WEIGHT_SUM_BOUND, as the
 *     by-reference entry points of veltrane.h decide it); every entry of x
 *     and w of the rule's length then holds NaN.
 *
 * Bits. For the same request the nodes and weights are, bit for bit, those
 * of the by-reference entry point of veltrane.h (which stay as they are);
 * where that entry would end the process, the function here returns
 * VELTRANE_EBADEXPONENT instead.
 */
#ifndef VELTRANE_RULES_H
#define VELTRANE_RULES_H

#include <stddef.h>

#include "veltrane.h"

/* The library's version; veltrane_version() gives the same text. */
#define VELTRANE_VERSION "1.0.0"

#define VELTRANE_OK 0
/* A count that is not a whole number from 0 to VELTRANE_MAX_COUNT
 * (veltrane_count_from_double: negative, fractional, NaN or infinite). */
#define VELTRANE_EBADCOUNT 1
/* An exponent that is NaN, infinite or -1 or less, or one whose rule needs
 * an exponent derived from it that is (the Hermite rule's (alpha - 1)/2). */
#define VELTRANE_EBADEXPONENT 2
/* The rule is not resolved in double precision; x and w hold NaN. */
#define VELTRANE_EUNRESOLVED 3
/* A count above VELTRANE_MAX_COUNT. */
#define VELTRANE_ETOOMANY 4

#ifdef __cplusplus
extern "C" {
#endif

/* The status in words, a lower-case phrase without a full stop ("success"
 * for VELTRANE_OK, VELTRANE_UNRESOLVED_TEXT for VELTRANE_EUNRESOLVED,
 * "unknown status" for a value that is none of these). Never null, static
 * storage. */
VELTRANE_API const char* veltrane_strerror(int status);

/* The library's version, "MAJOR.MINOR.PATCH", static storage. */
VELTRANE_API const char* veltrane_version(void);

/* A host's count given as a double: a whole number from 0 to
 * VELTRANE_MAX_COUNT is stored in *n and gives VELTRANE_OK; a larger whole
 * number gives VELTRANE_ETOOMANY; anything else (negative, fractional, NaN,
 * infinite) VELTRANE_EBADCOUNT. *n is written only on success. */
VELTRANE_API int veltrane_count_from_double(double v, size_t* n);

/* Gauss-Jacobi rule of t^alpha (1-t)^beta on [0, 1]: x and w of n entries. */
VELTRANE_API int veltrane_jacobi(size_t n, double alpha, double beta, double* x, double* w);

/* Gauss-Radau-Jacobi rule with the fixed node 0 and n free nodes:
 * x and w of n + 1 entries, x[0] = 0 with its weight in w[0]. */
VELTRANE_API int veltrane_radau(size_t n, double alpha, double beta, double* x, double* w);

/* Gauss-Lobatto-Jacobi rule with the fixed nodes 0 and 1 and n interior
 * nodes: x and w of n + 2 entries, x[0] = 0 and x[n+1] = 1. */
VELTRANE_API int veltrane_lobatto(size_t n, double alpha, double beta, double* x, double* w);

/* Gauss-Laguerre rule of t^alpha e^-t on [0, inf): x and w of n entries. */
VELTRANE_API int veltrane_laguerre(size_t n, double alpha, double* x, double* w);

/* Generalised Gauss-Hermite rule of |t|^alpha e^(-t^2) on the real line:
 * x and w of n entries, the middle node 0 of an odd n included;
 * x[i] = -x[n-1-i] and w[i] = w[n-1-i] exactly. */
VELTRANE_API int veltrane_hermite(size_t n, double alpha, double* x, double* w);

/* The symmetric Gauss rule of (1 - x^2)^a on [-1, 1] (the Gauss-Jacobi rule
 * with alpha = beta = a on [-1, 1]: Legendre for a = 0, Chebyshev for
 * a = -1/2 and 1/2, Gegenbauer lambda for a = lambda - 1/2), normalised to
 * mass 1: x and w of n entries. Built in s = x^2, so that
 * x[i] = -x[n-1-i] and w[i] = w[n-1-i] bit for bit, the middle node of an
 * odd rule is exactly 0, and nodes near 0 keep their relative accuracy. */
VELTRANE_API int veltrane_symmetric(size_t n, double a, double* x, double* w);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_RULES_H */
