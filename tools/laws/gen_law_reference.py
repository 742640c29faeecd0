#!/usr/bin/python3
"""Regenerate the reference recurrences and Gauss rules of the named laws.

The method is independent of the library's (which discretizes the density):
everything here starts from the law's ordinary moments, in closed form or
from incomplete gamma and beta functions, at high precision.

1. Moments.  E[Y^k], k < 2N, of the standard law Y (loc = 0, scale = 1),
   at the working precision plus whatever a recurrence of the moments
   cancels (the truncated normal's forward recurrence loses log10 k! digits
   on a bounded interval, so it runs with that many more).
2. Coefficients.  The Chebyshev algorithm (Gautschi, "Orthogonal
   Polynomials", algorithm 2.1) turns the 2N moments into the monic
   recurrence alpha_k, beta_k, k < N.  It loses digits with the condition
   of the moment map, so it runs at P = 60 + 4N digits and again at P + 60;
   the two runs must agree to AGREE_DIGITS digits, otherwise P grows by the
   digits found missing and both runs are repeated.  The second run's
   coefficients are kept.
3. Rules.  For each n, the Gauss rule of the first n coefficients: nodes by
   Newton on the monic recurrence from double eigenvalues of the Jacobi
   matrix (checked by Sturm counts, which must place node j just above j
   eigenvalues; where they do not, every node is found by bisection on the
   Sturm count first), weights 1 / sum_k phat_k(x)^2 over the orthonormal
   recurrence.  The rule is computed twice, at RULE_DPS digits from the
   first run's coefficients and at RULE_DPS + 60 from the second run's, and
   the two must agree to CHECK_DIGITS digits.  Each rule must sum to 1 and
   reproduce every moment E[Y^k], k < 2n, to CHECK_DIGITS digits relative
   to E[|Y|^k].
4. Output.  The law X = loc + scale * Y: alpha_k(X) = loc + scale *
   alpha_k(Y), beta_k(X) = scale^2 beta_k(Y) for k >= 1, beta_0 = 1 (the
   measure is a probability); nodes loc + scale * y, weights unchanged, all
   at the working precision before rounding to DIGITS significant digits.

Laws, their parameters in scipy.stats' names and the moments used:

    truncnorm(a, b)     normal on [a, b]: m_k = (k-1) m_{k-2} +
                        (a^(k-1) phi(a) - b^(k-1) phi(b)) / (Phi(b) - Phi(a))
    lognorm(s)          exp(s Z): m_k = exp(k^2 s^2 / 2)
    t(df)               m_2j = df^j Gamma(j+1/2) Gamma(df/2-j) / (sqrt(pi) Gamma(df/2)), 2j < df
    logistic            m_2j = (2^(2j) - 2) pi^(2j) |B_2j|
    weibull_min(c)      m_k = Gamma(1 + k/c)
    laplace             m_2j = (2j)!
    gumbel_r            cumulants gamma_E, (k-1)! zeta(k); moments by the cumulant recursion
    invgamma(a)         m_k = Gamma(a-k) / Gamma(a), k < a
    truncexpon(b)       exp(-y) on [0, b]: m_k = gamma(k+1, b) / (1 - exp(-b))
    truncgamma(a, lower, upper)   y^(a-1) exp(-y) on [lower, upper]: incomplete gamma ratios
    truncbeta(a, b, lower, upper) y^(a-1) (1-y)^(b-1) on [lower, upper]: incomplete beta ratios
    halfnorm            m_k = 2^(k/2) Gamma((k+1)/2) / sqrt(pi)
    rayleigh            m_k = 2^(k/2) Gamma(1 + k/2)

Laws whose moments run out (t, invgamma) have rules for 2n - 1 below the
last finite moment only: n < (df + 1) / 2, n < (a + 1) / 2.

Files written (COEFFICIENT_DIGITS and DIGITS significant digits, parameters
as hex floats):
    tests/data/ref_law_coefficients.txt   alpha_k, beta_k of X, k < N
    tests/data/ref_laws.txt               the rules, n in RULE_NS (those that exist)

Usage: /usr/bin/python3 tools/laws/gen_law_reference.py [--out tests/data] [--jobs N] [--only LAW]
"""

