/* The .Call routines: each builds one whole rule with the library's
 * by-value interface (veltrane_rules.h), fixed nodes included, into freshly
 * allocated R vectors, and for the drop-ins maps it to statmod's variable
 * and mass.
 *
 * A routine never raises an error for a refused request: it returns an
 * integer vector, the status first and then the positions of the arguments
 * the status is about (1-based; each routine's comment lists them). The R
 * function names them as the user wrote them and turns the status into an
 * R error (refused() in checks.R). Statuses are the library's
 * (VELTRANE_E...) and the package's own ones below, for what the interface
 * cannot say: an argument that is not one number, the laws' location and
 * scale, and, for the drop-ins, a count or a choice to hand back to R for
 * statmod's coercion and matching. Nothing here can reach the library's
 * guard: the interface refuses every exponent the guard would stop on.
 *
 * A number is a double, an integer or a logical vector of length 1 (R's
 * arithmetic takes all three; integer and logical NA become NaN and are
 * refused by the checks that follow). */
#include <float.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>
#include <Rmath.h>

#include "veltrane_r.h"
#include "veltrane_rules.h"

/* The package's statuses, after the library's. */
enum {
    NOT_A_NUMBER = 100,    /* not a number of length 1 */
    NOT_FINITE = 101,      /* a location or scale that is NaN or infinite */
    NOT_ABOVE_LOWER = 102, /* u <= l */
    NOT_POSITIVE = 103,    /* sigma, or the gamma law's scale, <= 0 */
    BAD_SHAPE = 104,       /* a beta or gamma shape whose exponent shape - 1 is refused */
    BAD_DERIVED = 105,     /* an exponent above -1 whose derived exponent (the family table's) is not */
    COERCE_COUNT = 110,    /* a drop-in's n that R must coerce (or refuse) first */
    MATCH_CHOICE = 111     /* a drop-in's kind or dist that R must match (or refuse) first */
};

static int number(SEXP v, double *out) {
    if (XLENGTH(v) != 1) return 0;
    switch (TYPEOF(v)) {
        case REALSXP: *out = REAL(v)[0]; return 1;
        case INTSXP: *out = INTEGER(v)[0] == NA_INTEGER ? R_NaN : INTEGER(v)[0]; return 1;
        case LGLSXP: *out = LOGICAL(v)[0] == NA_LOGICAL ? R_NaN : LOGICAL(v)[0]; return 1;
        default: return 0;
    }
}

static SEXP refused(int status, int at1, int at2) {
    const int k = 1 + (at1 > 0) + (at2 > 0);
    SEXP out = Rf_allocVector(INTSXP, k);
    INTEGER(out)[0] = status;
    if (at1 > 0) INTEGER(out)[1] = at1;
    if (at2 > 0) INTEGER(out)[k - 1] = at2;
    return out;
}

/* list(nodes = , weights = ) of the given length; the names vector is made
 * once (vr_init_names) and shared, as R shares attributes it never
 * modifies in place. */
static SEXP rule_names;

void vr_init_names(void) {
    rule_names = Rf_allocVector(STRSXP, 2);
    R_PreserveObject(rule_names);
    SET_STRING_ELT(rule_names, 0, Rf_mkChar("nodes"));
    SET_STRING_ELT(rule_names, 1, Rf_mkChar("weights"));
    MARK_NOT_MUTABLE(rule_names);
}

/* The same with log_weights = , the third array. */
static SEXP log_rule_names;

static SEXP new_log_rule(size_t size, double **x, double **w, double **logw) {
    if (log_rule_names == NULL) {
        log_rule_names = Rf_allocVector(STRSXP, 3);
        R_PreserveObject(log_rule_names);
        SET_STRING_ELT(log_rule_names, 0, Rf_mkChar("nodes"));
        SET_STRING_ELT(log_rule_names, 1, Rf_mkChar("weights"));
        SET_STRING_ELT(log_rule_names, 2, Rf_mkChar("log_weights"));
        MARK_NOT_MUTABLE(log_rule_names);
    }
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
    for (int k = 0; k < 3; ++k) SET_VECTOR_ELT(out, k, Rf_allocVector(REALSXP, (R_xlen_t)size));
    Rf_setAttrib(out, R_NamesSymbol, log_rule_names);
    *x = REAL(VECTOR_ELT(out, 0));
    *w = REAL(VECTOR_ELT(out, 1));
    *logw = REAL(VECTOR_ELT(out, 2));
    UNPROTECT(1);
    return out;
}

