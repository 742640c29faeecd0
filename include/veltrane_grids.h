/*
 * Veltrane's grids: product rules and Smolyak sparse grids over several
 * independent laws, the multivariate normal through the Cholesky factor of
 * its covariance, and expectations raised to a tolerance. Built from the
 * one-dimensional rules of veltrane_rules.h, in caller storage: nothing here
 * allocates, prints or keeps state.
 *
 * Laws. Each dimension k has a law X_k = loc + scale * Y_k, Y_k standard:
 *
 *   law           Y                          one-dimensional rule, in T
 *   beta(a, b)    t^(a-1) (1-t)^(b-1), [0,1]  veltrane_jacobi(n, a-1, b-1), Y = T
 *                 (a == b: veltrane_symmetric(n, a-1), Y = 0.5 + 0.5 T)
 *   gamma(a)      t^(a-1) e^-t, [0, inf)      veltrane_laguerre(n, a-1), Y = T
 *   norm          e^(-t^2/2)                  veltrane_hermite(n, 0), Y = sqrt(2) T
 *   uniform       1 on [0, 1]                 veltrane_symmetric(n, 0), Y = 0.5 + 0.5 T
 *   expon         e^-t                        veltrane_laguerre(n, 0), Y = T
 *   chi2(df)      gamma(df/2) times 2         veltrane_laguerre(n, df/2-1), Y = 2 T
 *
 * T is the standardised variable: the nodes of the rules as the library
 * builds them. Where the law is symmetric its rule is exactly symmetric, so
 * every odd rule has the centre node T = 0 and the grids share it. The
 * shapes a and b (df for chi2) must be finite and above 0 with a derived
 * exponent above -1, loc finite, scale finite and above 0 (a parameter a
 * law does not use is ignored), and every node X finite: for beta and
 * uniform loc + scale must be finite (the size query checks it); an
 * unbounded law whose scale times its farthest node overflows is refused by
 * veltrane_xgrid, which returns VELTRANE_EBADLAW and no rows.
 *
 * Grids. The result is count rows of d nodes, row-major (node i, dimension
 * k at nodes[i*d + k]), and count weights, summing to 1 up to rounding.
 *
 *   VELTRANE_XGRID_PRODUCT: levels[k] is the number of nodes n_k of
 *     dimension k; the grid is the tensor product, exact for every monomial
 *     whose degree in each T_k is at most 2n_k - 1. It has n_1 ... n_d term
 *     nodes and count <= n_1 ... n_d rows: as in every grid, a node whose
 *     weight is exactly 0 (a product of tail weights that underflows: 276
 *     of the 1000 of one normal law at n = 1000) is dropped, since it adds
 *     nothing to any sum but a NaN where f overflows that far out, and
 *     nodes that round to the same X are merged (below).
 *   VELTRANE_XGRID_SMOLYAK: levels[k] = L_k >= 1 is the level of dimension
 *     k; the sparse grid of Heiss and Winschel, built by the combination
 *     technique from the Gauss rules with l nodes at level l:
 *       A = sum over i in I of c(i) U(i_1) x ... x U(i_d),
 *       I = { i >= 1 : sum_k (i_k - 1)/(L_k - 1) <= 1 }  (i_k = 1 where L_k = 1),
 *       c(i) = sum over e in {0,1}^d with i + e in I of (-1)^|e|.
 *     With every L_k = L this is the isotropic grid of level L,
 *     I = { |i| <= L + d - 1 }, exact for every polynomial of total degree
 *     at most 2L - 1 in T. In general a monomial T^m is exact when
 *     sum_k floor(m_k/2)/(L_k - 1) <= 1. Weights may be negative.
 *   VELTRANE_XGRID_SMOLYAK_NESTED: the same index set, coefficients and
 *     levels, with U(l) the level-l rule of the law's nested sequence, whose
 *     nodes contain level l - 1's:
 *       law                  rule at level l                nodes    levels
 *       norm                 Genz-Keister                   1, 3, 9, 19, 35     5
 *       uniform, beta(1, 1)  Gauss-Patterson                2^l - 1  8
 *       beta(a, b) otherwise Fejer's second rule's points   2^l - 1  8
 *                            cos(k pi/2^l), the law's
 *                            interpolatory weights
 *       gamma, expon, chi2   weighted Leja points on the    1, then  8
 *                            law's 32-node Gauss rule, the  2l
 *                            law's interpolatory weights
 *     A level above a law's last is VELTRANE_EBADLEVEL. The degree of
 *     level l is 1, 5, 15, 29, 51 (Genz-Keister), 1 then 3 2^(l-1) - 1
 *     (Gauss-Patterson), 2^l - 1 (Fejer, a == b), 2^l - 2 (Fejer, a != b)
 *     and 2l - 1 (Leja). A
 *     monomial T^m is exact when (lambda_1(m_1), ..., lambda_d(m_d)) lies in
 *     I, lambda_k(p) the lowest level of dimension k whose degree is at
 *     least p; every degree but Fejer's for a != b is at least 2l - 1, so
 *     a grid of those laws is exact where the Gauss grid of the same levels
 *     is. Every row of the isotropic grid of level L - 1 is a row of the
 *     grid of level L, bar a node whose weight sums to exactly 0.
 *
 * Merging and order (results are reproducible to the bit). The terms are
 * taken with i in lexicographic order (the first dimension most
 * significant), the nodes of a term in tensor order (first dimension most
 * significant, each rule's nodes ascending, a nested rule's in their order
 * of first appearance); a term node's weight is
 * (((w_1 w_2) w_3) ... w_d) c(i) (c = 1 for a product). Each term node is
 * mapped to X, X_k = loc + scale * Y_k, grouped so, and term nodes whose
 * X_k are equal (==) in every dimension are one node: nodes distinct in T
 * that round to one X (T within an ulp of -1 in 0.5 + 0.5 T, a loc that
 * swamps scale * Y) are merged as the shared centres are. A node's weight
 * is the sum of its term weights added one by one in that order; nodes
 * whose sum is exactly 0 are dropped. The rows come in strictly ascending
 * lexicographic order of X (first dimension most significant); every map
 * T -> X is nondecreasing, so this is the order of T wherever no two nodes
 * round together.
 *
 * Storage. veltrane_xgrid_size gives a bound on count (the number of term
 * nodes before merging; for a nested grid the number of its distinct nodes
 * in T, whose weights are summed in place: rows equal in X are then merged
 * with their sums added in ascending order of T's positions) and the
 * workspace in bytes; veltrane_xgrid needs
 * nodes of capacity * d doubles and weights of capacity doubles with
 * capacity at least that bound (the arrays serve as scratch beyond count),
 * and a workspace of work_size bytes aligned for double (as malloc gives).
 */
