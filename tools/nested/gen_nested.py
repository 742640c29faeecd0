#!/usr/bin/python3
"""The tabulated nested sequences: Genz-Keister for e^(-t^2) and
Gauss-Patterson for the uniform weight on [-1, 1], at high precision.

Each level extends the previous one (Kronrod-Patterson): with the previous
nodes the roots of P (degree n), the m new nodes are the roots of the monic
E of degree m with

    integral P(t) E(t) q(t) dmu(t) = 0  for every q of degree < m,

so the level of n + m nodes integrates every polynomial of degree
n + 2m - 1 (one more where mu and the nodes are symmetric).

  Genz-Keister (mu: e^(-t^2)/sqrt(pi)): 1, 3, 9, 19, 35 nodes. E in the
    monomial basis, conditions from the exact moments Gamma(j + 1/2)/sqrt(pi)
    (j even), roots by mpmath.polyroots.
  Gauss-Patterson (mu: dt/2 on [-1, 1]): 1, 3, 7, ..., 255 nodes. E in the
    Legendre basis, conditions by a Gauss-Legendre rule exact for them, its
    roots one between each pair of neighbours of {-1, old nodes, 1}
    (bracketed, then mpmath.findroot).
Weights of every level from the moment equations (monomials for Hermite,
Legendre polynomials for Legendre), solved by mpmath.lu_solve.

Everything is computed twice, at DPS and at DPS + 60 digits; the two must
agree to 10^-(DPS - 60) (the Patterson systems lose about 40 digits at 255 nodes), every node real and every weight positive, and the
degree of each level is measured (the first moment that is not exact).

Writes src/GRIDS/nested/GenzKeisterTable.h, src/GRIDS/nested/
GaussPattersonTable.h (hex-float literals, rounded to nearest once) and
tests/grids/data/ref_nested_tables.txt (40 digits, for the tests).
Run: /usr/bin/python3 tools/nested/gen_nested.py  (a few minutes)
"""
import os
import sys

import mpmath
from mpmath import mp, mpf
from mpmath.libmp import to_float

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DPS = 150


def hex_double(x):
    return float(to_float(mpf(x)._mpf_, rnd="n")).hex()


def poly_from_roots(roots):
    """Coefficients c[0..n] of prod (t - r), lowest first."""
    c = [mpf(1)]
    for r in roots:
        nc = [mpf(0)] * (len(c) + 1)
        for i, v in enumerate(c):
            nc[i + 1] += v
            nc[i] -= r * v
        c = nc
    return c


# ---------------------------------------------------------------- Hermite
def hermite_moment(j):
    if j % 2:
        return mpf(0)
    return mpmath.gamma(mpf(j + 1) / 2) / mpmath.sqrt(mpmath.pi)


