#!/usr/bin/python3
"""Regenerate the high-precision reference rules for the accuracy tests.

Every rule is normalised to a probability measure.  For each case the
(possibly modified) Jacobi matrix of the measure is built in mpmath from the
closed-form three-term recurrence coefficients.  Its eigenvalues, computed in
double by LAPACK's tridiagonal solver, only serve as starting points: each
node is then polished by Newton's method on the characteristic polynomial,
evaluated by the monic recurrence at WORK_DPS decimal digits (fixed nodes of
Radau and Lobatto rules are divided out).  A weight is the squared first
component of the normalised eigenvector, i.e. 1 / sum_k phat_k(x)^2 over the
orthonormal recurrence vector (the Christoffel function for Gauss rules).

Radau and Lobatto rules use Golub's modification: the last diagonal entry
(and, for Lobatto, the last off-diagonal entry) of the enlarged Jacobi matrix
is changed so that 0 (and 1) become eigenvalues.

Before anything is written, every rule is checked: Newton converged, the
nodes are strictly ascending inside the support, the inertia (Sturm) count of
the matrix just below and above each node equals that node's index, the
weights agree with the Christoffel-Darboux form prod(b) / (P_N' P_{N-1}),
weights sum to 1, the rule integrates every monomial up to its degree of
exactness against the closed-form moments, and fixed-node weights match
their closed forms.  Any failure aborts the run.

Usage: /usr/bin/python3 tools/gen_reference.py [--out tests/data] [--jobs N]
"""

import argparse
import multiprocessing
import os
import sys
import time

import mpmath
import numpy as np
from mpmath import mp, mpf
from scipy.linalg import eigh_tridiagonal

WORK_DPS = 80          # working precision of Newton, weights and checks
OUT_DIGITS = 40        # significant digits written per number
NEWTON_STOP = 65       # stop once a correction is below 10^-NEWTON_STOP relative
NEWTON_ACCEPT = mpf("1e-45")
MAX_NEWTON = 60
SUBSET_FROM = 1000     # rules at least this long list a subset of their nodes

NEAR_M1 = -1.0 + 2.0 ** -20
HALF_UP = -0.5 + 2.0 ** -52   # with -0.5, alpha + beta is within rounding of -1

# Tolerances of the self-checks.
TOL_SUM = mpf("1e-40")
TOL_WEIGHT_CD = mpf("1e-45")
TOL_MOMENT = mpf("1e-45")
TOL_FIXED = mpf("1e-45")

KINDS = ("jacobi", "laguerre", "radau_jacobi", "lobatto_jacobi", "hermite", "radau_laguerre", "symmetric")


# --------------------------------------------------------------------------
# Cases

def jacobi_cases():
    full_n = (1, 2, 3, 5, 10, 20, 50, 100, 150, 200)
    short_n = (1, 2, 3, 5, 10, 20, 50, 100)
    full_pairs = [
        (0.0, 0.0), (0.5, 0.5), (-0.5, -0.5), (-0.999, 0.3), (0.3, -0.999),
        (-0.5, HALF_UP), (-0.25, -0.75), (-0.9, -0.1), (2.5, 7.0),
        (40.0, 0.0), (0.0, 40.0), (40.0, 40.0), (NEAR_M1, 0.0), (0.0, NEAR_M1),
    ]
    short_pairs = [(NEAR_M1, NEAR_M1), (-0.999, -0.999), (-0.1, -0.9), (HALF_UP, -0.5)]
    cases = [(n, a, b) for a, b in full_pairs for n in full_n]
    cases += [(n, a, b) for a, b in short_pairs for n in short_n]
    cases += [(200, 500.0, 500.0), (50, 0.0, 1e4), (50, 1e4, 0.0)]
    return cases


def laguerre_cases():
    ns = (1, 2, 3, 4, 5, 10, 20, 40, 50, 100, 150, 200)
    alphas = (0.0, 0.5, -0.5, -0.9, -0.999, NEAR_M1, 2.5, 10.0, 40.0)
    cases = [(n, a, 0.0) for a in alphas for n in ns]
    cases.append((11, -0.9, 0.0))
    cases += [(n, a, 0.0) for a in (0.0, 0.5) for n in (300, 1000, 3000)]
    cases.append((50, 1e4, 0.0))
    return cases