static SEXP new_rule(size_t size, double **x, double **w) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, Rf_allocVector(REALSXP, (R_xlen_t)size));
    SET_VECTOR_ELT(out, 1, Rf_allocVector(REALSXP, (R_xlen_t)size));
    Rf_setAttrib(out, R_NamesSymbol, rule_names);
    *x = REAL(VECTOR_ELT(out, 0));
    *w = REAL(VECTOR_ELT(out, 1));
    UNPROTECT(1);
    return out;
}

/* ------------------------------------------------------------------ the library's rules */

/* vr_rule(family, n, a, b, method, log_weights): the rule of the family (a
 * VELTRANE_FAMILY_... value of the library's family table) as the library
 * defines it, by the method (a VELTRANE_METHOD_... value, which R has
 * matched from its name), with the log-weights when log_weights is TRUE;
 * b is read by the families of two parameters only. The count is the
 * library's: veltrane_count_from_double refuses what is not a whole
 * number. Positions in refusals: 1 n, 2 a, 3 b, which is the library's
 * refusal record's argument plus 1. */
SEXP vr_rule(SEXP family_, SEXP n_, SEXP a_, SEXP b_, SEXP method_, SEXP logs_) {
    const int family = INTEGER(family_)[0];
    const veltrane_family_info *info = veltrane_family(family);
    if (info == NULL) return refused(VELTRANE_EBADFAMILY, 0, 0);
    const int two = info->parameter_count == 2;
    double dn, p[2] = {0.0, 0.0};
    size_t n;
    if (!number(n_, &dn)) return refused(NOT_A_NUMBER, 1, 0);
    int s = veltrane_count_from_double(dn, &n);
    if (s != VELTRANE_OK) return refused(s, 1, 0);
    if (!number(a_, &p[0])) return refused(NOT_A_NUMBER, 2, 0);
    if (two && !number(b_, &p[1])) return refused(NOT_A_NUMBER, 3, 0);
    const int method = Rf_asInteger(method_);
    const int logs = Rf_asLogical(logs_) == 1;
    /* The count against the method's limit before anything is allocated. */
    s = veltrane_rule_method(family, n, p, method, NULL, NULL, NULL, NULL);
    if (s == VELTRANE_ETOOMANY) return refused(s, 1, 0);
    double *x, *w, *logw = NULL;
    SEXP out = PROTECT(logs ? new_log_rule(n + info->fixed_nodes, &x, &w, &logw)
                            : new_rule(n + info->fixed_nodes, &x, &w));
    veltrane_refusal why;
    s = veltrane_rule_method(family, n, p, method, x, w, logw, &why);
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    if (s == VELTRANE_EBADEXPONENT) return refused(why.derived ? BAD_DERIVED : s, why.argument + 1, 0);
    if (s == VELTRANE_EUNRESOLVED) return refused(s, 2, two ? 3 : 0); /* the exponents */
    return refused(s, 1, 0);
}

/* The library's rule of family with the parameters p0 (and p1 where the
 * family has two) into x and w, and in *at the 1-based position among the
 * parameters of the one a refusal was about. */
static int library_rule(int family, size_t n, double p0, double p1, double *x, double *w, int *at) {
    const double p[2] = {p0, p1};
    veltrane_refusal why;
    const int s = veltrane_rule(family, n, p, x, w, &why);
    *at = why.argument;
    return s;
}

/* ------------------------------------------------------------------ the drop-ins */

/* w * mass, the mass given with its logarithm: the product where the mass
 * is a normal double, exp(log w + log mass) where the mass over- or
 * underflows while the weights times it need not. */
