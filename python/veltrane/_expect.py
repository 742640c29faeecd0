"""grids.expect: E[f(X)] to a tolerance by the library's
veltrane_xgrid_integrate (veltrane_grids.h: nested or Gauss rules, adaptive
or isotropic refinement over hierarchical surpluses, an error from more
than two estimates, the range check, the evaluation budget).

The host's part: f's values for each step's new nodes (_evaluation:
batches through an executor, the check that each is finite), the progress
report from the library's progress function, f's exceptions and Ctrl-C
carried across the library and raised as themselves once it has returned,
and the result's reason said in words.
"""

import ctypes
import math
import signal
import threading
import warnings
from typing import NamedTuple

from . import _modules

numpy = _modules.numpy_for(__name__)

from . import _evaluation
from . import grids
from ._normal import normal_move

__all__ = ["expect", "Expectation"]

# veltrane_grids.h
_GAUSS, _NESTED = 1, 2
_ISOTROPIC, _ADAPTIVE = 1, 2
_DEFAULT_EVALUATIONS = 131072
_OK, _NOTCONVERGED, _CALLBACK, _NONFINITE, _STOPPED = 0, 24, 25, 27, 28
_REASONS = {0: "converged", 1: "budget", 2: "levels", 3: "outside", 4: "stopped", 5: "nonfinite", 6: "callback"}


class Expectation(NamedTuple):
    """value: the estimate of E[f(X)]; error: the estimate of its error;
    converged: the error is within max(atol, rtol |value|) and the value
    within [f_min, f_max]; evaluations: distinct nodes f was called on;
    f_min, f_max: the range of the values f returned; level: the isotropic
    step reached (adaptive: the largest |i| - d + 1 of the index set);
    steps: refinement steps that evaluated f; reason: "converged",
    "budget" (max_evaluations would be passed), "levels" (the rules have no
    further level), "outside" (the value lies outside [f_min, f_max]: the
    grid does not resolve f) or "stopped" (by the progress function)."""
    value: float
    error: float
    converged: bool
    evaluations: int
    f_min: float
    f_max: float
    level: int
    steps: int
    reason: str


class _COptions(ctypes.Structure):
    pass


class _CResult(ctypes.Structure):
    _fields_ = [("value", ctypes.c_double), ("error", ctypes.c_double), ("f_min", ctypes.c_double),
                ("f_max", ctypes.c_double), ("evaluations", ctypes.c_size_t), ("calls", ctypes.c_size_t),
                ("steps", ctypes.c_size_t), ("level", ctypes.c_size_t), ("indices", ctypes.c_size_t),
                ("converged", ctypes.c_int), ("reason", ctypes.c_int),
                ("node", ctypes.c_double * grids._MAX_DIMENSION), ("node_value", ctypes.c_double)]


_PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_CResult))
_COptions._fields_ = [("rule", ctypes.c_int), ("refinement", ctypes.c_int), ("rtol", ctypes.c_double),
                      ("atol", ctypes.c_double), ("max_evaluations", ctypes.c_size_t),
                      ("weights", ctypes.POINTER(ctypes.c_double)), ("progress", _PROGRESS),
                      ("progress_context", ctypes.c_void_p)]

grids._SIGNATURES.update({
    "veltrane_expect_defaults": (ctypes.POINTER(_COptions),),
    "veltrane_xgrid_integrate_size": (ctypes.c_size_t, ctypes.POINTER(grids._CLaw), ctypes.POINTER(_COptions),
                                      ctypes.POINTER(ctypes.c_size_t)),
    "veltrane_xgrid_integrate": (ctypes.c_size_t, ctypes.POINTER(grids._CLaw), ctypes.POINTER(_COptions),
                                 grids._FUNCTION, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                 ctypes.POINTER(_CResult)),
})


def _catch_interrupts(handler):
    """Installs handler for SIGINT where Python's own is in force (the main
    thread, no handler of the user's): the previous handler, or None."""
    if threading.current_thread() is not threading.main_thread():
        return None
    previous = signal.getsignal(signal.SIGINT)
    if previous is not signal.default_int_handler:
        return None
    signal.signal(signal.SIGINT, handler)
    return previous


