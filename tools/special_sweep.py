#!/usr/bin/python3
"""A large random sweep of the special functions against mpmath.

Writes N random arguments per function with their 60-digit references (the
format and the reference functions of tools/gen_special_reference.py) to a
scratch file, and has the test build's special_bits_dump report each
function's largest error over them. Nothing is committed: the sweep is a
measurement (docs/performance.md), the committed table is the test.

Usage: /usr/bin/python3 tools/special_sweep.py <build dir> [--n 20000] [--seed 1] [--jobs 8]
"""

import argparse
import math
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_special_reference as g  # noqa: E402
from mpmath import mp  # noqa: E402


def arguments(name, rng):
    """One random argument (tuple) for a function, over its whole domain."""
    u = rng.random
    if name == "exp":
        return (rng.uniform(-745.2, 709.8) if u() < 0.7 else math.ldexp(1 + u(), rng.randint(-60, 9)) * rng.choice((-1, 1)),)
    if name == "expm1":
        return (rng.uniform(-40, 709.7) if u() < 0.5 else math.ldexp(1 + u(), rng.randint(-60, 1)) * rng.choice((-1, 1)),)
    if name == "log":
        return (math.ldexp(1 + u(), rng.randint(-1074, 1023)) if u() < 0.5 else 1.0 + rng.uniform(-0.3, 0.45),)
    if name == "log1p":
        if u() < 0.5:
            return (rng.uniform(-1, 3),)
        return (math.ldexp(1 + u(), rng.randint(-60, 200)) if u() < 0.7 else -math.ldexp(1 + u(), rng.randint(-60, -1)),)
    if name == "lgamma":
        r = u()
        if r < 0.4:
            return (rng.uniform(0, 25),)
        if r < 0.6:
            return (rng.choice((1.0, 2.0)) + rng.uniform(-0.3, 0.3) * 2.0 ** -rng.randint(0, 40),)
        return (math.ldexp(1 + u(), rng.randint(-80, 1000)),)
    if name == "erf":
        return (rng.uniform(-6.5, 6.5) if u() < 0.8 else math.ldexp(1 + u(), rng.randint(-60, 2)),)
    if name == "erfc":
        return (rng.uniform(-6.5, 27.6),)
    if name in ("sinpi", "cospi"):
        return (rng.uniform(-8, 8) if u() < 0.6 else math.ldexp(1 + u(), rng.randint(-60, 54)) * rng.choice((-1, 1)),)
    if name == "lbeta":
        a = math.exp(rng.uniform(math.log(1e-4), math.log(1e8)))
        b = math.exp(rng.uniform(math.log(1e-4), math.log(1e8)))
        return (a, b)
    if name == "lgamma_ratio":
        a = math.exp(rng.uniform(math.log(1e-3), math.log(1e9)))
        b = rng.uniform(-0.99, 1.0) * min(a, 50.0) if u() < 0.7 else rng.uniform(0.0, 2.0) * a
        return (a, b)
    raise ValueError(name)


def rows_for(job):
    name, n, seed = job
    mp.dps = g.WORK_DPS
    rng = random.Random("%s-%d" % (name, seed))
    out = []
    for _ in range(n):
        args = arguments(name, rng)
        if name == "log1p" and args[0] <= -1:
            continue
        if name == "lbeta":
            v = g.lbeta_ref(*args)
        elif name == "lgamma_ratio":
            v = g.lgamma_ratio_ref(*args)
        else:
            v = g.ref1(name, args[0])
        out.append("%s %s : %s" % (name, " ".join(g.hexf(a) for a in args), g.triple(v)))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--n", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=8)
    args = ap.parse_args()
    names = ["exp", "expm1", "log", "log1p", "lgamma", "lbeta", "lgamma_ratio", "erf", "erfc", "sinpi", "cospi"]
    chunk = 1000
    jobs = [(name, min(chunk, args.n - i), args.seed * 1000003 + i) for name in names for i in range(0, args.n, chunk)]
    with multiprocessing.Pool(args.jobs) as pool:
        parts = pool.map(rows_for, jobs)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        for part in parts:
            f.write("\n".join(part) + "\n")
        path = f.name
    try:
        subprocess.run([os.path.join(args.build, "tests", "special_bits_dump"), "--errors", path], check=True)
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
