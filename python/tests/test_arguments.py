"""Argument checks: every bad value is refused, a wrong type by Python
(TypeError), a value out of range by the library's interface (ValueError
from its status).

The library's by-reference entry points end the whole process on an
exponent of -1 or less, so a call that reached one of them with such a
value would not fail one test but kill the test run; the child-process
test below shows the interpreter living on after the calls that come
closest.
"""

import math
import unittest
from fractions import Fraction

import veltrane
from veltrane import gauss_master, hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi, symmetric

from .support import bits, run_child

try:
    import numpy
except ImportError:
    numpy = None

# The least double above -1: alpha - 1 rounds to -2 there, so the Hermite
# rule's inner exponent (alpha - 1)/2 is exactly -1.
HERMITE_CORNER = -1.0 + 2.0**-53

# (function, arguments before the slot under test, arguments after it)
# for every slot that takes a count or an exponent.
COUNT_SLOTS = [(f, (), rest) for f, rest in [
    (jacobi, ()), (radau_jacobi, ()), (lobatto_jacobi, ()), (laguerre, ()), (hermite, ()), (symmetric, ()),
    (gauss_master, (0.5, 0.5, 0))]]
EXPONENT_SLOTS = [
    (jacobi, (2,), (0.0,)), (jacobi, (2, 0.0), ()),
    (radau_jacobi, (2,), (0.0,)), (radau_jacobi, (2, 0.0), ()),
    (lobatto_jacobi, (2,), (0.0,)), (lobatto_jacobi, (2, 0.0), ()),
    (laguerre, (2,), ()),
    (hermite, (2,), ()), (hermite, (3,), ()),
    (symmetric, (2,), ()), (symmetric, (3,), ()),
]

# A count may be a whole float (3.0) or a 0-d array holding one, as
# operator.index and numpy take it (test_user_calls): floats that are not
# whole are values refused, ValueError.
BAD_COUNTS = [
    (2.7, ValueError), (math.nan, ValueError), (math.inf, ValueError), (-1.0, ValueError),
    (True, TypeError), (False, TypeError), ("3", TypeError), (1j, TypeError), (Fraction(5, 2), ValueError),
    (None, TypeError), (-1, ValueError), (veltrane.MAX_LARGE_COUNT + 1, ValueError), (2**64, ValueError),
    (1e300, ValueError),
]
BAD_EXPONENTS = [
    (math.nan, ValueError), (math.inf, ValueError), (-math.inf, ValueError),
    (-1, ValueError), (-1.0, ValueError), (-1.5, ValueError), (10**400, ValueError),
    ("0.5", TypeError), (None, TypeError), (True, TypeError), (1j, TypeError),
]
if numpy is not None:
    BAD_COUNTS += [(numpy.float64(3.5), ValueError), (numpy.True_, TypeError), (numpy.array(True), TypeError),
                   (numpy.array([3]), TypeError), (numpy.array(2.5), ValueError), (numpy.array("3"), TypeError)]
    BAD_EXPONENTS += [(numpy.float64(-1.0), ValueError), (numpy.float32("nan"), ValueError)]

