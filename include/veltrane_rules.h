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
 * pointers may be null, for any other a null x or w is refused
 * (VELTRANE_ENULL).
 *
 * Families. Every rule family is one row of the library's family table:
 * its name, its parameters and their checks, and its length
 * (veltrane_family). veltrane_rule builds the rule of any family from an
 * array of its parameters and says which argument it refused
 * (veltrane_refusal); the functions veltrane_jacobi ... veltrane_symmetric
 * are that call for one family each, with the same checks and bits.
 *
 * Statuses.
 *   VELTRANE_EBADCOUNT, VELTRANE_ETOOMANY, VELTRANE_EBADEXPONENT,
 *     VELTRANE_ENULL, VELTRANE_EBADFAMILY, VELTRANE_EBADMETHOD: the
 *     arguments are refused before anything is computed, in this order:
 *     the family, the method, the count, the parameters in their order,
 *     then the storage; x, w and logw are left as they were.
 *   VELTRANE_EUNRESOLVED: double precision does not hold this rule (nodes
 *     that are not finite or not strictly ascending inside the support, or
 *     weights that do not sum to 1 within VELTRANE_WEIGHT_SUM_BOUND, as the
 *     by-reference entry points of veltrane.h decide it); every entry of x
 *     and w (and logw) of the rule's length then holds NaN.
 *
 * Methods. Two methods build a rule. The pinned method is the scheduled
 * Newton solver of the by-reference entry points: its work grows as n^2
 * and it serves counts up to VELTRANE_MAX_COUNT. The fast method builds
 * a rule in O(n) operations, for counts up to VELTRANE_MAX_LARGE_COUNT.
 * Every function here without a method argument (veltrane_jacobi ...
 * veltrane_rule, and the _log functions) asks for VELTRANE_METHOD_AUTO:
 * the pinned method for counts below VELTRANE_FAST_FROM, the fast one from
 * there on, and the pinned one again where the fast method does not
 * resolve the rule and the count is within VELTRANE_MAX_COUNT (which
 * depends on the request alone, never on the platform).
 * veltrane_rule_method asks for a method by name.
 *
 * Bits. A rule of the pinned method is, bit for bit, that of the
 * by-reference entry point of veltrane.h for the same request (which stay
 * as they are); where that entry would end the process, the function here
 * returns VELTRANE_EBADEXPONENT instead. So below VELTRANE_FAST_FROM every
 * function here gives the bits it always gave. A rule of the fast method
 * has bits of its own, the same on every platform and processor the
 * library builds for (x86-64 in each of its lane sets, ARM64, POWER,
 * s390x, 32- and 64-bit Windows): it is written in plain double
 * arithmetic with a fixed grouping and the library's own elementary
 * functions, and does not depend on the processor's kernels. The two
 * methods agree within their accuracy, not to the bit: the fast method's
 * nodes within 16 ulps of the exact ones, relative to each node, its
 * weights that are normal doubles within 1e-13 relative and its
 * log-weights within 1e-13 max(1, |ln w|), at every count (the bounds its
 * reference tests hold; docs/accuracy.md gives the measured errors).
 *
 * Log-weights. The _log functions (and veltrane_rule_method with logw not
 * null) also write logw[i] = ln w[i] for every node, finite also where
 * w[i] underflows to a subnormal or to 0 (the far nodes of a large
 * Laguerre or Hermite rule, the ends of a strongly skewed Jacobi rule).
 * The fast method forms logw with the rule, beside w. For the pinned
 * method logw[i] is the library's correctly rounded ln of the pinned
 * w[i] wherever w[i] is a normal double (so exp of it gives w[i] back
 * within an ulp), and the fast method's log-weight of that node where
 * w[i] is below the smallest normal double; where the fast method cannot
 * give that (parameters at the edge of the double range), the library's ln
 * of each pinned weight as it is (of a subnormal as it is rounded, -inf
 * for 0). Either way x and w are the same bits as those of the same
 * request without log-weights, and the status is the same.
 */