def _options(caller, d, rtol, atol, rule, adaptive, max_evaluations, dimension_weights):
    options = _COptions()
    grids._c("veltrane_expect_defaults")(ctypes.byref(options))
    options.rtol = grids._real(rtol, caller, "rtol")
    options.atol = grids._real(atol, caller, "atol")
    if options.rtol < 0.0 or options.atol < 0.0:
        raise ValueError("%s: rtol and atol must be 0 or more, got %r and %r" % (caller, rtol, atol))
    rules = {"nested": _NESTED, "gauss": _GAUSS}
    if rule not in rules:
        raise ValueError("%s: rule must be \"nested\" or \"gauss\", got %r" % (caller, rule))
    options.rule = rules[rule]
    if not isinstance(adaptive, (bool, numpy.bool_)):
        raise TypeError("%s: adaptive must be True or False, got %r" % (caller, adaptive))
    options.refinement = _ADAPTIVE if adaptive else _ISOTROPIC
    if max_evaluations is not None:
        budget = grids._checks.count(max_evaluations, caller, "max_evaluations")
        if budget < 1:
            raise ValueError("%s: max_evaluations must be 1 or more, got %d" % (caller, budget))
        options.max_evaluations = budget
    weights = None
    if dimension_weights is not None:
        if adaptive:
            raise ValueError("%s: dimension_weights are for isotropic refinement (adaptive=False)" % caller)
        weights = numpy.ascontiguousarray(dimension_weights, dtype=numpy.float64)
        if weights.shape != (d,):
            raise ValueError("%s: dimension_weights must be %d numbers, one per law, got shape %s"
                             % (caller, d, weights.shape))
        for k, w in enumerate(weights):
            if not (math.isfinite(w) and w > 0.0):
                raise ValueError("%s: dimension_weights[%d] must be finite and greater than 0, got %r"
                                 % (caller, k, float(w)))
        options.weights = weights.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
    return options, weights


def _why(r, rtol, atol, budget):
    tolerance = "max(atol=%g, rtol=%g |E|)" % (atol, rtol)
    outside = ("the estimate %r lies outside the range [%r, %r] of the values f returned: the grid does not resolve "
               "f (a jump, a kink or a singularity); grids.qmc_expect gives an honest error for such integrands"
               % (r.value, r.f_min, r.f_max))
    if r.reason == "outside":
        return outside
    if r.reason == "stopped":
        return "the progress function returned False after %d evaluations" % r.evaluations
    if r.reason == "budget":
        why = ("the budget of %d evaluations ran out (max_evaluations) with the error estimate %g above %s"
               % (budget, r.error, tolerance))
    else:
        why = "the rules have no further level, with the error estimate %g above %s" % (r.error, tolerance)
    # Outside the range by more than the tolerance and the rounding of a sum
    # of values within it (as the library widens it when it judges).
    slack = max(atol, rtol * abs(r.value)) + 2.0 ** -40 * max(abs(r.f_min), abs(r.f_max))
    return why + ("; " + outside if not r.f_min - slack <= r.value <= r.f_max + slack else "")