ENDPOINT_PAIRS = [(0.0, 0.0), (0.5, 0.5), (1.0, 2.0), (-0.5, -0.5), (-0.9, 0.4),
                  (3.0, -0.7), (10.0, 10.0)]
ENDPOINT_N = (0, 1, 2, 3, 5, 10, 20, 50, 100, 150)


def radau_jacobi_cases():
    return [(n, a, b) for a, b in ENDPOINT_PAIRS for n in ENDPOINT_N]


def lobatto_jacobi_cases():
    return [(n, a, b) for a, b in ENDPOINT_PAIRS for n in ENDPOINT_N]


def hermite_cases():
    ns = (1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 21, 50, 51, 100, 101, 150, 151, 200)
    alphas = (0.0, 0.5, 1.0, -0.5, -0.9, 3.0, 10.0)
    return [(n, a, 0.0) for a in alphas for n in ns]


def radau_laguerre_cases():
    ns = (0, 1, 2, 3, 10, 50, 100)
    alphas = (0.0, 1.0, -0.5, 2.5, 10.0)
    return [(n, a, 0.0) for a in alphas for n in ns]


def symmetric_cases():
    """(1 - x^2)^a on [-1, 1]; alpha holds a."""
    ns = (1, 2, 3, 4, 5, 6, 7, 50, 51, 500, 501)
    return [(n, a, 0.0) for a in (-0.5, 0.0, 0.5, 10.0, 238.0) for n in ns]


CASES = {
    "jacobi": jacobi_cases,
    "laguerre": laguerre_cases,
    "radau_jacobi": radau_jacobi_cases,
    "lobatto_jacobi": lobatto_jacobi_cases,
    "hermite": hermite_cases,
    "radau_laguerre": radau_laguerre_cases,
    "symmetric": symmetric_cases,
}


class CheckError(RuntimeError):
    """A reference rule failed one of its self-checks."""


# --------------------------------------------------------------------------
# Recurrences.  d[k] is the diagonal a_k, e[k] the squared off-diagonal b_k
# (e[0] = 1 is the total mass and only multiplies p_{-1} = 0).

def jacobi_recurrence(alpha, beta, size):
    """Monic recurrence of t^alpha (1-t)^beta / B on [0, 1]."""
    a, b = mpf(alpha), mpf(beta)
    s = a + b
    d, e = [], []
    for k in range(size):
        u = 2 * k + s
        if k == 0:
            d.append((a + 1) / (s + 2))
            e.append(mpf(1))
            continue
        # (1 + (a^2 - b^2) / (u (u + 2))) / 2 with the 1 folded in, so that
        # no cancellation occurs when one exponent dominates.
        d.append((2 * k * (k + s + 1) + s * (a + 1)) / (u * (u + 2)))
        if k == 1:
            # The generic form has (1 + s) / (1 + s) here: 0/0 at s = -1.
            e.append((1 + a) * (1 + b) / ((2 + s) ** 2 * (3 + s)))
        else:
            e.append(k * (k + a) * (k + b) * (k + s) / (u * u * (u + 1) * (u - 1)))
    return d, e


def laguerre_recurrence(alpha, size):
    a = mpf(alpha)
    d = [2 * k + a + 1 for k in range(size)]
    e = [mpf(1)] + [k * (k + a) for k in range(1, size)]
    return d, e


def hermite_recurrence(alpha, size):
    a = mpf(alpha)
    d = [mpf(0)] * size
    e = [mpf(1)] + [mpf(k) / 2 if k % 2 == 0 else (k + a) / 2 for k in range(1, size)]
    return d, e


