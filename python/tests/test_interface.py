"""The package on the library's by-value interface (veltrane_rules.h).

Bits: every rule is the interface's own, called here directly through
ctypes with storage of its own, so that nothing the package does between
the call and the result (its one block, numpy views, fixed nodes in place)
can change a bit.  Statuses: every refusal is a ValueError carrying the
library's words for the status (veltrane_strerror) and the argument the
user gave; types are TypeError before the library is called.
"""

import ctypes
import math
import os
import unittest

import veltrane
from veltrane import _families
from veltrane import _status

from .support import bits

SOURCE_INCLUDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "include")

try:
    import numpy
except ImportError:
    numpy = None

# (package function, arguments, interface function, fixed nodes stored beside the n requested)
REQUESTS = [
    ("jacobi", (7, 0.5, 1.5), "veltrane_jacobi", 0),
    ("jacobi", (40, -0.9, 30.0), "veltrane_jacobi", 0),
    ("radau_jacobi", (6, -0.5, 0.0), "veltrane_radau", 1),
    ("lobatto_jacobi", (5, 1.0, 2.0), "veltrane_lobatto", 2),
    ("lobatto_jacobi", (0, 0.5, 0.5), "veltrane_lobatto", 2),
    ("laguerre", (8, 0.5), "veltrane_laguerre", 0),
    ("hermite", (9, 1.0), "veltrane_hermite", 0),
    ("hermite", (10, 0.0), "veltrane_hermite", 0),
    ("symmetric", (11, 0.0), "veltrane_symmetric", 0),
    ("symmetric", (50, 238.0), "veltrane_symmetric", 0),
    ("symmetric", (0, -0.5), "veltrane_symmetric", 0),
]


def interface():
    """A handle of its own on the package's library, the rule functions typed."""
    handle = ctypes.CDLL(veltrane._loader.library().path)
    for _, args, name, _ in REQUESTS:
        function = getattr(handle, name)
        function.argtypes = ((ctypes.c_size_t,) + (ctypes.c_double,) * (len(args) - 1)
                             + (ctypes.POINTER(ctypes.c_double),) * 2)
        function.restype = ctypes.c_int
    handle.veltrane_strerror.argtypes = (ctypes.c_int,)
    handle.veltrane_strerror.restype = ctypes.c_char_p
    return handle


def direct(handle, name, args, fixed):
    size = args[0] + fixed
    x, w = (ctypes.c_double * (size + 1))(), (ctypes.c_double * (size + 1))()
    status = getattr(handle, name)(*args, x, w)
    return status, list(x)[:size], list(w)[:size]


def words(handle, status):
    return handle.veltrane_strerror(status).decode("ascii")


class Bits(unittest.TestCase):
    def test_rules_are_the_interfaces_bits(self):
        handle = interface()
        for name, args, entry, fixed in REQUESTS:
            with self.subTest(name=name, args=args):
                status, x, w = direct(handle, entry, args, fixed)
                self.assertEqual(status, 0)
                rule = getattr(veltrane, name)(*args)
                self.assertEqual(bits(rule.nodes), bits(x))
                self.assertEqual(bits(rule.weights), bits(w))

    @unittest.skipIf(numpy is None, "numpy is not installed")
    def test_every_row_of_an_array_is_the_interfaces_rule(self):
        handle = interface()
        exponents = [0.25, 1.5, 40.0]
        for name, entry, fixed, two in [("jacobi", "veltrane_jacobi", 0, True), ("radau_jacobi", "veltrane_radau", 1, True),
                                        ("hermite", "veltrane_hermite", 0, False), ("symmetric", "veltrane_symmetric", 0, False)]:
            with self.subTest(name=name):
                args = (6, numpy.array(exponents), 0.5) if two else (6, numpy.array(exponents))
                rule = getattr(veltrane, name)(*args)
                for k, e in enumerate(exponents):
                    _, x, w = direct(handle, entry, (6, e, 0.5) if two else (6, e), fixed)
                    self.assertEqual((bits(rule.nodes[k]), bits(rule.weights[k])), (bits(x), bits(w)))