import argparse
import math
import multiprocessing
import os
import sys
import time

import mpmath
from mpmath import mp, mpf
import numpy as np
from scipy.linalg import eigh_tridiagonal

RULE_NS = (5, 10, 20, 50, 100, 200)
DIGITS = 25            # significant digits written per node and weight
COEFFICIENT_DIGITS = 36  # per coefficient: enough to judge double-double coefficients
AGREE_DIGITS = 50      # the two Chebyshev runs must agree to this many digits
RULE_DPS = 60          # first rule computation; the check runs 60 digits higher
CHECK_DIGITS = 42      # agreement of the two rule computations, moments, sum
INF = float("inf")


# --------------------------------------------------------------------------
# Laws: a function of (params, count) giving the standard moments m_0 ..
# m_{count-1} at the current precision, and the largest n of a rule.

def mom_truncnorm(p, count):
    a, b = p["a"], p["b"]
    # The forward recurrence cancels up to log10((count)!) digits where the
    # interval is bounded on both sides (moments stay below max|a|,|b|^k while
    # (k-1) m_{k-2} grows factorially); with a one-sided interval away from 0
    # the terms have one sign.  Always work with the extra digits.
    extra = int(mpmath.log10(mpmath.factorial(count))) + 20
    with mp.extradps(extra):
        A = mpf(a) if a != -INF else None
        B = mpf(b) if b != INF else None
        phi = lambda x: mpmath.exp(-x * x / 2) / mpmath.sqrt(2 * mpmath.pi)
        # Z = Phi(b) - Phi(a) without cancellation: through erfc on the side
        # away from the bulk.
        if A is not None and A > 0:
            Z = (mpmath.erfc(A / mpmath.sqrt(2)) - (mpmath.erfc(B / mpmath.sqrt(2)) if B is not None else 0)) / 2
        elif B is not None and B < 0:
            Z = (mpmath.erfc(-B / mpmath.sqrt(2)) - (mpmath.erfc(-A / mpmath.sqrt(2)) if A is not None else 0)) / 2
        else:
            lo = mpmath.erfc(-A / mpmath.sqrt(2)) / 2 if A is not None else mpf(0)
            hi = mpmath.erfc(B / mpmath.sqrt(2)) / 2 if B is not None else mpf(0)
            Z = 1 - lo - hi
        pa = phi(A) if A is not None else mpf(0)
        pb = phi(B) if B is not None else mpf(0)
        m = [mpf(1)]
        apow = mpf(1)   # a^(k-1)
        bpow = mpf(1)
        for k in range(1, count):
            term = ((apow * pa if A is not None else 0) - (bpow * pb if B is not None else 0)) / Z
            m.append((k - 1) * (m[k - 2] if k >= 2 else 0) + term)
            if A is not None:
                apow *= A
            if B is not None:
                bpow *= B
    return [+x for x in m]


def mom_lognorm(p, count):
    s = mpf(p["s"])
    return [mpmath.exp(k * k * s * s / 2) for k in range(count)]


def mom_t(p, count):
    df = mpf(p["df"])
    m = []
    for k in range(count):
        if k % 2:
            m.append(mpf(0))
        else:
            j = k // 2
            assert 2 * j < df
            m.append(df ** j * mpmath.gamma(j + mpf(1) / 2) * mpmath.gamma(df / 2 - j)
                     / (mpmath.sqrt(mpmath.pi) * mpmath.gamma(df / 2)))
    return m


def mom_logistic(p, count):
    m = [mpf(1)]
    for k in range(1, count):
        if k % 2:
            m.append(mpf(0))
        else:
            m.append((mpf(2) ** k - 2) * mpmath.pi ** k * abs(mpmath.bernoulli(k)))
    return m


def mom_weibull(p, count):
    c = mpf(p["c"])
    return [mpmath.gamma(1 + k / c) for k in range(count)]


def mom_laplace(p, count):
    return [mpmath.factorial(k) if k % 2 == 0 else mpf(0) for k in range(count)]