#ifndef VELTRANE_RULES_H
#define VELTRANE_RULES_H

#include <stddef.h>

#include "veltrane.h"

/* The library's version; veltrane_version() gives the same text. */
#define VELTRANE_VERSION "1.0.0"

#define VELTRANE_OK 0
/* A count that is not a whole number from 0 to VELTRANE_MAX_LARGE_COUNT
 * (veltrane_count_from_double: negative, fractional, NaN or infinite). */
#define VELTRANE_EBADCOUNT 1
/* An exponent that is NaN, infinite or -1 or less, or one whose rule needs
 * an exponent derived from it that is (the Hermite rule's (alpha - 1)/2). */
#define VELTRANE_EBADEXPONENT 2
/* The rule is not resolved in double precision; x and w hold NaN. */
#define VELTRANE_EUNRESOLVED 3
/* A count above the method's limit: VELTRANE_MAX_LARGE_COUNT, or
 * VELTRANE_MAX_COUNT for the pinned method. */
#define VELTRANE_ETOOMANY 4
/* A pointer the call needs is null: x or w of a rule of positive length,
 * the parameters of a family that has any, and in veltrane_grids.h the
 * laws, levels, callback, workspace and outputs. Nothing is written. */
#define VELTRANE_ENULL 5
/* A family that is none of the VELTRANE_FAMILY_... values below. */
#define VELTRANE_EBADFAMILY 6
/* A method that is none of the VELTRANE_METHOD_... values below. */
#define VELTRANE_EBADMETHOD 43

/* The methods (see Methods above). */
#define VELTRANE_METHOD_AUTO 0
#define VELTRANE_METHOD_PINNED 1
#define VELTRANE_METHOD_FAST 2

/* VELTRANE_MAX_LARGE_COUNT and VELTRANE_FAST_FROM, the count limit of these
 * functions and the crossover of the automatic method: veltrane.h, beside
 * the other limits the hosts share. */

/* The families of the family table, in the order of their by-value
 * functions below. */
#define VELTRANE_FAMILY_JACOBI 0
#define VELTRANE_FAMILY_RADAU 1
#define VELTRANE_FAMILY_LOBATTO 2
#define VELTRANE_FAMILY_LAGUERRE 3
#define VELTRANE_FAMILY_HERMITE 4
#define VELTRANE_FAMILY_SYMMETRIC 5
/* One more than the largest family: the families are 0 ... count - 1. */
#define VELTRANE_FAMILY_COUNT 6

/* The most parameters a family takes. */
#define VELTRANE_MAX_PARAMETERS 2

/* A row of the family table, in static storage. A rule of count n has n
 * free nodes and fixed_nodes fixed ones, n + fixed_nodes in all: one at
 * the lower end of the support when fixed_lower is 1 (stored first), one
 * at the upper end when fixed_upper is 1 (stored last). Every parameter is
 * an exponent and must be finite and above -1; where the rule is built
 * with an exponent derived from a parameter, derived[k] gives it as an
 * expression in the parameter's name ("(alpha - 1)/2" for the Hermite
 * rule's half-line rules) and that exponent must be finite and above -1
 * too. Names past parameter_count, and derived[k] of a parameter with no
 * derived exponent, are null. Fields may be added at the end, never
 * removed or reordered. */
typedef struct veltrane_family_info {
    int family;       /* VELTRANE_FAMILY_... */
    const char* name; /* "radau"; a by-value function of the family's own is veltrane_radau */
    size_t parameter_count;
    const char* parameter_names[VELTRANE_MAX_PARAMETERS]; /* as the by-value function names them */
    const char* derived[VELTRANE_MAX_PARAMETERS];
    size_t fixed_nodes; /* fixed_lower + fixed_upper */
    int fixed_lower;
    int fixed_upper;
    double lower; /* the support [lower, upper], infinite ends as HUGE_VAL */
    double upper;
} veltrane_family_info;

