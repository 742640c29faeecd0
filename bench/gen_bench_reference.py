#!/usr/bin/python3
"""High-precision reference rules for the accuracy benchmark (bench/accuracy.cpp).

The rules the speed benchmark times, for n = 10, 100 and 1000, all nodes:
  jacobi    t^0.5 (1-t)^0.5 on [0, 1]
  laguerre  t^0.5 e^-t on [0, inf)
  hermite   |t|^0.5 e^(-t^2) on the real line (n nodes in all)
each normalised as a probability measure.

Method, independent of the library's: the monic three-term recurrence
p_(k+1) = (x - a_k) p_k - b_k p_(k-1) of each measure in closed form; the
eigenvalues of its Jacobi matrix in double precision (LAPACK, through
scipy) as starting points; Newton's method on p_n at WORK_DPS digits until
the step is below 10^-(WORK_DPS-10) of the node. A weight is
1 / sum_(k<n) phat_k(x)^2 over the orthonormal polynomials (the Christoffel
function). Each rule is checked before it is written: ascending nodes, the
number of sign changes of p_0 .. p_n just below and above each node (one
per root above the point) equal to n - index and n - index - 1, weights summing to 1, and the moments of degree
1 and 2 against their closed forms. The total mass of the unnormalised
weight (for dividing GSL's weights) is written with each rule.

Usage: /usr/bin/python3 bench/gen_bench_reference.py [--out bench/data] [--jobs N]
"""

import argparse
import multiprocessing
import os
import sys

import mpmath
from mpmath import mp, mpf
from scipy.linalg import eigh_tridiagonal

WORK_DPS = 60
OUT_DIGITS = 40
SIZES = (10, 100, 1000)
ALPHA = mpf(1) / 2   # every rule's exponent (beta = alpha for Jacobi)


def coefficients(kind, n, al=ALPHA, be=ALPHA):
    """a_0..a_(n-1), b_1..b_n of the monic recurrence, at working precision.

    al is the exponent of t (|t| for Hermite), be that of 1 - t (Jacobi only)."""
    al, be = mpf(al), mpf(be)
    a, b = [], []
    if kind == "laguerre":
        for k in range(n):
            a.append(2 * k + al + 1)
        for k in range(1, n + 1):
            b.append(k * (k + al))
    elif kind == "hermite":
        for k in range(n):
            a.append(mpf(0))
        for k in range(1, n + 1):
            b.append(mpf(k) / 2 if k % 2 == 0 else (k + al) / 2)
    else:
        # Jacobi on [-1, 1] with weight (1-x)^p (1+x)^q, moved to t = (1+x)/2,
        # where it becomes t^q (1-t)^p: q = alpha, p = beta.
        p, q = be, al
        for k in range(n):
            s = 2 * k + p + q
            ak = (q * q - p * p) / (s * (s + 2)) if s != 0 else (q - p) / (p + q + 2)
            a.append((1 + ak) / 2)
        for k in range(1, n + 1):
            s = 2 * k + p + q
            bk = 4 * k * (k + p) * (k + q) * (k + p + q) / (s * s * (s + 1) * (s - 1))
            b.append(bk / 4)
    return a, b


def monic(x, a, b, n):
    """p_n(x), p_n'(x) and the number of sign changes of p_0 .. p_n."""
    p0, p1 = mpf(0), mpf(1)
    d0, d1 = mpf(0), mpf(0)
    changes = 0
    for k in range(n):
        bk = b[k - 1] if k > 0 else mpf(0)
        p2 = (x - a[k]) * p1 - bk * p0
        d2 = p1 + (x - a[k]) * d1 - bk * d0
        if (p2 < 0) != (p1 < 0):
            changes += 1
        p0, p1, d0, d1 = p1, p2, d1, d2
    return p1, d1, changes


def christoffel_weight(x, a, b, n):
    prev, cur = mpf(0), mpf(1)
    total = mpf(1)
    for k in range(n - 1):
        sb_next = mpmath.sqrt(b[k])
        sb_prev = mpmath.sqrt(b[k - 1]) if k > 0 else mpf(0)
        nxt = ((x - a[k]) * cur - sb_prev * prev) / sb_next
        prev, cur = cur, nxt
        total += cur * cur
    return 1 / total


def solve_node(args):
    kind, n, guess, al, be = args
    mp.dps = WORK_DPS
    a, b = coefficients(kind, n, al, be)
    x = mpf(guess)
    tol = mpf(10) ** (-(WORK_DPS - 10))
    for _ in range(60):
        p, d, _ = monic(x, a, b, n)
        step = p / d
        x -= step
        if abs(step) <= tol * max(abs(x), mpf(1) / 10**30):
            break
    else:
        raise RuntimeError(f"{kind} n={n}: Newton did not converge from {guess}")
    return x, christoffel_weight(x, a, b, n)