def mom_gumbel(p, count):
    kappa = [mpf(0), +mpmath.euler] + [mpmath.factorial(j - 1) * mpmath.zeta(j) for j in range(2, count)]
    m = [mpf(1)]
    for k in range(1, count):
        # m_k = sum_{j=1}^{k} C(k-1, j-1) kappa_j m_{k-j}; all terms positive.
        s = mpf(0)
        c = mpf(1)
        for j in range(1, k + 1):
            s += c * kappa[j] * m[k - j]
            c = c * (k - j) / j
        m.append(s)
    return m


def mom_invgamma(p, count):
    a = mpf(p["a"])
    m = [mpf(1)]
    for k in range(1, count):
        assert k < a
        m.append(m[-1] / (a - k))
    return m


def lower_gamma_series(s, x):
    """gamma(s, x) = x^s e^-x sum_j x^j / (s (s+1) ... (s+j)): positive terms."""
    term = 1 / s
    total = term
    j = 0
    eps = mpf(2) ** (-mp.prec - 10)
    while True:
        j += 1
        term = term * x / (s + j)
        total += term
        if term < eps * total and s + j > x:
            break
    return x ** s * mpmath.exp(-x) * total


def mom_truncexpon(p, count):
    b = mpf(p["b"])
    with mp.extradps(20):
        z = -mpmath.expm1(-b)
        m = [lower_gamma_series(mpf(k + 1), b) / z for k in range(count)]
    return [+x for x in m]


def incomplete_gamma(s, lo, hi):
    """Integral of y^(s-1) e^-y over [lo, hi] (hi may be inf)."""
    lo = mpf(lo)
    if hi == INF:
        # Gamma(s) - gamma(s, lo): gamma(s, lo) < Gamma(s), and the
        # caller's extra digits cover the cancellation for small s.
        return mpmath.gamma(s) - (lower_gamma_series(s, lo) if lo > 0 else 0)
    hi = mpf(hi)
    g_hi = lower_gamma_series(s, hi)
    g_lo = lower_gamma_series(s, lo) if lo > 0 else mpf(0)
    return g_hi - g_lo


def mom_truncgamma(p, count):
    a, lo, hi = mpf(p["a"]), p["lower"], p["upper"]
    # The difference of two lower incomplete gammas cancels at most the
    # digits of gamma(s, lo) / (gamma(s, hi) - gamma(s, lo)).
    with mp.extradps(60 + (int(3 * count) if lo > 0 else 0)):
        Z = incomplete_gamma(a, lo, hi)
        m = [incomplete_gamma(a + k, lo, hi) / Z for k in range(count)]
    return [+x for x in m]


def mom_truncbeta(p, count):
    a, b, lo, hi = mpf(p["a"]), mpf(p["b"]), mpf(p["lower"]), mpf(p["upper"])
    with mp.extradps(40):
        Z = mpmath.betainc(a, b, lo, hi)
        m = [mpmath.betainc(a + k, b, lo, hi) / Z for k in range(count)]
    return [+x for x in m]


def mom_halfnorm(p, count):
    return [mpf(2) ** (mpf(k) / 2) * mpmath.gamma(mpf(k + 1) / 2) / mpmath.sqrt(mpmath.pi) for k in range(count)]


def mom_rayleigh(p, count):
    return [mpf(2) ** (mpf(k) / 2) * mpmath.gamma(1 + mpf(k) / 2) for k in range(count)]


def nmax_moments_to(limit):
    """Largest n with 2n - 1 < limit (moments of order < limit are finite)."""
    n = int(math.floor((limit + 1) / 2))
    while not (2 * n - 1 < limit):
        n -= 1
    return n


LAWS = {
    # name: (parameter names, moments, largest n or None)
    "truncnorm": (("a", "b"), mom_truncnorm, None),
    "lognorm": (("s",), mom_lognorm, None),
    "t": (("df",), mom_t, lambda p: nmax_moments_to(p["df"])),
    "logistic": ((), mom_logistic, None),
    "weibull_min": (("c",), mom_weibull, None),
    "laplace": ((), mom_laplace, None),
    "gumbel_r": ((), mom_gumbel, None),
    "invgamma": (("a",), mom_invgamma, lambda p: nmax_moments_to(p["a"])),
    "truncexpon": (("b",), mom_truncexpon, None),
    "truncgamma": (("a", "lower", "upper"), mom_truncgamma, None),
    "truncbeta": (("a", "b", "lower", "upper"), mom_truncbeta, None),
    "halfnorm": ((), mom_halfnorm, None),
    "rayleigh": ((), mom_rayleigh, None),
}

