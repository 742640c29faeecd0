#!/usr/bin/python3
"""Reference rules for the general recurrence solver, discrete laws and mixtures.

Coefficient sets.  Each set is a list of monic recurrence coefficients
(alpha_k, beta_k), computed from its closed form in mpmath and rounded to
double; the doubles are the input, written in hex, and the reference is the
exact Gauss rule of those doubles.  Starting points are LAPACK's double
eigenvalues of the Jacobi matrix (scipy's eigh_tridiagonal); each node is
then refined by Newton's method on the monic recurrence at DPS digits, and
its weight is the Christoffel function of the normalised law (beta_0 = 1),
1 / sum_k phat_k(x)^2, checked against the Christoffel-Darboux form
beta_1 ... beta_(n-1) / (p_n'(x) p_(n-1)(x)) wherever two precisions agree
on that form (it loses the digits by which p_(n-1)(x) falls below the
leading terms).

Discrete laws and mixtures.  The input is a list of double points with
double probabilities (a mixture: its components' double rules, the weights
times the component probabilities).  Their recurrence coefficients come
from the Stieltjes procedure on the points at STIELTJES_DPS digits (sums of
exact products; the loss of the procedure is far below that precision for
these sizes); the rule then as above.

Checks before anything is written (a failure aborts): Newton converged;
every node and weight computed again at CHECK_DPS digits (and at twice the
precision again until two successive precisions agree) agrees to
10^-(DIGITS+5) relative; the Sturm count of the monic sequence at the
midpoint between consecutive nodes, and beyond the ends, is the number of
nodes below it; the weights agree with the Christoffel-Darboux form and sum
to 1.

Usage: /usr/bin/python3 tools/laws/gen_recurrence_reference.py [--out tests/data/ref_recurrence.txt] [--jobs N]
"""

import argparse
import multiprocessing
import sys

import mpmath
import numpy as np
from mpmath import mp, mpf
from scipy.linalg import eigh_tridiagonal

DPS = 60
CHECK_DPS = 90
STIELTJES_DPS = 250
DIGITS = 40


def hermite_set(n):
    # e^(-t^2): alpha_k = 0, beta_k = k/2.
    return [(mpf(0), mpf(1) if k == 0 else mpf(k) / 2) for k in range(n)]


def laguerre_set(n, a):
    a = mpf(a)
    return [(2 * k + 1 + a, mpf(1) if k == 0 else k * (k + a)) for k in range(n)]


def beta_law_set(n, a, b):
    # t^a (1-t)^b on [0, 1]: the Jacobi coefficients of (1+x)^a (1-x)^b on
    # [-1, 1] mapped by t = (1+x)/2.
    a, b = mpf(a), mpf(b)
    out = []
    for k in range(n):
        s = 2 * k + a + b
        if k == 0:
            ax = (b - a) / (a + b + 2)
        else:
            ax = (b * b - a * a) / (s * (s + 2))
        if k == 0:
            bx = mpf(1)
        elif k == 1:
            bx = 4 * (1 + a) * (1 + b) / ((2 + a + b) ** 2 * (3 + a + b))
        else:
            bx = 4 * k * (k + a) * (k + b) * (k + a + b) / (s * s * (s + 1) * (s - 1))
        out.append(((1 - ax) / 2, bx if k == 0 else bx / 4))
    return out


def logistic_set(n):
    # beta_k = pi^2 k^4 / (4 k^2 - 1): beta_1 = pi^2/3, the logistic law's variance.
    return [(mpf(0), mpf(1) if k == 0 else mpmath.pi ** 2 * mpf(k) ** 4 / (4 * mpf(k) ** 2 - 1)) for k in range(n)]


def smooth_set(n):
    # A law on about [-1, 1] whose coefficients tend to Chebyshev's slowly.
    return [(1 / mpf(k + 2), mpf(1) if k == 0 else (mpf(k) ** 2 + 1) / (4 * mpf(k) ** 2 + 3)) for k in range(n)]


def shifted_set(n):
    # A narrow law far from 0: 1000 + 1e-3 times a Gauss-Hermite variable.
    return [(mpf(1000), mpf(1) if k == 0 else mpf('1e-6') * k / 2) for k in range(n)]


def scaled_laguerre_set(n, e):
    # The Laguerre coefficients of a variable times 10^e.
    s = mpf(10) ** e
    return [(al * s, be if k == 0 else be * s * s) for k, (al, be) in enumerate(laguerre_set(n, '0.5'))]


def geometric_set(n):
    # Nodes spread over many binades toward 0.
    return [(mpf(2) ** -k, mpf(1) if k == 0 else mpf(4) ** -k) for k in range(n)]


