#!/usr/bin/python3
"""Reference values for the elementary and special functions (src/SPECIAL/).

Every value is computed by mpmath at WORK_DPS decimal digits or more (an
independent method: mpmath's own arbitrary-precision algorithms) and written
as the unevaluated sum of three doubles h + m + l, scaled by 2^e, so that a
test reads it exactly in binary without a wider type:

    <function> <argument>... : <h> <m> <l> <e>

Arguments and h, m, l are hexadecimal floats (C99 %a), e is 0 except for
values below 2^-960, which are written times 2^600 (e = -600) so that their
three words stay normal. A value that rounds beyond the largest double is
written "inf" (or "-inf"), a NaN "nan". Double-double arguments are given
as two words. The inputs probe each function's hard places: the range
reduction boundaries, the thresholds of overflow and underflow with their
neighbours on both sides, arguments next to zeros of the function, tails,
huge and tiny arguments; then a seeded random sample.

Usage: /usr/bin/python3 tools/gen_special_reference.py [--out tests/data/ref_special.txt]
"""

import argparse
import math
import random
import struct
import sys

import mpmath
from mpmath import mp, mpf

WORK_DPS = 60
SEED = 20270103
RANDOM_PER_FUNCTION = 60


def hexf(x):
    return float(x).hex()


def nextafter(x, toward):
    return math.nextafter(x, toward)


def around(x, k=2):
    """x and its k neighbours on each side."""
    out = [x]
    lo = hi = x
    for _ in range(k):
        lo = nextafter(lo, -math.inf)
        hi = nextafter(hi, math.inf)
        out += [lo, hi]
    return out


def triple(v):
    """(h, m, l, e) with v = (h + m + l) 2^e, or a token."""
    if mpmath.isnan(v):
        return "nan"
    if mpmath.isinf(v):
        return "inf" if v > 0 else "-inf"
    big = mpf(2) ** 1024 * (1 - mpf(2) ** -54)
    if abs(v) >= big:
        return "inf" if v > 0 else "-inf"
    e = 0
    if v != 0 and abs(v) < mpf(2) ** -960:
        e = -600
        v = v * mpf(2) ** 600
    h = float(v)
    r = v - h
    m = float(r)
    l = float(r - m)
    return "%s %s %s %d" % (hexf(h), hexf(m), hexf(l), e)


def with_dps(dps, f, *args):
    with mp.workdps(dps):
        return +f(*args)


def ref1(name, x):
    X = mpf(x)
    if name == "exp":
        return mp.exp(X)
    if name == "expm1":
        return mp.expm1(X)
    if name == "log":
        return mp.log(X) if X > 0 else (mpf("-inf") if X == 0 else mpf("nan"))
    if name == "log1p":
        return mp.log1p(X) if X > -1 else (mpf("-inf") if X == -1 else mpf("nan"))
    if name == "lgamma":
        if X <= 0:
            return mpf("inf") if X == 0 else mpf("nan")
        return mp.loggamma(X)
    if name == "erf":
        if abs(X) > 1e6:
            return mpf(1) if X > 0 else mpf(-1)
        return mp.erf(X)
    if name == "erfc":
        # mpmath's series test overflows for huge arguments; the value
        # there is far below 2^-1075 (or 2 to within 2^-10^12).
        if abs(X) > 1e6:
            return mpf(0) if X > 0 else mpf(2)
        return mp.erfc(X)
    if name == "sinpi":
        return mp.sinpi(X)
    if name == "cospi":
        return mp.cospi(X)
    raise ValueError(name)


def lbeta_ref(a, b):
    A, B = mpf(a), mpf(b)
    extra = int(max(0, math.log10(max(a, b, 1.0)))) + 10
    with mp.workdps(WORK_DPS + extra):
        return +(mp.loggamma(A) + mp.loggamma(B) - mp.loggamma(A + B))


def lgamma_ratio_ref(a, b):
    A, B = mpf(a), mpf(b)
    extra = int(max(0, math.log10(max(a, abs(b), 1.0)))) + 10
    with mp.workdps(WORK_DPS + extra):
        return +(mp.loggamma(A + B) - mp.loggamma(A))


# --------------------------------------------------------------------------
# Inputs