def symmetric_recurrence(a, size):
    """Monic recurrence of (1 - x^2)^a on [-1, 1], the Gegenbauer family in
    its own variable (not the [0, 1] Jacobi family mapped by 2t - 1)."""
    a = mpf(a)
    d = [mpf(0)] * size
    e = [mpf(1)]
    for k in range(1, size):
        # k = 1: the generic form has 0/0 at a = -1/2.
        e.append(1 / (2 * a + 3) if k == 1 else k * (k + 2 * a) / ((2 * k + 2 * a - 1) * (2 * k + 2 * a + 1)))
    return d, e


def monic_values(x, d, e, count):
    """P_count(x), P_count'(x) and P_{count-1}(x) of the monic recurrence."""
    p_prev, p = mpf(0), mpf(1)
    q_prev, q = mpf(0), mpf(0)
    for k in range(count):
        xd = x - d[k]
        p_next = xd * p - e[k] * p_prev
        q_next = p + xd * q - e[k] * q_prev
        p_prev, p = p, p_next
        q_prev, q = q, q_next
    return p, q, p_prev


def golub_radau(d, e, n, c):
    """Replace d[n] so that c is an eigenvalue of the (n+1)x(n+1) matrix."""
    p_n, _, p_nm1 = monic_values(c, d, e, n)
    d = list(d[:n + 1])
    d[n] = c - e[n] * p_nm1 / p_n
    return d, list(e[:n + 1])


def golub_lobatto(d, e, n, c0, c1):
    """Replace d[n+1] and e[n+1] so that c0 and c1 are eigenvalues."""
    a0, _, b0 = monic_values(c0, d, e, n + 1)
    a1, _, b1 = monic_values(c1, d, e, n + 1)
    det = a0 * b1 - a1 * b0
    d = list(d[:n + 2])
    e = list(e[:n + 2])
    d[n + 1] = (c0 * a0 * b1 - c1 * a1 * b0) / det
    e[n + 1] = (c1 - c0) * a0 * a1 / det
    if not e[n + 1] > 0:
        raise CheckError("Lobatto modification gave a non-positive off-diagonal")
    return d, e


# --------------------------------------------------------------------------
# Solving and checking one rule

def count_below(x, d, e):
    """Number of eigenvalues below x: negative pivots of LDL^T of J - xI."""
    tiny = mpf(10) ** (-3 * mp.dps)
    count = 0
    piv = mpf(1)
    for k in range(len(d)):
        piv = d[k] - x - (e[k] / piv if k else 0)
        if piv == 0:
            piv = -tiny
        if piv < 0:
            count += 1
    return count


def first_component_weight(x, d, e, sqrt_e):
    """Squared first component of the normalised eigenvector at eigenvalue x."""
    q_prev, q = mpf(0), mpf(1)
    total = mpf(1)
    for k in range(len(d) - 1):
        q_next = ((x - d[k]) * q - sqrt_e[k] * q_prev) / sqrt_e[k + 1]
        total += q_next * q_next
        q_prev, q = q, q_next
    return 1 / total


def newton(x, d, e, fixed):
    size = len(d)
    stop = mpf(10) ** -NEWTON_STOP
    last = mpf(1)
    for _ in range(MAX_NEWTON):
        p, dp, _ = monic_values(x, d, e, size)
        if p == 0:
            return x, mpf(0)
        r = dp / p
        for c in fixed:
            r -= 1 / (x - c)
        step = 1 / r
        x -= step
        last = abs(step) / abs(x) if x != 0 else abs(step)
        if last <= stop:
            break
    return x, last