# (law, parameters, loc, scale[, largest n])
CASES = [
    ("truncnorm", {"a": -1.0, "b": 2.0}, 0.0, 1.0),
    ("truncnorm", {"a": 2.0, "b": INF}, 0.0, 1.0),
    ("truncnorm", {"a": -INF, "b": 0.5}, 10.0, 3.0),
    ("truncnorm", {"a": -0.25, "b": 0.25}, 0.0, 1.0),
    ("truncnorm", {"a": 4.0, "b": 6.0}, 0.0, 1.0),
    ("lognorm", {"s": 0.5}, 0.0, 1.0),
    ("lognorm", {"s": 0.25}, 1.0, 2.0),
    # Beyond n = 100 the largest beta_k of s = 1 overflows a double.
    ("lognorm", {"s": 1.0}, 0.0, 1.0, 100),
    ("t", {"df": 30.0}, 0.0, 1.0),
    ("t", {"df": 7.5}, -1.0, 0.5),
    ("t", {"df": 101.0}, 0.0, 1.0),
    ("t", {"df": 401.0}, 1.0, 2.0),
    ("logistic", {}, 0.0, 1.0),
    ("logistic", {}, 2.0, 0.5),
    ("weibull_min", {"c": 1.5}, 0.0, 1.0),
    ("weibull_min", {"c": 0.75}, 0.0, 1.0),
    ("weibull_min", {"c": 3.0}, 1.0, 2.0),
    ("laplace", {}, 0.0, 1.0),
    ("laplace", {}, 1.0, 3.0),
    ("gumbel_r", {}, 0.0, 1.0),
    ("gumbel_r", {}, -2.0, 0.5),
    ("invgamma", {"a": 30.5}, 0.0, 1.0),
    ("invgamma", {"a": 401.0}, 0.0, 1.0),
    ("invgamma", {"a": 6.0}, 0.0, 2.0),
    ("truncexpon", {"b": 1.0}, 0.0, 1.0),
    ("truncexpon", {"b": 5.0}, 0.0, 1.0),
    ("truncexpon", {"b": 50.0}, 1.0, 2.0),
    ("truncgamma", {"a": 2.5, "lower": 0.0, "upper": 3.0}, 0.0, 1.0),
    ("truncgamma", {"a": 0.5, "lower": 1.0, "upper": INF}, 0.0, 1.0),
    ("truncgamma", {"a": 3.0, "lower": 0.5, "upper": 4.0}, 0.0, 2.0),
    ("truncbeta", {"a": 2.0, "b": 3.0, "lower": 0.25, "upper": 0.75}, 0.0, 1.0),
    ("truncbeta", {"a": 0.5, "b": 0.5, "lower": 0.0, "upper": 0.5}, 0.0, 1.0),
    ("truncbeta", {"a": 3.0, "b": 1.5, "lower": 0.5, "upper": 1.0}, 0.0, 1.0),
    ("halfnorm", {}, 0.0, 1.0),
    ("halfnorm", {}, 1.0, 2.0),
    ("rayleigh", {}, 0.0, 1.0),
    ("rayleigh", {}, 0.0, 3.0),
]


def case_ns(law, params, cap=None):
    limit = LAWS[law][2]
    if limit is None:
        return [n for n in RULE_NS if cap is None or n <= cap]
    top = limit(params)
    ns = [n for n in RULE_NS if n <= top]
    if top not in ns and top >= 1:
        ns.append(top)
    return ns


def header(law, params, loc, scale):
    names = LAWS[law][0]
    fields = ["%s %s" % (k, float(params[k]).hex()) for k in names]
    fields += ["loc %s" % float(loc).hex(), "scale %s" % float(scale).hex()]
    return law + (" " if fields else "") + " ".join(fields)


class CheckError(RuntimeError):
    pass


def scipy_law(law, params):
    """The standard law as a SciPy frozen distribution with its truncation
    bounds: the parameterisation check."""
    import scipy.stats as st
    if law == "truncgamma":
        return st.gamma(params["a"]), params["lower"], params["upper"]
    if law == "truncbeta":
        return st.beta(params["a"], params["b"]), params["lower"], params["upper"]
    names = LAWS[law][0]
    dist = getattr(st, law)(*[params[k] for k in names])
    lo, hi = dist.support()
    return dist, lo, hi