SETS = [
    ("hermite", lambda n: hermite_set(n), [1, 2, 7, 50, 200, 1000]),
    ("laguerre_0.5", lambda n: laguerre_set(n, '0.5'), [3, 50, 200, 1000]),
    ("beta_0.3_-0.4", lambda n: beta_law_set(n, '0.3', '-0.4'), [5, 50, 200, 1000]),
    ("logistic", logistic_set, [10, 200]),
    ("smooth", smooth_set, [20, 200, 1000]),
    ("shifted", shifted_set, [20, 200]),
    ("laguerre_tiny", lambda n: scaled_laguerre_set(n, -150), [50]),
    ("laguerre_huge", lambda n: scaled_laguerre_set(n, 150), [50]),
    ("geometric", geometric_set, [10, 40]),
]


def to_double(v):
    return float(v)


def monic_values(coef, x, n):
    """p_0 .. p_n at x (monic), with p_n' and p_(n-1)."""
    p_prev, p = mpf(0), mpf(1)
    d_prev, d = mpf(0), mpf(0)
    seq = [p]
    for k in range(n):
        a, b = coef[k]
        bb = b if k > 0 else mpf(0)
        p_next = (x - a) * p - bb * p_prev
        d_next = (x - a) * d + p - bb * d_prev
        p_prev, p, d_prev, d = p, p_next, d, d_next
        seq.append(p)
    return seq, d


def count_below(coef, x, n):
    seq, _ = monic_values(coef, x, n)
    changes = 0
    for u, v in zip(seq, seq[1:]):
        if (u < 0) != (v < 0):
            changes += 1
    return n - changes


def node_and_weight(coef, n, start, scale, dps):
    """One node by Newton from start, and its weight, at dps digits; scale is
    the rule's largest |node|. Newton stops at a step below 10^-(dps-8) of
    the node; a node that falls below 10^-(2 dps) of the scale (a root at 0,
    approached cubically) is 0."""
    with mp.workdps(dps):
        coef = [(mpf(a), mpf(b)) for a, b in coef[:n]]
        tol = mpf(10) ** (-(dps - 8))
        floor = mpf(scale) * mpf(10) ** (-2 * dps)
        x = mpf(start)
        for it in range(200):
            seq, d = monic_values(coef, x, n)
            dx = seq[n] / d
            x -= dx
            if abs(x) <= floor:
                x = mpf(0)
                break
            if abs(dx) <= tol * abs(x):
                break
        else:
            raise RuntimeError("Newton did not converge")
        seq, d = monic_values(coef, x, n)
        # The Christoffel function, 1 / sum of squares of the orthonormal
        # values. At a node outside the bulk the computed values regrow from
        # the rounding of x, which costs digits; the caller raises the
        # precision until two precisions agree.
        norm = mpf(1)
        ssum = mpf(0)
        last = mpf(0)
        prod = mpf(1)
        for k in range(n):
            if k > 0:
                norm *= coef[k][1]
                prod *= coef[k][1]
            last = seq[k] ** 2 / norm
            ssum += last
        w = 1 / ssum
        # Christoffel-Darboux: prod(beta) / (p_n' p_(n-1)), which loses the
        # digits by which p_(n-1)(x) falls below the leading terms; the
        # caller compares it where two precisions agree on it.
        cd = prod / (d * seq[n - 1]) if n > 1 else mpf(1)
        return x, w, cd


def close(u, v, floor=0):
    """u and v agree to DIGITS + 5 digits relative (or both within floor of 0)."""
    return abs(u - v) <= mpf(10) ** -(DIGITS + 5) * max(abs(v), mpf(floor))


def rule_of(coef, n, starts):
    """Nodes and weights of the first n coefficients: each node at DPS and
    CHECK_DPS digits, and at twice the precision again until two successive
    precisions agree to DIGITS + 5 digits."""
    nodes, weights = [], []
    scale = max(abs(float(s)) for s in starts)
    for s in starts:
        dps = DPS
        x, w, cd = node_and_weight(coef, n, s, scale, dps)
        nxt = CHECK_DPS
        while True:
            x2, w2, cd2 = node_and_weight(coef, n, s, scale, nxt)
            if close(x, x2, scale * 1e-100) and close(w, w2):
                break
            if nxt > 4000:
                raise RuntimeError("precisions disagree")
            x, w, cd, dps, nxt = x2, w2, cd2, nxt, 2 * nxt
        # The Christoffel-Darboux form, where it is stable across the two
        # precisions, must give the same weight.
        if close(cd, cd2) and not close(cd2, w2):
            raise RuntimeError("weight forms disagree at n %d, x %s" % (n, mpmath.nstr(x2, 20)))
        nodes.append(x2)
        weights.append(w2)
    with mp.workdps(DPS):
        c = [(mpf(a), mpf(b)) for a, b in coef[:n]]
        for i in range(n - 1):
            if not nodes[i] < nodes[i + 1]:
                raise RuntimeError("nodes not ascending")
            mid = (nodes[i] + nodes[i + 1]) / 2
            if count_below(c, mid, n) != i + 1:
                raise RuntimeError("Sturm count mismatch")
        span = abs(nodes[-1] - nodes[0]) + abs(nodes[0]) + 1
        if count_below(c, nodes[0] - span, n) != 0 or count_below(c, nodes[-1] + span, n) != n:
            raise RuntimeError("roots outside")
        if abs(mpmath.fsum(weights) - 1) > mpf(10) ** -DIGITS:
            raise RuntimeError("weights do not sum to 1 (n %d, %s)" % (n, mpmath.nstr(mpmath.fsum(weights) - 1, 5)))
    return nodes, weights