#ifndef VELTRANE_GRIDS_H
#define VELTRANE_GRIDS_H

#include <stddef.h>

#include "veltrane_rules.h"

/* Statuses beyond those of veltrane_rules.h; veltrane_strerror knows them.
 * Every function here also returns VELTRANE_ENULL (veltrane_rules.h) for a
 * null pointer it needs: laws, levels, mean, cov, chol, the callback f,
 * the workspace and every output; nodes may be null only where count is 0
 * (veltrane_xgrid_mvnorm). Nothing is written then. */
/* d is 0 or above VELTRANE_XGRID_MAX_DIMENSION. */
#define VELTRANE_EBADDIMENSION 16
/* A kind that is none of VELTRANE_XGRID_PRODUCT, VELTRANE_XGRID_SMOLYAK and
 * VELTRANE_XGRID_SMOLYAK_NESTED. */
#define VELTRANE_EBADKIND 17
/* A law of unknown kind, or a parameter outside its range, or a law whose
 * nodes X overflow (see above). */
#define VELTRANE_EBADLAW 18
/* A level or count of 0 or above VELTRANE_MAX_COUNT, or anisotropic levels
 * whose common multiple of L_k - 1 exceeds 2^40, or a nested grid's level
 * above its law's last nested level. */
#define VELTRANE_EBADLEVEL 19
/* The grid's count bound exceeds 2^32 - 1, or its storage size_t. */
#define VELTRANE_ETOOLARGE 20
/* Caller storage smaller than the size query asked for, or misaligned. */
#define VELTRANE_ESTORAGE 21
/* A covariance that is not symmetric (entries compared exactly) or not
 * finite. */
