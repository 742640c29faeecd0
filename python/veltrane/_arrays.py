"""Result storage: numpy float64 arrays when numpy imports, else ctypes arrays.

The library writes into caller-owned doubles through plain addresses, so a
buffer only has to offer the address of each element.  A whole rule is
assembled in place: the free nodes and weights are written from index 1 on
(after the fixed node 0), and the fixed-node weights go straight into their
slots, so no copy is made whichever storage is used.
"""

import ctypes

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["Buffer", "HAVE_NUMPY"]

HAVE_NUMPY = _numpy is not None

_DOUBLE_P = ctypes.POINTER(ctypes.c_double)
_DOUBLE_SIZE = ctypes.sizeof(ctypes.c_double)


class Buffer:
    """size doubles, uninitialised until the library or the caller fills them."""

    __slots__ = ("_data", "_address")

    def __init__(self, size):
        if _numpy is not None:
            self._data = _numpy.empty(size, dtype=_numpy.float64)  # C-contiguous, aligned
            self._address = self._data.ctypes.data
        else:
            self._data = (ctypes.c_double * size)()
            self._address = ctypes.addressof(self._data)

    def at(self, index):
        """The address of element index (index == size only where nothing is written)."""
        return ctypes.cast(self._address + index * _DOUBLE_SIZE, _DOUBLE_P)

    def __setitem__(self, index, value):
        self._data[index] = value

    def result(self):
        """The numpy array itself, or a list of floats."""
        return self._data if _numpy is not None else self._data[:]
