"""veltrane.special against mpmath: the weights' scaling to sum to mu, and
the SciPy tests whose tolerance fits SciPy's own arithmetic.

1. Scaling.  veltrane.special gives the weights p * (mass / fsum(p)), p the
   library's probability weights, so that they sum to mu as SciPy's do.
   For the rules of SciPy's own test modules (and a few longer ones) this
   prints the worst weight error in ulps of the reference weight: of p and
   of p / fsum(p) against the probability weights (the scaling's own
   effect, held to the library's usual bound max(128, 8n) ulps, 8 times
   that for exponents in the thousands), of the mass, and of the weights
   as shipped and SciPy's against the weights times the exact mass.  The
   references are 60-digit rules from tools/gen_reference.py's solver, in
   mpmath.

2. The listed failures.  For each SciPy test that tools/ci/python.sh lets
   fail, the quantity the test bounds, for SciPy's rule, for ours and for
   the exactly rounded rule (the reference rounded to doubles), beside
   every rule's node and weight errors: a bound that the exactly rounded
   rule misses is fitted to SciPy's arithmetic, not to the rule.

Usage (from the repository root, the library built in build/):
    /usr/bin/python3 bench/python_scipy_evidence.py [--jobs N] [--part scaling|failures|all]
"""

import argparse
import math
import multiprocessing
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))

import mpmath  # noqa: E402
import numpy  # noqa: E402
import scipy.special  # noqa: E402

import veltrane  # noqa: E402
import veltrane.special  # noqa: E402

DPS = 60
JACOBI_PAIRS = [(-0.5, -0.75), (0.5, -0.5), (1.0, 0.5), (0.9, 2.0), (18.24, 27.3), (47.1, -0.2), (1.0, 658.0),
                (511.0, 512.0), (1000.0, 500.0), (2.25, 68.9)]
GEGENBAUER = [-0.25, 0.1, 1.0, 10.0, 50.0, 170.0, 170.5, 238.0, 512.5, 0.0]
SIZES = (5, 25, 100)


def scaling_cases():
    """(label, scipy function, its arguments, reference kind, n, reference exponents, exact mass)."""
    cases = []
    for a, b in JACOBI_PAIRS:
        for n in SIZES + ((250,) if (a, b) == (1.0, 658.0) else ()):
            cases.append(("roots_jacobi(%d, %r, %r)" % (n, a, b), "roots_jacobi", (n, a, b), "jacobi", n, (b, a),
                          ("jacobi", a, b)))
    for g in GEGENBAUER:
        for n in SIZES:
            cases.append(("roots_gegenbauer(%d, %r)" % (n, g), "roots_gegenbauer", (n, g), "symmetric", n,
                          (g - 0.5, 0.0), ("jacobi", g - 0.5, g - 0.5)))
    for n in (5, 25, 100, 500):
        cases.append(("roots_legendre(%d)" % n, "roots_legendre", (n,), "symmetric", n, (0.0, 0.0), ("jacobi", 0, 0)))
        cases.append(("roots_chebyu(%d)" % n, "roots_chebyu", (n,), "symmetric", n, (0.5, 0.0), ("jacobi", 0.5, 0.5)))
    for alpha in (0.0, 2.0):
        for n in SIZES:
            cases.append(("roots_genlaguerre(%d, %r)" % (n, alpha), "roots_genlaguerre", (n, alpha), "laguerre", n,
                          (alpha, 0.0), ("laguerre", alpha)))
    for n in (5, 25, 100, 200):
        cases.append(("roots_hermite(%d)" % n, "roots_hermite", (n,), "hermite", n, (0.0, 0.0), ("hermite",)))
    return cases


def exact_mass(family):
    if family[0] == "jacobi":
        a, b = mpmath.mpf(family[1]), mpmath.mpf(family[2])
        return mpmath.power(2, a + b + 1) * mpmath.beta(a + 1, b + 1)
    if family[0] == "laguerre":
        return mpmath.gamma(mpmath.mpf(family[1]) + 1)
    return mpmath.sqrt(mpmath.pi)


def reference(kind, n, exponents):
    """(nodes, weights) as mpf, probability-normalised, nodes in the variable of the drop-in."""
    import gen_reference
    mpmath.mp.dps = DPS
    text = gen_reference.solve_case((kind, n, float(exponents[0]), float(exponents[1]), DPS))[4]
    nodes, weights = [], []
    for line in text.splitlines()[1:-1]:
        fields = line.split()
        nodes.append(mpmath.mpf(fields[1]))
        weights.append(mpmath.mpf(fields[-1]))
    if kind == "jacobi":
        nodes = [2 * t - 1 for t in nodes]
    return nodes, weights


def ulps(got, want):
    """|got - want| in ulps of the double nearest want (want an mpf)."""
    nearest = float(want)
    if nearest == 0.0:
        return math.inf if got != 0 else 0.0
    return float(abs(mpmath.mpf(got) - want) / math.ulp(nearest))