#define VELTRANE_ENOTSYMMETRIC 22
/* A symmetric covariance that is not positive definite (a Cholesky pivot
 * that is not above 0). */
#define VELTRANE_ENOTPOSDEF 23
/* The expectation reached its last level, or its evaluation budget,
 * without meeting the tolerance, or its estimate cannot be trusted (it lies
 * outside the range of the values f returned); the result holds the last
 * estimate. */
#define VELTRANE_ENOTCONVERGED 24
/* The integrand's function returned a status other than 0. */
#define VELTRANE_ECALLBACK 25
/* A tolerance that is negative or NaN. */
#define VELTRANE_EBADTOLERANCE 26
/* The integrand returned a value that is NaN or infinite: the expectation
 * stops at once (veltrane_xgrid_integrate gives the node and the value). */
#define VELTRANE_ENONFINITE 27
/* The progress function returned nonzero: the expectation stopped, with
 * the last estimate in the result. */
#define VELTRANE_ESTOPPED 28
/* Options of veltrane_xgrid_integrate outside their range: an unknown rule
 * or refinement, or dimension weights that are not finite and positive or
 * are given with adaptive refinement. */
#define VELTRANE_EBADOPTION 29

#define VELTRANE_XGRID_MAX_DIMENSION 64

/* The kinds of grid. */
#define VELTRANE_XGRID_PRODUCT 1
#define VELTRANE_XGRID_SMOLYAK 2
#define VELTRANE_XGRID_SMOLYAK_NESTED 3

/* The kinds of law. */
#define VELTRANE_LAW_BETA 1
#define VELTRANE_LAW_GAMMA 2
#define VELTRANE_LAW_NORM 3
#define VELTRANE_LAW_UNIFORM 4
#define VELTRANE_LAW_EXPON 5
#define VELTRANE_LAW_CHI2 6

/* One dimension's law: kind, shapes a (beta, gamma; df for chi2) and b
 * (beta), loc and scale. */
typedef struct veltrane_law {
    int kind;
    double a;
    double b;
    double loc;
    double scale;
} veltrane_law;

/* An expectation's result: the estimate, the estimate of its error (the
 * difference from the previous level's estimate), the level used and the
 * grid's node count at that level. */
typedef struct veltrane_xgrid_estimate {
    double value;
    double error;
    size_t level;
    size_t count;
} veltrane_xgrid_estimate;

/* The integrand: values[i] = f(nodes[i*d .. i*d + d - 1]) for i < count;
 * returns 0, or any other value to stop the expectation (which then
 * returns VELTRANE_ECALLBACK). */
typedef int (*veltrane_xgrid_function)(void* context, size_t count, size_t d, const double* nodes, double* values);