static void scale(double *w, size_t n, double mass, double log_mass) {
    if (isfinite(mass) && mass >= DBL_MIN) {
        for (size_t i = 0; i < n; ++i) w[i] = w[i] * mass;
    } else {
        for (size_t i = 0; i < n; ++i) w[i] = exp(log(w[i]) + log_mass);
    }
}

/* The drop-ins read their count and their choice here for the plain calls,
 * which is most of the cost of a small rule's call in R, and leave anything
 * else to R's own coercion and matching (dropins.R), which calls again.
 *
 * The count as statmod's as.integer(n) reads one double, integer or
 * logical: truncated towards 0. COERCE_COUNT for any other value, or a
 * double as.integer would turn into NA. */
static int dropin_count(SEXP v, int *n) {
    if (XLENGTH(v) != 1) return COERCE_COUNT;
    switch (TYPEOF(v)) {
        case REALSXP: {
            const double d = REAL(v)[0];
            if (!(d > -2147483648.0 && d < 2147483648.0)) return COERCE_COUNT; /* NaN too */
            *n = (int)d;                                                       /* truncation, as in R */
            return VELTRANE_OK;
        }
        case INTSXP: *n = INTEGER(v)[0]; break;
        case LGLSXP: *n = LOGICAL(v)[0]; break;
        default: return COERCE_COUNT;
    }
    return *n == NA_INTEGER ? COERCE_COUNT : VELTRANE_OK;
}

/* The 1-based position of a string equal to one of the six choices, or 0. */
static int choice(SEXP v, const char *const *choices) {
    if (TYPEOF(v) != STRSXP || XLENGTH(v) != 1 || STRING_ELT(v, 0) == NA_STRING) return 0;
    const char *c = CHAR(STRING_ELT(v, 0));
    for (int i = 0; i < 6; ++i)
        if (strcmp(c, choices[i]) == 0) return i + 1;
    return 0;
}

/* n and the choice of a drop-in, in statmod's order: a count of 0 gives
 * the empty rule before the choice is looked at. Returns 0 with *n >= 1 and
 * the choice in *k (n at most VELTRANE_MAX_LARGE_COUNT), or 1 with *out set: the
 * empty rule, or a refusal. */
static int dropin_start(SEXP n_, SEXP choice_, const char *const *choices, int *n, int *k, SEXP *out) {
    int s = dropin_count(n_, n);
    if (s == VELTRANE_OK && *n < 0) s = VELTRANE_EBADCOUNT;
    if (s == VELTRANE_OK && *n == 0) {
        double *x, *w;
        *out = new_rule(0, &x, &w);
        return 1;
    }
    if (s == VELTRANE_OK && (*k = choice(choice_, choices)) == 0) s = MATCH_CHOICE;
    if (s == VELTRANE_OK && (size_t)*n > VELTRANE_MAX_LARGE_COUNT) s = VELTRANE_ETOOMANY;
    if (s == VELTRANE_OK) return 0;
    *out = refused(s, s == MATCH_CHOICE ? 2 : 1, 0);
    return 1;
}

/* statmod's kinds, in its order. */
static const char *const kinds[] = {"legendre", "chebyshev1", "chebyshev2", "hermite", "jacobi", "laguerre"};
enum { LEGENDRE = 1, CHEBYSHEV1, CHEBYSHEV2, QHERMITE, QJACOBI, QLAGUERRE };

/* vr_quad(n, kind, alpha, beta): gauss.quad. Arguments a kind does not use
 * are not read. Weights carry the weight function's mass, as statmod's do.
 * Positions in refusals: 1 n, 2 kind, 3 alpha, 4 beta. */
