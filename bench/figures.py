#!/usr/bin/python3
"""The figures of README.md and docs/: accuracy and speed against GSL, SciPy
and statmod, and what a Gauss rule looks like.

  docs/accuracy.svg  worst node and weight errors against n, one column per
                     rule: Jacobi t^0.5 (1-t)^0.5, Jacobi t^1000 (1-t)^10,
                     Laguerre t^0.5 e^-t, Hermite e^(-t^2)
  docs/speed.svg     the same rules: the ratio of GSL's time to Veltrane's
                     against n (one line per kernel the processor can run),
                     the absolute times of both, and the calls from Python
                     and R (Veltrane's packages, SciPy, statmod) in a row of
                     their own
  docs/rules.svg     three rules drawn over their densities: nodes as stems
                     whose heights are the weights

Accuracy. Every library is measured twice where that differs:
  - in its own variable and normalisation: SciPy's and statmod's Jacobi
    nodes x on [-1, 1] against the references' 2t - 1, their weights (and
    GSL's, which are not normalised) against the reference weights times
    the exact mass of their weight function, each reference rounded once
    from 40 digits;
  - after the map a user of the Beta law makes: t = (1 + x)/2 and the
    weights divided by the mass, in double (open markers).
Veltrane computes in t with normalised weights, so it has one measure.
Errors are distances in ulps from the correctly rounded reference; weights
are counted where the reference is a normal double; a node whose reference
is exactly 0 (the middle node of an odd symmetric rule) is measured by its
absolute error instead, written in the panel, since every other double is
astronomically many ulps from 0. Libraries whose errors coincide at every
n are named together in the panel. A NaN result is drawn on the panel's NaN
line, not dropped. The references are bench/data/ref_fig_*.txt
(bench/gen_figure_reference.py: 60-digit Newton on the three-term
recurrence, an independent method).

Speed. Veltrane's entry points (the processor's own kernel) and GSL's
gsl_integration_fixed_alloc + free alternate in one C process
(bench/figures_helper.c); the solver in every other kernel the processor can
run alternates with GSL in another (bench/figures_kernels.cpp, linked
against the build's libveltrane_internal.a; left out with a notice where it
does not build). The Python package (python/, on the given library) and
scipy.special.roots_* alternate in this process; statmod's gauss.quad and
the R package's drop-in of it (where installed) alternate in one R process
(bench/figures_statmod.R). Each engine takes its cases in turn, one sample
of each per round, so that a slow phase of a shared machine falls on all.

The script refuses to run while the one-minute load average exceeds a
quarter of the processor count (--force runs it anyway and says so in the
footers); --quick checks nothing and writes to a scratch folder. Every
footer names the processor, the commit (git rev-parse), the peers'
versions and the load average during the timing.

Usage:
  /usr/bin/python3 bench/figures.py [--out docs] [--samples 21] [--force]
  /usr/bin/python3 bench/figures.py --quick [--out DIR]   # 3 sizes, no R, a scratch folder
Needs: python3-matplotlib python3-numpy python3-scipy python3-mpmath libgsl-dev
(and r-base-core r-cran-statmod for statmod; the R package veltrane, found
through R_LIBS, for its row).
"""

import argparse
import ctypes
import datetime
import math
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import mpmath  # noqa: E402
import numpy as np  # noqa: E402
import scipy  # noqa: E402
from scipy import special  # noqa: E402

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
DBL_MIN = sys.float_info.min

# name, family, alpha (exponent of t or |t|), beta (of 1 - t), title
CASES = (
    ("jacobi", "jacobi", 0.5, 0.5, "Jacobi  t^0.5 (1−t)^0.5"),
    ("jacobi_large", "jacobi", 1000.0, 10.0, "Jacobi  t^1000 (1−t)^10"),
    ("laguerre", "laguerre", 0.5, 0.0, "Laguerre  t^0.5 e^−t"),
    ("hermite", "hermite", 0.0, 0.0, "Hermite  e^(−t²)"),
)
FULL_SIZES = (5, 10, 20, 50, 100, 200, 500, 1000)
QUICK_SIZES = (5, 20, 100)
# The large-n row: the O(n) method at every size, the pinned solver (O(n^2))
# at the sizes where it still finishes in seconds.
FULL_LARGE = (10**3, 10**4, 10**5, 10**6, 10**7)
QUICK_LARGE = (10**3, 10**4, 10**5)
FULL_PINNED = (10**3, 3 * 10**3, 10**4)
QUICK_PINNED = (10**3,)
FAMILY_NUMBERS = {"jacobi": "VELTRANE_FAMILY_JACOBI", "laguerre": "VELTRANE_FAMILY_LAGUERRE",
                  "hermite": "VELTRANE_FAMILY_HERMITE"}

# colour, marker, line width, marker size. Where two libraries coincide the
# first is drawn wide and the next narrow on top of it, so both stay visible.
STYLE = {
    "Veltrane": ("#1b6ac9", "o", 1.6, 4.5),
    "GSL": ("#d9480f", "s", 2.6, 6.0),
    "SciPy": ("#2b8a3e", "^", 1.3, 4.5),
    "statmod": ("#862e9c", "D", 1.1, 3.2),
    "Veltrane, Python": ("#1b6ac9", "o", 1.5, 4.5),
    "Veltrane, R": ("#1b6ac9", "v", 1.2, 4.5),
}
KERNEL_COLOURS = ("#74c0fc", "#1864ab", "#e599f7", "#5f3dc4", "#63e6be", "#087f5b")


