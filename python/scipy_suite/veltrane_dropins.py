"""A pytest plugin that runs SciPy's own tests on veltrane.special.

Loaded with ``-p veltrane_dropins`` (its folder on PYTHONPATH), it replaces
every scipy.special.roots_* function that veltrane.special provides, in
every SciPy module that holds it (scipy.special, scipy.special._orthogonal,
whose polynomial constructors call them, scipy.integrate._quadrature, whose
fixed_quad calls roots_legendre), before the test modules are collected.
The functions are found by identity with SciPy's originals, so that no
module keeps one of them under any name.

VELTRANE_WRONG_RULE=1 patches in a deliberately wrong roots_legendre
instead (its weights times 1 + 1e-9), which must make the suite fail: the
proof that the patch is in force.
"""

import os
import sys

import scipy.integrate
import scipy.special
import scipy.special._orthogonal

import veltrane.special

PATCHED = {}


def _wrong_legendre(n, mu=False):
    result = veltrane.special.roots_legendre(n, mu)
    return (result[0], result[1] * (1.0 + 1e-9)) + tuple(result[2:])


def pytest_configure(config):
    patch(wrong=os.environ.get("VELTRANE_WRONG_RULE") == "1")


def patch(wrong=False):
    """Replaces SciPy's functions by the drop-ins in every scipy module loaded."""
    replacements = {name: getattr(veltrane.special, name) for name in veltrane.special.__all__}
    if wrong:
        replacements["roots_legendre"] = _wrong_legendre
    originals = {id(getattr(scipy.special, name)): name for name in replacements}
    for module in list(sys.modules.values()):
        if module is None or not getattr(module, "__name__", "").startswith("scipy"):
            continue
        for attribute, value in list(vars(module).items()):
            name = originals.get(id(value))
            if name is not None:
                setattr(module, attribute, replacements[name])
                PATCHED.setdefault(name, []).append("%s.%s" % (module.__name__, attribute))
    cache = getattr(scipy.integrate._quadrature, "_cached_roots_legendre", None)
    if cache is not None:
        cache.cache.clear()


def pytest_report_header(config):
    lines = ["veltrane drop-ins patched in: %d functions, %d bindings%s"
             % (len(PATCHED), sum(len(v) for v in PATCHED.values()),
                " (WRONG roots_legendre on purpose)" if os.environ.get("VELTRANE_WRONG_RULE") == "1" else "")]
    lines += ["  %s: %s" % (name, ", ".join(where)) for name, where in sorted(PATCHED.items())]
    return lines