def mass(kind, al=ALPHA, be=ALPHA):
    al, be = mpf(al), mpf(be)
    if kind == "jacobi":
        return mpmath.beta(al + 1, be + 1)
    if kind == "laguerre":
        return mpmath.gamma(al + 1)
    return mpmath.gamma((al + 1) / 2)


def moments(kind, al=ALPHA, be=ALPHA):
    """Exact moments of degree 1 and 2 of the normalised measure."""
    al, be = mpf(al), mpf(be)
    if kind == "jacobi":
        m1 = (al + 1) / (al + be + 2)
        m2 = m1 * (al + 2) / (al + be + 3)
    elif kind == "laguerre":
        m1 = al + 1
        m2 = (al + 1) * (al + 2)
    else:
        m1 = mpf(0)
        m2 = (al + 1) / 2
    return m1, m2


def build(kind, n, pool, al=ALPHA, be=ALPHA):
    mp.dps = WORK_DPS
    a, b = coefficients(kind, n, al, be)
    d = [float(v) for v in a]
    e = [float(mpmath.sqrt(v)) for v in b[:n - 1]]
    guesses = eigh_tridiagonal(d, e, eigvals_only=True)
    results = pool.map(solve_node, [(kind, n, float(g), al, be) for g in guesses])
    nodes = [r[0] for r in results]
    weights = [r[1] for r in results]
    for i in range(1, n):
        if not nodes[i] > nodes[i - 1]:
            raise RuntimeError(f"{kind} n={n}: nodes {i-1}, {i} not ascending")
    for i, x in enumerate(nodes):
        h = abs(x) * mpf(10) ** -30 + mpf(10) ** -40
        below = monic(x - h, a, b, n)[2]
        above = monic(x + h, a, b, n)[2]
        # Monic: p_0 .. p_n change sign once per root above the point.
        if below != n - i or above != n - i - 1:
            raise RuntimeError(f"{kind} n={n}: node {i} has counts {below}, {above}")
    if abs(mpmath.fsum(weights) - 1) > mpf(10) ** -40:
        raise RuntimeError(f"{kind} n={n}: weights do not sum to 1")
    m1, m2 = moments(kind, al, be)
    got1 = mpmath.fsum(w * x for w, x in zip(weights, nodes))
    got2 = mpmath.fsum(w * x * x for w, x in zip(weights, nodes))
    scale = 1 + abs(m2)
    if abs(got1 - m1) > mpf(10) ** -38 * scale or abs(got2 - m2) > mpf(10) ** -38 * scale:
        raise RuntimeError(f"{kind} n={n}: moments off")
    return nodes, weights


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "data"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    opts = parser.parse_args()
    os.makedirs(opts.out, exist_ok=True)
    mp.dps = WORK_DPS
    with multiprocessing.Pool(opts.jobs) as pool:
        for kind in ("jacobi", "laguerre", "hermite"):
            path = os.path.join(opts.out, f"ref_bench_{kind}.txt")
            with open(path, "w") as out:
                out.write("# Reference rules generated by bench/gen_bench_reference.py; do not edit by hand.\n")
                out.write("# Newton at %d digits on the monic recurrence from double eigenvalues; weights "
                          "1/sum_k phat_k(x)^2; %d digits printed.\n" % (WORK_DPS, OUT_DIGITS))
                out.write("# Rule lines: rule <kind> n <n> alpha <a> beta <b> mass <total mass of the "
                          "unnormalised weight>. Node lines: <0-based index> <node> <weight>.\n")
                for n in SIZES:
                    nodes, weights = build(kind, n, pool)
                    beta = ALPHA if kind == "jacobi" else 0
                    out.write("rule %s n %d alpha %s beta %s mass %s\n" % (
                        kind, n, mpmath.nstr(ALPHA, 17), mpmath.nstr(mpf(beta), 17),
                        mpmath.nstr(mass(kind), OUT_DIGITS, strip_zeros=False)))
                    for i, (x, w) in enumerate(zip(nodes, weights)):
                        out.write("%d %s %s\n" % (i, mpmath.nstr(x, OUT_DIGITS, strip_zeros=False),
                                                  mpmath.nstr(w, OUT_DIGITS, strip_zeros=False)))
                    print(f"{kind} n={n}: done", file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
