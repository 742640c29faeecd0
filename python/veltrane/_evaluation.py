"""How the expectations call the user's f: the checks on what it returns,
the batches an executor runs, and the progress report.

Evaluations. The library hands the host every node of a step at once (one
level of a grid, one stage of a quasi-Monte Carlo run), and the sum over
them is formed afterwards, by the library, in the grid's node order. So the
order in which f's values come back does not matter: Evaluator cuts the
step's (N, d) nodes into consecutive batches of rows, has them evaluated
(by f directly, or by executor.submit(f, batch) for any
concurrent.futures.Executor: a ProcessPoolExecutor, a Dask client's
get_executor()), and writes batch j's values into rows j*b .. j*b + b - 1
of the result. The values, and so every sum, are those of the serial run
whenever f's value for a row depends on that row alone (numpy's ufuncs
are so). Nothing here starts a thread or a process: the executor is the
caller's.

Every value must be finite: a NaN or an infinity stops the run at once,
with the node that gave it.

Progress. Progress(True, caller) reports each step, level, evaluations so
far, estimate and error, on a tqdm bar when tqdm is importable, else as
one line on stderr.
"""

import math
import sys

from . import _modules

numpy = _modules.numpy_for(__name__)

__all__ = ["Evaluator", "Progress", "default_batch", "NonFiniteValue"]

# Without a batch_size the step is cut into at most this many batches (of
# ceil(N / 64) rows), so that each of up to 64 workers gets work at every
# level while a small step still goes out as single rows.
_BATCHES_PER_STEP = 64


class NonFiniteValue(ValueError):
    """f returned a NaN or an infinity; .index and .node say where."""

    def __init__(self, message, index, node, value):
        super().__init__(message)
        self.index, self.node, self.value = index, node, value


def default_batch(count):
    return max(1, -(-count // _BATCHES_PER_STEP))


def _batch_size(v, caller):
    if v is None:
        return None
    if isinstance(v, bool) or not isinstance(v, int) or v < 1:
        raise ValueError("%s: batch_size must be a whole number of 1 or more, got %r" % (caller, v))
    return v


def _values(y, count, shape, caller):
    """f's return for count rows as count float64 values: N values or an
    (N, 1) column of them."""
    try:
        v = numpy.asarray(y, dtype=numpy.float64)
    except (TypeError, ValueError) as error:
        raise TypeError("%s: f must return %d numbers, got %s (%s)" % (caller, count, type(y).__name__, error)) \
            from None
    if v.shape == (count, 1):  # a column, as np.cos(x) of one law's (N, 1) nodes gives
        v = v[:, 0]
    if v.shape != (count,):
        raise ValueError("%s: f must return %d values (one per row of its nodes of shape %s, or a column of "
                         "them), got shape %s" % (caller, count, shape, v.shape))
    return v


class Evaluator:
    """f over every row of a step, through executor in batches if given.

    evaluations counts the rows evaluated so far."""

    def __init__(self, f, caller, executor=None, batch_size=None):
        if not callable(f):
            raise TypeError("%s: f must be callable, got %s" % (caller, type(f).__name__))
        if executor is not None and not callable(getattr(executor, "submit", None)):
            raise TypeError("%s: executor must be a concurrent.futures.Executor (with submit), got %s"
                            % (caller, type(executor).__name__))
        self.f, self.caller, self.executor = f, caller, executor
        self.batch_size = _batch_size(batch_size, caller)
        self.evaluations = 0

    def __call__(self, x, offset=0):
        """The count values of f at the rows of x ((count, d), owned by the
        caller: f gets it, or slices of it). offset is the rows' position in
        the whole run, for the message on a value that is not finite."""
        count = x.shape[0]
        if self.executor is None:
            values = _values(self.f(x), count, x.shape, self.caller)
        else:
            values = self._batched(x)
        bad = numpy.flatnonzero(~numpy.isfinite(values))
        if bad.size:
            i = int(bad[0])
            raise NonFiniteValue("%s: f returned %r at node %d, x = %s (of %d nodes in this step); every value must "
                                 "be finite" % (self.caller, float(values[i]), offset + i,
                                                numpy.array2string(x[i], precision=17, separator=", "), count),
                                 offset + i, x[i].copy(), float(values[i]))
        self.evaluations += count
        return values

    def _batched(self, x):
        count = x.shape[0]
        b = self.batch_size or default_batch(count)
        starts = range(0, count, b)
        futures = [self.executor.submit(self.f, x[s:s + b]) for s in starts]
        values = numpy.empty(count, dtype=numpy.float64)
        try:
            for s, future in zip(starts, futures):
                # Each batch lands in its own rows: the order they finish in
                # changes nothing.
                part = x[s:s + b]
                values[s:s + part.shape[0]] = _values(future.result(), part.shape[0], part.shape, self.caller)
        except BaseException:
            for future in futures:
                future.cancel()
            raise
        return values


class Progress:
    """A report after each step: a tqdm bar, or a line on stderr."""

    def __init__(self, enabled, caller, total=None, unit="level"):
        self.enabled, self.caller, self.bar = bool(enabled), caller, None
        if not self.enabled:
            return
        try:
            import tqdm
        except ImportError:
            return
        self.bar = tqdm.tqdm(total=total, desc=caller, unit=unit, file=sys.stderr, leave=True)

    def step(self, level, evaluations, estimate, error, position=None):
        """One step's report; position: where the bar stands (the
        evaluations spent, for a bar over the budget), else one unit on."""
        if not self.enabled:
            return
        shown = "%.12g" % estimate if estimate is not None else "-"
        spread = "%.2g" % error if error is not None and math.isfinite(error) else "-"
        if self.bar is not None:
            self.bar.set_postfix_str("level %d, evaluations %d, estimate %s, error %s"
                                     % (level, evaluations, shown, spread), refresh=False)
            self.bar.update(1 if position is None else position - self.bar.n)
        else:
            sys.stderr.write("%s: level %d, %d evaluations, estimate %s, error %s\n"
                             % (self.caller, level, evaluations, shown, spread))
            sys.stderr.flush()

    def close(self):
        if self.bar is not None:
            self.bar.close()
            self.bar = None
