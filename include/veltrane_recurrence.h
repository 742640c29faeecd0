/*
 * Veltrane's C interface to Gauss rules of a law the caller describes: by
 * the coefficients of its three-term recurrence, as a discrete (empirical)
 * law, or as a mixture of laws given by their own rules. Arguments by
 * value, errors as statuses, caller storage; nothing here prints, exits,
 * allocates or keeps state.
 *
 * The recurrence (monic form, as in Gautschi's "Orthogonal Polynomials:
 * Computation and Approximation"). The monic orthogonal polynomials of a
 * measure mu satisfy
 *     p_(k+1)(t) = (t - alpha_k) p_k(t) - beta_k p_(k-1)(t),
 *     p_0 = 1, p_(-1) = 0,
 * with beta_k > 0 for k >= 1; beta_0 is the measure's total mass
 * (mu(R)), 1 for a probability law. The n-node Gauss rule of mu needs
 * alpha_0 .. alpha_(n-1) and beta_0 .. beta_(n-1). The orthonormal form's
 * off-diagonal entries are sqrt(beta_k): a caller who has those squares
 * them in double-double (the low words below), or not at all if they are
 * exact. beta_0 must be positive and finite, but the rule is that of the
 * normalised law mu / beta_0 whatever it is: its weights sum to 1.
 *
 * Double-double coefficients. Each coefficient is alpha[k] + alpha_lo[k]
 * (beta[k] + beta_lo[k]), summed exactly, so that coefficients known to
 * about 32 digits (as the library's own laws compute them) define the rule
 * to that accuracy; null low arrays mean zero low words. The recurrence is
 * evaluated in double-double in any case: the orthonormal form the solver
 * runs on has sqrt(beta_k), which is not a double.
 *
 * Accuracy. The nodes are within 32 units in the last place, the weights
 * within 8n units (relative, every weight that is a normal double), of the
 * exact Gauss rule of the coefficients as given, for n up to 1000 (measured
 * against 50-digit references; docs/laws.md). The rule is as accurate as
 * its coefficients: rounding them to double already moves the exact rule.
 *
 * Storage. x and w hold n doubles each, nodes ascending with the weight of
 * x[i] in w[i]; work is caller scratch of at least the bytes the size
 * function gives, aligned for double (as malloc gives); entries past n are
 * never touched. For n = 0 nothing is read or written and the pointers may
 * be null. Inputs are read before anything is written, but must not share
 * storage with work.
 *
 * index. Where the index argument is not null, *index is written on every
 * status: the position k of the refused coefficient, point or component
 * for VELTRANE_EBADNUMBER, VELTRANE_EBETA, VELTRANE_EPROBABILITY and
 * VELTRANE_ECOMPONENT; for VELTRANE_ESUPPORT the number of distinct points
 * with positive probability (the largest n the law has a rule for);
 * (size_t)-1 otherwise.
 *
 * Statuses (veltrane_strerror gives their words): VELTRANE_OK; refusals,
 * checked in this order before anything is written: VELTRANE_ETOOMANY (n,
 * or a point count, above VELTRANE_MAX_COUNT for n), VELTRANE_ENULL (a
 * pointer the call needs for a positive n), the statuses below on the
 * law's description, VELTRANE_ESTORAGE (work smaller than the size
 * function gives, or misaligned);
 * VELTRANE_EUNRESOLVED when double precision does not hold the rule (two
 * nodes that round to the same double, a node beyond the largest double,
 * or weights that do not sum to 1 within VELTRANE_WEIGHT_SUM_BOUND, which
 * coefficients spanning hundreds of binades can cause): x and w then hold
 * NaN.
 */
#ifndef VELTRANE_RECURRENCE_H
#define VELTRANE_RECURRENCE_H

#include <stddef.h>

#include "veltrane_grids.h"
#include "veltrane_rules.h"

/* A coefficient (either word), a point or a weight that is NaN or
 * infinite; *index is its position k. */
#define VELTRANE_EBADNUMBER 31
/* beta_k + beta_lo_k is 0 or negative (k = 0 included: the mass);
 * *index is k. */
#define VELTRANE_EBETA 32
/* A probability (or a component rule's weight) that is negative, or
 * probabilities that are all 0; *index is its position (m for all 0). */
#define VELTRANE_EPROBABILITY 33
/* n is above the number of distinct points with positive probability: the
 * discrete law has no Gauss rule of n nodes. *index is that number. */
