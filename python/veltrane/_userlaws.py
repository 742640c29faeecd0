"""Gauss rules of a law the user describes: by its recurrence, its density,
its points (a discrete or empirical law) or as a mixture of laws.

Each function is one call of the library (veltrane_recurrence.h,
veltrane_laws.h) with the caller's storage allocated here: the rule's
arrays and the scratch block whose size the library's size function gives.
A status other than success becomes a ValueError that names the function,
the argument and, where the library says which, the position in it
(alpha[3], points[7], component 2).
"""

import ctypes
import math

from . import _checks
from . import _loader
from . import _modules
from ._rule import Rule

numpy = _modules.numpy_for(__name__)

__all__ = ["from_recurrence", "from_pdf", "discrete", "mixture"]

_SIZE = ctypes.c_size_t
_ADDRESS = ctypes.c_void_p
_NO_INDEX = 2 ** (8 * ctypes.sizeof(ctypes.c_size_t)) - 1

# Statuses of veltrane_recurrence.h (positions in *index as it says).
EBADNUMBER = 31
EBETA = 32
EPROBABILITY = 33
ESUPPORT = 34
ECOMPONENT = 35

_bound = {}


def _function(name, argtypes):
    """The library's function veltrane_<name>, typed once."""
    function = _bound.get(name)
    if function is None:
        function = getattr(_loader.library().handle, "veltrane_" + name)
        function.argtypes = argtypes
        function.restype = ctypes.c_int
        _bound[name] = function
    return function


def _size_function(name):
    function = _bound.get(name)
    if function is None:
        function = getattr(_loader.library().handle, "veltrane_" + name)
        function.argtypes = (_SIZE, _SIZE)[:1 if name == "recurrence_work_size" else 2]
        function.restype = _SIZE
        _bound[name] = function
    return function