class Unavailable(Exception):
    """A peer that cannot run on this machine."""


# --------------------------------------------------------------------------
# Veltrane through ctypes

def header_limit(name):
    """A host limit from include/veltrane.h, read rather than retyped."""
    with open(os.path.join(ROOT, "include", "veltrane.h")) as f:
        m = re.search(r"#define\s+%s\s+(\S+)" % name, f.read())
    if not m:
        raise RuntimeError(f"{name} not found in include/veltrane.h")
    return float(m.group(1))


class Veltrane:
    """The three rule families this script needs, with the host's checks:
    a refused request raises ValueError before the library is called, so the
    library's exit on a bad exponent never ends this process."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.max_count = int(header_limit("VELTRANE_MAX_COUNT"))
        p = ctypes.POINTER(ctypes.c_double)
        for name, count in (("_dllJacobi", 5), ("_dllLaguerre", 4), ("_dllHermite", 4)):
            f = getattr(self.lib, name)
            f.argtypes = [p] * count
            f.restype = ctypes.c_int32

    def _check(self, family, n, alpha, beta):
        if not (isinstance(n, int) and 1 <= n <= self.max_count):
            raise ValueError(f"n must be a whole number from 1 to {self.max_count}, got {n!r}")
        lowest = -1.0 + 2.0 ** -53 if family == "hermite" else -1.0
        for name, v in (("alpha", alpha), ("beta", beta)):
            if not (math.isfinite(v) and v > lowest):
                raise ValueError(f"{name} must be finite and greater than {lowest!r}, got {v!r}")

    def rule(self, family, n, alpha, beta):
        self._check(family, n, alpha, beta)
        x = np.empty(n)
        w = np.empty(n)
        p = ctypes.POINTER(ctypes.c_double)
        scalars = [ctypes.c_double(v) for v in (n, alpha, beta)]
        refs = [ctypes.pointer(s) for s in scalars]
        arrays = [x.ctypes.data_as(p), w.ctypes.data_as(p)]
        if family == "jacobi":
            self.lib._dllJacobi(*(refs + arrays))
        elif family == "laguerre":
            self.lib._dllLaguerre(*(refs[:2] + arrays))
        else:
            self.lib._dllHermite(*(refs[:2] + arrays))
        return x, w


def python_package(library):
    """The package of python/ on the given library (the way a user calls it),
    or Unavailable."""
    os.environ["VELTRANE_LIBRARY"] = os.path.abspath(library)
    sys.path.insert(0, os.path.join(ROOT, "python"))
    try:
        import veltrane as package
        package.jacobi(2)
    except Exception as e:  # any failure leaves the row out, with the reason
        raise Unavailable(f"the Python package does not load: {e}") from e
    return package


# --------------------------------------------------------------------------
# Each library's rule as it gives it: (nodes, weights, variable, mass), with
# variable "t" (Veltrane's, [0, 1] for Jacobi) or "pm1" (x on [-1, 1],
# t = (1 + x)/2), and mass the exact mass of the weight function its weights
# add up to (1 for normalised weights), an mpmath number.

def mass_pm1(alpha, beta):
    """Mass of (1-x)^beta (1+x)^alpha on [-1, 1]."""
    with mpmath.workdps(50):
        a, b = mpmath.mpf(alpha), mpmath.mpf(beta)
        return mpmath.mpf(2) ** (a + b + 1) * mpmath.beta(a + 1, b + 1)


def parse_hex_pairs(text, n):
    pairs = [line.split() for line in text.splitlines() if line.strip()]
    if len(pairs) != n:
        raise RuntimeError(f"expected {n} lines, got {len(pairs)}")
    return (np.array([float.fromhex(p[0]) for p in pairs]),
            np.array([float.fromhex(p[1]) for p in pairs]))


def nan_rule(n):
    return np.full(n, np.nan), np.full(n, np.nan)


class VeltranePeer:
    name = "Veltrane"

    def __init__(self, veltrane):
        self.veltrane = veltrane

    def raw(self, family, n, alpha, beta, mass):
        x, w = self.veltrane.rule(family, n, alpha, beta)
        return x, w, "t", mpmath.mpf(1)


class Gsl:
    name = "GSL"

    def __init__(self, helper):
        self.helper = helper

    def raw(self, family, n, alpha, beta, mass):
        r = subprocess.run([self.helper, "rule", family, str(n), repr(alpha), repr(beta)],
                           capture_output=True, text=True)
        x, w = nan_rule(n) if r.returncode != 0 else parse_hex_pairs(r.stdout, n)
        return x, w, "t", mass   # GSL works on [a, b] = [0, 1] itself, weights not normalised


class SciPy:
    name = "SciPy"

    @staticmethod
    def call(family, n, alpha, beta):
        if family == "jacobi":
            return special.roots_jacobi(n, beta, alpha)
        if family == "laguerre":
            return special.roots_genlaguerre(n, alpha)
        if alpha != 0:
            raise Unavailable("SciPy has only the Hermite weight e^(-t^2)")
        return special.roots_hermite(n)

    def raw(self, family, n, alpha, beta, mass):
        with warnings.catch_warnings(), np.errstate(all="ignore"):
            warnings.simplefilter("ignore")
            try:
                x, w = self.call(family, n, alpha, beta)
            except (ValueError, FloatingPointError, OverflowError, np.linalg.LinAlgError):
                x, w = nan_rule(n)
        if family == "jacobi":
            return np.asarray(x, float), np.asarray(w, float), "pm1", mass_pm1(alpha, beta)
        return np.asarray(x, float), np.asarray(w, float), "t", mass


class Statmod:
    name = "statmod"

    def __init__(self):
        self.script = os.path.join(BENCH, "figures_statmod.R")
        rscript = shutil.which("Rscript")
        if rscript is None:
            raise Unavailable("Rscript not found (Debian: r-base-core r-cran-statmod)")
        r = subprocess.run([rscript, "-e", "cat(format(packageVersion('statmod')))"],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise Unavailable("R has no statmod (Debian: r-cran-statmod)")
        self.rscript = rscript
        self.version = r.stdout.strip()
        r = subprocess.run([rscript, "-e", "cat(format(packageVersion('veltrane')))"],
                           capture_output=True, text=True)
        self.veltrane_version = r.stdout.strip() if r.returncode == 0 else None

    def raw(self, family, n, alpha, beta, mass):
        r = subprocess.run([self.rscript, self.script, "rule", family, str(n), repr(alpha), repr(beta)],
                           capture_output=True, text=True)
        x, w = nan_rule(n) if r.returncode != 0 else parse_hex_pairs(r.stdout, n)
        if family == "jacobi":
            return x, w, "pm1", mass_pm1(alpha, beta)
        return x, w, "t", mass


def build_helpers(work):
    """Compiles bench/figures_helper.c against GSL and the built library, and
    bench/figures_kernels.cpp against the build's static archive (None, with
    a notice, where that does not build)."""
    lib_dir = os.path.dirname(os.path.abspath(OPTS.library))
    helper = os.path.join(work, "figures_helper")
    cmd = ["cc", "-std=c11", "-O2", "-Wall", "-Wextra", "-Werror", os.path.join(BENCH, "figures_helper.c"),
           "-I" + os.path.join(ROOT, "include"), "-L" + lib_dir, "-l:" + os.path.basename(OPTS.library),
           "-Wl,-rpath," + lib_dir, "-lgsl", "-lgslcblas", "-lm", "-o", helper]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("cannot build the GSL helper (Debian: libgsl-dev):\n" + r.stderr)
    kernels = os.path.join(work, "figures_kernels")
    archive = os.path.join(lib_dir, "libveltrane_internal.a")
    cmd = ["c++", "-std=c++17", "-O2", "-Wall", "-Wextra", os.path.join(BENCH, "figures_kernels.cpp"),
           "-I" + os.path.join(ROOT, "include"), "-I" + os.path.join(ROOT, "src"), archive,
           "-lgsl", "-lgslcblas", "-lm", "-o", kernels]
    r = subprocess.run(cmd, capture_output=True, text=True) if os.path.exists(archive) else None
    if r is None or r.returncode != 0:
        why = f"no {archive}" if r is None else r.stderr.strip().splitlines()[-1:]
        print(f"figures.py: the per-kernel lines are left out ({why})", file=sys.stderr)
        kernels = None
    return helper, kernels


# --------------------------------------------------------------------------
# References and errors

def load_reference(name, sizes):
    """{n: (mass, nodes, weights)} from bench/data/ref_fig_<name>.txt, as
    mpmath numbers of the printed 40 digits."""
    rules = {}
    current = None
    with open(os.path.join(BENCH, "data", f"ref_fig_{name}.txt")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            if fields[0] == "rule":
                kv = dict(zip(fields[2::2], fields[3::2]))
                current = int(kv["n"]), mpmath.mpf(kv["mass"]), [], []
                rules[current[0]] = current
            else:
                current[2].append(mpmath.mpf(fields[1]))
                current[3].append(mpmath.mpf(fields[2]))
    missing = [n for n in sizes if n not in rules]
    if missing:
        raise RuntimeError(f"ref_fig_{name}.txt has no rule for n = {missing}")
    return {n: rules[n][1:] for n in sizes}


def reference_in(ref, variable, mass):
    """The reference nodes in the library's variable and its weights in the
    library's normalisation, each rounded once to double."""
    _, nodes, weights = ref
    with mpmath.workdps(50):
        x = [2 * t - 1 for t in nodes] if variable == "pm1" else nodes
        return (np.array([float(v) for v in x]), np.array([float(v * mass) for v in weights]))