#define VELTRANE_ESUPPORT 34
/* A mixture's component whose probability is negative or not finite, or a
 * component with positive probability and no nodes; *index is the
 * component. */
#define VELTRANE_ECOMPONENT 35

#ifdef __cplusplus
extern "C" {
#endif

/* The workspace in bytes that veltrane_from_recurrence needs for n nodes
 * (0 for n = 0; a count above VELTRANE_MAX_COUNT gives the size for
 * VELTRANE_MAX_COUNT). */
VELTRANE_API size_t veltrane_recurrence_work_size(size_t n);

/* The n-node Gauss rule of the law whose monic recurrence coefficients are
 * alpha[k] + alpha_lo[k] and beta[k] + beta_lo[k], k = 0 .. n-1 (alpha_lo
 * and beta_lo may be null). Coefficients are checked in the order
 * k = 0, 1, ...: alpha_k, alpha_lo_k, beta_k, beta_lo_k finite, then
 * beta_k + beta_lo_k > 0. */
VELTRANE_API int veltrane_from_recurrence(size_t n, const double* alpha, const double* beta, const double* alpha_lo,
                                          const double* beta_lo, double* x, double* w, void* work, size_t work_size,
                                          size_t* index);

/* The workspace in bytes that veltrane_discrete and
 * veltrane_discrete_recurrence need for n nodes of a law on m points. */
VELTRANE_API size_t veltrane_discrete_work_size(size_t n, size_t m);

/* The discrete law with P(X = points[i]) proportional to probs[i],
 * i = 0 .. m-1 (probabilities need not sum to 1; equal points are merged
 * and their probabilities added): its monic recurrence coefficients
 * alpha_k + alpha_lo_k and beta_k + beta_lo_k for k = 0 .. n-1 (beta_0 = 1,
 * the law normalised), in double-double, by the Lanczos process on the
 * points (plane rotations that add one point at a time: stable, O(m n)).
 * n must not exceed the number of distinct points with positive
 * probability (VELTRANE_ESUPPORT). Points and probabilities are checked in
 * the order i = 0, 1, ...: the point finite, the probability finite
 * (VELTRANE_EBADNUMBER) and not negative (VELTRANE_EPROBABILITY); then the
 * storage (the points are sorted in work), then the support. The process
 * runs on the points divided by a power of two, so any finite points are
 * accepted; VELTRANE_EUNRESOLVED (nothing written) where a coefficient of
 * the law itself is beyond the range of double (beta_k about the square of
 * the points' spread). */
VELTRANE_API int veltrane_discrete_recurrence(size_t n, size_t m, const double* points, const double* probs,
                                              double* alpha, double* beta, double* alpha_lo, double* beta_lo,
                                              void* work, size_t work_size, size_t* index);

/* The n-node Gauss rule of that discrete law: its coefficients as
 * veltrane_discrete_recurrence computes them, then the rule as
 * veltrane_from_recurrence computes it. For n equal to the number of
 * distinct points the rule is the law itself (its points, their
 * probabilities normalised). E[X^k] is exact for k <= 2n - 1. */
VELTRANE_API int veltrane_discrete(size_t n, size_t m, const double* points, const double* probs, double* x,
                                   double* w, void* work, size_t work_size, size_t* index);

/* The workspace in bytes that veltrane_mixture needs for n nodes and
 * components of total rule length total (the sum of counts). */
VELTRANE_API size_t veltrane_mixture_work_size(size_t n, size_t total);

/* The n-node Gauss rule of the mixture sum_j probs[j] mu_j of c laws, each
 * given by a rule of its own: component j has counts[j] nodes and weights,
 * stored one component after the other in nodes and weights (component 0
 * first). The discrete law of all those nodes with the weights times the
 * component probabilities (products formed exactly, then normalised)
 * goes through veltrane_discrete's path: so the result is the Gauss rule
 * of the mixture itself, as accurate as the components' rules, and exact
 * for the mixture's moments up to degree 2n - 1 when every component rule
 * is exact for its own law up to that degree (a Gauss rule of at least n
 * nodes). Checks: each component's probability finite and not negative
 * and a component of positive probability with at least one node
 * (VELTRANE_ECOMPONENT, *index the component), then the nodes and weights
 * as veltrane_discrete checks points and probabilities (*index the
 * position in the concatenated arrays). */
VELTRANE_API int veltrane_mixture(size_t n, size_t c, const double* probs, const size_t* counts,
                                  const double* nodes, const double* weights, double* x, double* w, void* work,
                                  size_t work_size, size_t* index);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_RECURRENCE_H */
