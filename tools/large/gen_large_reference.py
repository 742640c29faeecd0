#!/usr/bin/python3
"""Regenerate the high-precision reference sample of rules with many nodes.

For rules of 10^4 to 10^6 nodes a full reference is neither affordable nor
needed: each case lists a sample of its nodes (the first and last few and
evenly spaced ones between), each with its weight and the weight's natural
logarithm, which stays finite where the weight is far below the smallest
double.

Method, per sampled node, all in MPFR (gmpy2, the arithmetic mpmath itself
runs on) at WORK_BITS bits, about 67 decimal digits:

1. A starting value: the k-th eigenvalue of the measure's Jacobi matrix in
   double precision, by LAPACK's Sturm-count bisection (dstebz through
   scipy.linalg.eigvalsh_tridiagonal, select='i').  It is a starting value
   only; nothing of the library under test is used.
2. Newton's method on the monic polynomial p_n, evaluated with its
   derivative by the three-term recurrence whose coefficients are formed
   from their closed forms at the working precision in the same pass (O(n)
   per evaluation, no stored coefficients), until a correction is below
   10^-NEWTON_DIGITS relative (40 digits).
3. Which root it is: the same pass counts the sign changes of p_0 .. p_n
   (a Sturm sequence: their number is the count of roots above the point).
   At the last point before convergence, whose distance from the polished
   root is that step's correction (far above the 40-digit noise, far below
   the spacing of the roots), the count must place exactly k roots below
   the polished root and the polished root on the side the step moved to,
   so the polished value is the k-th root and no other.  The sampled roots
   must also ascend strictly.
4. The weight is the Christoffel number 1 / sum_{j<n} p_j(x)^2 / (b_1 ...
   b_j) of the probability measure (b_0 = 1), accumulated in the same pass
   at the last point; its logarithm is -ln of that sum, so an underflowing
   weight keeps its logarithm.

Radau and Lobatto rules on [0, 1]: the free nodes are the Gauss nodes of
t (resp. t(1-t)) times the weight, whose Gauss weights w~ become the rule's
weights as w = M w~ / t (resp. / (t (1 - t))), M the ratio of the masses.
The fixed weights are Christoffel numbers too: the Radau weight at 0 is
1 / K_n(0, 0) of the measure (n + 1 terms); the Lobatto weight at 1 is M1
times the Radau weight at 1 of t times the weight, and the weight at 0 the
mirror of that.  Each fixed weight is checked against its closed form
(rising factorials through mpmath's loggamma).

Usage: /usr/bin/python3 tools/large/gen_large_reference.py [--out FILE] [--jobs N]
"""

import argparse
import math
import multiprocessing
import os
import sys
import time

import gmpy2
import mpmath
import numpy as np
from gmpy2 import mpfr
from scipy.linalg import eigvalsh_tridiagonal

WORK_BITS = 224        # about 67 decimal digits: 40 left after 10^6 steps of rounding
NEWTON_DIGITS = 40     # a correction below 10^-40 relative ends Newton
MAX_NEWTON = 20
OUT_DIGITS = 30        # significant digits written per number
TOL_FIXED = mpmath.mpf("1e-32")   # fixed weights against their closed forms

KINDS = ("jacobi", "radau", "lobatto", "laguerre", "hermite", "symmetric")

# --------------------------------------------------------------------------
# Cases: (kind, n, p0, p1); p1 is 0 for one-parameter families.

EXPONENTS = (-0.999, -0.5, 0.0, 0.5, 5.0, 30.0, 1000.0)
SKEWED = ((-0.999, 30.0), (30.0, -0.999), (-0.5, 5.0), (0.25, 0.0), (0.0, 1000.0),
          (1000.0, -0.5), (-0.999, 1000.0), (5.0, 0.5))


def cases():
    out = []
    for n in (10_000, 100_000):
        out += [("jacobi", n, a, a) for a in EXPONENTS]
        out += [("jacobi", n, a, b) for a, b in SKEWED]
        out += [("laguerre", n, a, 0.0) for a in EXPONENTS]
        out += [("hermite", n, a, 0.0) for a in EXPONENTS]
    out += [("hermite", 10_001, a, 0.0) for a in (0.0, 0.5, 30.0)]
    ends = ((-0.999, -0.5), (0.5, 0.5), (30.0, 0.0), (0.0, 1000.0))
    out += [(kind, 10_000, a, b) for kind in ("radau", "lobatto") for a, b in ends]
    out += [(kind, 100_000, 0.5, 0.5) for kind in ("radau", "lobatto")]
    out += [("symmetric", 10_000, a, 0.0) for a in (-0.999, -0.5, 0.0, 0.5, 30.0, 1000.0)]
    out += [("symmetric", 10_001, 0.0, 0.0), ("symmetric", 100_000, 0.0, 0.0),
            ("symmetric", 100_000, 0.5, 0.0)]
    out += [("jacobi", 1_000_000, 0.5, 0.5), ("jacobi", 1_000_000, -0.999, 30.0),
            ("laguerre", 1_000_000, 0.0, 0.0), ("laguerre", 1_000_000, 1000.0, 0.0),
            ("hermite", 1_000_000, 0.0, 0.0)]
    return out