# Cases of their own: the Hermite corner, and gauss_master's family and
# exponent types (its exponent values are not checked).
OTHER_BAD_CALLS = [
    (hermite, (2, HERMITE_CORNER), ValueError),
    (hermite, (3, HERMITE_CORNER), ValueError),
    (hermite, (0, HERMITE_CORNER), ValueError),
    (gauss_master, (2, 0.5, 0.5, "hermite"), ValueError),
    (gauss_master, (2, 0.5, 0.5, 0.0), TypeError),
    (gauss_master, (2, 0.5, 0.5, True), TypeError),
    (gauss_master, (2, 0.5, 0.5, None), TypeError),
    (gauss_master, (2, "0.5", 0.5, 0), TypeError),
    (gauss_master, (2, 0.5, None, 1), TypeError),
    # The raw entry has no guard of its own: its exponents are checked too.
    (gauss_master, (2, -1.0, 0.0, 0), ValueError),
    (gauss_master, (2, 0.0, -1.5, "jacobi"), ValueError),
    (gauss_master, (2, -1.5, 0.0, "laguerre"), ValueError),
    (gauss_master, (2, math.nan, 0.0, 0), ValueError),
    (gauss_master, (2, math.inf, 0.0, 1), ValueError),
]
if numpy is not None:
    OTHER_BAD_CALLS += [
        (jacobi, (2, numpy.array([0.5, -1.0])), ValueError),
        (laguerre, (2, [0.5, math.nan]), ValueError),
        (hermite, (2, numpy.array([[1.0], [HERMITE_CORNER]])), ValueError),
        (jacobi, (2, numpy.array(["a"])), TypeError),
        (jacobi, (2, numpy.array([True])), TypeError),
    ]


class Refused(unittest.TestCase):
    def test_every_bad_argument_raises(self):
        cases = [(f, before + (value,) + after, error)
                 for f, before, after in COUNT_SLOTS for value, error in BAD_COUNTS]
        cases += [(f, before + (value,) + after, error)
                  for f, before, after in EXPONENT_SLOTS for value, error in BAD_EXPONENTS]
        cases += OTHER_BAD_CALLS
        for function, args, error in cases:
            with self.subTest(function=function.__name__, args=args):
                with self.assertRaises(error) as raised:
                    function(*args)
                self.assertIn(function.__name__ + ": ", str(raised.exception))

    def test_process_survives_the_calls_that_would_reach_the_guard(self):
        # Each call here would end the process with status 1 if it reached
        # the library; the child must print every line and exit with 0.
        status, out, err = run_child(
            "import veltrane as v\n"
            "for call in ['v.jacobi(2, -1.0)', 'v.radau_jacobi(2, 0.0, -1.5)', 'v.lobatto_jacobi(0, -1, 0)',\n"
            "             'v.laguerre(2, -1e300)', 'v.hermite(2, -1 + 2**-53)', 'v.hermite(3, -1 + 2**-53)',\n"
            "             'v.symmetric(3, -1.0)', 'v.symmetric(0, float(\"nan\"))']:\n"
            "    try:\n"
            "        eval(call)\n"
            "    except ValueError:\n"
            "        print('refused', call)\n"
            "print('survived')\n")
        self.assertNotIn("Veltrane:", err)
        self.assertEqual((status, out.count("refused"), out.splitlines()[-1:]), (0, 8, ["survived"]), err)


class Accepted(unittest.TestCase):
    def test_hermite_just_above_the_corner(self):
        # -1 + 2**-52 is the next double: (alpha - 1)/2 = -1 + 2**-53 passes.
        nodes, weights = hermite(3, math.nextafter(HERMITE_CORNER, 0.0))
        self.assertEqual(len(nodes), 3)
        self.assertAlmostEqual(math.fsum(weights), 1.0, delta=1e-15)

    def test_other_integer_and_real_types_give_the_same_bits(self):
        pairs = [((jacobi, (3, 0.5, 1.5)), (jacobi, (3, Fraction(1, 2), 1.5))),
                 ((laguerre, (4, 2.0)), (laguerre, (4, 2))),
                 ((gauss_master, (3, 0.5, 0.0, 1)), (gauss_master, (3, 0.5, 0.0, "LAGUERRE")))]
        if numpy is not None:
            pairs += [((jacobi, (3, 0.5, 1.5)), (jacobi, (numpy.int32(3), numpy.float32(0.5), numpy.float64(1.5)))),
                      ((hermite, (5, 1.0)), (hermite, (numpy.uint8(5), numpy.int64(1))))]
        for (f, plain), (g, other) in pairs:
            with self.subTest(args=other):
                for want, got in zip(f(*plain), g(*other)):
                    self.assertEqual(bits(got), bits(want))


if __name__ == "__main__":
    unittest.main()