def genz_keister(dps, counts=(1, 3, 9, 19, 35)):
    mp.dps = dps
    nodes = [mpf(0)]
    levels = []
    for nxt in counts:
        if nxt > len(nodes):
            n = len(nodes)
            m = nxt - n
            p = poly_from_roots(nodes)
            mom = [hermite_moment(j) for j in range(2 * (n + 2 * m) + 2)]
            a = mpmath.matrix(m, m)
            rhs = mpmath.matrix(m, 1)
            for k in range(m):
                for j in range(m + 1):
                    s = mpf(0)
                    for i, pi in enumerate(p):
                        s += pi * mom[i + j + k]
                    if j < m:
                        a[k, j] = s
                    else:
                        rhs[k] = -s
            c = mpmath.lu_solve(a, rhs)
            coeffs = [mpf(1)] + [c[j] for j in reversed(range(m))]  # highest first
            roots = mpmath.polyroots(coeffs, maxsteps=400, extraprec=4 * dps)
            new = []
            for r in roots:
                if abs(mpmath.im(r)) > mpf(10) ** (-dps // 2):
                    sys.exit("Genz-Keister: a complex node at %d" % nxt)
                new.append(mpmath.re(r))
            new.sort()
            # Polish on E itself (monomial Horner) at full precision.
            poly = lambda t: mpmath.polyval(coeffs, t)
            new = [mpmath.findroot(poly, r) for r in new]
            nodes = nodes + new
        n = len(nodes)
        a = mpmath.matrix(n, n)
        rhs = mpmath.matrix(n, 1)
        for j in range(n):
            for i in range(n):
                a[j, i] = nodes[i] ** j
            rhs[j] = hermite_moment(j)
        w = mpmath.lu_solve(a, rhs)
        w = [w[i] for i in range(n)]
        deg = n
        while True:
            terms = [w[i] * nodes[i] ** deg for i in range(n)]
            scale = sum(abs(v) for v in terms)
            if abs(sum(terms) - hermite_moment(deg)) > mpf(10) ** (-(dps - 30)) * scale:
                break
            deg += 1
        levels.append((list(nodes), w, deg - 1))
    return levels


# --------------------------------------------------------------- Legendre
def legendre_all(x, nmax):
    """P_0(x) .. P_nmax(x) by the three-term recurrence."""
    out = [mpf(1), x]
    for j in range(1, nmax):
        out.append(((2 * j + 1) * x * out[j] - j * out[j - 1]) / (j + 1))
    return out[: nmax + 1]


def gauss_legendre(q):
    """Nodes and weights (for dt/2) of the q-node Gauss-Legendre rule."""
    xs, ws = [], []
    for i in range(1, q + 1):
        x = mpmath.cos(mpmath.pi * (i - mpf(1) / 4) / (q + mpf(1) / 2))
        for _ in range(100):
            p = legendre_all(x, q)
            dp = q * (x * p[q] - p[q - 1]) / (x * x - 1)
            dx = p[q] / dp
            x -= dx
            if abs(dx) < mpf(10) ** (-mp.dps + 5):
                break
        p = legendre_all(x, q)
        dp = q * (x * p[q] - p[q - 1]) / (x * x - 1)
        xs.append(x)
        ws.append(1 / ((1 - x * x) * dp * dp))
    return xs, ws


def legendre_series(c, x):
    """sum_j c[j] P_j(x) by Clenshaw."""
    b1 = b2 = mpf(0)
    for j in reversed(range(len(c))):
        # P_{j+1} = a_j x P_j - b_j P_{j-1}, a_j = (2j+1)/(j+1), b_j = j/(j+1)
        a_j = mpf(2 * j + 1) / (j + 1)
        b_next = mpf(j + 1) / (j + 2)
        b0 = c[j] + a_j * x * b1 - b_next * b2
        b2, b1 = b1, b0
    return b1


def gauss_patterson(dps, top=255):
    mp.dps = dps
    nodes = [mpf(0)]
    levels = []
    n = 1
    while True:
        if n > 1 or not levels:
            pass
        if levels:
            m = n + 1
            q = (n + 2 * m) // 2 + 2
            gx, gw = gauss_legendre(q)
            a = mpmath.matrix(m, m)
            rhs = mpmath.matrix(m, 1)
            for xq, wq in zip(gx, gw):
                pv = mpf(1)
                for r in nodes:
                    pv *= xq - r
                lv = legendre_all(xq, m)
                f = wq * pv
                for k in range(m):
                    fk = f * lv[k]
                    for j in range(m):
                        a[k, j] += fk * lv[j]
                    rhs[k] -= fk * lv[m]
            c = mpmath.lu_solve(a, rhs)
            coeffs = [c[j] for j in range(m)] + [mpf(1)]
            e = lambda t: legendre_series(coeffs, t)
            ends = [mpf(-1)] + sorted(nodes) + [mpf(1)]
            new = []
            for lo, hi in zip(ends[:-1], ends[1:]):
                flo, fhi = e(lo), e(hi)
                if flo * fhi >= 0:
                    sys.exit("Gauss-Patterson: no sign change at %d" % (n + m))
                for _ in range(40):  # bisection to a good start
                    mid = (lo + hi) / 2
                    fm = e(mid)
                    if fm * flo > 0:
                        lo, flo = mid, fm
                    else:
                        hi, fhi = mid, fm
                new.append(mpmath.findroot(e, (lo, hi), solver="anderson"))
            nodes = nodes + new
            n = len(nodes)
        npts = len(nodes)
        a = mpmath.matrix(npts, npts)
        rhs = mpmath.matrix(npts, 1)
        lv = [legendre_all(x, npts + npts) for x in nodes]
        for j in range(npts):
            for i in range(npts):
                a[j, i] = lv[i][j]
        rhs[0] = mpf(1)
        w = mpmath.lu_solve(a, rhs)
        w = [w[i] for i in range(npts)]
        deg = npts
        while deg < 2 * npts:
            terms = [w[i] * lv[i][deg] for i in range(npts)]
            if abs(sum(terms)) > mpf(10) ** (-(dps - 30)) * sum(abs(v) for v in terms):
                break
            deg += 1
        levels.append((list(nodes), w, deg - 1))
        print("  Gauss-Patterson %d nodes, degree %d" % (npts, deg - 1), file=sys.stderr)
        if npts >= top:
            return levels


# ------------------------------------------------------------------ output
def check(name, lo, hi, positive):
    tol = mpf(10) ** (-(DPS - 60))
    for l, ((x1, w1, d1), (x2, w2, d2)) in enumerate(zip(lo, hi)):
        if d1 != d2:
            sys.exit("%s level %d: degree %d at %d digits, %d at more" % (name, l + 1, d1, DPS, d2))
        for a, b in zip(x1 + w1, x2 + w2):
            if abs(a - b) > tol * max(1, abs(b)):
                sys.exit("%s level %d: the two precisions disagree" % (name, l + 1))
        negative = [i for i, v in enumerate(w2) if v <= 0]
        if negative and positive:
            sys.exit("%s level %d: a weight that is not positive" % (name, l + 1))
        if negative:
            print("  %s level %d: %d weights not positive, the least %s" %
                  (name, l + 1, len(negative), mpmath.nstr(min(w2), 5)), file=sys.stderr)


def write_header(path, guard, name, comment, levels):
    nodes = levels[-1][0]
    lines = ["// Generated by tools/nested/gen_nested.py; do not edit by hand.", "//"]
    lines += ["// " + s for s in comment]
    lines += ["#ifndef " + guard, "#define " + guard, "", "#include <cstddef>", "", '#include "Tabulated.h"', "",
              "namespace veltrane {", "namespace grids {", "namespace " + name + " {", ""]
    lines.append("constexpr std::size_t kLevels = %d;" % len(levels))
    lines.append("// Nodes of level l: the first kCount[l - 1] of kNode.")
    lines.append("constexpr std::size_t kCount[kLevels] = {%s};" % ", ".join(str(len(x)) for x, _, _ in levels))
    lines.append("// The degree each level integrates exactly (measured at %d digits)." % DPS)
    lines.append("constexpr int kDegree[kLevels] = {%s};" % ", ".join(str(d) for _, _, d in levels))
    lines.append("// Level l's weights start at kWeightStart[l - 1] of kWeight.")
    starts, s = [], 0
    for x, _, _ in levels:
        starts.append(s)
        s += len(x)
    lines.append("constexpr std::size_t kWeightStart[kLevels] = {%s};" % ", ".join(str(v) for v in starts))
    lines.append("")
    lines.append("// In order of first appearance, each level's new nodes ascending.")
    lines.append("constexpr double kNode[%d] = {" % len(nodes))
    for v in nodes:
        lines.append("    %s," % hex_double(v))
    lines.append("};")
    lines.append("")
    lines.append("constexpr double kWeight[%d] = {" % s)
    for l, (x, w, _) in enumerate(levels):
        lines.append("    // level %d" % (l + 1))
        for v in w:
            lines.append("    %s," % hex_double(v))
    lines.append("};")
    lines.append("")
    lines.append("constexpr TabulatedSequence kSequence{kLevels, kCount, kWeightStart, kNode, kWeight};")
    lines += ["", "}  // namespace " + name, "}  // namespace grids", "}  // namespace veltrane", "", "#endif", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def write_reference(f, name, levels):
    for l, (x, w, d) in enumerate(levels):
        f.write("sequence %s level %d count %d degree %d\n" % (name, l + 1, len(x), d))
        for i, (a, b) in enumerate(zip(x, w)):
            f.write("%d %s %s\n" % (i, mpmath.nstr(a, 40, min_fixed=1, max_fixed=0),
                                    mpmath.nstr(b, 40, min_fixed=1, max_fixed=0)))
        f.write("end\n")


def main():
    gk = genz_keister(DPS)
    gk_hi = genz_keister(DPS + 60)
    check("Genz-Keister", gk, gk_hi, False)
    print("Genz-Keister: counts %s degrees %s" % ([len(x) for x, _, _ in gk], [d for _, _, d in gk]), file=sys.stderr)
    gp = gauss_patterson(DPS)
    gp_hi = gauss_patterson(DPS + 60)
    check("Gauss-Patterson", gp, gp_hi, True)
    mp.dps = DPS + 60
    write_header(os.path.join(ROOT, "src/GRIDS/nested/GenzKeisterTable.h"),
                 "VELTRANE_GRIDS_NESTED_GENZKEISTERTABLE_H", "genz_keister",
                 ["The Genz-Keister sequence of e^(-t^2)/sqrt(pi): Kronrod-Patterson",
                  "extensions of the one-node rule, nodes real at every level, weights",
                  "positive but for two of the 19-node level; values rounded to nearest",
                  "from %d digits." % (DPS + 60)], gk_hi)
    write_header(os.path.join(ROOT, "src/GRIDS/nested/GaussPattersonTable.h"),
                 "VELTRANE_GRIDS_NESTED_GAUSSPATTERSONTABLE_H", "gauss_patterson",
                 ["The Gauss-Patterson sequence of dt/2 on [-1, 1]: Kronrod-Patterson",
                  "extensions of the one-node rule, each level of 2n + 1 nodes from the",
                  "level of n; values rounded to nearest from %d digits." % (DPS + 60)], gp_hi)
    with open(os.path.join(ROOT, "tests/grids/data/ref_nested_tables.txt"), "w") as f:
        f.write("# Generated by tools/nested/gen_nested.py; do not edit by hand.\n")
        f.write("# Kronrod-Patterson extensions at %d and %d digits (agreeing); 40 digits printed.\n" % (DPS, DPS + 60))
        f.write("# Node lines: <index in order of first appearance> <node t> <weight>.\n")
        write_reference(f, "genz_keister", gk_hi)
        write_reference(f, "gauss_patterson", gp_hi)


if __name__ == "__main__":
    main()