def expect(f, laws=None, rtol=1e-10, atol=0.0, rule="nested", adaptive=True, max_evaluations=None,
           dimension_weights=None, executor=None, batch_size=None, progress=False, mean=None, cov=None,
           allow_singular=False):
    """E[f(X)] for X with the given independent laws, to a tolerance,
    calling f once per distinct node of the whole run.

    f(nodes) receives an (N, d) array, the new nodes of one refinement step
    (a copy), and returns N values (or an (N, 1) column of them); each
    must be finite, else a ValueError names the node at once.
    rule: "nested" (each law's nested sequence; the default) or "gauss"
    (the Gauss rules, l nodes at level l).  adaptive: dimension-adaptive
    refinement driven by the surpluses (default), or False for the
    isotropic sparse grids of levels 1, 2, ... (dimension_weights then
    make a dimension of twice the weight take half the levels).
    max_evaluations: the budget of distinct nodes (None: 131072).  The run
    converges when its error estimate is within max(atol, rtol |E|) and the
    estimate within the range of the values f returned.

    executor: a concurrent.futures.Executor (a ProcessPoolExecutor, or a
    Dask cluster's distributed.Client(...).get_executor()) that evaluates
    f on batches of batch_size rows (None: each step in up to 64 batches
    of ceil(N / 64) rows); the result is the serial run's to the bit.
    progress=True reports each step (a tqdm bar over the budget where tqdm
    is installed, else a line on stderr); a function instead is called
    after each step as progress(level=, evaluations=, estimate=, error=),
    and its returning False stops the run (reason "stopped").

    X may instead be N(mean, cov) (give mean and cov, not laws;
    allow_singular as in mvnorm): the run is over the standard normals of
    cov's factor, each step's nodes moved by the library to mean + C z
    before f sees them.

    Returns Expectation(value, error, converged, evaluations, f_min, f_max,
    level, steps, reason); when not converged, also a GridWarning that
    says why.  The workspace, allocated before f is first called, holds
    every value and the index set: grids.expect_bytes(laws, ...) gives it.
    """
    if (laws is None) == (mean is None):
        raise TypeError("expect: give either laws or mean and cov (N(mean, cov))")
    move = None
    if mean is not None:
        rank, move = normal_move(mean, cov, allow_singular, "expect")
        if rank == 0:  # the single node mean, of weight 1
            laws, f, move = [grids.norm()], _at_mean(f, move), None
        else:
            laws = [grids.norm()] * rank
    claws = grids._laws(laws, "expect")
    d = len(claws)
    options, weights = _options("expect", d, rtol, atol, rule, adaptive, max_evaluations, dimension_weights)
    budget = options.max_evaluations or _DEFAULT_EVALUATIONS
    work = _work_size(claws, options, "expect")
    evaluate = _evaluation.Evaluator(f, "expect", executor, batch_size)
    watch = progress if callable(progress) else None
    report = _evaluation.Progress(progress if watch is None else False, "expect", total=budget, unit="evaluation")
    scratch = numpy.empty(grids._work_doubles(work), dtype=numpy.float64)
    failure = []
    # An exception that leaves a callback is lost: ctypes prints it and the
    # library sees a return value it did not get. So everything f (or the
    # progress report) raises is stored and the library stopped by the
    # status, then raised as it was once the library has returned. A Ctrl-C
    # is made to land inside a callback's try too: while the library runs,
    # SIGINT only sets a flag, except while f itself runs, where it raises
    # KeyboardInterrupt as usual; the flag stops the run at the next call
    # of f or of the progress function, or is raised after the library
    # returns.
    inside, interrupted = [False], [False]

    def on_interrupt(signum, frame):
        if inside[0]:
            raise KeyboardInterrupt
        interrupted[0] = True

    def call(context, count, dims, nodes, values):
        try:
            inside[0] = True
            if interrupted[0]:
                raise KeyboardInterrupt
            x = numpy.ctypeslib.as_array(nodes, shape=(count, dims)).copy()
            if move is not None:
                x = move(x)
            numpy.ctypeslib.as_array(values, shape=(count,))[:] = evaluate(x, offset=evaluate.evaluations)
            return 0
        except BaseException as error:  # raised below, after the library has returned
            failure.append(error)
            return 1
        finally:
            inside[0] = False

    def step(context, current):
        try:
            if interrupted[0]:
                raise KeyboardInterrupt
            c = current.contents
            if watch is not None:
                return 0 if watch(level=int(c.level), evaluations=int(c.evaluations), estimate=c.value,
                                  error=c.error) is not False else 1
            report.step(int(c.level), int(c.evaluations), c.value, c.error, position=int(c.evaluations))
            return 0
        except BaseException as error:
            failure.append(error)
            return 1

    options.progress = _PROGRESS(step)
    function = grids._FUNCTION(call)
    result = _CResult()
    previous = _catch_interrupts(on_interrupt)
    try:
        status = grids._c("veltrane_xgrid_integrate")(d, claws, ctypes.byref(options), function, None,
                                                      scratch.ctypes.data_as(ctypes.c_void_p), scratch.nbytes,
                                                      ctypes.byref(result))
    finally:
        report.close()
        if previous is not None:
            signal.signal(signal.SIGINT, previous)
    del weights  # held until the library has returned: options points into it
    if failure:
        raise failure[0]
    if interrupted[0]:
        raise KeyboardInterrupt
    if status == _NONFINITE:  # f's values are checked before the library sees them; kept for safety
        node = numpy.array(result.node[:d])
        raise _evaluation.NonFiniteValue("expect: f returned %r at x = %s; every value must be finite"
                                         % (result.node_value, node), -1, node, result.node_value)
    if status == grids._BADLAW:
        _overflowing_law(claws, options, work, "expect")
    if status not in (_OK, _NOTCONVERGED, _STOPPED):
        grids._raise(status, "expect")
    r = Expectation(result.value, result.error, bool(result.converged), int(result.evaluations), result.f_min,
                    result.f_max, int(result.level), int(result.steps), _REASONS.get(result.reason, "?"))
    if not r.converged:
        warnings.warn("expect: not converged: " + _why(r, options.rtol, options.atol, budget), grids.GridWarning,
                      stacklevel=2)
    return r