/* Expectations that reuse every evaluation (veltrane_xgrid_integrate).
 *
 * E[f(X)] is approximated by a sum of hierarchical surpluses over a
 * downward-closed set I of multi-indices i >= 1 (i_k the level of
 * dimension k):
 *   Q(I) = sum over i in I of D(i),  D(i) = (U_(i_1) - U_(i_1 - 1)) x ... x (U_(i_d) - U_(i_d - 1)),
 * U_l the law's one-dimensional rule of level l and U_0 = 0. With I the
 * isotropic set |i| <= L + d - 1 this is the sparse grid of level L.
 *
 * Rules (options.rule):
 *   VELTRANE_XGRID_NESTED: each law's nested sequence of rules, whose
 *     every level holds the previous level's nodes (the table under
 *     VELTRANE_XGRID_SMOLYAK_NESTED; a law that offered none would take
 *     its Gauss rules, as below). f is called once per distinct node of
 *     the whole run; refined isotropically without weights, step l's
 *     nodes are the rows of the nested sparse grid of level l. A run
 *     needs no more levels than the sequences have: past a law's last
 *     level the error keeps what is left there.
 *   VELTRANE_XGRID_GAUSS: the Gauss rules of veltrane_xgrid_expect, l
 *     nodes at level l (the fewest nodes for a degree, but hardly nested:
 *     a symmetric law's odd rules share their centre). Every node's value
 *     is kept, and a node that recurs (equal X in every dimension) is not
 *     evaluated again.
 * Refinement (options.refinement):
 *   VELTRANE_REFINE_ISOTROPIC: step l (l = 1, 2, ...) takes every index
 *     with sum_k g_k (i_k - 1) <= l - 1, g_k = weights[k] / min_j
 *     weights[j] (all g_k = 1 without weights: the sparse grid of level
 *     l). With VELTRANE_XGRID_GAUSS and no weights each step's estimate
 *     is the bits of veltrane_xgrid_expect's estimate of that level (the
 *     merged grid's weighted sum in node order); otherwise the surpluses
 *     are added in the order their indices were taken.
 *   VELTRANE_REFINE_ADAPTIVE: dimension-adaptive refinement (Gerstner and
 *     Griebel). The run starts with the isotropic steps 1, 2, 3 (every
 *     index with |i| <= d + 2), whose indices of |i| = d + 2 are active.
 *     Each step takes the active index of largest indicator (below; the
 *     earliest taken among equals), makes it old, and takes each forward
 *     neighbour i + e_k whose backward neighbours are all old, as active. The
 *     evaluations go where the surpluses are large: a function that
 *     depends strongly on a few of many variables spends them there.
 * Every step evaluates f on all of its new nodes in one call (count rows
 * of X, row-major, in the order of their indices, each index's nodes in
 * tensor order); a step that needs no new node calls nothing.
 *
 * The error estimate. Isotropic: from the sizes of the last three changes
 * e_1 (newest), e_2, e_3 of the estimate (on the Gauss levels without
 * weights |Q_l - Q_(l-1)|; otherwise the sum of |D(i)| over the step's
 * indices, since surpluses either side of a kink cancel in their sum) and
 * the slowest rate rho = max(e_1/e_2, e_2/e_3) (at most 0.99),
 *   error = max(e_1, e_2, e_1 rho / (1 - rho)):
 * two estimates that agree by chance do not end the run, and a slow
 * decay is summed as such (HUGE_VAL before three estimates); over the
 * surpluses also at least the stranded tails (below). Adaptive: the
 * sum over the active set of each index's indicator, the surpluses
 * expected beyond it: along each backward direction k, with
 * rho = min(0.9, max(|D(i)|/|D(i - e_k)|, |D(i - e_k)|/|D(i - 2e_k)|))
 * and s the larger of |D(i)| and what i - e_k's decay predicts for it,
 * s rho / (1 - rho), the largest over k; plus the stranded tails;
 * at least the change of the estimate over each of the last three steps;
 * and at least what the estimates at every doubling of the evaluations
 * (the first after the three isotropic steps) predict, with their
 * differences e_1, e_2 and rate rho as above but at most 1/2:
 * max(e_1 rho, e_2 rho^2) / (1 - rho). The run cannot converge before it
 * has four such estimates. The stranded tails: a dimension whose rules end
 * at level L (a nested sequence's last level) is never refined beyond it;
 * once an index stands there, what stays out is the tail of P(l), the
 * signed sum of the surpluses of the indices at level l of that dimension,
 * read from P(L), P(L-1), P(L-2) as the indicators read |D| (a dimension
 * whose levels the budget ended: HUGE_VAL). Once every index the levels
 * allow is taken, the stranded tails alone are the error. Either error is raised to the rounding the sum
 * can see, 4 DBL_EPSILON sum |weight f|. The run converges when
 *   error <= max(atol, rtol |value|)       (grouping fixed)
 * and value lies within [f_min, f_max] widened by that tolerance and the
 * rounding; it ends with VELTRANE_ENOTCONVERGED when
 * the budget or the rules' levels run out first (reason "levels" also
 * where the budget ends a run whose stranded tails alone pass the
 * tolerance: no budget would bring the error below them), or when the estimate
 * lies outside the range of the values f returned, which no positive rule
 * can give and which shows the grid does not resolve f (reason says
 * which).
 *
 * Storage. The workspace holds every value f returned, the index set and
 * the coordinates of one step's nodes; its size follows from d, the laws
 * and max_evaluations (veltrane_xgrid_integrate_size), and nothing is
 * allocated. The run never evaluates more than max_evaluations nodes: a
 * step that would pass it is not evaluated, and the run ends
 * (VELTRANE_ENOTCONVERGED, reason VELTRANE_EXPECT_BUDGET). */

