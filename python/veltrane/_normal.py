"""N(mean, cov) for the expectations: the rank r of cov's factor and the
move of r standard normals z to x = mean + C z by the library
(veltrane_xgrid_mvnorm, or veltrane_xgrid_mvnorm_singular with
allow_singular), the grids' own move, so that every host's rows are the
same bits."""

import ctypes
import math

from . import _modules

numpy = _modules.numpy_for(__name__)

__all__ = ["normal_move"]


def normal_move(mean, cov, allow_singular, caller):
    """(r, move): move(z) takes a (count, r) array of standard normals and
    returns the (count, d) rows mean + C z. A covariance the library
    refuses is refused here, before anything is evaluated."""
    from . import grids
    mean = numpy.ascontiguousarray(mean, dtype=numpy.float64)
    cov = numpy.ascontiguousarray(cov, dtype=numpy.float64)
    if mean.ndim != 1 or mean.size == 0 or cov.shape != (mean.size, mean.size):
        raise ValueError("%s: mean must be a vector of d values and cov a d x d matrix, got shapes %s and %s"
                         % (caller, mean.shape, cov.shape))
    for j, m in enumerate(mean):
        if not math.isfinite(m):
            raise ValueError("%s: mean[%d] must be finite, got %r" % (caller, j, float(m)))
    d = mean.size
    p = grids._DOUBLE_P
    factor = numpy.empty((d, d))
    rank = ctypes.c_size_t(d)
    if allow_singular:
        call = grids._c("veltrane_xgrid_mvnorm_singular")
        args = lambda count, z: (d, mean.ctypes.data_as(p), cov.ctypes.data_as(p), factor.ctypes.data_as(p),  # noqa
                                 ctypes.byref(rank), count, None if z is None else z.ctypes.data_as(p))
        grids._raise(call(*args(0, None)), caller)
    else:
        call = grids._c("veltrane_xgrid_mvnorm")
        args = lambda count, z: (d, mean.ctypes.data_as(p), cov.ctypes.data_as(p), factor.ctypes.data_as(p),  # noqa
                                 count, z.ctypes.data_as(p))
        grids._raise(call(*args(0, numpy.empty(1))), caller)
    r = rank.value

    def move(z):
        count = z.shape[0]
        x = numpy.empty(count * d)
        x[:count * r] = numpy.ascontiguousarray(z[:, :r]).reshape(-1)
        grids._raise(call(*args(count, x)), caller)
        return x.reshape(count, d)

    return r, move