LN2 = math.log(2.0)
TINY = [5e-324, 2.0 ** -1073, 2.0 ** -1022, nextafter(2.0 ** -1022, 0), 1e-300, 1e-200, 1e-100,
        2.0 ** -80, 2.0 ** -60, 2.0 ** -54, 2.0 ** -53, 2.0 ** -52, 1e-12, 1e-8, 2.0 ** -20, 1e-4]


def both_signs(xs):
    return [s * x for x in xs for s in (1.0, -1.0)]


def exp_inputs():
    xs = [0.0, 1.0, -1.0, 0.5, 2.0, 10.0, -10.0, 100.0, -100.0, 700.0, -700.0]
    xs += both_signs(TINY)
    for k in list(range(-12, 13)) + [100, -100, 512, -512, 1000, -1000, 1023, -1022, 1024]:
        xs += around(k * LN2, 1)
        xs += around((k + 0.5) * LN2, 1)
    xs += around(float.fromhex("0x1.62e42fefa39efp+9"), 3)     # last finite exp
    xs += around(math.log(2.0 ** -1022), 3)                     # subnormal onset
    xs += around(float.fromhex("-0x1.74385446d71c3p+9"), 3)     # exp(x) = 2^-1074 region
    xs += around(-745.1332191019411, 3)                         # rounds to 0 below
    xs += around(-744.44007192138122, 2)
    xs += around(-0.5 * LN2 / 32, 1) + around(0.5 * LN2 / 32, 1)
    xs += [-750.0, 710.0, 800.0, -1e300, 1e300]
    return xs


def expm1_inputs():
    xs = [0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 10.0, -10.0, 36.0, -36.0, -37.5, -38.0, -40.0, -100.0, -745.0, -800.0]
    xs += both_signs(TINY)
    xs += around(0.34657359027997264, 2) + around(-0.34657359027997264, 2)  # ln2/2
    xs += around(math.log(2.0), 1) + around(-math.log(2.0), 1)
    xs += around(float.fromhex("0x1.62e42fefa39efp+9"), 3)
    xs += both_signs([1e-5, 3e-3, 0.01, 0.02, 0.1, 0.2, 0.3])
    xs += [710.0, -1e300, 1e300]
    return xs


def log_inputs():
    xs = [1.0, 2.0, 0.5, 10.0, math.e, 3.0, 1e300, 1e-300, 5e-324, 2.0 ** -1073, 2.0 ** -1022,
          nextafter(2.0 ** -1022, 0), 1.7976931348623157e308, 2.0 ** 1023]
    xs += around(1.0, 4)
    for t in [2.0 ** -40, 2.0 ** -20, 1e-10, 1e-5, 1e-3, 0.01, 0.1, 0.25]:
        xs += [1.0 + t, 1.0 - t]
    xs += around(math.sqrt(2.0), 2) + around(math.sqrt(0.5), 2)
    for k in [-1074, -1022, -500, -64, -1, 1, 64, 500, 1023]:
        xs += around(2.0 ** k, 1)
        xs.append(math.sqrt(2.0) * 2.0 ** k)
    return [x for x in xs if x > 0]


def log1p_inputs():
    xs = [0.0, 1.0, -0.5, 0.5, 2.0, 10.0, 1e300, 1.7976931348623157e308, 1e15, 2.0 ** 53]
    xs += both_signs(TINY)
    xs += around(-1.0 + 2.0 ** -53, 0) + [-1.0 + 2.0 ** -52, -1.0 + 1e-10, -0.9, -0.7]
    xs += around(math.sqrt(2.0) - 1.0, 2) + around(math.sqrt(0.5) - 1.0, 2)
    xs += both_signs([1e-3, 0.01, 0.1, 0.25])
    return xs