/* Rules of an expectation (veltrane_expect_options.rule). */
#define VELTRANE_XGRID_GAUSS 1
#define VELTRANE_XGRID_NESTED 2

/* Refinement of an expectation (veltrane_expect_options.refinement). */
#define VELTRANE_REFINE_ISOTROPIC 1
#define VELTRANE_REFINE_ADAPTIVE 2

/* The evaluations an expectation may spend when max_evaluations is 0. */
#define VELTRANE_EXPECT_DEFAULT_EVALUATIONS 131072

/* Why a run ended (veltrane_expect_result.reason). */
#define VELTRANE_EXPECT_CONVERGED 0  /* the tolerance is met, the value within [f_min, f_max] */
#define VELTRANE_EXPECT_BUDGET 1     /* the next step would pass max_evaluations */
#define VELTRANE_EXPECT_LEVELS 2     /* the rules offer no further level to refine */
#define VELTRANE_EXPECT_OUTSIDE 3    /* the error is within tolerance but the value is outside [f_min, f_max] */
#define VELTRANE_EXPECT_STOPPED 4    /* the progress function returned nonzero (VELTRANE_ESTOPPED) */
#define VELTRANE_EXPECT_NONFINITE 5  /* f returned NaN or an infinity (VELTRANE_ENONFINITE) */
#define VELTRANE_EXPECT_CALLBACK 6   /* f returned nonzero (VELTRANE_ECALLBACK) */

struct veltrane_expect_result;

/* Called after every step that evaluated f, with the result so far (its
 * converged and reason as if the run ended there); returns 0 to go on, any
 * other value to stop (VELTRANE_ESTOPPED). */
typedef int (*veltrane_expect_progress)(void* context, const struct veltrane_expect_result* current);

/* The options of veltrane_xgrid_integrate; veltrane_expect_defaults fills
 * every field with its default (given here). */
typedef struct veltrane_expect_options {
    int rule;                /* VELTRANE_XGRID_NESTED (default) or VELTRANE_XGRID_GAUSS */
    int refinement;          /* VELTRANE_REFINE_ADAPTIVE (default) or VELTRANE_REFINE_ISOTROPIC */
    double rtol;             /* relative tolerance, >= 0 (default 1e-10) */
    double atol;             /* absolute tolerance, >= 0 (default 0) */
    size_t max_evaluations;  /* the budget of distinct nodes; 0 (default) for VELTRANE_EXPECT_DEFAULT_EVALUATIONS */
    const double* weights;   /* null (default), or d finite weights > 0 of the dimensions, isotropic refinement
                              * only: a dimension of twice the weight takes half as many levels */
    veltrane_expect_progress progress;  /* null (default), or called after every step */
    void* progress_context;             /* passed to progress (default null) */
} veltrane_expect_options;