def _work(size):
    """Scratch of size bytes, aligned for double: (the block, its address)."""
    block = (ctypes.c_double * max(1, (size + 7) // 8))()
    return block, ctypes.addressof(block)


def _words(status):
    from . import _status
    return _status.text(status)


def _vector(v, caller, name, allow_empty=False):
    """A one-dimensional float64 array, contiguous (types checked here; values by the library)."""
    array = numpy.asarray(v)
    if array.dtype.kind not in "iuf" or array.ndim != 1:
        raise TypeError("%s: %s must be a one-dimensional array of real numbers, got %s of shape %s"
                        % (caller, name, array.dtype, array.shape))
    if not allow_empty and array.size == 0:
        raise ValueError("%s: %s must not be empty" % (caller, name))
    return numpy.ascontiguousarray(array, dtype=numpy.float64)


def _address(array):
    return array.ctypes.data if array is not None and array.size else None


def _count(n, caller, most, name="n"):
    n = _checks.count(n, caller, name)
    if n < 0:
        raise ValueError("%s: %s must not be negative, got %d" % (caller, name, n))
    if n > most:
        from . import _status
        raise _status.count_error(n, caller)
    return n


def _raise(status, caller, index, where, n=None):
    """The ValueError of a status, *index named by where(index) (a text such
    as "beta[3] = -1.0"); for ESUPPORT, n and the number of distinct points."""
    words = _words(status)
    if status == ESUPPORT:
        raise ValueError("%s: n = %d: %s (%d)" % (caller, n, words, index))
    at = where(index) if index != _NO_INDEX else None
    raise ValueError("%s: %s%s" % (caller, at + ": " if at else "", words))


def from_recurrence(alpha, beta, n=None, alpha_lo=None, beta_lo=None):
    """The Gauss rule of the law whose monic recurrence coefficients are given.

    The monic orthogonal polynomials of the law satisfy
        p_{k+1}(x) = (x - alpha[k]) p_k(x) - beta[k] p_{k-1}(x),  p_0 = 1,
    with beta[k] > 0; beta[0] is the law's mass (1 for a probability law;
    the rule is that of the law normalised whatever it is).  The n-node
    rule uses alpha[0 .. n-1] and beta[0 .. n-1]; n defaults to len(alpha).
    alpha_lo and beta_lo, where given, are second words: the coefficient is
    alpha[k] + alpha_lo[k] exactly (coefficients known to about 32 digits
    define the rule to that accuracy).  Coefficients of the orthonormal
    form, sqrt(beta_k), must be squared first.

    The nodes are within 32 ulps and the weights within 8n ulps of the
    exact Gauss rule of the coefficients as given: the rule is as accurate
    as its coefficients.  Exact for E[X^k], k <= 2n - 1, of the law the
    coefficients describe.  Refused (ValueError): a coefficient that is not
    finite, a beta[k] that is not positive, naming k.

    >>> from veltrane import laws
    >>> rule = laws.from_recurrence([0.0, 0.0], [1.0, 1.0])  # the standard normal law
    >>> rule.nodes.tolist(), rule.weights.tolist()
    ([-1.0, 1.0], [0.5, 0.5])
    """
    caller = "from_recurrence"
    a = _vector(alpha, caller, "alpha", allow_empty=True)
    b = _vector(beta, caller, "beta", allow_empty=True)
    lows = [None if v is None else _vector(v, caller, name, allow_empty=True)
            for v, name in ((alpha_lo, "alpha_lo"), (beta_lo, "beta_lo"))]
    n = len(a) if n is None else _count(n, caller, len(a))
    from ._limits import MAX_COUNT
    n = _count(n, caller, MAX_COUNT)
    for v, name in [(a, "alpha"), (b, "beta")] + [(v, name) for v, name in zip(lows, ("alpha_lo", "beta_lo"))
                                                  if v is not None]:
        if len(v) < n:
            raise ValueError("%s: %s must hold at least n = %d coefficients, got %d" % (caller, name, n, len(v)))
    function = _function("from_recurrence", (_SIZE,) + (_ADDRESS,) * 7 + (_SIZE, ctypes.POINTER(_SIZE)))
    size = _size_function("recurrence_work_size")(n)
    block, work = _work(size)
    x, w = numpy.empty(n), numpy.empty(n)
    index = _SIZE(_NO_INDEX)
    status = function(n, _address(a), _address(b), _address(lows[0]), _address(lows[1]), _address(x), _address(w),
                      work, size, ctypes.byref(index))
    if status:
        def where(k):
            for v, name in ((a, "alpha"), (lows[0], "alpha_lo"), (b, "beta"), (lows[1], "beta_lo")):
                if v is not None and not math.isfinite(v[k]):
                    return "%s[%d] = %r" % (name, k, float(v[k]))
            low = 0.0 if lows[1] is None else float(lows[1][k])
            return "beta[%d] = %r" % (k, float(b[k]) + low)
        _raise(status, caller, index.value, where, n)
    return Rule(x, w)


def _discrete_inputs(points, probs, caller):
    x = _vector(points, caller, "points")
    if probs is None:
        p = numpy.ones(len(x))
    else:
        p = _vector(probs, caller, "probs")
        if p.shape != x.shape:
            raise ValueError("%s: points and probs must have the same length, got %d and %d"
                             % (caller, len(x), len(p)))
    return x, p


def discrete(points, probs=None, n=None):
    """The n-node Gauss rule of the discrete law P(X = points[i]) ~ probs[i].

    probs need not sum to 1 (they are normalised) and default to equal
    probabilities: an empirical law of a sample.  Equal points are merged.
    n defaults to the number of distinct points of positive probability,
    the most a discrete law has a Gauss rule for; the rule of that many
    nodes is the law itself.  The coefficients come from the Lanczos
    process on the points in double-double, the rule from them; E[X^k] is
    exact for k <= 2n - 1.  Refused (ValueError): a point or probability
    that is not finite, a negative probability, all probabilities 0, n
    above the number of distinct points (the message gives that number).

    >>> from veltrane import laws
    >>> laws.discrete([0.0, 1.0, 2.0, 3.0], n=2).nodes.tolist()
    [0.38196601125010515, 2.618033988749895]
    """
    caller = "discrete"
    x, p = _discrete_inputs(points, probs, caller)
    m = len(x)
    if n is None:
        # The distinct points of positive probability; at least 1, so that
        # the library judges a law without any (all probabilities 0).
        n = max(1, len(numpy.unique(x[p > 0])) if numpy.all(numpy.isfinite(x)) and numpy.all(p >= 0) else m)
    from ._limits import MAX_COUNT
    n = _count(n, caller, MAX_COUNT)
    function = _function("discrete", (_SIZE, _SIZE) + (_ADDRESS,) * 5 + (_SIZE, ctypes.POINTER(_SIZE)))
    size = _size_function("discrete_work_size")(n, m)
    block, work = _work(size)
    nodes, weights = numpy.empty(n), numpy.empty(n)
    index = _SIZE(_NO_INDEX)
    status = function(n, m, _address(x), _address(p), _address(nodes), _address(weights), work, size,
                      ctypes.byref(index))
    if status:
        def where(k):
            if status == EPROBABILITY and k == m:
                return "probs"
            if not math.isfinite(x[k]):
                return "points[%d] = %r" % (k, float(x[k]))
            return "probs[%d] = %r" % (k, float(p[k]))
        _raise(status, caller, index.value, where, n)
    return Rule(nodes, weights)


def mixture(rules, probs, n):
    """The n-node Gauss rule of the mixture sum_j probs[j] * law_j.

    rules holds one rule (nodes, weights) per component law, a Rule of this
    package or any pair of one-dimensional arrays; probs the components'
    probabilities (normalised here).  The result is the Gauss rule of the
    mixture itself, from the exact discrete measure of the components'
    rules: exact for the mixture's E[X^k], k <= 2n - 1, when each
    component's rule is exact for its own law to that degree (a Gauss rule
    of at least n nodes), and as accurate as the components' rules.
    Refused (ValueError): a component probability that is negative or not
    finite, a component of positive probability without nodes, n above the
    number of distinct nodes of positive weight.

    >>> from veltrane import laws
    >>> parts = [laws.norm(10, loc=-2.0), laws.norm(10, loc=2.0)]
    >>> rule = laws.mixture(parts, [0.5, 0.5], 4)
    >>> round(rule.expect(lambda x: x ** 2), 12)  # 1 + 4
    5.0
    """
    caller = "mixture"
    c_probs = _vector(probs, caller, "probs")
    rules = list(rules)
    if len(rules) != len(c_probs):
        raise ValueError("%s: rules and probs must have the same length, got %d and %d"
                         % (caller, len(rules), len(c_probs)))
    xs, ws = [], []
    for j, rule in enumerate(rules):
        try:
            nodes, weights = rule
        except (TypeError, ValueError):
            raise TypeError("%s: rules[%d] must be a rule (nodes, weights)" % (caller, j)) from None
        xs.append(_vector(nodes, caller, "rules[%d].nodes" % j, allow_empty=True))
        ws.append(_vector(weights, caller, "rules[%d].weights" % j, allow_empty=True))
        if xs[-1].shape != ws[-1].shape:
            raise ValueError("%s: rules[%d] has %d nodes and %d weights" % (caller, j, len(xs[-1]), len(ws[-1])))
    from ._limits import MAX_COUNT
    n = _count(n, caller, MAX_COUNT)
    counts = (_SIZE * max(1, len(rules)))(*[len(v) for v in xs])
    counts_at = ctypes.addressof(counts)
    all_x = numpy.ascontiguousarray(numpy.concatenate(xs) if xs else numpy.empty(0))
    all_w = numpy.ascontiguousarray(numpy.concatenate(ws) if ws else numpy.empty(0))
    function = _function("mixture", (_SIZE, _SIZE, _ADDRESS, _ADDRESS) + (_ADDRESS,) * 5 + (_SIZE, ctypes.POINTER(_SIZE)))
    size = _size_function("mixture_work_size")(n, len(all_x))
    block, work = _work(size)
    x, w = numpy.empty(n), numpy.empty(n)
    index = _SIZE(_NO_INDEX)
    status = function(n, len(rules), _address(c_probs), counts_at, _address(all_x), _address(all_w), _address(x),
                      _address(w), work, size, ctypes.byref(index))
    if status:
        starts = numpy.cumsum([0] + [len(v) for v in xs])

        def where(k):
            if status == ECOMPONENT:
                return "component %d (probs[%d] = %r, %d nodes)" % (k, k, float(c_probs[k]), len(xs[k]))
            if status == EPROBABILITY and k >= len(all_x):
                return "the weights"
            j = int(numpy.searchsorted(starts, k, side="right")) - 1
            i = k - int(starts[j])
            if not math.isfinite(all_x[k]):
                return "rules[%d].nodes[%d] = %r" % (j, i, float(all_x[k]))
            return "rules[%d].weights[%d] = %r" % (j, i, float(all_w[k]))
        _raise(status, caller, index.value, where, n)
    return Rule(x, w)


_PDF = ctypes.CFUNCTYPE(ctypes.c_double, ctypes.c_double, ctypes.c_void_p)
_PDF_DD = ctypes.CFUNCTYPE(None, ctypes.c_double, ctypes.c_double, ctypes.POINTER(ctypes.c_double),
                           ctypes.POINTER(ctypes.c_double), ctypes.c_void_p)


def _frozen(pdf):
    """A SciPy frozen continuous distribution (scipy.stats.norm(0, 1) and the like)."""
    return hasattr(pdf, "pdf") and hasattr(pdf, "support") and hasattr(pdf, "ppf")


def from_pdf(pdf, n, support=None, center=None, width=None, pdf_dd=None):
    """The n-node Gauss rule of the law with density pdf: as accurate as the density.

    pdf is a function of one float returning the density there (it need not
    integrate to 1), or a SciPy frozen continuous distribution
    (scipy.stats.gumbel_l(2.0, 0.5)), whose pdf, support, median and
    standard deviation are used.  support is (lower, upper), either end
    infinite; it defaults to the distribution's support, or to the real
    line.  center (a point of the bulk, where the density is positive) and
    width (its scale) tell the discretization where to start; by default
    the distribution's median and standard deviation, or the library's
    choice.

    The library computes the law's recurrence coefficients by a discretized
    Stieltjes procedure that refines until two levels agree, and the rule
    from them, so the rule is as accurate as the density: a density correct
    to double precision gives nodes and weights within a few units of its
    own rounding, amplified where the density is steep or the tails heavy;
    one computed with cancellation or a truncated series (many SciPy
    densities far in a tail) gives what it gives.  For the built-in laws'
    full accuracy, use their functions (truncnorm, ...), or give pdf_dd, the
    density in double-double: pdf_dd(x_hi, x_lo) returns (f_hi, f_lo) for the
    point x_hi + x_lo.  The density must be smooth inside the support,
    finite at a finite end, and decay faster than any power at an infinite
    end; otherwise the discretization may not converge (ValueError with the
    agreement reached).  The density is called once per point, from Python:
    thousands of calls, so a SciPy density takes a second or so.

    >>> from veltrane import laws
    >>> import math
    >>> rule = laws.from_pdf(lambda x: math.exp(-x * x / 2), 3)
    >>> [round(v, 12) for v in rule.nodes.tolist()]  # the normal law's rule
    [-1.732050807569, 0.0, 1.732050807569]
    """
    caller = "from_pdf"
    from ._limits import MAX_COUNT
    n = _count(n, caller, MAX_COUNT)
    density = pdf
    if _frozen(pdf):
        density = pdf.pdf
        if support is None:
            support = tuple(float(v) for v in pdf.support())
        if center is None:
            center = float(pdf.median())
        if width is None:
            std = float(pdf.std())
            width = std if math.isfinite(std) and std > 0 else float(pdf.ppf(0.75) - pdf.ppf(0.25))
    elif not callable(pdf):
        raise TypeError("%s: pdf must be a function or a SciPy frozen distribution, not %s" % (caller, type(pdf).__name__))
    lower, upper = (-math.inf, math.inf) if support is None else support
    lower = _checks.real(lower, caller, "support[0]")
    upper = _checks.real(upper, caller, "support[1]")
    center = math.nan if center is None else _checks.real(center, caller, "center")
    width = math.nan if width is None else _checks.real(width, caller, "width")
    raised = []

    def call(x, _context):
        if raised:
            return math.nan
        try:
            return float(density(x))
        except BaseException as error:  # re-raised below, once the library has returned
            raised.append(error)
            return math.nan

    def call_dd(x_hi, x_lo, f_hi, f_lo, _context):
        if raised:
            f_hi[0], f_lo[0] = math.nan, 0.0
            return
        try:
            hi, lo = pdf_dd(x_hi, x_lo)
            f_hi[0], f_lo[0] = float(hi), float(lo)
        except BaseException as error:
            raised.append(error)
            f_hi[0], f_lo[0] = math.nan, 0.0

    from . import _lawtable
    lib = _lawtable.bound()
    function = lib.density_rule
    function.argtypes = (_PDF, _PDF_DD, _ADDRESS, ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_double,
                         _SIZE, _ADDRESS, _ADDRESS, _ADDRESS, _SIZE, ctypes.POINTER(_lawtable.LawReport))
    size = lib.workspace_size(n)
    block, work = _work(size)
    x, w = numpy.empty(n), numpy.empty(n)
    report = _lawtable.LawReport()
    status = function(_PDF(call), _PDF_DD(call_dd) if pdf_dd is not None else _PDF_DD(), None, lower, upper, center,
                      width, n, _address(x), _address(w), work, size, ctypes.byref(report))
    if raised:
        raise raised[0]
    if status:
        shown = "support=(%r, %r)" % (lower, upper)
        raise ValueError(_lawtable.message(status, caller, n, shown, report))
    return Rule(x, w)