def ordered(v):
    """Doubles mapped to integers in the order of the number line (-0 = +0)."""
    i = np.asarray(v, dtype=np.float64).view(np.int64)
    return np.where(i < 0, -(i & np.int64(0x7FFFFFFFFFFFFFFF)), i)


def worst_ulps(got, ref, mask):
    """Largest distance in ulps over the values mask selects; NaN if any
    value the library returned is NaN, selected or not."""
    got = np.asarray(got, dtype=float)
    if np.isnan(got).any():
        return math.nan
    got, ref = got[mask], ref[mask]
    if got.size == 0:
        return 0.0
    d = np.abs(ordered(got).astype(object) - ordered(ref).astype(object))
    return float(max(d))


def errors(x, w, rx, rw):
    """(worst node ulps, worst weight ulps, worst absolute error of the nodes
    whose reference is 0, or None where there is none)."""
    zero = rx == 0.0
    zero_abs = None
    if zero.any():
        zero_abs = math.nan if np.isnan(x).any() else float(np.max(np.abs(np.asarray(x)[zero])))
    return worst_ulps(x, rx, ~zero), worst_ulps(w, rw, rw >= DBL_MIN), zero_abs


# --------------------------------------------------------------------------
# Measurements

def measure_accuracy(libs, sizes):
    """{case: {library: [(n, (own errors), (mapped errors) or None), ...]}}, the
    errors as errors() gives them; mapped is None where the library's own
    variable and normalisation are Veltrane's."""
    out = {}
    for name, family, alpha, beta, _ in CASES:
        refs = load_reference(name, sizes)
        out[name] = {}
        for lib_name, lib in libs.items():
            rows = []
            for n in sizes:
                ref = refs[n]
                try:
                    x, w, variable, mass = lib.raw(family, n, alpha, beta, ref[0])
                except Unavailable:
                    rows = None
                    break
                rx, rw = reference_in(ref, variable, mass)
                own = errors(x, w, rx, rw)
                mapped = None
                if variable != "t" or mass != 1:
                    tx = (1.0 + x) / 2.0 if variable == "pm1" else x   # grouping as a user writes it
                    mx, mw = reference_in(ref, "t", mpmath.mpf(1))
                    mapped = errors(tx, w / float(mass), mx, mw)
                rows.append((n, own, mapped))
            if rows is not None:
                out[name][lib_name] = rows
        print(f"accuracy {name}: " + "; ".join(
            f"{k} " + " ".join(f"{n}:{o[0]:.0f}/{o[1]:.0f}" + (f"[{m[0]:.0f}/{m[1]:.0f}]" if m else "")
                               for n, o, m in v) for k, v in out[name].items()), file=sys.stderr)
    return out