def subset_indices(n):
    if n < SUBSET_FROM:
        return list(range(n))
    picked = set(range(20)) | set(range(n - 20, n))
    picked |= {20 + (j * (n - 40)) // 41 for j in range(1, 41)}
    return sorted(picked)


def measure_moments(family, alpha, beta, degree):
    """Closed-form moments m_0..m_degree of the normalised measure."""
    a, b = mpf(alpha), mpf(beta)
    out = [mpf(1)]
    for m in range(1, degree + 1):
        if family == "jacobi":
            out.append(out[-1] * (a + m) / (a + b + 1 + m))
        elif family == "laguerre":
            out.append(out[-1] * (a + m))
        elif family == "symmetric":  # E x^2j = (1/2)_j / (a + 3/2)_j, odd moments 0
            out.append(mpf(0) if m % 2 else out[m - 2] * (m - 1) / (m + 2 * a + 1))
        else:  # hermite: even moments ((a+1)/2)_j, odd moments 0
            if m % 2:
                out.append(mpf(0))
            else:
                out.append(out[m - 2] * ((a + 1) / 2 + m // 2 - 1))
    return out


def rising(x, n):
    r = mpf(1)
    for j in range(n):
        r *= x + j
    return r


def solve_case(job):
    kind, n, alpha, beta, dps = job
    mp.dps = dps
    started = time.time()
    family = {"jacobi": "jacobi", "radau_jacobi": "jacobi", "lobatto_jacobi": "jacobi",
              "laguerre": "laguerre", "radau_laguerre": "laguerre",
              "hermite": "hermite", "symmetric": "symmetric"}[kind]
    fixed = []
    if kind in ("jacobi", "laguerre", "hermite", "symmetric"):
        size = n
    elif kind.startswith("radau"):
        size, fixed = n + 1, [mpf(0)]
    else:
        size, fixed = n + 2, [mpf(0), mpf(1)]

    if family == "jacobi":
        d, e = jacobi_recurrence(alpha, beta, max(size, 1))
    elif family == "laguerre":
        d, e = laguerre_recurrence(alpha, max(size, 1))
    elif family == "symmetric":
        d, e = symmetric_recurrence(alpha, max(size, 1))
    else:
        d, e = hermite_recurrence(alpha, max(size, 1))
    if kind.startswith("radau"):
        d, e = golub_radau(d, e, n, fixed[0])
    elif kind == "lobatto_jacobi":
        d, e = golub_lobatto(d, e, n, fixed[0], fixed[1])
    else:
        d, e = d[:size], e[:size]
    sqrt_e = [mpmath.sqrt(v) for v in e]

    # Double-precision eigenvalues of the matrix as starting points.
    diag = np.array([float(v) for v in d])
    off = np.array([float(v) for v in sqrt_e[1:]])
    guess = np.sort(eigh_tridiagonal(diag, off, eigvals_only=True)) if size > 1 else diag
    n_fixed_low = 1 if fixed else 0       # node 0 is the smallest eigenvalue
    free_guess = guess[n_fixed_low:n_fixed_low + n]
    gaps = np.full(size, 1.0)
    if size > 1:
        diffs = np.diff(guess)
        gaps = np.minimum(np.append(diffs, np.inf), np.insert(diffs, 0, np.inf))

    indices = subset_indices(n) if kind == "laguerre" else list(range(n))
    stats = {"newton": mpf(0), "sturm": 0, "cd": mpf(0), "sum": None,
             "moment": mpf(0), "fixed": None, "symmetry": None}

    def fail(msg):
        raise CheckError(f"{kind} n={n} alpha={alpha!r} beta={beta!r}: {msg}")

    nodes, weights = [], []
    for i in indices:
        if family in ("hermite", "symmetric") and n % 2 == 1 and i == n // 2:
            x = mpf(0)   # odd p_n vanishes exactly at 0 (a_k = 0)
            if monic_values(x, d, e, size)[0] != 0:
                fail("middle node is not a root")
            corr = mpf(0)
        else:
            x, corr = newton(mpf(float(free_guess[i])), d, e, fixed)
        if corr > NEWTON_ACCEPT:
            fail(f"Newton did not converge at node {i} (last correction {corr})")
        stats["newton"] = max(stats["newton"], corr)
        nodes.append(x)
        weights.append(first_component_weight(x, d, e, sqrt_e))

    fixed_weights = [first_component_weight(c, d, e, sqrt_e) for c in fixed]

    # Ascending, distinct, inside the support.
    for j in range(1, len(nodes)):
        if not nodes[j] > nodes[j - 1]:
            fail(f"nodes {indices[j - 1]} and {indices[j]} not ascending")
    if family != "hermite":
        lo = -1 if family == "symmetric" else 0
        hi = 1 if family in ("jacobi", "symmetric") else mpmath.inf
        for x in nodes:
            if not lo < x < hi:
                fail(f"node {x} outside the support")

    # Inertia count just below and above every node: the node is the
    # eigenvalue of exactly that position, and no other lies near it.
    all_points = [(j + n_fixed_low, x) for j, x in zip(indices, nodes)]
    all_points += [(0 if c == 0 else size - 1, c) for c in fixed]
    for pos, x in all_points:
        delta = mpf(float(gaps[pos])) * mpf("1e-25")
        below, above = count_below(x - delta, d, e), count_below(x + delta, d, e)
        if below != pos or above != pos + 1:
            fail(f"inertia count {below}/{above} around eigenvalue {pos}")
        stats["sturm"] += 1

    # Weights against the Christoffel-Darboux form of the same matrix.
    prod_e = mpf(1)
    for v in e[1:size]:
        prod_e *= v
    for x, w in list(zip(nodes, weights)) + list(zip(fixed, fixed_weights)):
        _, dp, p_prev = monic_values(x, d, e, size)
        rel = abs(prod_e / (dp * p_prev) - w) / w
        stats["cd"] = max(stats["cd"], rel)
        if rel > TOL_WEIGHT_CD:
            fail(f"Christoffel-Darboux weight differs by {rel} at {x}")

    complete = len(indices) == n
    if complete:
        total = mpmath.fsum(weights) + mpmath.fsum(fixed_weights)
        stats["sum"] = abs(total - 1)
        if stats["sum"] > TOL_SUM:
            fail(f"weights sum to 1 - {1 - total}")
        degree = 2 * size - 1 - len(fixed)
        moments = measure_moments(family, alpha, beta, degree)
        pts = nodes + fixed
        wts = weights + fixed_weights
        powers = [mpf(1)] * len(pts)
        for m in range(degree + 1):
            if m:
                powers = [pw * x for pw, x in zip(powers, pts)]
            terms = [w * pw for w, pw in zip(wts, powers)]
            got = mpmath.fsum(terms)
            # Odd Hermite moments vanish: measure them against sum |w x^m|.
            scale = moments[m] or mpmath.fsum(abs(t) for t in terms) or mpf(1)
            rel = abs(got - moments[m]) / scale
            stats["moment"] = max(stats["moment"], rel)
            if rel > TOL_MOMENT:
                fail(f"moment {m} off by {rel}")

    if family in ("hermite", "symmetric") and complete:
        worst = mpf(0)
        for j in range(n // 2):
            worst = max(worst, abs(nodes[j] + nodes[n - 1 - j]) / abs(nodes[j]))
            worst = max(worst, abs(weights[j] - weights[n - 1 - j]) / weights[j])
        stats["symmetry"] = worst
        if worst > TOL_MOMENT:
            fail(f"rule not symmetric ({worst})")

    # Fixed-node weights against their closed forms.
    if fixed:
        a, b = mpf(alpha), mpf(beta)
        fact = mpmath.factorial(n)
        if kind == "radau_jacobi":
            expect = [fact * rising(b + 1, n) / (rising(a + 2, n) * rising(a + b + 2, n))]
        elif kind == "radau_laguerre":
            expect = [fact / rising(a + 2, n)]
        else:
            def end_weight(p, q):   # weight at the end where the factor is t^p
                return ((q + 1) / (p + q + 2) * fact * rising(q + 2, n)
                        / (rising(p + 2, n) * rising(p + q + 3, n)))
            expect = [end_weight(a, b), end_weight(b, a)]
        worst = max(abs(w - x) / x for w, x in zip(fixed_weights, expect))
        stats["fixed"] = worst
        if worst > TOL_FIXED:
            fail(f"fixed weights differ from closed form by {worst}")

    # Text of the record.
    lines = [f"rule {kind} n {n} alpha {float.hex(alpha)} beta {float.hex(beta)}"]
    if fixed:
        lines.append("fixed " + " ".join(fmt(w) for w in fixed_weights))
    for i, x, w in zip(indices, nodes, weights):
        if kind == "jacobi":
            lines.append(f"{i} {fmt(x)} {fmt(x / (1 - x))} {fmt(w)}")
        else:
            lines.append(f"{i} {fmt(x)} {fmt(w)}")
    lines.append("end")
    return kind, n, alpha, beta, "\n".join(lines) + "\n", stats, time.time() - started


def fmt(v):
    """40 significant digits in e-notation, which strtod reads."""
    if v == 0:
        return "0." + "0" * (OUT_DIGITS - 1) + "e+0"
    text = mpmath.nstr(v, OUT_DIGITS, min_fixed=1, max_fixed=0, strip_zeros=False)
    return text if "e" in text else text + "e+0"   # nstr drops a zero exponent


# --------------------------------------------------------------------------
# Driver

def header_for(kind, dps):
    columns = "<t> <x = t/(1-t)> <weight>" if kind == "jacobi" else "<node> <weight>"
    fixed = {"radau_jacobi": "; 'fixed' gives w0 of node 0",
             "radau_laguerre": "; 'fixed' gives w0 of node 0",
             "lobatto_jacobi": "; 'fixed' gives w0 of node 0 and w1 of node 1"}.get(kind, "")
    return (
        "# Reference rules generated by tools/gen_reference.py; do not edit by hand.\n"
        f"# Newton at {dps} digits on the three-term recurrence from double eigenvalues of the"
        " (Golub-modified) Jacobi matrix; weights 1/sum_k phat_k(x)^2; 40 digits printed.\n"
        f"# Node lines: <0-based index in the ascending rule> {columns}{fixed}.\n"
    )


def cost(job):
    kind, n, _, _, _ = job
    nodes = len(subset_indices(n)) if kind == "laguerre" else n
    return (nodes + 2) * (n + 2)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(os.path.dirname(here), "tests", "data")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output directory")
    parser.add_argument("--jobs", type=int, default=min(15, os.cpu_count() or 1),
                        help="worker processes")
    parser.add_argument("--dps", type=int, default=WORK_DPS,
                        help="working precision in decimal digits")
    parser.add_argument("--kinds", default=",".join(KINDS),
                        help="comma-separated subset of: " + ", ".join(KINDS))
    args = parser.parse_args()

    kinds = [k for k in args.kinds.split(",") if k]
    for k in kinds:
        if k not in KINDS:
            parser.error(f"unknown kind {k}")
    jobs = [(k, n, a, b, args.dps) for k in kinds for n, a, b in CASES[k]()]
    order = {job: i for i, job in enumerate(jobs)}
    if len(order) != len(jobs):
        sys.exit("duplicate case in the case lists")
    by_cost = sorted(jobs, key=cost, reverse=True)

    started = time.time()
    results = {}
    with multiprocessing.Pool(args.jobs) as pool:
        try:
            for res in pool.imap_unordered(solve_case, by_cost, chunksize=1):
                kind, n, a, b = res[:4]
                results[order[(kind, n, a, b, args.dps)]] = res
        except CheckError as err:
            pool.terminate()
            sys.exit(f"self-check failed: {err}")

    os.makedirs(args.out, exist_ok=True)
    for kind in kinds:
        mine = [results[i] for i in range(len(jobs)) if jobs[i][0] == kind]
        path = os.path.join(args.out, f"ref_{kind}.txt")
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(header_for(kind, args.dps))
            for res in mine:
                f.write(res[4])
        summarise(kind, mine, path)
    print(f"total {time.time() - started:.1f} s", file=sys.stderr)


def summarise(kind, results, path):
    def worst(key):
        vals = [r[5][key] for r in results if r[5][key] is not None]
        return mpmath.nstr(max(vals), 3) if vals else "-"
    print(f"{kind}: {len(results)} rules -> {path} ({os.path.getsize(path)} bytes); "
          f"worst: newton {worst('newton')}, cd {worst('cd')}, sum {worst('sum')}, "
          f"moment {worst('moment')}, fixed {worst('fixed')}, symmetry {worst('symmetry')}; "
          f"inertia checks {sum(r[5]['sturm'] for r in results)}; "
          f"slowest {max(r[6] for r in results):.1f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