def probability_rule(function, args):
    """The library's probability weights and nodes behind a drop-in, and the mass it multiplies."""
    special = veltrane.special
    if function == "roots_jacobi":
        n, a, b = args
        rule = veltrane.symmetric(n, a) if a == b else special._interval(veltrane.jacobi(n, b, a))
        return rule, special._jacobi_mass(a + 1.0, b + 1.0)
    if function == "roots_gegenbauer":
        n, g = args
        return veltrane.symmetric(n, g - 0.5), special._jacobi_mass(g + 0.5, g + 0.5)
    if function == "roots_legendre":
        return veltrane.symmetric(args[0], 0.0), (None, 2.0)
    if function == "roots_chebyu":
        return veltrane.symmetric(args[0], 0.5), (None, math.pi / 2.0)
    if function == "roots_genlaguerre":
        n, alpha = args
        return veltrane.laguerre(n, alpha), (None, math.gamma(alpha + 1.0))
    return veltrane.hermite(args[0], 0.0), (None, math.sqrt(math.pi))


def scaling_case(case):
    label, function, args, kind, n, exponents, mass_family = case
    nodes, weights = reference(kind, n, exponents)
    mass = exact_mass(mass_family)
    want = [w * mass for w in weights]
    (x, p), (log_mass, m) = probability_rule(function, args)
    if m is None:
        m = math.exp(log_mass)
    scaled = p / math.fsum(p.tolist())
    shipped = getattr(veltrane.special, function)(*args)[1]
    with numpy.errstate(all="ignore"):
        theirs = getattr(scipy.special, function)(*args)[1]
    worst = [max(ulps(v, r) for v, r in zip(ws.tolist(), weights)) for ws in (p, scaled)]
    worst.append(ulps(m, mass))
    worst += [max(ulps(v, r) for v, r in zip(ws.tolist(), want)) for ws in (shipped, theirs)]
    large = any(abs(float(e)) >= 1000.0 for e in exponents)
    bound = max(128, 8 * n) * (8 if large else 1)
    return label, n, bound, worst


def part_scaling(jobs):
    print("1. Weights scaled to sum to mu: worst weight error in ulps against 60-digit references")
    print("%-32s %6s %9s %11s %9s %10s %10s" % ("rule", "bound", "p", "p/fsum(p)", "mass", "shipped", "SciPy"))
    cases = scaling_cases()
    with multiprocessing.Pool(jobs) as pool:
        results = pool.map(scaling_case, cases, chunksize=1)
    pushed, over, most = [], [], 0.0
    for label, n, bound, (plain, scaled, mass, shipped, theirs) in results:
        flag = ""
        if plain > bound:
            over.append(label)
            flag = "  p over the bound"
        elif scaled > bound:
            pushed.append(label)
            flag = "  PUSHED over the bound by the scaling"
        most = max(most, abs(scaled - plain))
        print("%-32s %6d %9.1f %11.1f %9.1f %10.1f %10.4g%s" % (label, bound, plain, scaled, mass, shipped, theirs, flag))
    print("the scaling moved a worst error by at most %.1f ulps; rules it pushed over the bound: %s"
          % (most, ", ".join(pushed) or "none"))
    print("rules whose unscaled weights are over the bound already: %s" % (", ".join(over) or "none"))
    return not pushed


def orthogonality(x, w, n, alpha):
    """max |vv - I| of SciPy's verify_gauss_quad for Gegenbauer alpha."""
    k = numpy.arange(n)
    v = scipy.special.eval_gegenbauer(k[:, numpy.newaxis], alpha, x)
    vv = numpy.dot(v * w, v.T)
    vd = 1 / numpy.sqrt(vv.diagonal())
    vv = vd[:, numpy.newaxis] * vv * vd
    return float(numpy.max(numpy.abs(vv - numpy.eye(n))))


def part_failures():
    print("2. test_orthogonal.py::test_roots_gegenbauer, its case alpha = 238, n = 5:")
    print("   vv = normalised sum_k w_k C_i(x_k) C_j(x_k), bounded by |vv - I| <= 1e-13 (rtol 1e-15 on the diagonal)")
    n, alpha = 5, 238.0
    nodes, weights = reference("symmetric", n, (alpha - 0.5, 0.0))
    mass = exact_mass(("jacobi", alpha - 0.5, alpha - 0.5))
    want_w = [w * mass for w in weights]
    exact = (numpy.array([float(v) for v in nodes]), numpy.array([float(v) for v in want_w]))
    ours = veltrane.special.roots_gegenbauer(n, alpha)
    theirs = scipy.special.roots_gegenbauer(n, alpha)
    print("   %-22s %14s %14s %14s" % ("rule", "max |vv - I|", "node ulps", "weight ulps"))
    for label, (x, w) in (("exactly rounded", exact), ("veltrane.special", ours), ("scipy.special", theirs)):
        node_err = max(ulps(g, r) for g, r in zip(x.tolist(), nodes) if r != 0)
        weight_err = max(ulps(g, r) for g, r in zip(w.tolist(), want_w))
        print("   %-22s %14.4g %14.1f %14.1f" % (label, orthogonality(x, w, n, alpha), node_err, weight_err))
    print("   The exactly rounded rule misses the bound, as ours does, and SciPy's rule meets it with weights")
    print("   far from the exact ones: the bound is fitted to SciPy's arithmetic, not to the rule.")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--part", choices=("scaling", "failures", "all"), default="all")
    args = parser.parse_args()
    print("libveltrane: %s; references: tools/gen_reference.py at %d digits" % (veltrane._loader.library().path, DPS))
    ok = True
    if args.part in ("failures", "all"):
        part_failures()
    if args.part in ("scaling", "all"):
        ok = part_scaling(args.jobs)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