def sample(n):
    """Positions 0-based in the free nodes: the ends and evenly spaced ones."""
    ends, between = (3, 44) if n < 1_000_000 else (2, 18)
    picked = set(range(ends)) | set(range(n - ends, n))
    picked |= {ends + (j * (n - 2 * ends)) // (between + 1) for j in range(1, between + 1)}
    return sorted(picked)


class CheckError(RuntimeError):
    """A reference node failed one of its checks."""


# --------------------------------------------------------------------------
# The measures.  Each is a Gauss problem of one of four monic recurrences,
# p_{j+1} = (x - a_j) p_j - b_j p_{j-1}, over a probability measure.

def coefficient_function(base, p, q):
    """(a_j, b_j) at working precision for j >= 0 (b_0 = 1, the mass)."""
    if base == "jacobi":      # t^p (1-t)^q on [0, 1]
        a, b = mpfr(p), mpfr(q)
        s = a + b
        a0 = (a + 1) / (s + 2)
        b1 = (1 + a) * (1 + b) / ((2 + s) ** 2 * (3 + s))

        def coef(j):
            if j == 0:
                return a0, mpfr(1)
            u = 2 * j + s
            # (1 + (a^2 - b^2)/(u (u + 2)))/2 with the 1 folded in: no
            # cancellation where one exponent dominates.
            d = (2 * j * (j + s + 1) + s * (a + 1)) / (u * (u + 2))
            if j == 1:        # the generic form is 0/0 at s = -1
                return d, b1
            return d, j * (j + a) * (j + b) * (j + s) / (u * u * (u + 1) * (u - 1))
        return coef
    if base == "laguerre":    # t^p e^-t on [0, inf)
        a = mpfr(p)
        return lambda j: (2 * j + a + 1, j * (j + a) if j else mpfr(1))
    if base == "hermite":     # |t|^p e^(-t^2) on the real line
        a = mpfr(p)
        zero = mpfr(0)
        return lambda j: (zero, (mpfr(j) / 2 if j % 2 == 0 else (j + a) / 2) if j else mpfr(1))
    if base == "symmetric":   # (1 - x^2)^p on [-1, 1]
        a = mpfr(p)
        zero = mpfr(0)

        def coef(j):
            if j == 0:
                return zero, mpfr(1)
            if j == 1:        # the generic form is 0/0 at p = -1/2
                return zero, 1 / (2 * a + 3)
            return zero, j * (j + 2 * a) / ((2 * j + 2 * a - 1) * (2 * j + 2 * a + 1))
        return coef
    raise ValueError(base)


def double_coefficients(base, p, q, n):
    """The same recurrence in double, as numpy arrays a[0..n-1], b[1..n-1]."""
    j = np.arange(n, dtype=float)
    if base == "jacobi":
        s = p + q
        u = 2 * j + s
        with np.errstate(divide="ignore", invalid="ignore"):
            a = (2 * j * (j + s + 1) + s * (p + 1)) / (u * (u + 2))
            b = j * (j + p) * (j + q) * (j + s) / (u * u * (u + 1) * (u - 1))
        a[0] = (p + 1) / (s + 2)
        if n > 1:
            b[1] = (1 + p) * (1 + q) / ((2 + s) ** 2 * (3 + s))
        return a, b[1:]
    if base == "laguerre":
        return 2 * j + p + 1, (j * (j + p))[1:]
    if base == "hermite":
        return np.zeros(n), np.where(j % 2 == 0, j / 2, (j + p) / 2)[1:]
    with np.errstate(divide="ignore", invalid="ignore"):
        b = j * (j + 2 * p) / ((2 * j + 2 * p - 1) * (2 * j + 2 * p + 1))
    if n > 1:
        b[1] = 1 / (2 * p + 3)
    return np.zeros(n), b[1:]


def evaluate(coef, n, x, want_sum):
    """One pass of the recurrence at x: p_n(x), p_n'(x), the number of sign
    changes of p_0(x) .. p_n(x), and (when asked) sum_{j<n} p_j^2 / N_j with
    N_j = b_1 ... b_j."""
    p_prev, p = mpfr(0), mpfr(1)
    d_prev, d = mpfr(0), mpfr(0)
    total, norm = mpfr(1), mpfr(1)
    changes = 0
    positive = True
    for j in range(n):
        a, b = coef(j)
        if want_sum and j:     # p is p_j here
            norm *= b
            total += p * p / norm
        xa = x - a
        p_next = xa * p - b * p_prev
        d_next = p + xa * d - b * d_prev
        p_prev, p = p, p_next
        d_prev, d = d, d_next
        if p != 0 and (p > 0) != positive:
            changes += 1
            positive = not positive
    return p, d, changes, total


def christoffel(coef, terms, z):
    """1 / sum_{j < terms} p_j(z)^2 / N_j of the probability measure."""
    return 1 / evaluate(coef, terms, z, True)[3]


def polish(coef, n, k, start):
    """The k-th root (0-based, ascending) of p_n from a double start, and
    sum_{j<n} p_j^2/N_j there."""
    x = mpfr(start)
    stop = mpfr(10) ** -NEWTON_DIGITS
    before = None   # (point, its sign-change count) of the last step that moved
    for _ in range(MAX_NEWTON):
        p, d, changes, total = evaluate(coef, n, x, True)
        if p == 0:
            step = mpfr(0)
        else:
            step = p / d
        scale = abs(x) if x != 0 else mpfr(1)
        if abs(step) <= stop * scale:
            break
        before = (x, changes)
        x = x - step
    else:
        raise CheckError(f"Newton did not converge at node {k}")
    if before is None:
        raise CheckError(f"node {k}: the start was a root already; nothing brackets it")
    point, changes = before
    roots_below = n - changes        # changes = roots above the point
    expect = k if point < x else k + 1
    if roots_below != expect:
        raise CheckError(f"node {k}: the Sturm count puts {roots_below} roots below {point}, "
                         f"the polished root {x} needs {expect}")
    return x, total


# --------------------------------------------------------------------------
# A case

def closed_form_fixed(kind, n, a, b):
    """Closed forms of the fixed weights (mpmath, for the check)."""
    A, B = mpmath.mpf(a), mpmath.mpf(b)
    lg = mpmath.loggamma

    def lrise(x, m):
        return lg(x + m) - lg(x)
    if kind == "radau":
        return [mpmath.exp(lg(n + 1) + lrise(B + 1, n) - lrise(A + 2, n) - lrise(A + B + 2, n))]

    def end(p, q):      # the weight at the end where the factor is t^p
        return mpmath.exp(mpmath.log((q + 1) / (p + q + 2)) + lg(n + 1) + lrise(q + 2, n)
                          - lrise(p + 2, n) - lrise(p + q + 3, n))
    return [end(A, B), end(B, A)]


def solve_case(job):
    kind, n, p0, p1 = job
    gmpy2.get_context().precision = WORK_BITS
    mpmath.mp.prec = WORK_BITS
    started = time.time()
    base = {"jacobi": "jacobi", "radau": "jacobi", "lobatto": "jacobi", "laguerre": "laguerre",
            "hermite": "hermite", "symmetric": "symmetric"}[kind]
    # The Gauss problem whose roots are the free nodes, and M.
    s0 = 1 if kind in ("radau", "lobatto") else 0
    s1 = 1 if kind == "lobatto" else 0
    A, B = mpfr(p0), mpfr(p1)
    if kind == "radau":
        mass = (A + 1) / (A + B + 2)
    elif kind == "lobatto":
        mass = (A + 1) * (B + 1) / ((A + B + 2) * (A + B + 3))
    else:
        mass = mpfr(1)
    # The shifted exponents exactly at working precision, rounded for the
    # double start only.
    coef = coefficient_function(base, mpfr(p0) + s0, mpfr(p1) + s1)
    da, db = double_coefficients(base, p0 + s0, p1 + s1, n)
    off = np.sqrt(db)

    lines = [f"rule {kind} n {n} p0 {float.hex(p0)} p1 {float.hex(p1)}"]
    fixed_low = 1 if kind in ("radau", "lobatto") else 0
    previous = None
    for k in sample(n):
        guess = eigvalsh_tridiagonal(da, off, select="i", select_range=(k, k),
                                     lapack_driver="stebz")[0]
        if base in ("hermite", "symmetric") and n % 2 == 1 and k == n // 2:
            x = mpfr(0)                # odd p_n vanishes at 0 exactly (a_j = 0)
            p, _, _, total = evaluate(coef, n, x, True)
            if p != 0:
                raise CheckError(f"{kind} n={n}: the middle node is not a root")
        else:
            try:
                x, total = polish(coef, n, k, guess)
            except CheckError as err:
                raise CheckError(f"{kind} n={n} p=({p0}, {p1}): {err}") from None
        if previous is not None and not x > previous:
            raise CheckError(f"{kind} n={n}: sampled nodes not ascending at {k}")
        previous = x
        lw = -gmpy2.log(total)
        if kind == "radau":
            lw += gmpy2.log(mass) - gmpy2.log(x)
        elif kind == "lobatto":
            lw += gmpy2.log(mass) - gmpy2.log(x) - gmpy2.log(1 - x)
        lines.append(f"{k + fixed_low} {fmt(x)} {fmt(gmpy2.exp(lw))} {fmt(lw)}")

    if kind in ("radau", "lobatto"):
        if kind == "radau":
            weights = [christoffel(coefficient_function("jacobi", p0, p1), n + 1, mpfr(0))]
            places = [(0, 0)]
        else:
            m1 = (A + 1) / (A + B + 2)
            m0 = (B + 1) / (A + B + 2)
            w1 = m1 * christoffel(coefficient_function("jacobi", A + 1, B), n + 1, mpfr(1))
            w0 = m0 * christoffel(coefficient_function("jacobi", A, B + 1), n + 1, mpfr(0))
            weights = [w0, w1]
            places = [(0, 0), (n + 1, 1)]
        for w, want in zip(weights, closed_form_fixed(kind, n, p0, p1)):
            got = mpmath.mpf(str(w))
            if abs(got - want) > TOL_FIXED * want:
                raise CheckError(f"{kind} n={n} p=({p0}, {p1}): fixed weight {got} "
                                 f"against the closed form {want}")
        fixed_lines = [f"{pos} {node} {fmt(w)} {fmt(gmpy2.log(w))}"
                       for (pos, node), w in zip(places, weights)]
        lines = lines[:1] + fixed_lines[:1] + lines[1:] + fixed_lines[1:]
    lines.append("end")
    return job, "\n".join(lines) + "\n", time.time() - started


def fmt(v):
    """OUT_DIGITS significant digits in e-notation (strtod reads it; a
    weight below the smallest double reads as 0)."""
    if v == 0:
        return "0"
    text = f"{mpfr(v):.{OUT_DIGITS - 1}e}"
    return text


# --------------------------------------------------------------------------
# Driver

HEADER = """\
# Reference sample of large rules generated by tools/large/gen_large_reference.py; do not edit.
# Newton in MPFR at {bits} bits on the three-term recurrence (closed-form coefficients,
# O(n) per evaluation) from LAPACK's double Sturm-bisection eigenvalue, to a correction
# below 1e-{digits} relative; the root's index checked by the Sturm sign-change count.
# Weights 1/sum_j p_j(x)^2/N_j of the probability measure; ln w printed beside w.
# rule <kind> n <free nodes> p0 <hex> p1 <hex>   (p1 is 0 for one-parameter families)
# <position in the rule as veltrane_rule lays it out> <node> <weight> <ln weight>
"""


def cost(job):
    _, n, _, _ = job
    return n * len(sample(n))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(os.path.dirname(os.path.dirname(here)), "tests", "data",
                               "ref_large.txt")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output file")
    parser.add_argument("--jobs", type=int, default=4, help="worker processes")
    parser.add_argument("--max-n", type=int, default=10 ** 9, help="only cases up to this n")
    args = parser.parse_args()

    jobs = [j for j in cases() if j[1] <= args.max_n]
    if len(set(jobs)) != len(jobs):
        sys.exit("duplicate case")
    order = {job: i for i, job in enumerate(jobs)}
    started = time.time()
    results = {}
    with multiprocessing.Pool(args.jobs) as pool:
        try:
            for job, text, seconds in pool.imap_unordered(solve_case, sorted(jobs, key=cost,
                                                                             reverse=True)):
                results[order[job]] = text
                print(f"{job}: {seconds:.1f} s", file=sys.stderr, flush=True)
        except CheckError as err:
            pool.terminate()
            sys.exit(f"check failed: {err}")
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        f.write(HEADER.format(bits=WORK_BITS, digits=NEWTON_DIGITS))
        for i in range(len(jobs)):
            f.write(results[i])
    print(f"{len(jobs)} cases -> {args.out}, {time.time() - started:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