def check_against_scipy(law, params, m, tag):
    """E[Y^k], k = 1 .. 4 (those that exist), against SciPy's numerical
    expectation of the density in double: catches a moment formula or a
    parameterisation that differs from scipy.stats'."""
    dist, lo, hi = scipy_law(law, params)
    for k in range(1, min(5, len(m))):
        # SciPy's closed form where it has one, its quadrature otherwise (the
        # quadrature misses the narrow peak of invgamma(401)).
        refs = [dist.expect(lambda y: y ** k, lb=lo, ub=hi, conditional=True)]
        if law not in ("truncgamma", "truncbeta"):
            refs.append(dist.moment(k))
        if not any(abs(float(m[k]) - ref) <= 1e-7 * max(1.0, abs(ref)) for ref in refs):
            raise CheckError("%s: moment %d is %r, SciPy's %r" % (tag, k, float(m[k]), refs))


# --------------------------------------------------------------------------
# The Chebyshev algorithm.

def chebyshev(m, count):
    """alpha_k, beta_k (k < count) of the monic recurrence from the moments
    m_0 .. m_{2 count - 1}; beta_0 = m_0."""
    alpha = [m[1] / m[0]]
    beta = [m[0]]
    sig_prev = [mpf(0)] * (2 * count)
    sig = list(m[:2 * count])
    for k in range(1, count):
        new = [mpf(0)] * (2 * count)
        for l in range(k, 2 * count - k):
            new[l] = sig[l + 1] - alpha[k - 1] * sig[l] - beta[k - 1] * sig_prev[l]
        if not new[k] > 0:
            raise CheckError("Chebyshev: sigma_%d,%d = %s is not positive" % (k, k, mpmath.nstr(new[k], 5)))
        alpha.append(new[k + 1] / new[k] - sig[k] / sig[k - 1])
        beta.append(new[k] / sig[k - 1])
        sig_prev, sig = sig, new
    return alpha, beta


def agreement(c1, c2):
    """Digits to which two coefficient lists agree (alpha on the scale of
    |alpha| + sqrt(beta_{k+1}), beta relative)."""
    a1, b1 = c1
    a2, b2 = c2
    worst = mpf(0)
    for k in range(len(a2)):
        s = abs(a2[k]) + mpmath.sqrt(b2[k + 1] if k + 1 < len(b2) else b2[k] if k > 0 else 1)
        worst = max(worst, abs(a1[k] - a2[k]) / s, abs(b1[k] - b2[k]) / b2[k])
    if worst == 0:
        return 1000.0
    return float(-mpmath.log10(worst))


def coefficients(law, params, count, log):
    """Coefficients of the standard law at two precisions that agree."""
    mom = LAWS[law][1]
    base = 60 + 4 * count
    for attempt in range(8):
        runs = []
        for dps in (base, base + 60):
            with mp.workdps(dps):
                m = mom(params, 2 * count)
                runs.append(chebyshev(m, count))
        with mp.workdps(base + 60):
            digits = agreement(runs[0], runs[1])
        log("  %s N=%d dps %d/%d: agree to %.1f digits" % (law, count, base, base + 60, digits))
        if digits >= AGREE_DIGITS:
            return runs, base
        base += int(AGREE_DIGITS - digits) + 30
    raise CheckError("Chebyshev did not reach %d digits" % AGREE_DIGITS)


# --------------------------------------------------------------------------
# Gauss rules from the coefficients.

def monic(x, alpha, beta, n):
    """P_n(x) and P_n'(x) of the monic recurrence."""
    p_prev, p = mpf(0), mpf(1)
    q_prev, q = mpf(0), mpf(0)
    for k in range(n):
        xd = x - alpha[k]
        p_next = xd * p - beta[k] * p_prev
        q_next = p + xd * q - beta[k] * q_prev
        p_prev, p = p, p_next
        q_prev, q = q, q_next
    return p, q


