"""Per-call cost of the Python package against a bare ctypes call.

For each request the bare call is the library's by-reference entry point
called through ctypes with everything prepared beforehand (the argument
doubles, their byref() addresses and the output arrays), so it costs the
library's work and ctypes' own call: "bare" leaves the function without
argtypes, the cheapest ctypes call.  "by value" is the by-value interface
(veltrane_rules.h) called as the package calls it, argtypes set, a Python
int and floats converted by ctypes, the output arrays prepared beforehand.
The package call is veltrane's function with the same arguments: fresh
result arrays, the status tested, the result wrapped.  The three are timed
in turn, ROUNDS rounds of CALLS calls each; printed are the least and the
10th-percentile time per call of each, and the overhead, the package's
least time minus the bare call's (and the same for the 10th percentiles).  On a busy machine the least times are the ones to
read; run it with a raised priority where that is allowed:

    nice -n -20 /usr/bin/python3 bench/python_overhead.py   (from the repository root)

The library is the package's own (VELTRANE_LIBRARY, or build/).

--against DIR: DIR holds another revision's package renamed veltrane_before
(for example git archive REV python/veltrane, the folder renamed, and that
revision's include/veltrane.h at DIR/../include); the package calls of both
revisions are then timed in turn, same run, pinned as the command is, and
printed as least times and their ratio, after the table above.
"""

import ctypes
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

import numpy  # noqa: E402

# VELTRANE_PACKAGE_PARENT: the folder holding the veltrane package to time
# (another revision's python/ folder), instead of this tree's.
sys.path.insert(0, os.environ.get("VELTRANE_PACKAGE_PARENT", sys.path[0]))

import veltrane  # noqa: E402
from veltrane import _loader  # noqa: E402

ROUNDS = 400
CALLS = 200


def bare(entry, n, exponents, outputs):
    """A zero-argument callable making the prepared bare call."""
    function = ctypes.CDLL(_loader.library().path)[entry]  # a function object of its own
    function.restype = ctypes.c_int32
    inputs = [ctypes.c_double(v) for v in (n,) + exponents]
    size = max(n, 1)
    outs = [(ctypes.c_double * size)() for _ in range(outputs)]
    args = tuple(ctypes.byref(v) for v in inputs) + tuple(outs)
    return lambda: function(*args)


def by_value(entry, n, exponents, fixed):
    """A zero-argument callable making the prepared call of the by-value interface."""
    function = ctypes.CDLL(_loader.library().path)[entry]
    function.argtypes = (ctypes.c_size_t,) + (ctypes.c_double,) * len(exponents) + (ctypes.c_void_p,) * 2
    function.restype = ctypes.c_int
    x, w = (ctypes.c_double * (n + fixed + 1))(), (ctypes.c_double * (n + fixed + 1))()
    return lambda: function(n, *exponents, x, w)


def per_call(call):
    start = time.perf_counter()
    for _ in range(CALLS):
        call()
    return (time.perf_counter() - start) / CALLS * 1e6


REQUESTS = [
    # (label, entry point, by-value function, count, exponents, output arguments, package callable)
    ("jacobi(10, 0.5, 0.5)", "_dllJacobi", "veltrane_jacobi", 10, (0.5, 0.5), 2,
     lambda: veltrane.jacobi(10, 0.5, 0.5)),
    ("jacobi(0)", "_dllJacobi", "veltrane_jacobi", 0, (0.0, 0.0), 2, lambda: veltrane.jacobi(0)),
    ("jacobi(100, 0.5, 0.5)", "_dllJacobi", "veltrane_jacobi", 100, (0.5, 0.5), 2,
     lambda: veltrane.jacobi(100, 0.5, 0.5)),
    ("laguerre(10, 0.5)", "_dllLaguerre", "veltrane_laguerre", 10, (0.5,), 2, lambda: veltrane.laguerre(10, 0.5)),
    ("hermite(10, 0.0)", "_dllHermite", "veltrane_hermite", 10, (0.0,), 2, lambda: veltrane.hermite(10, 0.0)),
    ("radau_jacobi(10, 0.5, 0.5)", "_dllRadauJacobi", "veltrane_radau", 10, (0.5, 0.5), 3,
     lambda: veltrane.radau_jacobi(10, 0.5, 0.5)),
    ("lobatto_jacobi(10, 0.5, 0.5)", "_dllLobattoJacobi", "veltrane_lobatto", 10, (0.5, 0.5), 4,
     lambda: veltrane.lobatto_jacobi(10, 0.5, 0.5)),
]

ARRAY = 1000
ALPHAS = numpy.linspace(0.0, 2.0, ARRAY)