SEXP vr_quad(SEXP n_, SEXP kind_, SEXP alpha_, SEXP beta_) {
    int count, kind;
    SEXP early;
    if (dropin_start(n_, kind_, kinds, &count, &kind, &early)) return early;
    const size_t n = (size_t)count;
    int s = VELTRANE_OK, at = 0;
    int refused_at = 3; /* statmod's alpha, unless the library's refusal names its beta */
    double a = 0.0, b = 0.0; /* statmod's alpha and beta */
    if (kind == QJACOBI || kind == QLAGUERRE) {
        if (!number(alpha_, &a)) return refused(NOT_A_NUMBER, 3, 0);
    }
    if (kind == QJACOBI && !number(beta_, &b)) return refused(NOT_A_NUMBER, 4, 0);
    double *x, *w;
    SEXP out = PROTECT(new_rule(n, &x, &w));
    switch (kind) {
        case LEGENDRE:
            s = veltrane_symmetric(n, 0.0, x, w);
            scale(w, n, 2.0, 0.0);
            break;
        case CHEBYSHEV1:
            s = veltrane_symmetric(n, -0.5, x, w);
            scale(w, n, M_PI, 0.0);
            break;
        case CHEBYSHEV2:
            s = veltrane_symmetric(n, 0.5, x, w);
            scale(w, n, M_PI / 2.0, 0.0);
            break;
        case QHERMITE:
            s = veltrane_hermite(n, 0.0, x, w);
            scale(w, n, sqrt(M_PI), 0.0);
            break;
        case QJACOBI: {
            if (a == b) {
                s = veltrane_symmetric(n, a, x, w);
            } else {
                /* statmod's weight (1 - x)^alpha (1 + x)^beta is, in
                 * t = (1 + x)/2, t^beta (1 - t)^alpha. */
                s = library_rule(VELTRANE_FAMILY_JACOBI, n, b, a, x, w, &at);
                if (at == 1) refused_at = 4;
                for (size_t i = 0; i < n; ++i) x[i] = 2.0 * x[i] - 1.0;
            }
            if (s != VELTRANE_OK) break;
            /* The mass 2^(alpha + beta + 1) B(alpha + 1, beta + 1); its
             * product form overflows beyond 2^170 or so. */
            const double ab = a + b;
            const double log_mass = (ab + 1.0) * M_LN2 + lbeta(a + 1.0, b + 1.0);
            const double mass = ab + 2.0 < 170.0 ? pow(2.0, ab + 1.0) * beta(a + 1.0, b + 1.0) : exp(log_mass);
            scale(w, n, mass, log_mass);
            break;
        }
        default: /* QLAGUERRE */
            s = veltrane_laguerre(n, a, x, w);
            if (s == VELTRANE_OK) scale(w, n, a + 1.0 < 170.0 ? gammafn(a + 1.0) : R_PosInf, lgammafn(a + 1.0));
            break;
    }
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    if (s == VELTRANE_EBADEXPONENT) return refused(s, refused_at, 0);
    if (s == VELTRANE_EUNRESOLVED) return refused(s, kind == QJACOBI || kind == QLAGUERRE ? 3 : 0, kind == QJACOBI ? 4 : 0);
    return refused(s, 1, 0);
}

/* The law on [l, u] with density proportional to (1 - x^2)^a in
 * x = (2y - l - u)/(u - l), as n nodes y and weights w.
 *
 * The weights, and the nodes in the middle half of the interval, come from
 * the library's symmetric rule (x, w), exactly symmetric and with its small
 * nodes x accurate relative to themselves: y = c + h x with the centre
 * c = l/2 + u/2 and the half-width h = u/2 - l/2 (halving is exact), so
 * that a node and its mirror, c - q and c + q with q = h |x|, are exact
 * mirrors about c before their one rounding each; the middle node of an
 * odd rule is c itself.
 *
 * Near an end, 1 - |x| has lost its relative accuracy (|x| is held to an
 * ulp of 1), while an end of the interval may be 0 or close to it, where a
 * node's accuracy is relative to itself (the beta laws on [0, 1]). There
 * the distance to the end is taken from the complement of the symmetric
 * rule's variable s = x^2: with r = 1 - s, the library builds the positive
 * nodes from the m = floor(n/2) nodes of
 *   n = 2m:     the Gauss rule of s^(-1/2) (1-s)^a,
 *   n = 2m + 1: the Radau rule of that weight with the fixed node s = 0,
 *               whose free nodes are the Gauss nodes of s^(1/2) (1-s)^a,
 * so r runs through the Gauss nodes of r^a (1-r)^(-1/2) or r^a (1-r)^(1/2),
 * a Gauss-Jacobi rule on [0, 1] whose small nodes the library holds to a
 * few ulps relative. Ascending r pairs with the outermost nodes first, and
 * 1 - |x| = r / (1 + |x|), whose denominator is near 2 and needs no more
 * than |x|'s absolute accuracy. The pair is then y = l + p and u - p with
 * p = h (1 - |x|), exact mirrors before one rounding each. The two forms
 * agree to a few ulps of h where they meet (|x| = 1/2), far below the
 * spacing of the nodes; the weights are the symmetric rule's throughout.
 *
 * r and rw are scratch of floor(n/2) entries; the complementary rule is
 * built only when a node lies in an outer quarter (for large a none
 * does). */