def python_per_call(fn, reps):
    t0 = time.perf_counter()
    for _ in range(reps):
        fn()
    return (time.perf_counter() - t0) * 1e6 / reps


def reps_for(fn):
    """Calls per sample: about 2 ms, after a warm-up."""
    fn()
    reps = 1
    while reps < 1 << 20 and python_per_call(fn, reps) * reps < 500:
        reps *= 2
    return max(1, int(2000 / python_per_call(fn, reps)))


def case_args(points):
    return [f"{fam}:{n}:{a!r}:{b!r}" for _, fam, a, b, n in points]


def measure_speed(helper, kernels, package, statmod, sizes, samples):
    """({(case, n, series): median microseconds}, chosen kernel name, load
    averages). The series are "Veltrane" and "GSL" (entry points against GSL),
    "kernel:<name>" and "GSL:<name>" (the solver in each kernel, and GSL in the
    same process), "Veltrane, Python", "SciPy", "statmod", "Veltrane, R"."""
    points = [(name, family, alpha, beta, n) for name, family, alpha, beta, _ in CASES for n in sizes]
    got = {}
    loads = [os.getloadavg()[0]]

    def add(key, us):
        got.setdefault(key, []).append(us)

    # C: the entry points against GSL, alternating.
    lines = subprocess.run([helper, "time", str(samples)] + case_args(points),
                           capture_output=True, text=True, check=True).stdout.splitlines()
    for k, (name, _, _, _, n) in enumerate(points):
        for r in range(samples):
            f = lines[k + r * len(points)].split()
            add((name, n, "Veltrane"), float(f[2]))
            add((name, n, "GSL"), float(f[3]))
    print("speed: entry points done", file=sys.stderr)

    # C: the solver in every kernel against GSL, alternating.
    chosen = None
    if kernels:
        lines = subprocess.run([kernels, "time", str(samples)] + case_args(points),
                               capture_output=True, text=True, check=True).stdout.splitlines()
        chosen = lines[0].split(" ", 1)[1]
        # Per round, the cases in turn, each as its kernels' lines then GSL's.
        k = 0
        pending = []
        for line in lines[1:]:
            f = line.split()
            name, n = points[k % len(points)][0], points[k % len(points)][4]
            kernel, us = " ".join(f[2:-1]), float(f[-1])
            if kernel == "GSL":
                for k_name, k_us in pending:
                    add((name, n, "kernel:" + k_name), k_us)
                    add((name, n, "GSL:" + k_name), us)
                pending = []
                k += 1
            else:
                pending.append((kernel, us))
        print("speed: kernels done", file=sys.stderr)
    loads.append(os.getloadavg()[0])

    # Python: the package and SciPy, alternating.
    calls = []
    for name, family, alpha, beta, n in points:
        pair = []
        if package is not None:
            fn = {"jacobi": lambda n=n, a=alpha, b=beta: package.jacobi(n, a, b),
                  "laguerre": lambda n=n, a=alpha: package.laguerre(n, a),
                  "hermite": lambda n=n, a=alpha: package.hermite(n, a)}[family]
            pair.append(("Veltrane, Python", fn))
        if not (family == "hermite" and alpha != 0):
            pair.append(("SciPy", lambda fam=family, n=n, a=alpha, b=beta: SciPy.call(fam, n, a, b)))
        calls.append((name, n, pair))
    with warnings.catch_warnings(), np.errstate(all="ignore"):
        warnings.simplefilter("ignore")
        reps = {(name, n, lib): reps_for(fn) for name, n, pair in calls for lib, fn in pair}
        for _ in range(samples):
            for name, n, pair in calls:
                for lib, fn in pair:
                    add((name, n, lib), python_per_call(fn, reps[(name, n, lib)]))
    print("speed: Python done", file=sys.stderr)
    loads.append(os.getloadavg()[0])

    # R: statmod and the package's drop-in, alternating.
    if statmod is not None:
        lines = subprocess.run([statmod.rscript, statmod.script, "time", str(samples)] + case_args(points),
                               capture_output=True, text=True, check=True).stdout.splitlines()
        for k, (name, _, _, _, n) in enumerate(points):
            for r in range(samples):
                f = lines[k + r * len(points)].split()
                add((name, n, "statmod"), float(f[2]))
                if f[3] != "NA":
                    add((name, n, "Veltrane, R"), float(f[3]))
        print("speed: R done", file=sys.stderr)
        loads.append(os.getloadavg()[0])
    return {k: statistics.median(v) for k, v in got.items()}, chosen, loads


