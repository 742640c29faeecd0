#!/usr/bin/python3
"""Spot-checks the binary128 references of tools/sweep/accuracy_sweep against
mpmath at 40 digits, by another method than the sweep's.

The sweep polishes nodes on the orthonormal three-term recurrences and takes
weights as Christoffel numbers (Radau and Lobatto from quasi-orthogonal
polynomials of the weight itself). Here the classical polynomials are
evaluated by mpmath's hypergeometric series (mpmath.jacobi, mpmath.laguerre),
nodes polished by Newton with the derivative identities, weights from the
closed-form Gauss formulas with gamma functions; Radau and Lobatto rules from
the Jacobi rules of the shifted exponents (alpha+1; alpha+1, beta+1) with the
fixed weights from the first moments; the generalised Hermite rule from the
Laguerre rules in s = t^2.

For each rule it prints the largest relative difference between the sweep's
reference and mpmath's (must be below 1e-28), and the library's worst node
and weight errors in ulps against mpmath's references; the error of every
node and weight counted against mpmath's reference must equal the count
against the sweep's.

Usage: /usr/bin/python3 tools/sweep/check_sweep_mpmath.py BUILD_DIR
"""

import struct
import subprocess
import sys

import mpmath as mp

DPS = 40
WORK = 40 + 40  # working digits: the hypergeometric sums cancel

RULES = [
    ("jacobi", 1000, -0.5, 3.0),
    ("jacobi", 100, -0.5, 3.0),
    ("jacobi", 100, 658.0, 1.0),
    ("jacobi", 25, 512.0, 511.0),
    ("jacobi", 200, -0.85, 1000.0),
    ("radau", 60, 1000.0, 0.5),
    ("radau", 100, -0.85, 2.0),
    ("lobatto", 40, -0.85, 30.0),
    ("lobatto", 100, 5.0, -0.5),
    ("laguerre", 200, 1000.0, 0.0),
    ("laguerre", 400, -0.85, 0.0),
    ("hermite", 101, -0.85, 0.0),
    ("hermite", 200, 30.0, 0.0),
    ("symmetric", 99, -0.85, 0.0),
    ("symmetric", 64, 1000.0, 0.0),
]


def ulps(got, want):
    """The tests' distance: doubles between got and want on the ordered line."""
    def ordered(v):
        i = struct.unpack("<q", struct.pack("<d", v))[0]
        return -(i & 0x7FFFFFFFFFFFFFFF) if i < 0 else i
    return abs(ordered(got) - ordered(want))


def quad(hi, rel):
    """The sweep's reference, printed as hi (1 + rel) in hexadecimal."""
    return mp.mpf(float.fromhex(hi)) * (1 + mp.mpf(float.fromhex(rel)))


def jacobi_t(n, alpha, beta, guesses):
    """Gauss rule of t^alpha (1-t)^beta on [0, 1] from the double guesses."""
    a, b = mp.mpf(beta), mp.mpf(alpha)  # (1-x)^a (1+x)^b, t = (1+x)/2
    nodes, weights = [], []
    const = (mp.gamma(n + a + 1) * mp.gamma(n + b + 1) / (mp.gamma(n + a + b + 1) * mp.factorial(n))
             / (mp.gamma(a + 1) * mp.gamma(b + 1) / mp.gamma(a + b + 2)))
    for g in guesses:
        x = 2 * mp.mpf(g) - 1
        for _ in range(100):
            try:
                p = mp.jacobi(n, a, b, x)
            except ValueError:  # zero to every digit hypsum can reach
                break
            dp = (n + a + b + 1) / 2 * mp.jacobi(n - 1, a + 1, b + 1, x)
            step = p / dp
            x -= step
            if abs(step) < mp.mpf(10) ** (-WORK + 15) * abs(1 + x):
                break
        dp = (n + a + b + 1) / 2 * mp.jacobi(n - 1, a + 1, b + 1, x)
        nodes.append((1 + x) / 2)
        weights.append(const / ((1 - x * x) * dp * dp))
    return nodes, weights


def laguerre_t(n, alpha, guesses):
    """Gauss rule of t^alpha e^-t from the double guesses."""
    a = mp.mpf(alpha)
    const = mp.gamma(n + a + 1) / (mp.factorial(n) * (n + 1) ** 2 * mp.gamma(a + 1))
    nodes, weights = [], []
    for g in guesses:
        x = mp.mpf(g)
        for _ in range(100):
            try:
                step = mp.laguerre(n, a, x) / -mp.laguerre(n - 1, a + 1, x)
            except ValueError:  # zero to every digit hypsum can reach
                break
            x -= step
            if abs(step) < mp.mpf(10) ** (-WORK + 15) * abs(x):
                break
        nodes.append(x)
        weights.append(const * x / mp.laguerre(n + 1, a, x) ** 2)
    return nodes, weights