static int symmetric_law(size_t n, double a, double l, double u, double *y, double *w, double *r, double *rw) {
    int s = veltrane_symmetric(n, a, y, w);
    if (s != VELTRANE_OK) return s;
    const size_t m = n / 2;
    if (m > 0 && -y[0] > 0.5) {
        s = veltrane_jacobi(m, a, n % 2 == 0 ? -0.5 : 0.5, r, rw);
        if (s != VELTRANE_OK) return s;
    }
    const double c = l / 2.0 + u / 2.0;
    const double h = u / 2.0 - l / 2.0;
    for (size_t i = 0; i < m; ++i) {
        const double x = -y[i]; /* |x| of the pair i, n - 1 - i */
        if (x > 0.5) {
            const double p = h * (r[i] / (1.0 + x)); /* grouping fixed: h times 1 - |x| */
            y[i] = l + p;
            y[n - 1 - i] = u - p;
        } else {
            const double q = h * x;
            y[i] = c - q;
            y[n - 1 - i] = c + q;
        }
    }
    if (n % 2 != 0) y[m] = c;
    return VELTRANE_OK;
}

static const char *const dists[] = {"uniform", "beta1", "beta2", "normal", "beta", "gamma"};
enum { UNIFORM = 1, BETA1, BETA2, NORMAL, BETA, GAMMA };

/* The scratch of symmetric_law: on the stack for the small rules that
 * dominate the calls, from R's transient heap (freed when the .Call
 * returns) beyond. */
#define SCRATCH 64

/* vr_quad_prob(n, dist, l, u, mu, sigma, alpha, beta): gauss.quad.prob.
 * Only the arguments the law uses are read. Positions in refusals: 1 n,
 * 2 dist, 3 l, 4 u, 5 mu, 6 sigma, 7 alpha, 8 beta. */
