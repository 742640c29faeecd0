#!/usr/bin/python3
"""The README's figures: accuracy and speed against GSL, SciPy and statmod,
and what a Gauss rule looks like.

  docs/accuracy.svg  worst node and weight errors in ulps against n, one
                     column per rule: Jacobi t^0.5 (1-t)^0.5, Jacobi
                     t^1000 (1-t)^10, Laguerre t^0.5 e^-t, Hermite e^(-t^2)
  docs/speed.svg     time per rule against n for the same rules and
                     libraries, medians of samples taken in one run
  docs/rules.svg     three rules drawn over their densities: nodes as stems
                     whose heights are the weights

Every rule is the one of a probability measure on Veltrane's variable t
(Jacobi on [0, 1]). Libraries that work on [-1, 1] (SciPy, statmod) have
their nodes moved by t = (1 + x)/2 in double, as a user of theirs would, and
every peer's weights are divided by the mass of its weight function (the
exact mass rounded to double, which adds at most an ulp). The references are
bench/data/ref_fig_*.txt (bench/gen_figure_reference.py: 60-digit Newton on
the three-term recurrence, an independent method); errors are distances in
ulps from the correctly rounded reference values, weights counted where the
reference is a normal double. A NaN result is drawn on the panel's NaN line,
not dropped.

Veltrane is called through ctypes on the built library (build/libveltrane.so
by default) with this script's own argument checks. GSL's rules and the
C-level timing of Veltrane against GSL come from bench/figures_helper.c,
compiled here against Debian's libgsl-dev; statmod's from
bench/figures_statmod.R through Rscript, where R and statmod are installed
(otherwise it is left out with a notice).

Usage:
  /usr/bin/python3 bench/figures.py [--out docs] [--samples 21]
  /usr/bin/python3 bench/figures.py --quick [--out DIR]   # 3 sizes, no R, a scratch folder
Needs: python3-matplotlib python3-numpy python3-scipy python3-mpmath libgsl-dev
(and r-base-core r-cran-statmod for statmod).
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

# colour, marker, line width, marker size: GSL is drawn wide and statmod
# narrow on top of it, so that where their results agree (the nodes of most
# rules) both stay visible.
STYLE = {
    "Veltrane": ("#1b6ac9", "o", 1.5, 4.5),
    "Veltrane via ctypes": ("#1b6ac9", ".", 1.3, 4.0),
    "GSL": ("#d9480f", "s", 2.6, 6.0),
    "SciPy": ("#2b8a3e", "^", 1.3, 4.5),
    "statmod": ("#862e9c", "D", 1.1, 3.2),
}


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

    def call(self, family, n, alpha, beta):
        """A prepared call: (function, arguments, x, w); calling function(*arguments)
        fills x and w."""
        self._check(family, n, alpha, beta)
        x = np.empty(n)
        w = np.empty(n)
        p = ctypes.POINTER(ctypes.c_double)
        scalars = [ctypes.c_double(v) for v in (n, alpha, beta)]
        refs = [ctypes.pointer(s) for s in scalars]
        arrays = [x.ctypes.data_as(p), w.ctypes.data_as(p)]
        if family == "jacobi":
            f, args = self.lib._dllJacobi, refs + arrays
        elif family == "laguerre":
            f, args = self.lib._dllLaguerre, refs[:2] + arrays
        else:
            f, args = self.lib._dllHermite, refs[:2] + arrays
        # The scalars must outlive the pointers to them.
        return f, args + [scalars], x, w

    def rule(self, family, n, alpha, beta):
        f, args, x, w = self.call(family, n, alpha, beta)
        f(*args[:-1])
        return x.copy(), w.copy()


# --------------------------------------------------------------------------
# Peers: each gives (t, normalised weights) in Veltrane's convention

def mass_pm1(alpha, beta):
    """Mass of (1-x)^beta (1+x)^alpha on [-1, 1], rounded once to double."""
    with mpmath.workdps(40):
        a, b = mpmath.mpf(alpha), mpmath.mpf(beta)
        return float(mpmath.mpf(2) ** (a + b + 1) * mpmath.beta(a + 1, b + 1))


def from_pm1(x, w, family, alpha, beta, mass):
    """Nodes and weights of a [-1, 1] Jacobi rule (or a Laguerre/Hermite rule)
    in Veltrane's variable and normalisation."""
    x = np.asarray(x, dtype=float)
    w = np.asarray(w, dtype=float)
    if family == "jacobi":
        return (1.0 + x) / 2.0, w / mass_pm1(alpha, beta)
    return x, w / mass