def sturm(x, alpha, beta, n):
    """Number of eigenvalues of the n x n Jacobi matrix below x."""
    count = 0
    d = alpha[0] - x
    if d < 0:
        count += 1
    for k in range(1, n):
        if d == 0:
            d = mpf(2) ** (-mp.prec) * (abs(alpha[k]) + 1)
        d = (alpha[k] - x) - beta[k] / d
        if d < 0:
            count += 1
    return count


def newton(x, alpha, beta, n, stop):
    for _ in range(200):
        p, q = monic(x, alpha, beta, n)
        dx = p / q
        x -= dx
        if abs(dx) <= stop * abs(x) or dx == 0:
            p, q = monic(x, alpha, beta, n)
            return x - p / q, True
    return x, False


def bisection_guesses(alpha, beta, n):
    """Every node to about 30 digits by bisection on the Sturm count, inside
    the Gershgorin interval."""
    sq = [mpmath.sqrt(b) for b in beta[:n]] + [mpf(0)]
    lo = min(alpha[k] - (sq[k] if k > 0 else 0) - sq[k + 1] for k in range(n))
    hi = max(alpha[k] + (sq[k] if k > 0 else 0) + sq[k + 1] for k in range(n))
    out = []
    with mp.workdps(40):
        for j in range(n):
            a, b = lo, hi
            while b - a > mpf(10) ** -32 * max(abs(a), abs(b)) and b - a > mpf(10) ** -300:
                c = (a + b) / 2
                if sturm(c, alpha, beta, n) > j:
                    b = c
                else:
                    a = c
            out.append((a + b) / 2)
    return out


def rule(alpha, beta, n, dps):
    with mp.workdps(dps):
        stop = mpf(10) ** (-(dps - 5))
        d = np.array([float(a) for a in alpha[:n]])
        e = np.array([math.sqrt(float(b)) for b in beta[1:n]])
        if np.all(np.isfinite(d)) and np.all(np.isfinite(e)):
            guesses = [mpf(float(g)) for g in eigh_tridiagonal(d, e, eigvals_only=True)]
        else:
            guesses = bisection_guesses(alpha, beta, n)
        for attempt in range(2):
            nodes = []
            ok = True
            for g in guesses:
                x, conv = newton(g, alpha, beta, n, stop)
                ok = ok and conv
                nodes.append(x)
            nodes.sort()
            for j, x in enumerate(nodes):
                h = abs(x) * mpf(10) ** (-(dps - 10)) + mpf(10) ** (-dps * 2)
                if sturm(x - h, alpha, beta, n) != j or sturm(x + h, alpha, beta, n) != j + 1:
                    ok = False
                    break
            if ok:
                break
            guesses = bisection_guesses(alpha, beta, n)
        else:
            raise CheckError("nodes not isolated at n=%d" % n)
        sq = [mpmath.sqrt(b) for b in beta[:n + 1]]
        weights = []
        for x in nodes:
            p_prev, p = mpf(0), mpf(1)
            total = mpf(1)
            for k in range(n - 1):
                p_next = ((x - alpha[k]) * p - (sq[k] * p_prev if k > 0 else 0)) / sq[k + 1]
                p_prev, p = p, p_next
                total += p * p
            weights.append(1 / total)
        return nodes, weights


def check_rule(nodes, weights, m, n, tag):
    tol = mpf(10) ** (-CHECK_DIGITS)
    s = mpmath.fsum(weights)
    if abs(s - 1) > tol:
        raise CheckError("%s: weights sum to 1 + %s" % (tag, mpmath.nstr(s - 1, 5)))
    for k in range(2 * n):
        val = mpmath.fsum(w * x ** k for x, w in zip(nodes, weights))
        size = mpmath.fsum(w * abs(x) ** k for x, w in zip(nodes, weights))
        if abs(val - m[k]) > tol * size:
            raise CheckError("%s: moment %d off by %s relative" % (tag, k, mpmath.nstr((val - m[k]) / size, 5)))


def compare_rules(r1, r2, tag):
    tol = mpf(10) ** (-CHECK_DIGITS)
    (x1, w1), (x2, w2) = r1, r2
    spread = max(abs(x) for x in x2)
    for j in range(len(x2)):
        # A node at the centre of a symmetric law is 0: absolute to the spread.
        if abs(x1[j] - x2[j]) > tol * max(abs(x2[j]), mpf(10) ** -30 * spread):
            raise CheckError("%s: node %d differs between precisions" % (tag, j))
        if abs(w1[j] - w2[j]) > tol * w2[j]:
            raise CheckError("%s: weight %d differs between precisions" % (tag, j))