def rules_header_value(name):
    with open(os.path.join(ROOT, "include", "veltrane_rules.h")) as f:
        m = re.search(r"#define\s+%s\s+(\S+)" % name, f.read())
    if not m:
        raise RuntimeError(f"{name} not found in include/veltrane_rules.h")
    return int(m.group(1))


def measure_large(library, sizes, pinned_sizes, samples):
    """{(case, n, "fast" | "pinned"): median milliseconds per rule}: the
    by-value veltrane_rule_method, one call per sample (a rule of 10^3 nodes
    or more takes a millisecond or more, so the ctypes call is negligible),
    the cases and methods alternating."""
    lib = ctypes.CDLL(library)
    f = lib.veltrane_rule_method
    p = ctypes.POINTER(ctypes.c_double)
    f.argtypes = [ctypes.c_int, ctypes.c_size_t, p, ctypes.c_int, p, p, p, ctypes.c_void_p]
    f.restype = ctypes.c_int
    methods = {"fast": rules_header_value("VELTRANE_METHOD_FAST"),
               "pinned": rules_header_value("VELTRANE_METHOD_PINNED")}
    jobs = [(name, family, alpha, beta, n, method)
            for name, family, alpha, beta, _ in CASES
            for method, ns in (("fast", sizes), ("pinned", pinned_sizes)) for n in ns]
    got = {}
    for _ in range(samples):
        for name, family, alpha, beta, n, method in jobs:
            x = np.empty(n)
            w = np.empty(n)
            params = (ctypes.c_double * 2)(alpha, beta)
            t0 = time.perf_counter()
            status = f(rules_header_value(FAMILY_NUMBERS[family]), n, params, methods[method],
                       x.ctypes.data_as(p), w.ctypes.data_as(p), None, None)
            ms = (time.perf_counter() - t0) * 1e3
            if status != 0:
                raise RuntimeError(f"veltrane_rule_method({family}, {n}, {alpha}, {beta}, {method}): {status}")
            got.setdefault((name, n, method), []).append(ms)
    print("speed: large rules done", file=sys.stderr)
    return {k: statistics.median(v) for k, v in got.items()}


# --------------------------------------------------------------------------
# Figures

def machine():
    model = platform.processor() or platform.machine()
    words = set()
    try:
        with open("/proc/cpuinfo") as f:
            text = f.read()
        m = re.search(r"^model name\s*:\s*(.*)$", text, re.M)
        model = m.group(1).strip() if m else model
        fam = re.search(r"^cpu family\s*:\s*(\d+)$", text, re.M)
        mod = re.search(r"^model\s*:\s*(\d+)$", text, re.M)
        if fam and mod:
            model += f" (family {fam.group(1)} model {mod.group(1)})"
        words = set(text.split())
    except OSError:
        pass
    flags = ", AVX-512F" if "avx512f" in words else ", AVX2" if "avx2" in words else ""
    return f"{model}{flags}, {os.cpu_count()} vCPUs, {platform.system()} {platform.release()}"


def commit():
    def run(*cmd):
        try:
            r = subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT)
            return r.stdout.strip() if r.returncode == 0 else ""
        except OSError:
            return ""
    rev = run("git", "rev-parse", "--short=12", "HEAD") or "unknown commit"
    if run("git", "status", "--porcelain", "--untracked-files=no"):
        rev += " with uncommitted changes"
    return rev


def versions(statmod):
    try:
        gsl = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libgsl-dev"],
                             capture_output=True, text=True).stdout.strip() or "?"
    except OSError:
        gsl = "?"
    text = f"Veltrane {commit()}, GSL {gsl}, SciPy {scipy.__version__}"
    return text + (f", statmod {statmod.version}" if statmod else "")


def caption(fig, lines):
    fig.text(0.01, 0.005, "\n".join(lines), fontsize=7.5, va="bottom", ha="left", color="#333333")


def sizes_axis(ax, sizes):
    ax.set_xscale("log")
    ax.set_xticks([s for s in (5, 10, 20, 50, 100, 200, 500, 1000) if sizes[0] <= s <= sizes[-1]])
    ax.get_xaxis().set_major_formatter(matplotlib.ticker.ScalarFormatter())
    ax.xaxis.set_minor_locator(matplotlib.ticker.NullLocator())


def draw(ax, ns, vs, nan_y, colour, marker, width, size, label=None, ls="-", open_marker=False):
    """One series; NaN values as open markers on the NaN line, 0 drawn at 1/2."""
    ns = np.asarray(ns, dtype=float)
    vs = np.asarray(vs, dtype=float)
    finite = ~np.isnan(vs)
    shown = np.where(vs[finite] < 0.5, 0.5, vs[finite])
    kw = dict(mfc="none", mec=colour, mew=1.2) if open_marker else {}
    ax.plot(ns[finite], shown, color=colour, marker=marker, ms=size, lw=width, ls=ls, label=label, **kw)
    if (~finite).any() and nan_y is not None:
        ax.plot(ns[~finite], np.full((~finite).sum(), nan_y), ls="none", marker=marker,
                ms=size + 3, mfc="none", mec=colour, mew=1.4)