/* What a refusal was about. argument is the position of the refused
 * argument in the family's by-value function (veltrane_jacobi(n, alpha,
 * beta, x, w): 0 n, 1 alpha, 2 beta, 3 x, 4 w; for veltrane_rule a null
 * parameters array is argument 1), or -1 where no argument was refused
 * (VELTRANE_OK, VELTRANE_EUNRESOLVED, VELTRANE_EBADFAMILY); value is that
 * argument's value (the count as a double, 0 for a pointer). derived is 1
 * when the argument itself is admitted but the exponent derived from it
 * (veltrane_family_info.derived) is not; derived_value is then that
 * exponent as the rule would have been built with it, and NaN otherwise. */
typedef struct veltrane_refusal {
    int argument;
    int derived;
    double value;
    double derived_value;
} veltrane_refusal;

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
 * VELTRANE_MAX_LARGE_COUNT is stored in *n and gives VELTRANE_OK; a larger
 * whole number gives VELTRANE_ETOOMANY; anything else (negative,
 * fractional, NaN, infinite) VELTRANE_EBADCOUNT. *n is written only on
 * success. */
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

/* The family table's row of family, or null for a value that is no
 * family. */
VELTRANE_API const veltrane_family_info* veltrane_family(int family);

/* The rule of family with count n and the family's parameters
 * (parameters[0 .. parameter_count - 1], in the order of its by-value
 * function): x and w of n + fixed_nodes entries, as that function writes
 * them, with its statuses and bits. The parameters are read before
 * anything is written, so they may share storage with x or w. Where
 * refusal is not null it is written on every status (see
 * veltrane_refusal). */
VELTRANE_API int veltrane_rule(int family, size_t n, const double* parameters, double* x, double* w,
                               veltrane_refusal* refusal);

/* The checks of veltrane_rule on the family, the count and the parameters
 * alone, computing nothing: VELTRANE_OK where veltrane_rule with storage
 * would build the rule, otherwise the status it would refuse with, and
 * *refusal (when not null) as it would write it. */
VELTRANE_API int veltrane_rule_check(int family, size_t n, const double* parameters, veltrane_refusal* refusal);

/* The rule of veltrane_rule by the method asked for (VELTRANE_METHOD_...),
 * with logw[i] = ln w[i] beside w where logw is not null (x, w and logw of
 * n + fixed_nodes entries). The checks are veltrane_rule's, in the order
 * family, method (VELTRANE_EBADMETHOD, argument -1 in the refusal), count
 * (against the method's limit), parameters, x, w; logw is argument
 * parameter_count + 3 of the family's _log function, but is never refused
 * here, being optional. The pinned method uses w as scratch. */
VELTRANE_API int veltrane_rule_method(int family, size_t n, const double* parameters, int method, double* x,
                                      double* w, double* logw, veltrane_refusal* refusal);

/* veltrane_rule_method with VELTRANE_METHOD_AUTO and logw required: a null
 * logw of a rule of positive length is refused (VELTRANE_ENULL, argument
 * parameter_count + 3). */
VELTRANE_API int veltrane_rule_log(int family, size_t n, const double* parameters, double* x, double* w,
                                   double* logw, veltrane_refusal* refusal);

/* The rules of the by-value functions above with log-weights: logw of the
 * rule's length beside x and w, each family's checks and bits, as
 * veltrane_rule_log gives them. */
VELTRANE_API int veltrane_jacobi_log(size_t n, double alpha, double beta, double* x, double* w, double* logw);
VELTRANE_API int veltrane_radau_log(size_t n, double alpha, double beta, double* x, double* w, double* logw);
VELTRANE_API int veltrane_lobatto_log(size_t n, double alpha, double beta, double* x, double* w, double* logw);
VELTRANE_API int veltrane_laguerre_log(size_t n, double alpha, double* x, double* w, double* logw);
VELTRANE_API int veltrane_hermite_log(size_t n, double alpha, double* x, double* w, double* logw);
VELTRANE_API int veltrane_symmetric_log(size_t n, double a, double* x, double* w, double* logw);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_RULES_H */