SEXP vr_quad_prob(SEXP n_, SEXP dist_, SEXP l_, SEXP u_, SEXP mu_, SEXP sigma_, SEXP alpha_, SEXP beta_) {
    int count, dist;
    SEXP early;
    if (dropin_start(n_, dist_, dists, &count, &dist, &early)) return early;
    const size_t n = (size_t)count;
    int s = VELTRANE_OK, at = 0;
    int refused_at = 7; /* the shape alpha, unless the library's refusal names beta's exponent */
    double p = 0.0, q = 1.0; /* the law's two parameters */
    if (dist == UNIFORM || dist == NORMAL || dist == BETA || dist == GAMMA) {
        SEXP first = dist == UNIFORM ? l_ : dist == NORMAL ? mu_ : alpha_;
        SEXP second = dist == UNIFORM ? u_ : dist == NORMAL ? sigma_ : beta_;
        const int at = dist == UNIFORM ? 3 : dist == NORMAL ? 5 : 7;
        if (!number(first, &p)) return refused(NOT_A_NUMBER, at, 0);
        if (!number(second, &q)) return refused(NOT_A_NUMBER, at + 1, 0);
        if (dist == UNIFORM || dist == NORMAL) {
            if (!isfinite(p)) return refused(NOT_FINITE, at, 0);
            if (!isfinite(q)) return refused(NOT_FINITE, at + 1, 0);
        }
        if (dist == UNIFORM && !(q > p)) return refused(NOT_ABOVE_LOWER, 4, 3);
        if (dist == NORMAL && !(q > 0.0)) return refused(NOT_POSITIVE, 6, 0);
        if (dist == GAMMA && !(q > 0.0 && isfinite(q))) return refused(q > 0.0 ? NOT_FINITE : NOT_POSITIVE, 8, 0);
    }
    double *x, *w, scratch[2 * SCRATCH];
    const size_t m = n / 2;
    double *r = m <= SCRATCH ? scratch : (double *)R_alloc(2 * m, sizeof(double)), *rw = r + m;
    SEXP out = PROTECT(new_rule(n, &x, &w));
    switch (dist) {
        case UNIFORM: s = symmetric_law(n, 0.0, p, q, x, w, r, rw); break;
        case BETA1: s = symmetric_law(n, -0.5, 0.0, 1.0, x, w, r, rw); break;
        case BETA2: s = symmetric_law(n, 0.5, 0.0, 1.0, x, w, r, rw); break;
        case NORMAL:
            s = veltrane_hermite(n, 0.0, x, w);
            if (s == VELTRANE_OK) {
                const double k = M_SQRT2 * q; /* grouping fixed: statmod's mu + sqrt(2) * sigma * x */
                for (size_t i = 0; i < n; ++i) x[i] = p + k * x[i];
            }
            break;
        case BETA:
            /* The beta law of shapes alpha, beta: t^(alpha-1) (1-t)^(beta-1). */
            if (p == q) {
                s = symmetric_law(n, p - 1.0, 0.0, 1.0, x, w, r, rw);
            } else {
                s = library_rule(VELTRANE_FAMILY_JACOBI, n, p - 1.0, q - 1.0, x, w, &at);
                if (at == 2) refused_at = 8;
            }
            break;
        default: /* GAMMA: shape alpha, scale beta */
            s = veltrane_laguerre(n, p - 1.0, x, w);
            if (s == VELTRANE_OK)
                for (size_t i = 0; i < n; ++i) x[i] = q * x[i];
            break;
    }
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    if (s == VELTRANE_EBADEXPONENT) return refused(BAD_SHAPE, refused_at, 0);
    if (s == VELTRANE_EUNRESOLVED) return refused(s, dist == BETA || dist == GAMMA ? 7 : 0, dist == BETA ? 8 : 0);
    return refused(s, 1, 0);
}

/* ------------------------------------------------------------------ statuses in words */

/* The words of a status. A derived exponent's refusal names that exponent
 * as the family table writes it: position is the refusal's (1 n, 2 the
 * first parameter, ...) and family the VELTRANE_FAMILY_... value, or -1
 * where the status is about no family. */
SEXP vr_strerror(SEXP status_, SEXP family_, SEXP position_) {
    const int status = Rf_asInteger(status_);
    switch (status) {
        case NOT_A_NUMBER: return Rf_mkString("must be one number");
        case NOT_FINITE: return Rf_mkString("must be finite");
        case NOT_ABOVE_LOWER: return Rf_mkString("must be greater than");
        case NOT_POSITIVE: return Rf_mkString("must be greater than 0");
        case BAD_SHAPE: return Rf_mkString("must be greater than 0, and its exponent (shape - 1) above -1");
        case BAD_DERIVED: {
            const veltrane_family_info *info = veltrane_family(Rf_asInteger(family_));
            const int k = Rf_asInteger(position_) - 2;
            const char *derived = info != NULL && k >= 0 && (size_t)k < info->parameter_count && info->derived[k] != NULL
                                      ? info->derived[k]
                                      : "the exponent derived from it";
            char text[160];
            snprintf(text, sizeof text, "must be greater than -1, and so must the rule's exponent %s, which rounds to -1",
                     derived);
            return Rf_mkString(text);
        }
        default: return Rf_mkString(veltrane_strerror(status));
    }
}