def same(a, b):
    return len(a) == len(b) and all((math.isnan(x) and math.isnan(y)) or x == y for x, y in zip(a, b))


def figure_accuracy(acc, sizes, path, caption_lines):
    fig, axes = plt.subplots(2, len(CASES), figsize=(13, 7.2), sharex=True, sharey="row")
    for row, (label, idx) in enumerate((("worst node error (ulps)", 0), ("worst weight error (ulps)", 1))):
        values = [e[idx] for case in acc.values() for rows in case.values() for _, own, mapped in rows
                  for e in (own, mapped) if e is not None and not math.isnan(e[idx])]
        top = max(values + [1.0])
        nan_y = 10 ** (math.ceil(math.log10(top)) + 1.2)
        for col, (name, _, _, _, title) in enumerate(CASES):
            ax = axes[row][col]
            libs = list(acc[name])
            own = {lib: [r[1][idx] for r in acc[name][lib]] for lib in libs}
            notes = []
            drawn = []
            for lib in libs:
                colour, marker, width, size = STYLE[lib]
                twins = [d for d in drawn if same(own[d], own[lib])]
                if twins:
                    width, size = width * 0.5, size * 0.6
                    notes.append(f"{lib} = {twins[0]}")
                ns = [r[0] for r in acc[name][lib]]
                draw(ax, ns, own[lib], nan_y, colour, marker, width, size,
                     label=lib + (", own variable" if lib != "Veltrane" else ""))
                drawn.append(lib)
                mapped = [r[2] for r in acc[name][lib]]
                if all(m is not None for m in mapped):
                    mv = [m[idx] for m in mapped]
                    if not same(mv, own[lib]):
                        draw(ax, ns, mv, nan_y, colour, marker, 0.8, size + 1.5, ls=":", open_marker=True,
                             label=lib + ", mapped to [0, 1]")
            if row == 0:
                zero = []
                for lib in libs:
                    vals = [r[1][2] for r in acc[name][lib] if r[1][2] is not None]
                    if vals:
                        worst = max(vals, key=lambda v: (math.isnan(v), v))
                        zero.append(f"{lib} {worst:.1e}" if worst else f"{lib} 0")
                if zero:
                    pairs = [", ".join(zero[i:i + 2]) for i in range(0, len(zero), 2)]
                    notes.append("node whose reference is 0, |error|:\n" + ",\n".join(pairs))
            if notes:
                ax.text(0.02, 0.98, "\n".join(notes), transform=ax.transAxes, va="top", ha="left",
                        fontsize=6.5, color="#333333")
            ax.axhline(nan_y / 4, color="#999999", lw=0.6, ls=":")
            ax.set_ylim(0.3, nan_y * 3)
            ax.set_yscale("log")
            sizes_axis(ax, sizes)
            ax.grid(True, which="major", lw=0.4, color="#cccccc")
            if row == 0:
                ax.set_title(title, fontsize=10)
            else:
                ax.set_xlabel("n")
            if col == 0:
                ax.set_ylabel(label)
        decades = int(math.log10(nan_y))
        step = 1 if decades <= 8 else 3
        ks = list(range(0, decades, step))
        axes[row][0].set_yticks([10.0 ** k for k in ks] + [nan_y])
        axes[row][0].set_yticklabels([f"$10^{{{k}}}$" for k in ks] + ["NaN"])
        axes[row][0].yaxis.set_minor_locator(matplotlib.ticker.NullLocator())
    handles, labels = {}, {}
    for ax in axes.flat:
        for h, l in zip(*ax.get_legend_handles_labels()):
            handles.setdefault(l, h)
    fig.legend(list(handles.values()), list(handles), loc="upper center", ncol=4, frameon=False, fontsize=8.5)
    fig.tight_layout(rect=(0, 0.08, 1, 0.92))
    caption(fig, caption_lines)
    save(fig, path)


