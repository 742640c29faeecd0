"""Per-call cost of the Python package against a bare ctypes call.

For each request the bare call is the library's entry point called through
ctypes with everything prepared beforehand (the argument doubles, their
addresses and the output arrays), so it costs the library's work and
ctypes' own call; the package call is veltrane's function with the same
arguments, checked, with fresh result arrays and its check of the result.
The two are timed in turn, many rounds, and the minimum and median per
round are printed with their difference, the package's overhead.

    /usr/bin/python3 bench/python_overhead.py        (from the repository root)

The library is the package's own (VELTRANE_LIBRARY, or build/).
"""

import ctypes
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

import numpy  # noqa: E402

import veltrane  # noqa: E402
from veltrane import _loader  # noqa: E402

ROUNDS = 41
CALLS = 4000
P = ctypes.POINTER(ctypes.c_double)


def bare(entry, n, exponents, outputs):
    """A zero-argument callable making the prepared bare call."""
    function = getattr(ctypes.CDLL(_loader.library().path), entry)
    function.argtypes = (P,) * (1 + len(exponents) + outputs)
    function.restype = ctypes.c_int32
    inputs = [ctypes.c_double(v) for v in (n,) + exponents]
    size = max(n, 1)
    outs = [(ctypes.c_double * size)() for _ in range(outputs)]
    args = tuple(ctypes.byref(v) for v in inputs) + tuple(outs)
    return lambda: function(*args)


def per_call(call):
    start = time.perf_counter()
    for _ in range(CALLS):
        call()
    return (time.perf_counter() - start) / CALLS * 1e6


REQUESTS = [
    # (label, bare callable, package callable)
    ("jacobi(10, 0.5, 0.5)", bare("_dllJacobi", 10, (0.5, 0.5), 2), lambda: veltrane.jacobi(10, 0.5, 0.5)),
    ("jacobi(0)", bare("_dllJacobi", 0, (0.0, 0.0), 2), lambda: veltrane.jacobi(0)),
    ("laguerre(10, 0.5)", bare("_dllLaguerre", 10, (0.5,), 2), lambda: veltrane.laguerre(10, 0.5)),
    ("hermite(10, 0.0)", bare("_dllHermite", 10, (0.0,), 2), lambda: veltrane.hermite(10, 0.0)),
    ("radau_jacobi(10, 0.5, 0.5)", bare("_dllRadauJacobi", 10, (0.5, 0.5), 3),
     lambda: veltrane.radau_jacobi(10, 0.5, 0.5)),
    ("lobatto_jacobi(10, 0.5, 0.5)", bare("_dllLobattoJacobi", 10, (0.5, 0.5), 4),
     lambda: veltrane.lobatto_jacobi(10, 0.5, 0.5)),
]

ARRAY = 1000
ALPHAS = numpy.linspace(0.0, 2.0, ARRAY)


def main():
    print("libveltrane: %s" % _loader.library().path)
    print("%d rounds of %d calls each, bare ctypes call and package call in turn; microseconds per call" % (ROUNDS, CALLS))
    print("%-30s %10s %10s %10s %10s %10s" % ("request", "bare min", "pkg min", "bare med", "pkg med", "overhead"))
    for label, bare_call, package_call in REQUESTS:
        bare_times, package_times = [], []
        for _ in range(ROUNDS):
            bare_times.append(per_call(bare_call))
            package_times.append(per_call(package_call))
        bmin, pmin = min(bare_times), min(package_times)
        bmed, pmed = statistics.median(bare_times), statistics.median(package_times)
        print("%-30s %10.2f %10.2f %10.2f %10.2f %10.2f" % (label, bmin, pmin, bmed, pmed, pmin - bmin))
    # An array of rules: per rule, against the bare call of one such rule.
    bare_call = bare("_dllJacobi", 10, (1.0, 0.5), 2)
    bare_times, array_times = [], []
    for _ in range(9):
        bare_times.append(per_call(bare_call))
        start = time.perf_counter()
        veltrane.jacobi(10, ALPHAS, 0.5)
        array_times.append((time.perf_counter() - start) / ARRAY * 1e6)
    print("%-30s %10.2f %10.2f %10.2f %10.2f %10.2f" % (
        "jacobi(10, [%d alphas], 0.5)" % ARRAY, min(bare_times), min(array_times),
        statistics.median(bare_times), statistics.median(array_times), min(array_times) - min(bare_times)))
    print("(the array row is per rule of the array, against one bare call with alpha = 1)")


if __name__ == "__main__":
    main()