class FamilyTable(unittest.TestCase):
    def test_rows_give_the_packages_lengths(self):
        # The package's rules have the length the library's table gives.
        for name, args, entry, fixed in REQUESTS:
            with self.subTest(name=name, args=args):
                info = _families.find(entry[len("veltrane_"):])
                self.assertEqual(info.fixed_nodes, fixed)
                self.assertEqual(info.parameter_count, len(args) - 1)
                self.assertEqual(len(getattr(veltrane, name)(*args).nodes), args[0] + fixed)

    def test_a_family_without_its_own_function_goes_through_veltrane_rule(self):
        # A row whose name has no by-value function: the call of
        # veltrane_rule that _families.entry makes instead, same bits.
        handle = interface()
        for name, args, entry, fixed in REQUESTS:
            with self.subTest(name=name, args=args):
                row = _families.find(entry[len("veltrane_"):])
                stand_in = _families.FamilyInfo(family=row.family, name=b"not_exported",
                                                parameter_count=row.parameter_count, fixed_nodes=row.fixed_nodes)
                call = _families.entry(stand_in)
                size = args[0] + fixed
                x, w = (ctypes.c_double * max(size, 1))(), (ctypes.c_double * max(size, 1))()
                self.assertEqual(call(*args, x, w), 0)
                _, xd, wd = direct(handle, entry, args, fixed)
                self.assertEqual((bits(list(x)[:size]), bits(list(w)[:size])), (bits(xd), bits(wd)))
        refused = _families.entry(_families.FamilyInfo(family=0, name=b"not_exported", parameter_count=2))
        self.assertEqual(refused(3, 0.0, -1.0, None, None), _status.EBADEXPONENT)


# (call, the status the interface gives for it, text the message must name)
J, H, S, L = veltrane.jacobi, veltrane.hermite, veltrane.symmetric, veltrane.laguerre
REFUSED = [
    (lambda: J(3, math.nan), 2, "alpha"), (lambda: J(3, 0.0, math.inf), 2, "beta"),
    (lambda: J(3, -math.inf, 0.0), 2, "alpha"), (lambda: J(3, -1.0), 2, "alpha"),
    (lambda: J(3, 0.0, -1.0 - 2.0**-52), 2, "beta"), (lambda: veltrane.radau_jacobi(0, -1.0), 2, "alpha"),
    (lambda: veltrane.lobatto_jacobi(2, 0.0, -3), 2, "beta"),
    (lambda: H(3, -1.0 + 2.0**-53), 2, "(alpha - 1)/2 rounds to -1"), (lambda: H(0, math.nan), 2, "alpha"),
    (lambda: S(4, -1.0), 2, "a"), (lambda: S(5, math.nan), 2, "a"),
    (lambda: L(5, 1e50), 3, "alpha=1e+50"), (lambda: S(20, 1e300), 3, "a=1e+300"),
    (lambda: J(veltrane.MAX_LARGE_COUNT + 1), 4, "n=%d" % (veltrane.MAX_LARGE_COUNT + 1)),
    (lambda: J(veltrane.MAX_COUNT + 1, method="pinned"), 4, "n=%d" % (veltrane.MAX_COUNT + 1)), (lambda: S(2**64), 4, "n: "),
    (lambda: J(-1), 1, "n=-1"), (lambda: L(-(2**70)), 1, "n: "),
]


class Statuses(unittest.TestCase):
    def test_every_refusal_is_a_value_error_in_the_librarys_words(self):
        handle = interface()
        for k, (call, status, named) in enumerate(REFUSED):
            with self.subTest(case=k, status=status):
                with self.assertRaises(ValueError) as raised:
                    call()
                message = str(raised.exception)
                self.assertIn(words(handle, status), message)
                self.assertIn(named, message)
                if status == 2 and named in ("alpha", "beta", "a"):
                    # The refused exponent is named before the words, not
                    # only among the arguments shown after them.
                    self.assertIn("%s: %s" % (named, words(handle, status)), message)

    @unittest.skipUnless(os.path.isfile(os.path.join(SOURCE_INCLUDE, "veltrane_rules.h")), "not in the source tree")
    def test_status_values_are_the_headers(self):
        with open(os.path.join(SOURCE_INCLUDE, "veltrane_rules.h"), encoding="utf-8") as header:
            defines = dict(line.split()[1:3] for line in header if line.startswith("#define VELTRANE_E")
                           or line.startswith("#define VELTRANE_OK"))
        ours = {"VELTRANE_" + name: str(getattr(_status, name)) for name in _status.__all__ if name.isupper()}
        self.assertEqual(ours, defines)

    def test_the_library_gives_those_statuses(self):
        # The statuses above are the interface's own for the same doubles.
        handle = interface()
        cases = [("veltrane_jacobi", (3, math.nan, 0.0), 2), ("veltrane_hermite", (3, -1.0 + 2.0**-53), 2),
                 ("veltrane_laguerre", (5, 1e50), 3), ("veltrane_symmetric", (20, 1e300), 3),
                 ("veltrane_jacobi", (veltrane.MAX_LARGE_COUNT + 1, 0.0, 0.0), 4)]
        for name, args, status in cases:
            with self.subTest(name=name, args=args):
                self.assertEqual(direct(handle, name, args, 0)[0], status)


if __name__ == "__main__":
    unittest.main()