def figure_speed(speed, chosen, sizes, large, path, caption_lines):
    fig, axes = plt.subplots(4, len(CASES), figsize=(13, 13.5))
    kernels = sorted({k[2][len("kernel:"):] for k in speed if k[2].startswith("kernel:")})
    colours = dict(zip(kernels, KERNEL_COLOURS))
    for col, (name, _, _, _, title) in enumerate(CASES):
        def series(key):
            rows = [(n, speed[(name, n, key)]) for n in sizes if (name, n, key) in speed]
            return [r[0] for r in rows], [r[1] for r in rows]

        # Row 1: the ratio of GSL's time to Veltrane's.
        ax = axes[0][col]
        ns, vel = series("Veltrane")
        _, gsl = series("GSL")
        ax.plot(ns, [g / v for g, v in zip(gsl, vel)], color=STYLE["Veltrane"][0], marker="o", lw=2.2, ms=5,
                label="entry point" + (f" ({chosen}, the processor's kernel)" if chosen else ""))
        for k in kernels:
            kn, kv = series("kernel:" + k)
            _, kg = series("GSL:" + k)
            if kn:
                ax.plot(kn, [g / v for g, v in zip(kg, kv)], color=colours[k], marker=".", lw=1.0, ls="--",
                        label=f"solver in the {k} kernel")
        ax.axhline(1.0, color="#999999", lw=0.8)
        ax.set_ylim(bottom=0)
        ax.set_title(title, fontsize=10)
        if col == 0:
            ax.set_ylabel("GSL time / Veltrane time")
        # Row 2: absolute times from C.
        ax = axes[1][col]
        for key, label in (("Veltrane", "Veltrane, from C"), ("GSL", "GSL, from C")):
            colour, marker, width, size = STYLE[key]
            n_, v_ = series(key)
            draw(ax, n_, v_, None, colour, marker, 1.4, size, label=label)
        ax.set_yscale("log")
        if col == 0:
            ax.set_ylabel("time per rule (µs)")
        # Row 3: the calls from Python and R.
        ax = axes[2][col]
        for key in ("Veltrane, Python", "SciPy", "Veltrane, R", "statmod"):
            n_, v_ = series(key)
            if n_:
                colour, marker, width, size = STYLE[key]
                draw(ax, n_, v_, None, colour, marker, width, size, ls="-" if "Python" in key or key == "SciPy"
                     else "-.", label={"Veltrane, Python": "veltrane (Python)", "SciPy": "SciPy roots_*",
                                       "Veltrane, R": "veltrane gauss.quad (R)",
                                       "statmod": "statmod gauss.quad (R)"}[key])
        ax.set_yscale("log")
        ax.set_xlabel("n")
        if col == 0:
            ax.set_ylabel("time per call from Python or R (µs)")
        for a in axes[:3, col]:
            sizes_axis(a, sizes)
            a.grid(True, which="major", lw=0.4, color="#cccccc")
        # Row 4: many nodes, the O(n) method against the pinned solver.
        ax = axes[3][col]
        for method, colour, marker, label in (("fast", "#1b6ac9", "o", "O(n) method (automatic from "
                                                                          "VELTRANE_FAST_FROM)"),
                                              ("pinned", "#868e96", "s", "pinned solver (O(n²))")):
            rows = sorted((n, ms) for (c, n, m), ms in large.items() if c == name and m == method)
            if rows:
                draw(ax, [r[0] for r in rows], [r[1] for r in rows], None, colour, marker, 1.4, 4.5, label=label)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlabel("n (many nodes)")
        ax.grid(True, which="major", lw=0.4, color="#cccccc")
        if col == 0:
            ax.set_ylabel("time per rule from C (ms)")
    for row in range(4):
        handles = {}
        for ax in axes[row]:
            for h, l in zip(*ax.get_legend_handles_labels()):
                handles.setdefault(l, h)
        if row == 0:
            fig.legend(list(handles.values()), list(handles), loc="upper center", ncol=4, frameon=False,
                       fontsize=8)
        else:
            axes[row][-1].legend(list(handles.values()), list(handles), fontsize=7,
                                 loc="lower right" if row == 3 else "upper left", frameon=True)
    fig.tight_layout(rect=(0, 0.06, 1, 0.96))
    caption(fig, caption_lines)
    save(fig, path)


def figure_rules(veltrane, path, caption_lines, n=10):
    laws = (
        ("Beta(3, 6): t² (1−t)⁵ / B(3, 6), Gauss–Jacobi", "jacobi", 2.0, 5.0,
         lambda t: t ** 2 * (1 - t) ** 5 / math.gamma(3) / math.gamma(6) * math.gamma(9), (0.0, 1.0)),
        ("Gamma(3): t² e^−t / Γ(3), Gauss–Laguerre", "laguerre", 2.0, 0.0,
         lambda t: t ** 2 * np.exp(-t) / 2.0, None),
        ("|t|² e^(−t²) / Γ(3/2), generalised Gauss–Hermite", "hermite", 2.0, 0.0,
         lambda t: t ** 2 * np.exp(-t * t) / math.gamma(1.5), None),
    )
    fig, axes = plt.subplots(1, 3, figsize=(13, 3.9))
    for ax, (title, family, alpha, beta, density, support) in zip(axes, laws):
        x, w = veltrane.rule(family, n, alpha, beta)
        lo, hi = support if support else (min(x.min() * 1.05, 0.0), x.max() * 1.05)
        t = np.linspace(lo, hi, 241)
        ax.fill_between(t, density(t), color="#dbe4f0", lw=0)
        ax.plot(t, density(t), color="#5c7cb0", lw=1.2, label="density")
        ax.set_ylabel("density", color="#5c7cb0", fontsize=9)
        ax.set_ylim(bottom=0)
        ax2 = ax.twinx()
        ax2.vlines(x, 0, w, color="#d9480f", lw=1.6)
        ax2.plot(x, w, "o", color="#d9480f", ms=4, label="nodes, weights")
        ax2.set_ylim(0, w.max() * 1.15)
        ax2.set_ylabel("weight", color="#d9480f", fontsize=9)
        ax.set_title(f"{title}, n = {n}", fontsize=9.5)
        ax.set_xlabel("t")
    fig.tight_layout(rect=(0, 0.08, 1, 1))
    caption(fig, caption_lines)
    save(fig, path)


def save(fig, stem):
    for fmt in OPTS.format.split(","):
        path = f"{stem}.{fmt}"
        if fmt == "svg":
            fig.savefig(path, metadata={"Date": None, "Creator": "bench/figures.py"})
        else:
            fig.savefig(path, dpi=110)
        print(f"wrote {path} ({os.path.getsize(path)} bytes)", file=sys.stderr)
    plt.close(fig)


# --------------------------------------------------------------------------