def starts_of(coef_d, n):
    if n == 1:
        return [coef_d[0][0]]
    a = np.array([c[0] for c in coef_d[:n]])
    e = np.sqrt(np.array([c[1] for c in coef_d[1:n]]))
    return list(eigh_tridiagonal(a, e, eigvals_only=True))


def checked_rule(coef_exact, n, starts):
    return rule_of(coef_exact, n, starts)


def stieltjes(points, probs, n, dps):
    """Monic coefficients of the discrete law (probabilities normalised)."""
    with mp.workdps(dps):
        x = [mpf(p) for p in points]
        w = [mpf(q) for q in probs]
        total = mpmath.fsum(w)
        w = [q / total for q in w]
        p_prev = [mpf(0)] * len(x)
        p = [mpf(1)] * len(x)
        out = []
        norm_prev = None
        for k in range(n):
            norm = mpmath.fsum(q * v * v for q, v in zip(w, p))
            a = mpmath.fsum(q * t * v * v for q, t, v in zip(w, x, p)) / norm
            b = norm if k == 0 else norm / norm_prev
            out.append((a, b))
            bb = b if k > 0 else mpf(0)
            p_prev, p = p, [(t - a) * v - bb * u for t, v, u in zip(x, p, p_prev)]
            norm_prev = norm
        return out


def discrete_rule(points, probs, n):
    c1 = stieltjes(points, probs, n, STIELTJES_DPS)
    c2 = stieltjes(points, probs, n, STIELTJES_DPS + 100)
    for (a1, b1), (a2, b2) in zip(c1, c2):
        if abs(a1 - a2) > mpf(10) ** -(DPS + 5) * (abs(a2) + 1) or abs(b1 - b2) > mpf(10) ** -(DPS + 5) * b2:
            raise RuntimeError("Stieltjes precisions disagree")
    coef_d = [(float(a), float(b)) for a, b in c2]
    return c2, checked_rule(c2, n, starts_of(coef_d, n))


def fmt(v):
    return mpmath.nstr(v, DIGITS, min_fixed=1, max_fixed=0, strip_zeros=False) if v != 0 else "0.0"


def write_rule(out, kind, name, n, rule):
    out.write("rule %s %s n %d\n" % (kind, name, n))
    for i, (x, w) in enumerate(zip(*rule)):
        out.write("%d %s %s\n" % (i, fmt(x), fmt(w)))
    out.write("end\n")


def gauss_component(kind, n, loc, scale):
    """A component law's n-node Gauss rule at DPS digits, rounded to double."""
    if kind == "normal":
        coef = [(mpf(0), mpf(1) if k == 0 else mpf(k)) for k in range(n)]  # e^(-t^2/2)
    else:  # uniform on [0, 1]
        coef = [(mpf(1) / 2, mpf(1) if k == 0 else mpf(k) ** 2 / (4 * (4 * mpf(k) ** 2 - 1))) for k in range(n)]
    coef_d = [(float(a), float(b)) for a, b in coef]
    nodes, weights = checked_rule(coef, n, starts_of(coef_d, n))
    return [float(mpf(loc) + mpf(scale) * x) for x in nodes], [float(w) for w in weights]


def set_doubles(name):
    """The set's coefficients of its largest n, rounded to double."""
    for set_name, make, ns in SETS:
        if set_name == name:
            mp.dps = DPS
            return [(to_double(a), to_double(b)) for a, b in make(max(ns))]
    raise KeyError(name)