# --------------------------------------------------------------------------

def fmt(x, digits=DIGITS):
    return mpmath.nstr(x, digits, min_fixed=1, max_fixed=0, strip_zeros=False)


def run_case(case):
    law, params, loc, scale = case[:4]
    lines = []
    log = lines.append
    t0 = time.time()
    ns = case_ns(law, params, case[4] if len(case) > 4 else None)
    count = max(ns)
    runs, base = coefficients(law, params, count, log)
    hi_dps = base + 60
    (a1, b1), (a2, b2) = runs
    coef_lines = []
    rule_blocks = []
    with mp.workdps(hi_dps):
        L, S = mpf(loc), mpf(scale)
        for k in range(count):
            ak = L + S * a2[k]
            bk = S * S * b2[k] if k > 0 else mpf(1)
            coef_lines.append("%d %s %s" % (k, fmt(ak, COEFFICIENT_DIGITS), fmt(bk, COEFFICIENT_DIGITS)))
        m = LAWS[law][1](params, 2 * count)
    check_against_scipy(law, params, m, header(law, params, loc, scale))
    for n in ns:
        tag = "%s n=%d" % (header(law, params, loc, scale), n)
        r1 = rule(a1, b1, n, RULE_DPS)
        r2 = rule(a2, b2, n, RULE_DPS + 60)
        with mp.workdps(RULE_DPS + 60):
            compare_rules(r1, r2, tag)
            check_rule(r2[0], r2[1], m, n, tag)
            L, S = mpf(loc), mpf(scale)
            body = ["%d %s %s" % (j, fmt(L + S * x), fmt(w)) for j, (x, w) in enumerate(zip(*r2))]
        rule_blocks.append((n, body))
    log("  %s done in %.1f s (coefficient dps %d)" % (header(law, params, loc, scale), time.time() - t0, hi_dps))
    return case[:4], coef_lines, rule_blocks, lines, base


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default=None)
    args = ap.parse_args()
    cases = [c for c in CASES if args.only is None or c[0] == args.only]
    with multiprocessing.Pool(args.jobs) as pool:
        results = []
        for res in pool.imap(run_case, cases):
            for line in res[3]:
                print(line, flush=True)
            results.append(res)
    suffix = "" if args.only is None else "." + args.only
    with open(os.path.join(args.out, "ref_law_coefficients.txt" + suffix), "w") as f:
        f.write("# Recurrence coefficients of named laws, generated by tools/laws/gen_law_reference.py; do not edit by hand.\n")
        f.write("# Exact moments and the Chebyshev algorithm at 60 + 4N digits, checked by a second run 60 digits higher.\n")
        f.write("# Monic recurrence p_{k+1}(x) = (x - alpha_k) p_k(x) - beta_k p_{k-1}(x) of X = loc + scale * Y, beta_0 = 1.\n")
        f.write("# law <name> <parameter hex> ... loc <hex> scale <hex> count <N>, then lines <k> <alpha_k> <beta_k>, then end.\n")
        for case, coef, _, _, _ in results:
            f.write("law %s count %d\n" % (header(*case), len(coef)))
            f.write("\n".join(coef) + "\nend\n")
    with open(os.path.join(args.out, "ref_laws.txt" + suffix), "w") as f:
        f.write("# Gauss rules of named laws, generated by tools/laws/gen_law_reference.py; do not edit by hand.\n")
        f.write("# Newton on the recurrence of ref_law_coefficients.txt at %d digits, checked at %d from the lower-precision coefficients.\n" % (RULE_DPS + 60, RULE_DPS))
        f.write("# rule <name> <parameter hex> ... loc <hex> scale <hex> n <n>, then lines <index> <node> <weight>, then end.\n")
        for case, _, blocks, _, _ in results:
            for n, body in blocks:
                f.write("rule %s n %d\n" % (header(*case), n))
                f.write("\n".join(body) + "\nend\n")


if __name__ == "__main__":
    main()
