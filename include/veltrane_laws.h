/*
 * Veltrane's laws: Gauss rules and recurrence coefficients of named
 * probability laws beyond the classical families (truncated, heavy-tailed,
 * skewed), and of a density the caller gives.
 *
 * Every function returns an int status (VELTRANE_OK or a VELTRANE_E...
 * code of veltrane_rules.h, veltrane_grids.h or below); none prints, exits,
 * allocates or keeps state.
 *
 * Laws. Each law is one row of the law table (veltrane_law_table): its name and
 * parameters as scipy.stats names them, shape parameters first, then loc
 * and scale, the law of loc + scale Y for the standard law Y. A parameter
 * array always holds every parameter of the row (parameter_count values,
 * the defaults where the caller has none).
 *
 * Method. The coefficients alpha_k, beta_k of the monic three-term
 * recurrence
 *     p_{k+1}(x) = (x - alpha_k) p_k(x) - beta_k p_{k-1}(x),  p_0 = 1,
 * with beta_0 = 1 (the law's mass), are computed to double-double
 * precision: in closed form where one exists (the classical laws and the
 * lognormal), otherwise by the discretized Stieltjes procedure on
 * composite Gauss panels exact in double-double, with the density in
 * double-double, the discretization doubled until two successive levels
 * agree to a quarter of 2^-53 relative. The rule's nodes and weights are
 * then those of the coefficients, each rounded once to double.
 *
 * Workspace. The discretized procedure needs caller storage: work of
 * work_size bytes, aligned for double (as malloc gives). Its size bounds
 * the discretization: veltrane_law_workspace_size(n) gives the size of the
 * default budget; a larger workspace allows a finer discretization, a
 * smaller one a coarser (and VELTRANE_EDISCRETIZATION where it does not
 * suffice). Laws with closed-form coefficients use 32 n bytes of it (their
 * rules 80 n: the coefficients and the solver's scratch).
 *
 * Bits. Results are the same to the last bit on every platform: the
 * densities use the library's own elementary functions, never the
 * platform's.
 */
#ifndef VELTRANE_LAWS_H
#define VELTRANE_LAWS_H

#include <stddef.h>

#include "veltrane_grids.h"
#include "veltrane_rules.h"

/* The law has no finite moment of the order a rule of this count needs:
 * an n-node Gauss rule integrates x^(2n-1), so a law whose moments exist
 * only below order m has rules for n < (m + 1)/2 only (Student's t with df
 * degrees of freedom: n < (df + 1)/2; the inverse gamma of shape a:
 * n < (a + 1)/2). veltrane_law_max_count gives the largest n. */
#define VELTRANE_ENOMOMENT 36
/* The discretization did not converge within its budget (the workspace);
 * the report's agreement says how close the last two levels came. The
 * coefficients written are the last level's. */
#define VELTRANE_EDISCRETIZATION 37
/* The density returned NaN, a negative or an infinite value, or is 0 at
 * the point the discretization starts from (the middle of the support, or
 * 0 on the real line). */
#define VELTRANE_EDENSITY 38
/* A coefficient, node or weight is beyond the double range: it overflows
 * (a lognormal of large s and count: beta_k grows like e^(4k s^2)) or a
 * beta_k underflows to 0 (a scale near 2^-511). */
#define VELTRANE_EOVERFLOW 39

/* The laws of the law table, by their scipy.stats names. The first six are
 * the kinds of law of veltrane_grids.h, with the same values:
 *     VELTRANE_LAW_BETA 1         beta(a, b, loc, scale)
 *     VELTRANE_LAW_GAMMA 2        gamma(a, loc, scale)
 *     VELTRANE_LAW_NORM 3         norm(loc, scale)
 *     VELTRANE_LAW_UNIFORM 4      uniform(loc, scale): [loc, loc + scale]
 *     VELTRANE_LAW_EXPON 5        expon(loc, scale)
 *     VELTRANE_LAW_CHI2 6         chi2(df, loc, scale)
 * Values are stable; new laws are appended. */