def lgamma_inputs():
    xs = [0.5, 1.0, 2.0, 3.0, 1.5, 2.5, 4.0, 9.5, 10.0, 20.0, 100.0, 1e3, 1e5, 1e6, 1e10, 1e15, 2.0 ** 52,
          2.0 ** 53, 1e20, 1e100, 1e300, 1e305]
    xs += [5e-324, 1e-310, 2.0 ** -1022, 1e-300, 1e-100, 2.0 ** -70, 2.0 ** -60, 2.0 ** -55, 1e-10, 1e-5, 0.1]
    xs += around(1.0, 4) + around(2.0, 4)
    for t in [2.0 ** -40, 2.0 ** -30, 2.0 ** -21, 2.0 ** -20, 2.0 ** -19, 1e-5, 1e-3, 0.01, 0.1, 0.2]:
        xs += [1.0 + t, 1.0 - t, 2.0 + t, 2.0 - t]
    xs += around(10.0, 2) + around(2.556348e305, 1)
    xs += around(float.fromhex("0x1.dd3c1a9b9d8b4p-2"), 0)   # 1.4616..., the minimum of lgamma
    xs += [1.4616321449683622]
    return xs


def lbeta_inputs():
    ps = [(1.0, 1.0), (1.0, 2.0), (2.0, 1.0), (0.5, 0.5), (1.0, 0.5), (3.0, 4.0), (10.0, 10.0),
          (1e6, 1e6), (1e6, 0.5), (0.5, 1e6), (1e6, 1.0), (1e6, 1e-10), (1e-10, 1e-10), (1e7, 3e6),
          (1e6 + 0.5, 1e6 - 0.5), (1e8, 1e8), (1e12, 1e12), (1e12, 2.0), (1e15, 0.25), (1e300, 1e-300),
          (1e-300, 1e-300), (250.0, 170.0), (1000.5, 1000.5), (30.5, 1e6), (1.5, 1e6), (1e-5, 1e6)]
    for a in around(10.0, 1):
        ps += [(a, 3.0), (a, 12.0), (a, 1e4)]
    for t in [2.0 ** -40, 1e-8, 1e-3]:
        ps += [(1.0 + t, 1.0), (1.0, 2.0 - t), (2.0 + t, 1.0 - t)]
    return ps


def erf_inputs():
    xs = [0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 5.9, 6.0, 6.5, 10.0, 30.0, 1e10, 1e300]
    xs += TINY
    xs += around(2.5, 2) + around(0.5, 1) + around(5.921, 1)
    return both_signs(xs)


def erfc_inputs():
    xs = [0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 15.0, 20.0, 25.0, 26.0,
          26.5, 26.6, 27.0, 27.2, 27.3, 28.0, 30.0, 100.0, 1e10, 1e300]
    xs += around(2.5, 2) + around(0.5, 1) + around(26.5434, 1) + around(27.2261, 2)
    xs += both_signs(TINY)
    xs += [-0.5, -1.0, -2.0, -2.5, -3.0, -5.0, -6.0, -10.0, -30.0, -1e300]
    return xs


def sinpi_inputs():
    xs = [0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 0.125, 1.0 / 3.0, 1.0 / 6.0, 10.5, 1e6 + 0.25,
          2.0 ** 51 + 0.5, 2.0 ** 52 - 0.5, 2.0 ** 52, 2.0 ** 52 + 1.0, 2.0 ** 53, 2.0 ** 53 + 2.0, 1e300]
    xs += TINY
    for c in [0.25, 0.5, 0.75, 1.0, 1.5, 2.0]:
        xs += around(c, 2)
    return both_signs(xs)


def random_doubles(rng, n, lo_exp, hi_exp, signed=True):
    out = []
    for _ in range(n):
        m = 1.0 + rng.random()
        x = math.ldexp(m, rng.randint(lo_exp, hi_exp))
        if signed and rng.random() < 0.5:
            x = -x
        out.append(x)
    return out


def random_uniform(rng, n, a, b):
    return [a + (b - a) * rng.random() for _ in range(n)]