def parse_hex_pairs(text, n):
    pairs = [line.split() for line in text.splitlines() if line.strip()]
    if len(pairs) != n:
        raise RuntimeError(f"expected {n} lines, got {len(pairs)}")
    return (np.array([float.fromhex(p[0]) for p in pairs]),
            np.array([float.fromhex(p[1]) for p in pairs]))


class Gsl:
    name = "GSL"

    def __init__(self, helper):
        self.helper = helper

    def rule(self, family, n, alpha, beta, mass):
        r = subprocess.run([self.helper, "rule", family, str(n), repr(alpha), repr(beta)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            return np.full(n, np.nan), np.full(n, np.nan)
        x, w = parse_hex_pairs(r.stdout, n)
        return x, w / mass   # GSL works on [a, b] = [0, 1] itself


class SciPy:
    name = "SciPy"

    @staticmethod
    def raw(family, n, alpha, beta):
        if family == "jacobi":
            return special.roots_jacobi(n, beta, alpha)
        if family == "laguerre":
            return special.roots_genlaguerre(n, alpha)
        if alpha != 0:
            raise Unavailable("SciPy has only the Hermite weight e^(-t^2)")
        return special.roots_hermite(n)

    def rule(self, family, n, alpha, beta, mass):
        with warnings.catch_warnings(), np.errstate(all="ignore"):
            warnings.simplefilter("ignore")
            try:
                x, w = self.raw(family, n, alpha, beta)
            except (ValueError, FloatingPointError, OverflowError, np.linalg.LinAlgError):
                return np.full(n, np.nan), np.full(n, np.nan)
            return from_pm1(x, w, family, alpha, beta, mass)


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

    def rule(self, family, n, alpha, beta, mass):
        r = subprocess.run([self.rscript, self.script, "rule", family, str(n), repr(alpha), repr(beta)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            return np.full(n, np.nan), np.full(n, np.nan)
        x, w = parse_hex_pairs(r.stdout, n)
        return from_pm1(x, w, family, alpha, beta, mass)


def build_helper(work):
    """Compiles bench/figures_helper.c against GSL and the built library."""
    out = os.path.join(work, "figures_helper")
    lib_dir = os.path.dirname(os.path.abspath(OPTS.library))
    cmd = ["cc", "-std=c11", "-O2", "-Wall", "-Wextra", "-Werror", os.path.join(BENCH, "figures_helper.c"),
           "-I" + os.path.join(ROOT, "include"), "-L" + lib_dir, "-l:" + os.path.basename(OPTS.library),
           "-Wl,-rpath," + lib_dir, "-lgsl", "-lgslcblas", "-lm", "-o", out]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("cannot build the GSL helper (Debian: libgsl-dev):\n" + r.stderr)
    return out


# --------------------------------------------------------------------------
# References and errors

def load_reference(name, sizes):
    """{n: (mass, nodes, weights)} from bench/data/ref_fig_<name>.txt, the
    values rounded correctly to double by float()."""
    rules = {}
    current = None
    with open(os.path.join(BENCH, "data", f"ref_fig_{name}.txt")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            if fields[0] == "rule":
                kv = dict(zip(fields[2::2], fields[3::2]))
                current = int(kv["n"]), float(kv["mass"]), [], []
                rules[current[0]] = current
            else:
                current[2].append(float(fields[1]))
                current[3].append(float(fields[2]))
    missing = [n for n in sizes if n not in rules]
    if missing:
        raise RuntimeError(f"ref_fig_{name}.txt has no rule for n = {missing}")
    return {n: (rules[n][1], np.array(rules[n][2]), np.array(rules[n][3])) for n in sizes}


def ordered(v):
    """Doubles mapped to integers in the order of the number line (-0 = +0)."""
    i = np.asarray(v, dtype=np.float64).view(np.int64)
    return np.where(i < 0, -(i & np.int64(0x7FFFFFFFFFFFFFFF)), i)


def worst_ulps(got, ref, mask=None):
    """Largest distance in ulps over the values mask selects; NaN if any
    value the library returned is NaN, selected or not."""
    got = np.asarray(got, dtype=float)
    if np.isnan(got).any():
        return math.nan
    if mask is not None:
        got, ref = got[mask], ref[mask]
    if got.size == 0:
        return 0.0
    d = np.abs(ordered(got).astype(object) - ordered(ref).astype(object))
    return float(max(d))


# --------------------------------------------------------------------------
# Measurements

def measure_accuracy(libs, sizes):
    """{case: {library: [(n, node ulps, weight ulps), ...]}}"""
    out = {}
    for name, family, alpha, beta, _ in CASES:
        refs = load_reference(name, sizes)
        out[name] = {}
        for lib_name, lib in libs.items():
            rows = []
            for n in sizes:
                mass, rx, rw = refs[n]
                try:
                    x, w = lib.rule(family, n, alpha, beta, mass)
                except Unavailable:
                    rows = None
                    break
                rows.append((n, worst_ulps(x, rx), worst_ulps(w, rw, rw >= DBL_MIN)))
            if rows is not None:
                out[name][lib_name] = rows
        print(f"accuracy {name}: " + "; ".join(
            f"{k} " + " ".join(f"{n}:{a:.0f}/{b:.0f}" for n, a, b in v) for k, v in out[name].items()),
            file=sys.stderr)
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


def measure_speed(veltrane, helper, statmod, sizes, samples):
    """{case: {library: [(n, median microseconds), ...]}}. Each engine takes its
    cases in turn, one sample of each per round."""
    points = [(name, family, alpha, beta, n) for name, family, alpha, beta, _ in CASES for n in sizes]
    times = {}  # (case name, n, library) -> median us
    loads = [os.getloadavg()[0]]

    # C: Veltrane against GSL in one process, alternating.
    args = [helper, "time", str(samples)] + [f"{fam}:{n}:{a!r}:{b!r}" for _, fam, a, b, n in points]
    lines = subprocess.run(args, capture_output=True, text=True, check=True).stdout.splitlines()
    for k, (name, _, _, _, n) in enumerate(points):
        rows = [lines[k + r * len(points)].split() for r in range(samples)]
        times[(name, n, "Veltrane")] = statistics.median(float(r[2]) for r in rows)
        times[(name, n, "GSL")] = statistics.median(float(r[3]) for r in rows)
    print("speed: C helper done", file=sys.stderr)

    # Python: Veltrane through ctypes and SciPy, alternating.
    calls = []
    for name, family, alpha, beta, n in points:
        f, cargs, _, _ = veltrane.call(family, n, alpha, beta)
        vel = (lambda f=f, a=cargs[:-1]: f(*a))
        sp = None
        if not (family == "hermite" and alpha != 0):
            sp = (lambda fam=family, n=n, a=alpha, b=beta: SciPy.raw(fam, n, a, b))
        calls.append((name, n, [("Veltrane via ctypes", vel, cargs), ("SciPy", sp, None)]))
    with warnings.catch_warnings(), np.errstate(all="ignore"):
        warnings.simplefilter("ignore")
        reps = {(name, n, lib): reps_for(fn) for name, n, pair in calls for lib, fn, _ in pair if fn}
        got = {}
        for _ in range(samples):
            for name, n, pair in calls:
                for lib, fn, _ in pair:
                    if fn:
                        got.setdefault((name, n, lib), []).append(python_per_call(fn, reps[(name, n, lib)]))
    for k, v in got.items():
        times[k] = statistics.median(v)
    print("speed: Python done", file=sys.stderr)
    loads.append(os.getloadavg()[0])

    if statmod is not None:
        args = [statmod.rscript, statmod.script, "time", str(samples)] + [
            f"{fam}:{n}:{a!r}:{b!r}" for _, fam, a, b, n in points]
        lines = subprocess.run(args, capture_output=True, text=True, check=True).stdout.splitlines()
        for k, (name, _, _, _, n) in enumerate(points):
            rows = [lines[k + r * len(points)].split() for r in range(samples)]
            times[(name, n, "statmod")] = statistics.median(float(r[2]) for r in rows)
        print("speed: R done", file=sys.stderr)

    loads.append(os.getloadavg()[0])
    out = {}
    for (name, n, lib), us in times.items():
        out.setdefault(name, {}).setdefault(lib, []).append((n, us))
    for per in out.values():
        for rows in per.values():
            rows.sort()
    return out, loads


# --------------------------------------------------------------------------
# Figures

def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    flags = ""
    try:
        with open("/proc/cpuinfo") as f:
            words = set(f.read().split())
        flags = " (AVX-512F)" if "avx512f" in words else " (AVX2)" if "avx2" in words else ""
    except OSError:
        pass
    return f"{model}{flags}, {os.cpu_count()} vCPUs, {platform.system()} {platform.release()}"


def versions(statmod):
    def run(cmd):
        try:
            return subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT).stdout.strip()
        except OSError:
            return ""
    commit = run(["git", "rev-parse", "--short", "HEAD"]) or "?"
    gsl = run(["dpkg-query", "-W", "-f", "${Version}", "libgsl-dev"]) or "?"
    text = f"Veltrane {commit}, GSL {gsl}, SciPy {scipy.__version__}"
    return text + (f", statmod {statmod.version}" if statmod else "")


def caption(fig, lines):
    fig.text(0.01, 0.005, "\n".join(lines), fontsize=7.5, va="bottom", ha="left", color="#333333")


def log_panel(ax, series, nan_label_y, ylabel=None, labels=None):
    """Log-log lines; NaN values drawn as open markers on the NaN line."""
    for lib, rows in series.items():
        colour, marker, width, size = STYLE[lib]
        ns = np.array([r[0] for r in rows], dtype=float)
        vs = np.array([r[1] for r in rows], dtype=float)
        finite = ~np.isnan(vs)
        shown = np.where(vs[finite] < 0.5, 0.5, vs[finite])   # 0 ulps drawn at 1/2
        dashed = lib == "Veltrane via ctypes"
        ax.plot(ns[finite], shown, color=colour, marker=marker, ms=size, lw=width,
                ls="--" if dashed else "-", label=(labels or {}).get(lib, lib))
        if (~finite).any():
            ax.plot(ns[~finite], np.full((~finite).sum(), nan_label_y), ls="none", marker=marker,
                    ms=size + 3, mfc="none", mec=colour, mew=1.4)
    ax.set_xscale("log")
    ax.set_yscale("log")
    if ylabel:
        ax.set_ylabel(ylabel)
    ax.grid(True, which="major", lw=0.4, color="#cccccc")


def figure_accuracy(acc, sizes, path, caption_lines):
    fig, axes = plt.subplots(2, len(CASES), figsize=(13, 6.6), sharex=True, sharey="row")
    for row, (label, idx) in enumerate((("worst node error (ulps)", 1), ("worst weight error (ulps)", 2))):
        top = max([r[idx] for case in acc.values() for rows in case.values() for r in rows
                   if not math.isnan(r[idx])] + [1.0])
        nan_y = 10 ** (math.ceil(math.log10(top)) + 1.2)
        for col, (name, _, _, _, title) in enumerate(CASES):
            ax = axes[row][col]
            series = {lib: [(t[0], t[idx]) for t in rows] for lib, rows in acc[name].items()}
            log_panel(ax, series, nan_y, label if col == 0 else None)
            ax.axhline(nan_y / 4, color="#999999", lw=0.6, ls=":")
            ax.set_ylim(0.3, nan_y * 3)
            if row == 0:
                ax.set_title(title, fontsize=10)
            else:
                ax.set_xlabel("n")
        decades = int(math.log10(nan_y))
        step = 1 if decades <= 8 else 3
        ks = list(range(0, decades, step))
        axes[row][0].set_yticks([10.0 ** k for k in ks] + [nan_y])
        axes[row][0].set_yticklabels([f"$10^{{{k}}}$" for k in ks] + ["NaN"])
        axes[row][0].yaxis.set_minor_locator(matplotlib.ticker.NullLocator())
    for ax in axes[-1]:
        ax.set_xticks([s for s in (5, 10, 20, 50, 100, 200, 500, 1000) if sizes[0] <= s <= sizes[-1]])
        ax.get_xaxis().set_major_formatter(matplotlib.ticker.ScalarFormatter())
        ax.xaxis.set_minor_locator(matplotlib.ticker.NullLocator())
    handles, labels = axes[0][0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", ncol=len(labels), frameon=False, fontsize=9)
    fig.tight_layout(rect=(0, 0.07, 1, 0.95))
    caption(fig, caption_lines)
    save(fig, path)


def figure_speed(speed, sizes, path, caption_lines):
    fig, axes = plt.subplots(1, len(CASES), figsize=(13, 4.2), sharex=True, sharey=True)
    order = ("Veltrane", "Veltrane via ctypes", "GSL", "SciPy", "statmod")
    for ax, (name, _, _, _, title) in zip(axes, CASES):
        series = {lib: speed[name][lib] for lib in order if lib in speed[name]}
        log_panel(ax, series, 1e9, labels={"Veltrane": "Veltrane, called from C"})
        ax.set_title(title, fontsize=10)
        ax.set_xlabel("n")
        ax.set_xticks([s for s in (5, 10, 20, 50, 100, 200, 500, 1000) if sizes[0] <= s <= sizes[-1]])
        ax.get_xaxis().set_major_formatter(matplotlib.ticker.ScalarFormatter())
        ax.xaxis.set_minor_locator(matplotlib.ticker.NullLocator())
    axes[0].set_ylabel("time per rule (µs)")
    handles, labels = axes[0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", ncol=len(labels), frameon=False, fontsize=9)
    fig.tight_layout(rect=(0, 0.12, 1, 0.92))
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
    parser.add_argument("--quick", action="store_true", help=f"n = {QUICK_SIZES}, 3 samples, no R")
    parser.add_argument("--no-r", action="store_true", help="leave statmod out")
    parser.add_argument("--format", default="svg",
                        help="file formats, comma-separated: svg (default), png or both")
    OPTS = parser.parse_args()
    if not set(OPTS.format.split(",")) <= {"svg", "png"}:
        parser.error("--format takes svg, png or svg,png")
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

    class VeltranePeer:
        name = "Veltrane"

        def rule(self, family, n, alpha, beta, mass):
            return veltrane.rule(family, n, alpha, beta)

    with tempfile.TemporaryDirectory() as work:
        helper = build_helper(work)
        libs = {"Veltrane": VeltranePeer(), "GSL": Gsl(helper), "SciPy": SciPy()}
        if statmod:
            libs["statmod"] = statmod
        acc = measure_accuracy(libs, sizes)
        speed, loads = measure_speed(veltrane, helper, statmod, sizes, samples)
        for name, per in speed.items():
            print(f"speed {name} (us): " + "; ".join(
                f"{lib} " + " ".join(f"{n}:{us:.3g}" for n, us in rows) for lib, rows in per.items()),
                file=sys.stderr)

    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    where = f"{machine()}; {today}. {versions(statmod)}."
    cmd = "/usr/bin/python3 bench/figures.py" + (" --quick" if OPTS.quick else "")
    figure_accuracy(acc, sizes, os.path.join(out, "accuracy"), [
        "Worst errors in ulps against 40-digit references (bench/data/ref_fig_*.txt, 60-digit Newton "
        "on the recurrence); weights where the reference is a normal double; 0 ulps drawn at 1/2, "
        "NaN results on the NaN line (open markers).",
        "Rules on t in [0, 1] (Jacobi) normalised to mass 1; [−1, 1] rules moved by t = (1+x)/2 in double, "
        "peers' weights divided by their weight's mass. A node whose reference is 0 (the middle node of an "
        "odd Hermite rule) counts every double between.",
        f"{where}  {cmd}"])
    figure_speed(speed, sizes, os.path.join(out, "speed"), [
        f"Medians of {samples} samples per point, taken in one run, each library's cases in turn. Veltrane "
        "(solid) and GSL (gsl_integration_fixed_alloc + free) timed alternately in one C process; "
        "Veltrane via ctypes and SciPy",
        "(scipy.special.roots_*) from Python, statmod (gauss.quad) from R: their times include the "
        "interpreter's call overhead. One-minute load average during the timing: "
        + ", ".join(f"{v:.0f}" for v in loads) + f" on {os.cpu_count()} vCPUs.",
        f"{where}  {cmd}"])
    figure_rules(veltrane, os.path.join(out, "rules"), [
        "A Gauss rule replaces the density by n point masses: nodes as stems whose heights are the weights "
        "(right axis), over the density (left axis). Computed by Veltrane.",
        f"{where}  {cmd}"])


OPTS = None

if __name__ == "__main__":
    main()