#define VELTRANE_LAW_TRUNCNORM 7    /* truncnorm(a, b, loc, scale): a, b in standard units */
#define VELTRANE_LAW_LOGNORM 8      /* lognorm(s, loc, scale) */
#define VELTRANE_LAW_T 9            /* t(df, loc, scale) */
#define VELTRANE_LAW_LOGISTIC 10    /* logistic(loc, scale) */
#define VELTRANE_LAW_WEIBULL_MIN 11 /* weibull_min(c, loc, scale) */
#define VELTRANE_LAW_LAPLACE 12     /* laplace(loc, scale) */
#define VELTRANE_LAW_GUMBEL_R 13    /* gumbel_r(loc, scale) */
#define VELTRANE_LAW_INVGAMMA 14    /* invgamma(a, loc, scale) */
#define VELTRANE_LAW_TRUNCEXPON 15  /* truncexpon(b, loc, scale): [0, b] in standard units */
#define VELTRANE_LAW_TRUNCGAMMA 16  /* truncgamma(a, lower, upper, loc, scale): gamma(a) on [lower, upper] */
#define VELTRANE_LAW_TRUNCBETA 17   /* truncbeta(a, b, lower, upper, loc, scale): beta(a, b) on [lower, upper] */
#define VELTRANE_LAW_HALFNORM 18    /* halfnorm(loc, scale) */
#define VELTRANE_LAW_RAYLEIGH 19    /* rayleigh(loc, scale) */
#define VELTRANE_LAW_CHI 20         /* chi(df, loc, scale) */
#define VELTRANE_LAW_GUMBEL_L 21    /* gumbel_l(loc, scale) */
/* One more than the largest law; the laws are 1 ... count - 1. */
#define VELTRANE_LAW_COUNT 22

/* The most parameters a law takes (loc and scale included). */
#define VELTRANE_LAW_MAX_PARAMETERS 6

/* A row of the law table, in static storage. Fields may be added at the
 * end, never removed or reordered. */
typedef struct veltrane_law_info {
    int law;          /* VELTRANE_LAW_... */
    const char* name; /* the scipy.stats name: "truncnorm" */
    size_t parameter_count;
    const char* parameter_names[VELTRANE_LAW_MAX_PARAMETERS]; /* "a", "b", "loc", "scale" */
    double defaults[VELTRANE_LAW_MAX_PARAMETERS];             /* NaN for a parameter without default */
    const char* conditions;   /* the parameters' ranges in words: "scale > 0, a < b" */
    const char* moment_limit; /* "n < (df + 1)/2" for a law whose moments run out, else null */
    int closed_form;          /* 1: coefficients in closed form, no workspace used */
    /* The standard law's support (loc 0, scale 1) where it does not depend
     * on shape parameters; NaN where it does (veltrane_law_support). */
    double lower;
    double upper;
} veltrane_law_info;

/* What a law call did: the refused argument where it refused one, and the
 * discretization's work. */
typedef struct veltrane_law_report {
    /* The refused parameter's index in the parameter array, or -1 (the
     * count is -2 for VELTRANE_ENOMOMENT and VELTRANE_EBADCOUNT,
     * VELTRANE_ETOOMANY), and its value. */
    int parameter;
    double value;
    int levels;           /* discretization levels computed (0 for a closed form) */
    size_t points;        /* points of the last level */
    double agreement;     /* the last two levels' largest coefficient difference,
                             in units of 2^-53 relative (0 for a closed form) */
    size_t max_count;     /* the largest count the law admits (veltrane_law_max_count) */
} veltrane_law_report;

/* A density given by the caller: f(x) >= 0 at x. Return NaN or a negative
 * value to stop the call (VELTRANE_EDENSITY). */
typedef double (*veltrane_pdf)(double x, void* context);
/* The same in double-double: x = x_hi + x_lo, f = *f_hi + *f_lo. */
typedef void (*veltrane_pdf_dd)(double x_hi, double x_lo, double* f_hi, double* f_lo, void* context);