def dd_pair(rng, lo_exp=-30, hi_exp=30):
    hi = math.ldexp(1.0 + rng.random(), rng.randint(lo_exp, hi_exp))
    if rng.random() < 0.5:
        hi = -hi
    lo = hi * (rng.random() - 0.5) * 2.0 ** -53
    s = hi + lo
    lo = lo - (s - hi)
    return s, lo


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="tests/data/ref_special.txt")
    args = ap.parse_args()
    mp.dps = WORK_DPS
    rng = random.Random(SEED)
    rows = []

    def row1(name, x):
        rows.append("%s %s : %s" % (name, hexf(x), triple(ref1(name, x))))

    one = {
        # The top binade of the subnormals (results in [2^-1023, 2^-1022)),
        # where the rounding onto the subnormal grid needs the second word.
        "exp": exp_inputs() + random_uniform(rng, RANDOM_PER_FUNCTION, -745.2, 709.8)
               + random_doubles(rng, 50, -60, 3) + random_uniform(rng, 40, -709.0895657128241, -708.3964185322641)
               + random_uniform(rng, 20, -745.1, -709.1),
        "expm1": expm1_inputs() + random_uniform(rng, 80, -40.0, 709.0) + random_doubles(rng, 120, -60, 1),
        "log": log_inputs() + random_doubles(rng, RANDOM_PER_FUNCTION, -1074, 1023, False)
               + [1.0 + t for t in random_uniform(rng, 60, -0.3, 0.42)],
        "log1p": log1p_inputs() + random_uniform(rng, 80, -0.999, 2.0) + random_doubles(rng, 100, -60, 100, False)
                 + [-x for x in random_doubles(rng, 40, -60, -1, False)],
        "lgamma": lgamma_inputs() + random_uniform(rng, 100, 0.0, 12.0) + random_doubles(rng, 100, -80, 60, False)
                  + [1.0 + t for t in random_uniform(rng, 40, -0.3, 0.3)]
                  + [2.0 + t for t in random_uniform(rng, 40, -0.3, 0.3)],
        "erf": erf_inputs() + random_uniform(rng, RANDOM_PER_FUNCTION, -6.5, 6.5) + random_doubles(rng, 40, -60, 1)
               + [x * 2.0 ** -1074 for x in random_uniform(rng, 30, 2.0 ** 49, 2.0 ** 51)],
        "erfc": erfc_inputs() + random_uniform(rng, 100, -6.0, 27.5) + random_uniform(rng, 60, 0.0, 3.0)
                + random_uniform(rng, 40, 26.5432, 27.2262),
        "sinpi": sinpi_inputs() + random_uniform(rng, 100, -4.0, 4.0) + random_doubles(rng, 60, -60, 60)
                 + [x * 2.0 ** -1074 for x in random_uniform(rng, 30, 2.0 ** 49, 2.0 ** 51)],
        "cospi": sinpi_inputs() + random_uniform(rng, 100, -4.0, 4.0) + random_doubles(rng, 60, -60, 60),
    }
    for name, xs in one.items():
        for x in xs:
            row1(name, x)

    pairs = lbeta_inputs()
    for _ in range(RANDOM_PER_FUNCTION):
        a = math.exp(rng.uniform(math.log(1e-3), math.log(1e7)))
        b = math.exp(rng.uniform(math.log(1e-3), math.log(1e7)))
        pairs.append((a, b))
    for _ in range(40):
        pairs.append((rng.uniform(0.01, 12.0), rng.uniform(0.01, 12.0)))
    for a, b in pairs:
        rows.append("lbeta %s %s : %s" % (hexf(a), hexf(b), triple(lbeta_ref(a, b))))

    # log(Gamma(a + b) / Gamma(a)): large a with small b of either sign
    # (the ratios of large Jacobi rules), both sides of a = 20, small a.
    ratio_pairs = [(n, al) for n in (10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e8, 1e12)
                   for al in (-0.999, -0.5, 0.25, 0.5, 5.0, 30.0, 1000.0)]
    ratio_pairs += [(1e6 + 0.5, -0.25), (1.5, 1e-10), (0.5, 0.5), (3.0, -2.5), (1e300, 0.5), (1e300, -1e299)]
    for a in around(20.0, 1):
        ratio_pairs += [(a, 0.5), (a, -0.5), (a, 1e-12)]
    for _ in range(60):
        a = math.exp(rng.uniform(math.log(1e-3), math.log(1e9)))
        b = rng.uniform(-0.99, 1.0) * min(a, 50.0) if rng.random() < 0.7 else rng.uniform(0.0, 2.0) * a
        ratio_pairs.append((a, b))
    for a, b in ratio_pairs:
        rows.append("lgamma_ratio %s %s : %s" % (hexf(a), hexf(b), triple(lgamma_ratio_ref(a, b))))

    # Double-double arithmetic.
    for _ in range(80):
        a, b = dd_pair(rng), dd_pair(rng)
        A, B = mpf(a[0]) + a[1], mpf(b[0]) + b[1]
        ops = [("dd_add", A + B), ("dd_mul", A * B), ("dd_div", A / B)]
        for name, v in ops:
            rows.append("%s %s %s %s %s : %s" % (name, hexf(a[0]), hexf(a[1]), hexf(b[0]), hexf(b[1]), triple(v)))
        d = b[0]
        rows.append("dd_divd %s %s %s : %s" % (hexf(a[0]), hexf(a[1]), hexf(d), triple(A / d)))
        p = (abs(a[0]), abs(a[1]) if a[0] > 0 else -a[1])
        rows.append("dd_sqrt %s %s : %s" % (hexf(p[0]), hexf(p[1]), triple(mp.sqrt(mpf(p[0]) + p[1]))))
    # Cancelling sums: the second operand the negated first, perturbed.
    for _ in range(50):
        a = dd_pair(rng)
        b = (-a[0], rng.random() * a[0] * 2.0 ** -60)
        A, B = mpf(a[0]) + a[1], mpf(b[0]) + b[1]
        rows.append("dd_add %s %s %s %s : %s" % (hexf(a[0]), hexf(a[1]), hexf(b[0]), hexf(b[1]), triple(A + B)))

    # Double-double functions.
    dd_args = {
        "exp_dd": [p for p in (dd_pair(rng, -40, 9) for _ in range(150)) if -670.0 <= p[0] <= 709.0][:80] + [(x, 0.0) for x in [1.0, -1.0, 0.5, 700.0, -660.0, 709.7]],
        "expm1_dd": [dd_pair(rng, -60, 2) for _ in range(80)],
        "log_dd": [(abs(p[0]), abs(p[1]) if p[0] > 0 else -p[1]) for p in (dd_pair(rng, -1000, 1000) for _ in range(80))]
                  + [(1.0 + t, t * 2.0 ** -60) for t in random_uniform(rng, 40, -0.3, 0.4)]
                  + [(1.0 + math.ldexp(1.0, -k), 0.0) for k in (10, 20, 40, 52)],
        "log1p_dd": [(abs(p[0]), abs(p[1]) if p[0] > 0 else -p[1]) for p in (dd_pair(rng, -60, 3) for _ in range(80))]
                    + [(-x, 0.0) for x in random_uniform(rng, 40, 0.0, 0.99)],
    }
    dd_args["lgamma_dd"] = ([(x, 0.0) for x in random_uniform(rng, 60, 0.0, 30.0)]
                            + [(1.0 + t, 0.0) for t in random_uniform(rng, 10, -0.2, 0.2)]
                            + [(2.0 + t, 0.0) for t in random_uniform(rng, 10, -0.2, 0.2)]
                            + [(1.0 + math.ldexp(1.0, -k), 0.0) for k in (18, 21, 30, 45)]
                            + [(2.0 - math.ldexp(1.0, -k), 0.0) for k in (18, 21, 30, 45)]
                            + [dd_pair(rng, 5, 300) for _ in range(20)])
    dd_args["lgamma_dd"] = [(abs(h), abs(l) if h > 0 else -l) for h, l in dd_args["lgamma_dd"]]
    fn = {"exp_dd": mp.exp, "expm1_dd": mp.expm1, "log_dd": mp.log, "log1p_dd": mp.log1p, "lgamma_dd": mp.loggamma}
    for name, ps in dd_args.items():
        for hi, lo in ps:
            s = hi + lo
            lo = lo - (s - hi)
            hi = s
            v = fn[name](mpf(hi) + mpf(lo))
            rows.append("%s %s %s : %s" % (name, hexf(hi), hexf(lo), triple(v)))

    with open(args.out, "w") as out:
        out.write("# generated by tools/gen_special_reference.py (mpmath %s, %d digits, seed %d)\n"
                  % (mpmath.__version__, WORK_DPS, SEED))
        out.write("# <function> <argument>... : <h> <m> <l> <e>   value = (h + m + l) * 2^e\n")
        for r in rows:
            out.write(r + "\n")
    print("%d rows -> %s" % (len(rows), args.out), file=sys.stderr)


if __name__ == "__main__":
    main()