def set_rule(job):
    name, n = job
    coef_d = set_doubles(name)
    exact = [(mpf(a), mpf(b)) for a, b in coef_d]
    rule = checked_rule(exact, n, starts_of(coef_d, n))
    print(name, n, file=sys.stderr)
    return rule


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="tests/data/ref_recurrence.txt")
    ap.add_argument("--jobs", type=int, default=3)
    args = ap.parse_args()
    mp.dps = DPS
    with open(args.out, "w") as out:
        out.write("# Reference rules generated by tools/laws/gen_recurrence_reference.py; do not edit by hand.\n")
        out.write("# Coefficient sets: 'set <name> <N>', then N lines '<k> <alpha_k> <beta_k>' (hex doubles),\n")
        out.write("# the input; 'rule set <name> n <n>': the exact Gauss rule of the first n of them.\n")
        out.write("# 'discrete <name> <m>': m lines '<i> <point> <probability>' (hex); 'coef <name> n <n>':\n")
        out.write("# the law's monic coefficients; 'mixture <name> <c>': c lines '<j> <probability> <count>',\n")
        out.write("# then the components' rules as lines '<i> <node> <weight>' (hex), one after the other.\n")
        out.write("# Newton at %d digits on the monic recurrence from LAPACK's eigenvalues, checked at %d;\n" % (DPS, CHECK_DPS))
        out.write("# discrete coefficients by the Stieltjes procedure at %d digits; %d digits printed.\n" % (STIELTJES_DPS, DIGITS))
        jobs = [(name, n) for name, _, ns in SETS for n in ns]
        with multiprocessing.Pool(args.jobs) as pool:
            rules = dict(zip(jobs, pool.map(set_rule, jobs)))
        for name, make, ns in SETS:
            coef_d = set_doubles(name)
            out.write("set %s %d\n" % (name, len(coef_d)))
            for k, (a, b) in enumerate(coef_d):
                out.write("%d %s %s\n" % (k, a.hex(), b.hex()))
            for n in ns:
                write_rule(out, "set", name, n, rules[(name, n)])
        out.flush()

        # A discrete law: 64 distinct dyadic points, a few listed twice, with
        # integer counts as probabilities (not normalised).
        rng = np.random.default_rng(20270103)
        base = sorted(set(int(v) for v in rng.integers(-400, 400, size=80)))[:64]
        pts = [v / 32.0 for v in base]
        cnt = [float(v) for v in rng.integers(1, 50, size=len(pts))]
        order = list(rng.permutation(len(pts)))
        listed_p = [pts[i] for i in order] + [pts[3], pts[10]]
        listed_c = [cnt[i] for i in order] + [2.0, 5.0]
        merged = dict(zip(pts, cnt))
        merged[pts[3]] += 2.0
        merged[pts[10]] += 5.0
        listed_p.append(0.5)
        listed_c.append(0.0)  # a point of probability 0
        mp_pts = sorted(merged)
        mp_cnt = [merged[p] for p in mp_pts]
        out.write("discrete sample %d\n" % len(listed_p))
        for i, (p, c) in enumerate(zip(listed_p, listed_c)):
            out.write("%d %s %s\n" % (i, p.hex(), c.hex()))
        for n in [1, 4, 16, 32]:
            coef, rule = discrete_rule(mp_pts, mp_cnt, n)
            out.write("coef discrete sample n %d\n" % n)
            for k, (a, b) in enumerate(coef):
                out.write("%d %s %s\n" % (k, fmt(a), fmt(b)))
            out.write("end\n")
            write_rule(out, "discrete", "sample", n, rule)
            print("discrete", n, file=sys.stderr)

        # A mixture: 0.3 N(-1, 0.5^2) + 0.5 N(2, 1) + 0.2 U(0, 1), each by a
        # 24-node Gauss rule.
        comps = [("normal", 24, -1, "0.5", 0.3), ("normal", 24, 2, 1, 0.5), ("uniform", 24, 0, 1, 0.2)]
        rules = [gauss_component(kind, m, loc, sc) for kind, m, loc, sc, _ in comps]
        out.write("mixture three %d\n" % len(comps))
        for j, (c, r) in enumerate(zip(comps, rules)):
            out.write("%d %s %d\n" % (j, c[4].hex(), len(r[0])))
        i = 0
        for r in rules:
            for x, w in zip(*r):
                out.write("%d %s %s\n" % (i, x.hex(), w.hex()))
                i += 1
        mix_p, mix_w = [], []
        for c, r in zip(comps, rules):
            for x, w in zip(*r):
                mix_p.append(x)
                mix_w.append(mpf(w) * mpf(c[4]))  # exact product at these precisions
        # equal nodes of different components merge
        merged = {}
        for x, w in zip(mix_p, mix_w):
            merged[x] = merged.get(x, mpf(0)) + w
        xs = sorted(merged)
        for n in [8, 24]:
            _, rule = discrete_rule(xs, [merged[x] for x in xs], n)
            write_rule(out, "mixture", "three", n, rule)
            print("mixture", n, file=sys.stderr)


if __name__ == "__main__":
    main()