def main():
    global OPTS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", help="folder for the figures (default docs/; with --quick a new "
                                      "scratch folder)")
    parser.add_argument("--library", default=os.path.join(ROOT, "build", "libveltrane.so"))
    parser.add_argument("--samples", type=int, default=None, help="timing samples per point (21; quick 3)")
    parser.add_argument("--quick", action="store_true", help=f"n = {QUICK_SIZES}, 3 samples, no R, no load check")
    parser.add_argument("--no-r", action="store_true", help="leave statmod and the R package out")
    parser.add_argument("--force", action="store_true",
                        help="run even while the load average exceeds a quarter of the processors")
    parser.add_argument("--format", default="svg",
                        help="file formats, comma-separated: svg (default), png or both")
    OPTS = parser.parse_args()
    if not set(OPTS.format.split(",")) <= {"svg", "png"}:
        parser.error("--format takes svg, png or svg,png")
    cores = os.cpu_count() or 1
    load = os.getloadavg()[0]
    loaded = load > cores / 4
    if loaded and not (OPTS.force or OPTS.quick):
        sys.exit(f"figures.py: the one-minute load average is {load:.1f} on {cores} processors (more than "
                 f"{cores / 4:g}): the timings would show the other jobs. Wait for a quiet machine, or "
                 "give --force (the footers then say so).")
    if OPTS.out:
        out = OPTS.out
    elif OPTS.quick:   # never over the committed figures
        out = tempfile.mkdtemp(prefix="veltrane-figures-")
    else:
        out = os.path.join(ROOT, "docs")
    sizes = QUICK_SIZES if OPTS.quick else FULL_SIZES
    samples = OPTS.samples or (3 if OPTS.quick else 21)
    os.makedirs(out, exist_ok=True)
    matplotlib.rcParams.update({"svg.fonttype": "none", "svg.hashsalt": "veltrane", "font.size": 9})

    if not os.path.exists(OPTS.library):
        sys.exit(f"figures.py: no library at {OPTS.library} "
                 "(cmake -S . -B build -G Ninja && ninja -C build)")
    veltrane = Veltrane(OPTS.library)
    statmod = None
    if not (OPTS.quick or OPTS.no_r):
        try:
            statmod = Statmod()
        except Unavailable as e:
            print(f"figures.py: statmod left out: {e}", file=sys.stderr)
    try:
        package = python_package(OPTS.library)
    except Unavailable as e:
        print(f"figures.py: the Python package's row left out: {e}", file=sys.stderr)
        package = None

    with tempfile.TemporaryDirectory() as work:
        helper, kernels = build_helpers(work)
        libs = {"Veltrane": VeltranePeer(veltrane), "GSL": Gsl(helper), "SciPy": SciPy()}
        if statmod:
            libs["statmod"] = statmod
        acc = measure_accuracy(libs, sizes)
        speed, chosen, loads = measure_speed(helper, kernels, package, statmod, sizes, samples)
        large = measure_large(OPTS.library, QUICK_LARGE if OPTS.quick else FULL_LARGE,
                              QUICK_PINNED if OPTS.quick else FULL_PINNED, 3)
        loads.append(os.getloadavg()[0])
        for (name, n, lib), us in sorted(speed.items()):
            print(f"speed {name} n={n} {lib}: {us:.4g} us", file=sys.stderr)

    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    where = f"{machine()}; {today}. {versions(statmod)}."
    cmd = "/usr/bin/python3 bench/figures.py" + (" --quick" if OPTS.quick else "") + \
        (" --force" if OPTS.force else "")
    why = "--quick, not for publication" if OPTS.quick else "run with --force"
    load_text = (f"One-minute load average {load:.1f} at the start"
                 + (f" (above {cores / 4:g}: {why})" if loaded else "")
                 + ", during the timing " + ", ".join(f"{v:.1f}" for v in loads) + f", on {cores} vCPUs.")
    figure_accuracy(acc, sizes, os.path.join(out, "accuracy"), [
        "Worst errors in ulps against 40-digit references (bench/data/ref_fig_*.txt, 60-digit Newton on the "
        "recurrence); weights where the reference is a normal double; 0 ulps drawn at 1/2, NaN on the NaN line.",
        "Filled markers: each library in its own variable and normalisation (SciPy's and statmod's Jacobi nodes "
        "on [−1, 1], GSL's and their weights unnormalised, against references converted in high precision).",
        "Open markers: after the map to Veltrane's measure that a user of the Beta law makes, t = (1 + x)/2 and "
        "weights divided by the mass, in double. A node whose reference is 0 is given by its absolute error.",
        f"{where}  {cmd}"])
    figure_speed(speed, chosen, sizes, large, os.path.join(out, "speed"), [
        f"Medians of {samples} samples per point, each engine's cases in turn. Top: GSL's time "
        "(gsl_integration_fixed_alloc + free) over Veltrane's, alternating in one C process: the entry point in "
        "the processor's kernel, and the solver",
        "in every kernel the processor can run (Hermite: its Laguerre half). Middle: the same entry-point times. "
        "Bottom: calls from Python (the veltrane package, SciPy's roots_*) and R (the veltrane package's "
        "gauss.quad, statmod's), each pair alternating.",
        "Last row: rules of many nodes from C (veltrane_rule_method), the O(n) method and the pinned solver, "
        "medians of 3 calls each, the cases and methods alternating.",
        load_text,
        f"{where}  {cmd}"])
    figure_rules(veltrane, os.path.join(out, "rules"), [
        "A Gauss rule replaces the density by n point masses: nodes as stems whose heights are the weights "
        "(right axis), over the density (left axis). Computed by Veltrane.",
        f"{where}  {cmd}"])


OPTS = None

if __name__ == "__main__":
    main()