def p10(times):
    return sorted(times)[len(times) // 10]


AGAINST = [
    # (label, call of a package module)
    ("jacobi(10, 0.5, 0.5)", lambda v: lambda: v.jacobi(10, 0.5, 0.5)),
    ("jacobi(0)", lambda v: lambda: v.jacobi(0)),
    ("laguerre(10, 0.5)", lambda v: lambda: v.laguerre(10, 0.5)),
    ("hermite(10, 0.0)", lambda v: lambda: v.hermite(10, 0.0)),
    ("radau_jacobi(10, 0.5, 0.5)", lambda v: lambda: v.radau_jacobi(10, 0.5, 0.5)),
    ("lobatto_jacobi(10, 0.5, 0.5)", lambda v: lambda: v.lobatto_jacobi(10, 0.5, 0.5)),
    ("jacobi(10, 1, 2)", lambda v: lambda: v.jacobi(10, 1, 2)),
    ("special.roots_legendre(10)", lambda v: lambda: v.special.roots_legendre(10)),
    ("special.roots_jacobi(10, 0.5, 0.3)", lambda v: lambda: v.special.roots_jacobi(10, 0.5, 0.3)),
    ("laws.uniform(10)", lambda v: lambda: v.laws.uniform(10)),
    ("laws.uniform(10, 1.0, 2.0)", lambda v: lambda: v.laws.uniform(10, 1.0, 2.0)),
    ("laws.norm(10)", lambda v: lambda: v.laws.norm(10)),
    ("laws.beta(10, 2.0, 3.0)", lambda v: lambda: v.laws.beta(10, 2.0, 3.0)),
]


def against(folder):
    sys.path.insert(1, folder)
    import veltrane_before
    import veltrane_before.laws  # noqa: F401
    import veltrane_before.special  # noqa: F401
    import veltrane.laws  # noqa: F401
    import veltrane.special  # noqa: F401
    print()
    print("this package against %s, %d rounds, in turn; least microseconds per call" % (folder, ROUNDS))
    print("%-36s %10s %10s %8s" % ("request", "before", "this", "ratio"))
    for label, make in AGAINST:
        calls = (make(veltrane_before), make(veltrane))
        times = ([], [])
        for _ in range(ROUNDS):
            for call, spent in zip(calls, times):
                spent.append(per_call(call))
        print("%-36s %10.2f %10.2f %8.3f" % (label, min(times[0]), min(times[1]), min(times[1]) / min(times[0])))


def machine():
    """The CPU model, from /proc/cpuinfo where there is one."""
    try:
        with open("/proc/cpuinfo", encoding="ascii", errors="replace") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.partition(":")[2].strip()
    except OSError:
        pass
    return "unknown CPU"


def main():
    print("CPU: %s; load average %s" % (machine(), " ".join("%.1f" % v for v in os.getloadavg())))
    if "--against" in sys.argv:
        against(sys.argv[sys.argv.index("--against") + 1])
        return
    print("libveltrane: %s" % _loader.library().path)
    print("%d rounds of %d calls each, the three calls in turn; microseconds per call, least / 10th percentile"
          % (ROUNDS, CALLS))
    print("%-30s %15s %15s %15s %15s" % ("request", "bare", "by value", "package", "overhead"))
    for label, entry, value_entry, n, exponents, outputs, package_call in REQUESTS:
        calls = (bare(entry, n, exponents, outputs), by_value(value_entry, n, exponents, outputs - 2), package_call)
        times = ([], [], [])
        for _ in range(ROUNDS):
            for call, spent in zip(calls, times):
                spent.append(per_call(call))
        cells = ["%6.2f / %6.2f" % (min(t), p10(t)) for t in times]
        cells.append("%6.2f / %6.2f" % (min(times[2]) - min(times[0]), p10(times[2]) - p10(times[0])))
        print("%-30s %15s %15s %15s %15s" % ((label,) + tuple(cells)))
    # An array of rules: per rule, against the bare call of one such rule.
    bare_call = bare("_dllJacobi", 10, (1.0, 0.5), 2)
    bare_times, array_times = [], []
    for _ in range(40):
        bare_times.append(per_call(bare_call))
        start = time.perf_counter()
        veltrane.jacobi(10, ALPHAS, 0.5)
        array_times.append((time.perf_counter() - start) / ARRAY * 1e6)
    print("%-30s %15s %15s %15s %15s" % (
        "jacobi(10, [%d alphas], 0.5)" % ARRAY, "%6.2f / %6.2f" % (min(bare_times), p10(bare_times)), "",
        "%6.2f / %6.2f" % (min(array_times), p10(array_times)),
        "%6.2f / %6.2f" % (min(array_times) - min(bare_times), p10(array_times) - p10(bare_times))))
    print("(the array row is per rule of the array, against one bare call with alpha = 1)")


if __name__ == "__main__":
    main()