/* The result of veltrane_xgrid_integrate, written on every status after the
 * arguments are accepted (on a refusal nothing is written). */
typedef struct veltrane_expect_result {
    double value;        /* the estimate of E[f(X)] */
    double error;        /* the estimate of its error, >= 0; HUGE_VAL before three estimates (isotropic) */
    double f_min;        /* the least and largest of the values f returned (NaN before any) */
    double f_max;
    size_t evaluations;  /* distinct nodes f was called on */
    size_t calls;        /* calls of f */
    size_t steps;        /* refinement steps that evaluated f */
    size_t level;        /* isotropic: the step l reached; adaptive: the largest |i| - d + 1 in the set */
    size_t indices;      /* multi-indices in the set */
    int converged;       /* 1 when reason is VELTRANE_EXPECT_CONVERGED, else 0 */
    int reason;          /* VELTRANE_EXPECT_... */
    double node[VELTRANE_XGRID_MAX_DIMENSION];  /* VELTRANE_ENONFINITE: the first node (X, d entries) whose
                                                 * value was not finite, in the step's order; else 0 */
    double node_value;   /* VELTRANE_ENONFINITE: that value; else 0 */
} veltrane_expect_result;

#ifdef __cplusplus
extern "C" {
#endif

/* The grid's count bound (*count_bound) and workspace size in bytes
 * (*work_size), for d laws and levels as described above. Checks every
 * argument; writes the outputs only on VELTRANE_OK. */
VELTRANE_API int veltrane_xgrid_size(size_t d, const veltrane_law* laws, const size_t* levels, int kind,
                                     size_t* count_bound, size_t* work_size);

/* Builds the grid: nodes (capacity * d doubles), weights (capacity) and
 * *count, the number of rows written. Statuses: those of
 * veltrane_xgrid_size, VELTRANE_ESTORAGE, those of the rule builders
 * (VELTRANE_EUNRESOLVED where a law's rule is not resolved in double
 * precision) and VELTRANE_EBADLAW where a node X overflows, *count then
 * 0. */
VELTRANE_API int veltrane_xgrid(size_t d, const veltrane_law* laws, const size_t* levels, int kind, double* nodes,
                                double* weights, size_t capacity, void* work, size_t work_size, size_t* count);

/* The multivariate normal N(mean, cov): replaces each of the count rows of
 * nodes (a grid of d standard normal laws, Z) by mean + C Z, with C the
 * lower Cholesky factor of cov (d x d, row-major), which is written into
 * chol (d * d doubles, zero above the diagonal). Row i becomes
 *   x_j = mean_j + (((C_j0 z_0 + C_j1 z_1) + ...) + C_jj z_j),  grouping fixed.
 * cov must be finite and exactly symmetric (VELTRANE_ENOTSYMMETRIC) and
 * positive definite (VELTRANE_ENOTPOSDEF); mean finite (VELTRANE_EBADLAW).
 * Nothing is changed on a refusal. */
VELTRANE_API int veltrane_xgrid_mvnorm(size_t d, const double* mean, const double* cov, double* chol,
                                       size_t count, double* nodes);

/* N(mean, cov) for a cov that may be singular (positive semi-definite of
 * rank r <= d). cov is factored as cov = L L^T with L d x r, by a Cholesky
 * factorisation with diagonal pivoting: at each step the largest remaining
 * diagonal pivot is taken; once it is not above
 *   tol = d * DBL_EPSILON * max_j cov_jj
 * the rank is the number of steps taken, and every entry of the part of cov
 * left unfactored must lie within [-tol, tol], else VELTRANE_ENOTPOSDEF. L is
 * written into factor (d * d doubles, row-major, in cov's row order, column
 * k < r holding L's column k, columns r and beyond zero) and r into *rank.
 * The first count * r doubles of nodes hold count rows of a grid of r
 * standard normal laws, z; nodes (of count * d doubles) is overwritten by
 * the count rows of d values
 *   x_j = mean_j + (((0 + L_j0 z_0) + L_j1 z_1) + ... + L_j(r-1) z_(r-1)),  grouping fixed.
 * With r = 0 (cov within tol of 0) every row is mean. Call it first with
 * count 0 (nodes may be null) to learn r and build the grid of r laws.
 * Statuses as veltrane_xgrid_mvnorm; nothing is written on a refusal. */
VELTRANE_API int veltrane_xgrid_mvnorm_singular(size_t d, const double* mean, const double* cov, double* factor,
                                                size_t* rank, size_t count, double* nodes);

/* E[f(X)] for X with the d independent laws: the isotropic Smolyak grids of
 * levels 1, 2, ... (with d = 1 the Gauss rules of n = 1, 2, ...) until two
 * successive estimates Q_(l-1), Q_l satisfy
 *   |Q_l - Q_(l-1)| <= max(atol, rtol |Q_l|),
 * or max_level is reached (VELTRANE_ENOTCONVERGED, with the last estimate).
 * A value of f that is NaN or infinite stops it at once: VELTRANE_ENONFINITE,
 * the result holding that level and count, error HUGE_VAL and the value
 * (veltrane_xgrid_integrate also gives the node).
 * max_level 0 asks for the largest level up to 64 whose count bound is at
 * most 2^20. Each estimate is sum of weights[i] * values[i] in node order.
 * work: work_size bytes (veltrane_xgrid_expect_size), aligned for double. */
VELTRANE_API int veltrane_xgrid_expect(size_t d, const veltrane_law* laws, size_t max_level, double rtol, double atol,
                                       veltrane_xgrid_function f, void* context, void* work, size_t work_size,
                                       veltrane_xgrid_estimate* result);

/* The workspace of veltrane_xgrid_expect, in bytes, and the maximum level
 * that max_level stands for (max_level itself unless it is 0). */
VELTRANE_API int veltrane_xgrid_expect_size(size_t d, const veltrane_law* laws, size_t max_level, size_t* work_size,
                                            size_t* level);


/* Fills *options with the defaults (see veltrane_expect_options); does
 * nothing when options is null. */
VELTRANE_API void veltrane_expect_defaults(veltrane_expect_options* options);

/* The workspace of veltrane_xgrid_integrate in bytes, for d laws and the
 * options (which may be null: the defaults). Statuses:
 * VELTRANE_EBADDIMENSION, VELTRANE_EBADLAW, VELTRANE_EBADOPTION,
 * VELTRANE_EBADTOLERANCE, VELTRANE_ETOOLARGE (the size passes size_t),
 * VELTRANE_ENULL, or a rule builder's status; *work_size is written only on
 * VELTRANE_OK. */
VELTRANE_API int veltrane_xgrid_integrate_size(size_t d, const veltrane_law* laws,
                                               const veltrane_expect_options* options, size_t* work_size);

/* E[f(X)] for X with the d independent laws, as described above ("Expectations
 * that reuse every evaluation"), options null for the defaults. work:
 * work_size bytes (veltrane_xgrid_integrate_size), aligned for double.
 * Statuses: those of veltrane_xgrid_integrate_size, VELTRANE_ESTORAGE,
 * VELTRANE_OK (converged), VELTRANE_ENOTCONVERGED, VELTRANE_ENONFINITE,
 * VELTRANE_ESTOPPED, VELTRANE_ECALLBACK (f returned nonzero; the values of
 * that call are not used), VELTRANE_EUNRESOLVED or VELTRANE_EBADLAW from a
 * law's rules (nothing evaluated then); *result as its fields say. */
VELTRANE_API int veltrane_xgrid_integrate(size_t d, const veltrane_law* laws, const veltrane_expect_options* options,
                                          veltrane_xgrid_function f, void* context, void* work, size_t work_size,
                                          veltrane_expect_result* result);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_GRIDS_H */