def _overflowing_law(claws, options, work, caller):
    """After the checks before a run passed, VELTRANE_EBADLAW from it means
    a law's farthest node overflows in a rule the run came to need; that
    law is found by running each law alone with the same options on values
    that never settle (a fixed sawtooth in the order the nodes come), so
    that it goes as far up the levels as the run could."""
    seen = [0]

    def noise(context, count, dims, nodes, values):
        for i in range(count):
            values[i] = (seen[0] * 7919 % 1009) / 1009.0
            seen[0] += 1
        return 0

    stop = grids._FUNCTION(noise)
    alone = _COptions()
    ctypes.pointer(alone)[0] = options
    alone.weights = None
    alone.progress = _PROGRESS()
    alone.rtol = alone.atol = 0.0
    scratch = numpy.empty(grids._work_doubles(work), dtype=numpy.float64)
    for k in range(len(claws)):
        one = (grids._CLaw * 1)(claws[k])
        if _work_size(one, alone, caller) > scratch.nbytes:
            continue
        if grids._c("veltrane_xgrid_integrate")(1, one, ctypes.byref(alone), stop, None,
                                                scratch.ctypes.data_as(ctypes.c_void_p), scratch.nbytes,
                                                ctypes.byref(_CResult())) == grids._BADLAW:
            law = claws[k]
            name = next(key for key, code in grids._LAW_KINDS.items() if code == law.kind)
            raise ValueError("%s: law %d, %s(loc=%r, scale=%r), has nodes beyond the double range in the rules "
                             "the run needs" % (caller, k, name, law.loc, law.scale))


def _at_mean(f, move):
    """f of the rank-0 normal, a point mass at mean: f(mean) for every row
    of the one standard law the run is given."""
    def at_mean(z):
        return f(move(numpy.empty((z.shape[0], 0))))
    return at_mean


def _work_size(claws, options, caller):
    work = ctypes.c_size_t()
    grids._raise(grids._c("veltrane_xgrid_integrate_size")(len(claws), claws, ctypes.byref(options),
                                                           ctypes.byref(work)), caller)
    return work.value


def expect_bytes(laws, rtol=1e-10, atol=0.0, rule="nested", adaptive=True, max_evaluations=None,
                 dimension_weights=None):
    """The workspace expect allocates for these laws and options, in bytes
    (as allocated: whole doubles), from the library's size query alone."""
    claws = grids._laws(laws, "expect_bytes")
    options, weights = _options("expect_bytes", len(claws), rtol, atol, rule, adaptive, max_evaluations,
                                dimension_weights)
    work = _work_size(claws, options, "expect_bytes")
    del weights
    return grids._work_doubles(work) * 8