#ifdef __cplusplus
extern "C" {
#endif

/* The law table's row of law, or null for a value that is no law. */
VELTRANE_API const veltrane_law_info* veltrane_law_table(int law);

/* The law of a scipy.stats name ("truncnorm"): *law, VELTRANE_OK; or
 * VELTRANE_EBADLAW (nothing written) for a name that is none. */
VELTRANE_API int veltrane_law_find(const char* name, int* law);

/* The checks of the parameters alone: VELTRANE_OK, or VELTRANE_EBADLAW
 * (an unknown law, or a parameter outside its range: NaN, infinite where
 * it must be finite, scale <= 0 ...), with the refused parameter in
 * *report (when not null). */
VELTRANE_API int veltrane_law_check(int law, const double* parameters, veltrane_law_report* report);

/* The support [*lower, *upper] of the law with these parameters (infinite
 * ends as HUGE_VAL); the statuses of veltrane_law_check. */
VELTRANE_API int veltrane_law_support(int law, const double* parameters, double* lower, double* upper);

/* The largest count n of a rule the law admits (*max_count): the last n
 * below the moment limit, VELTRANE_MAX_COUNT for a law with every moment.
 * The statuses of veltrane_law_check. */
VELTRANE_API int veltrane_law_max_count(int law, const double* parameters, size_t* max_count);

/* The default workspace in bytes for count n (the same for every law). */
VELTRANE_API size_t veltrane_law_workspace_size(size_t n);

/* The recurrence coefficients alpha[0 .. n-1], beta[0 .. n-1] (beta[0] = 1)
 * of the law, each the double nearest the double-double result; where
 * alpha_lo and beta_lo are not null, the second words, so that
 * alpha[k] + alpha_lo[k] is the coefficient to about 2^-100 relative.
 * Statuses, in the order of the checks: VELTRANE_EBADLAW (an unknown law
 * or a refused parameter), VELTRANE_ENULL (parameters), VELTRANE_ETOOMANY
 * (n above VELTRANE_MAX_COUNT), VELTRANE_ENOMOMENT, VELTRANE_ENULL (work,
 * alpha or beta, for n > 0), VELTRANE_ESTORAGE (work misaligned or below
 * 32 n bytes, where the coefficients are formed); then
 * VELTRANE_EDISCRETIZATION (the last level's coefficients written),
 * VELTRANE_EDENSITY, VELTRANE_EOVERFLOW (coefficients written as they
 * came, infinite ones included). n = 0 writes nothing and succeeds.
 * *report is written when not null. */
VELTRANE_API int veltrane_law_coefficients(int law, size_t n, const double* parameters, double* alpha,
                                           double* beta, double* alpha_lo, double* beta_lo, void* work,
                                           size_t work_size, veltrane_law_report* report);

/* The n-node Gauss rule of the law: x and w of n entries, nodes ascending,
 * weights summing to 1. The statuses of veltrane_law_coefficients (on
 * VELTRANE_EDISCRETIZATION x and w hold NaN), and VELTRANE_EUNRESOLVED
 * where double precision does not hold the rule (NaN written). */
VELTRANE_API int veltrane_law_rule(int law, size_t n, const double* parameters, double* x, double* w, void* work,
                                   size_t work_size, veltrane_law_report* report);

/* The recurrence coefficients of the density f on [a, b] (a may be
 * -HUGE_VAL, b HUGE_VAL; a < b), normalised by the library: f need not
 * integrate to 1. center is a point of the bulk of the law and width its
 * scale (a median and a standard deviation will do): the discretization
 * starts there, and f must be positive at center. A center outside [a, b]
 * or NaN stands for the middle of [a, b] (for an infinite support: 1 inside
 * its finite end, or 0), a width that is not positive and finite for a
 * quarter of b - a (or 1).
 * pdf is called with doubles; where pdf_dd is not null it is called
 * instead, with double-double points. The results are as accurate as the
 * density: a density correct to double precision gives coefficients, and
 * so rules, within a few units of its own rounding; a density correct to
 * double-double (pdf_dd) gives the accuracy of the built-in laws.
 * The discretization assumes f smooth inside [a, b] with a finite limit at
 * a finite end, and decaying faster than every power of x at an infinite
 * end; other densities may need a larger workspace or give
 * VELTRANE_EDISCRETIZATION. Statuses as veltrane_law_coefficients, and
 * VELTRANE_EBADLAW for a >= b or a NaN end, VELTRANE_ENULL for null pdf
 * and pdf_dd, VELTRANE_EDENSITY. */
VELTRANE_API int veltrane_density_coefficients(veltrane_pdf pdf, veltrane_pdf_dd pdf_dd, void* context, double a,
                                               double b, double center, double width, size_t n, double* alpha,
                                               double* beta, double* alpha_lo, double* beta_lo, void* work,
                                               size_t work_size, veltrane_law_report* report);

/* The n-node Gauss rule of the density, as veltrane_law_rule. */
VELTRANE_API int veltrane_density_rule(veltrane_pdf pdf, veltrane_pdf_dd pdf_dd, void* context, double a,
                                       double b, double center, double width, size_t n, double* x, double* w,
                                       void* work, size_t work_size, veltrane_law_report* report);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_LAWS_H */
