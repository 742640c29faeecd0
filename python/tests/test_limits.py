"""The limits come from veltrane.h, and unresolved rules are refused.

The header is read here independently of the package (line by line, no
regular expression), so a package that retyped a value instead of reading
it would disagree as soon as the header changes.
"""

import math
import os
import unittest

import veltrane
from veltrane import _limits

try:
    import numpy
except ImportError:
    numpy = None

HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "include", "veltrane.h")


def header_defines():
    values = {}
    with open(HEADER, encoding="utf-8") as header:
        for line in header:
            words = line.split(None, 2)
            if len(words) == 3 and words[0] == "#define" and words[1].startswith("VELTRANE_"):
                values[words[1]] = words[2].strip()
    return values


# Rules that double precision does not resolve: (function, arguments).
UNRESOLVED = [
    (veltrane.jacobi, (3, 1e20)),            # nodes [1, 1, 1]
    (veltrane.jacobi, (3, 1e300)),           # NaN
    (veltrane.jacobi, (3, 0.5, 1e300)),
    (veltrane.jacobi, (40, 1e20)),
    (veltrane.laguerre, (40, 1e300)),
    (veltrane.radau_jacobi, (3, 1e300, 0.5)),
    (veltrane.lobatto_jacobi, (3, 0.5, 1e300)),
    (veltrane.laguerre, (2, 1e50)),          # weights summing to 5e49
    (veltrane.laguerre, (20, 1e16)),         # weight sum off by 7e-9
    (veltrane.hermite, (4, 1e300)),
    (veltrane.gauss_master, (3, 1e300, 0.5, "jacobi")),
]


class Limits(unittest.TestCase):
    def test_values_are_the_headers(self):
        found = header_defines()
        self.assertEqual(os.path.realpath(_limits.HEADER), os.path.realpath(HEADER))
        self.assertEqual(veltrane.WEIGHT_SUM_BOUND, float(found["VELTRANE_WEIGHT_SUM_BOUND"]))
        self.assertEqual('"%s"' % veltrane.UNRESOLVED_TEXT, found["VELTRANE_UNRESOLVED_TEXT"])
        self.assertEqual(veltrane.MAX_COUNT, int(found["VELTRANE_MAX_COUNT"]))
        self.assertEqual(veltrane.MAX_LARGE_COUNT, int(found["VELTRANE_MAX_LARGE_COUNT"]))
        self.assertEqual(veltrane.FAST_FROM, int(found["VELTRANE_FAST_FROM"]))

    def test_parser_follows_a_changed_header(self):
        text = ('#define VELTRANE_WEIGHT_SUM_BOUND 3e-9\n#define VELTRANE_UNRESOLVED_TEXT "some other words"\n'
                '#define VELTRANE_MAX_COUNT 777\n#define VELTRANE_MAX_LARGE_COUNT 8888\n#define VELTRANE_FAST_FROM 99\n')
        self.assertEqual(_limits.parse(text), (3e-9, "some other words", 777))
        self.assertEqual(_limits.parse_all(text), (3e-9, "some other words", 777, 8888, 99))

    def test_count_limit(self):
        veltrane.laguerre(0)  # the bounds of the range are checked, not the cost
        with self.assertRaisesRegex(ValueError, "above the limit of %d" % veltrane.MAX_LARGE_COUNT):
            veltrane.jacobi(veltrane.MAX_LARGE_COUNT + 1)
        with self.assertRaisesRegex(ValueError, r"\(%d for the pinned method\)" % veltrane.MAX_COUNT):
            veltrane.jacobi(veltrane.MAX_COUNT + 1, method="pinned")


class Unresolved(unittest.TestCase):
    def test_refused_with_the_headers_text(self):
        text = header_defines()["VELTRANE_UNRESOLVED_TEXT"].strip('"')
        for function, args in UNRESOLVED:
            with self.subTest(function=function.__name__, args=args):
                with self.assertRaises(ValueError) as raised:
                    function(*args)
                self.assertIn(function.__name__ + ": " + text, str(raised.exception))

    @unittest.skipIf(numpy is None, "numpy is not installed")
    def test_one_unresolved_rule_refuses_the_array(self):
        with self.assertRaises(ValueError) as raised:
            veltrane.laguerre(2, numpy.array([0.5, 1e50, 2.0]))
        self.assertIn(veltrane.UNRESOLVED_TEXT, str(raised.exception))
        self.assertIn("index=(1,)", str(raised.exception))

    def test_resolved_neighbours_pass(self):
        # Large exponents that double precision still resolves.
        for function, args in [(veltrane.laguerre, (20, 1e10)), (veltrane.jacobi, (3, 1e14)),
                               (veltrane.hermite, (5, 1e6))]:
            with self.subTest(function=function.__name__, args=args):
                _, weights = function(*args)
                self.assertLessEqual(abs(math.fsum(weights) - 1.0), veltrane.WEIGHT_SUM_BOUND)

    def test_a_free_node_may_sit_on_an_end_that_is_not_fixed(self):
        # beta = -1 + 2^-53: the largest root lies closer to 1 than the
        # doubles' spacing there, so its double is 1.0; the rule is resolved
        # (the library returns it) unless 1 is a fixed node.
        beta = -1.0 + 2.0 ** -53
        for function, n in [(veltrane.jacobi, 20), (veltrane.jacobi, 40), (veltrane.radau_jacobi, 20)]:
            with self.subTest(function=function.__name__, n=n):
                nodes, _ = function(n, 0.0, beta)
                self.assertEqual(nodes[-1], 1.0)


if __name__ == "__main__":
    unittest.main()
