"""What veltrane.laws' symmetric rules achieve, against mpmath.

For laws.uniform at a few (loc, scale) and counts, against the 40-digit
symmetric references of tests/data (Legendre, x on [-1, 1], mapped to
loc + scale*(1 + x)/2 in mpmath), this prints the worst node error in ulps
of the lower and the upper half, and the worst distance of an upper node
from the exact mirror image of its lower partner about loc + scale/2, in
ulps of the upper node (0.5 or less: correctly rounded; 0: exact).  The
weights are checked to be equal in pairs, bit for bit.  With --against
DIR (the parent folder of another revision's package, renamed
veltrane_before) the same errors of that revision are printed beside.

Usage: /usr/bin/python3 bench/python_laws_symmetry.py [--against DIR]
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))

import mpmath  # noqa: E402

import veltrane.laws  # noqa: E402
from tests.support import reference  # noqa: E402

PLACES = [(0.0, 1.0), (2.0, 5.0), (-1.0, 2.0), (1e-3, 1.0), (-3.5, 0.1), (1e6, 3.0)]
COUNTS = (5, 50, 51, 500, 501)


def ulps(got, want):
    return float(abs(mpmath.mpf(got) - want) / math.ulp(float(want)))


def errors(nodes, ref, n):
    m = n // 2
    lower = max(ulps(nodes[i], ref[i]) for i in range(m))
    upper = max(ulps(nodes[i], ref[i]) for i in range(n - m, n))
    return lower, upper


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--against")
    args = parser.parse_args()
    before = None
    if args.against:
        sys.path.insert(1, args.against)
        import veltrane_before.laws as before
    mpmath.mp.dps = 40
    print("laws.uniform(n, loc, scale) against 40-digit references; node errors in ulps")
    head = "%-16s %4s %8s %8s %8s %8s" % ("loc, scale", "n", "lower", "upper", "mirror", "weights")
    if before:
        head += "   %8s %8s" % ("lower<", "upper<")
    print(head)
    symmetric_weights = True
    for loc, scale in PLACES:
        for n in COUNTS:
            _, xs, _ = reference("symmetric", n, 0.0)
            L, S = mpmath.mpf(loc), mpmath.mpf(scale)
            ref = [L + S * (1 + mpmath.mpf(x)) / 2 for x in xs]
            rule = veltrane.laws.uniform(n, loc, scale)
            nodes, weights = rule.nodes.tolist(), rule.weights.tolist()
            lower, upper = errors(nodes, ref, n)
            centre2 = 2 * L + S
            mirror = max(ulps(nodes[n - 1 - i], centre2 - mpmath.mpf(nodes[i])) for i in range(n // 2))
            equal = weights == weights[::-1]
            symmetric_weights &= equal
            line = "%-16s %4d %8.1f %8.1f %8.2f %8s" % ("%g, %g" % (loc, scale), n, lower, upper, mirror,
                                                        "equal" if equal else "DIFFER")
            if before:
                old = before.uniform(n, loc, scale).nodes.tolist()
                line += "   %8.1f %8.1f" % errors(old, ref, n)
            print(line)
    print("weights equal in pairs everywhere: %s" % ("yes" if symmetric_weights else "NO"))


if __name__ == "__main__":
    main()