def reference(family, n, alpha, beta, lib_x):
    if family == "jacobi":
        return jacobi_t(n, alpha, beta, lib_x)
    if family == "radau":
        t, lam = jacobi_t(n, alpha + 1, beta, lib_x[1:])
        m = (mp.mpf(alpha) + 1) / (mp.mpf(alpha) + beta + 2)
        w = [m * l / x for l, x in zip(lam, t)]
        return [mp.mpf(0)] + t, [1 - mp.fsum(w)] + w
    if family == "lobatto":
        t, lam = jacobi_t(n, alpha + 1, beta + 1, lib_x[1:-1])
        a, b = mp.mpf(alpha), mp.mpf(beta)
        c = (a + 1) * (b + 1) / ((a + b + 2) * (a + b + 3))
        w = [c * l / (x * (1 - x)) for l, x in zip(lam, t)]
        w1 = (a + 1) / (a + b + 2) - mp.fsum(wi * x for wi, x in zip(w, t))
        return [mp.mpf(0)] + t + [mp.mpf(1)], [1 - w1 - mp.fsum(w)] + w + [w1]
    if family == "laguerre":
        return laguerre_t(n, alpha, lib_x)
    if family == "symmetric":
        t, w = jacobi_t(n, alpha, alpha, [(1 + x) / 2 for x in lib_x])
        return [2 * x - 1 for x in t], w
    if family == "hermite":
        m, pos = n // 2, [x for x in lib_x if x > 0]
        if n % 2 == 0:
            s, lam = laguerre_t(m, (alpha - 1) / 2, [x * x for x in pos])
            w = [l / 2 for l in lam]
            return [-mp.sqrt(v) for v in s[::-1]] + [mp.sqrt(v) for v in s], w[::-1] + w
        s, lam = laguerre_t(m, (alpha + 1) / 2, [x * x for x in pos])
        mean = (mp.mpf(alpha) + 1) / 2
        w = [mean * l / v / 2 for l, v in zip(lam, s)]
        return ([-mp.sqrt(v) for v in s[::-1]] + [mp.mpf(0)] + [mp.sqrt(v) for v in s],
                w[::-1] + [1 - 2 * mp.fsum(w)] + w)
    raise ValueError(family)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    mp.mp.dps = WORK
    bad = 0
    print(f"{'rule':<34} {'sweep vs mpmath':>16} {'node ulps':>10} {'weight ulps':>12}")
    for family, n, alpha, beta in RULES:
        args = [f"{build}/tools/accuracy_sweep", "one", family, str(n), repr(alpha), repr(beta)]
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
        rows = [line.split() for line in out.splitlines() if not line.startswith("#")]
        lib_x = [float(r[1]) for r in rows]
        lib_w = [float(r[2]) for r in rows]
        sw_x = [quad(r[3], r[4]) for r in rows]
        sw_w = [quad(r[5], r[6]) for r in rows]
        mx, mw = reference(family, n, alpha, beta, lib_x)
        diff, node_ulps, weight_ulps, same = mp.mpf(0), 0, 0, True
        for i in range(len(rows)):
            x40, w40 = mp.mpf(mp.nstr(mx[i], DPS)), mp.mpf(mp.nstr(mw[i], DPS))
            if x40 != 0:
                diff = max(diff, abs(sw_x[i] - x40) / abs(x40))
                node_ulps = max(node_ulps, ulps(lib_x[i], float(x40)))
                same &= ulps(lib_x[i], float(x40)) == ulps(lib_x[i], float(sw_x[i]))
            if float(w40) >= sys.float_info.min:
                # a fixed weight from the moments is good to WORK digits
                # less the cancellation; compare where it kept 40
                diff = max(diff, abs(sw_w[i] - w40) / abs(w40))
                weight_ulps = max(weight_ulps, ulps(lib_w[i], float(w40)))
                same &= ulps(lib_w[i], float(w40)) == ulps(lib_w[i], float(sw_w[i]))
        ok = diff < mp.mpf("1e-28") and same
        bad += not ok
        name = f"{family} n={n} a={alpha:g}" + (f" b={beta:g}" if family in ("jacobi", "radau", "lobatto") else "")
        print(f"{name:<34} {mp.nstr(diff, 3):>16} {node_ulps:>10} {weight_ulps:>12}{'' if ok else '  DIFFERS' if same else '  COUNTS DIFFER'}")
    print(f"{len(RULES) - bad} of {len(RULES)} rules agree to 1e-28, every error counted alike")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
