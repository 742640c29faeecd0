"""The calls a new user makes first, and what each gives: a result, or an
error whose words say what to do.

One table: each call, written as the user writes it, with the result it
must equal (bit for bit, against another call that is known to be right,
or against SciPy) or the exception type and a phrase of its message.
"""

import math
import unittest

import veltrane

from .support import bits, run_child

try:
    import numpy
    import veltrane.grids
    import veltrane.laws
    import veltrane.special
except ImportError:
    numpy = None

try:
    import scipy.special
except ImportError:
    scipy = None


def same(test, got, want):
    """got equals want: the arrays of rules and grids bit for bit, numbers exactly."""
    if isinstance(want, tuple):
        test.assertEqual(len(got), len(want))
        for g, w in zip(got, want):
            test.assertEqual(bits(numpy.ravel(g)), bits(numpy.ravel(w)))
    else:
        test.assertEqual(got, want)


def calls():
    """(the call as a user writes it, the call, what it must give): the
    last is a value to equal or (exception type, phrase of its message)."""
    v, grids, laws = veltrane, veltrane.grids, veltrane.laws
    two = [grids.norm(), grids.uniform()]
    table = [
        # Moving a rule
        ("symmetric(3).mapped(-1, 1)", lambda: v.symmetric(3).mapped(-1, 1), tuple(v.symmetric(3))),
        ("symmetric(4).mapped(-2, 2)", lambda: v.symmetric(4).mapped(-2, 2),
         (2.0 * v.symmetric(4).nodes, v.symmetric(4).weights)),
        ("hermite(5).mapped()", lambda: v.hermite(5).mapped(), tuple(v.hermite(5))),
        ("laguerre(3).mapped(loc=1, scale=2)", lambda: v.laguerre(3).mapped(loc=1, scale=2),
         (1.0 + 2.0 * v.laguerre(3).nodes, v.laguerre(3).weights)),
        ("jacobi(3).mapped(1, -1)", lambda: v.jacobi(3).mapped(1, -1),
         (ValueError, "jacobi(n, a, b).mapped(-1, 1) is SciPy's roots_jacobi(n, b, a)")),
        ("symmetric(3).mapped(0, math.inf)", lambda: v.symmetric(3).mapped(0, math.inf),
         (ValueError, "mapped: lo and hi must be finite")),
        ("symmetric(3).mapped(-1e308, 1e308)", lambda: v.symmetric(3).mapped(-1e308, 1e308),
         (ValueError, "hi - lo must be finite")),
        ("symmetric(3).mapped('0', 1)", lambda: v.symmetric(3).mapped("0", 1),
         (TypeError, "mapped: lo must be a real number, not str")),
        ("laguerre(3).mapped(0, -1)", lambda: v.laguerre(3).mapped(0, -1),
         (ValueError, "scale finite and greater than 0")),
        ("laws.norm(3).mapped(0, 1)", lambda: laws.norm(3).mapped(0, 1),
         (ValueError, "takes loc and scale in its own call")),
        ("jacobi(3).mapped(0, 1).mapped(0, 1)", lambda: v.jacobi(3).mapped(0, 1).mapped(0, 1),
         (ValueError, "does not say where it lives")),
        # Counts
        ("jacobi(3.0)", lambda: v.jacobi(3.0), tuple(v.jacobi(3))),
        ("jacobi(np.array(5))", lambda: v.jacobi(numpy.array(5)), tuple(v.jacobi(5))),
        ("radau_jacobi(np.float64(2.0), 0.5)", lambda: v.radau_jacobi(numpy.float64(2.0), 0.5),
         tuple(v.radau_jacobi(2, 0.5))),
        ("hermite(np.array(4.0))", lambda: v.hermite(numpy.array(4.0)), tuple(v.hermite(4))),
        ("gauss_master(2.0, 0, 0, 0)", lambda: v.gauss_master(2.0, 0.0, 0.0, 0), tuple(v.gauss_master(2, 0.0, 0.0, 0))),
        ("laws.beta(3.0, 2, 2)", lambda: laws.beta(3.0, 2, 2), tuple(laws.beta(3, 2, 2))),
        ("jacobi(2.5)", lambda: v.jacobi(2.5), (ValueError, "jacobi: n must be a whole number, got 2.5")),
        ("jacobi(math.nan)", lambda: v.jacobi(math.nan), (ValueError, "jacobi: n must be a whole number, got nan")),
        ("laguerre(math.inf)", lambda: v.laguerre(math.inf),
         (ValueError, "laguerre: n must be a whole number, got inf")),
        ("jacobi(np.array([5]))", lambda: v.jacobi(numpy.array([5])),
         (TypeError, "jacobi: n must be one integer, not an array")),
        ("jacobi(True)", lambda: v.jacobi(True), (TypeError, "jacobi: n must be an integer, not bool")),
        ("grids.smolyak(laws, 2.0)", lambda: grids.smolyak(two, 2.0), tuple(grids.smolyak(two, 2))),
        ("grids.product(laws, [2, np.array(3)])", lambda: grids.product(two, [2, numpy.array(3)]),
         tuple(grids.product(two, [2, 3]))),
        ("grids.smolyak(laws, 2.5)", lambda: grids.smolyak(two, 2.5),
         (ValueError, "smolyak: level must be a whole number, got 2.5")),
        ("grids.product(laws, [2, 2.5])", lambda: grids.product(two, [2, 2.5]),
         (ValueError, "product: n must be a whole number, got 2.5")),
        # Messages
        ("jacobi(3).expect(lambda x: np.ones((3, 2)))", lambda: v.jacobi(3).expect(lambda x: numpy.ones((3, 2))),
         (ValueError, "f(nodes) returned shape (3, 2) for the nodes' shape (3,)")),
        ("jacobi(3).expect(lambda x: [x, x])", lambda: v.jacobi(3).expect(lambda x: [x, x]),
         (ValueError, "f(x) of one node returned shape (2,), not a single number")),
        ("jacobi(3).expect(lambda x: None)", lambda: v.jacobi(3).expect(lambda x: None),
         (TypeError, "f(x) of one node must be a real number, not NoneType")),
        ("jacobi(3).expect(math.exp)", lambda: v.jacobi(3).expect(math.exp),
         math.fsum(w * math.exp(x) for x, w in zip(v.jacobi(3).nodes.tolist(), v.jacobi(3).weights.tolist()))),
        # A drop-in says a refusal under its own name and with its own arguments.
        ("special.roots_legendre(10**9)", lambda: veltrane.special.roots_legendre(10**9),
         (ValueError, "roots_legendre: n: count is above the limit of 100000000 nodes (100000 for the pinned method) "
                      "(n=1000000000)")),
        ("special.roots_jacobi(3, 0.5, 1e50)", lambda: veltrane.special.roots_jacobi(3, 0.5, 1e50),
         (ValueError, "roots_jacobi: exponent too large for double precision to resolve the rule "
                      "(n=3, alpha=0.5, beta=1e+50)")),
        ("special.roots_genlaguerre(20, 1e50, mu=True)", lambda: veltrane.special.roots_genlaguerre(20, 1e50, mu=True),
         (ValueError, "roots_genlaguerre: exponent too large for double precision to resolve the rule "
                      "(n=20, alpha=1e+50)")),
        # A count beyond the digits of a double is shown as the double it was.
        ("jacobi(1e300)", lambda: v.jacobi(1e300), (ValueError, "(n=1e+300, alpha=0.0, beta=0.0)")),
        # A column of values is one value per row, not N x N terms.
        ("grids.product(laws, 2).expect(lambda x: x[:, :1])", lambda: grids.product(two, 2).expect(lambda x: x[:, :1]),
         grids.product(two, 2).expect(lambda x: x[:, 0])),
        ("grids.smolyak([norm] * 2, 3).expect(lambda x: x[:, [0]] ** 2)",
         lambda: grids.smolyak([grids.norm()] * 2, 3).expect(lambda x: x[:, [0]] ** 2),
         grids.smolyak([grids.norm()] * 2, 3).expect(lambda x: x[:, 0] ** 2)),
        ("grids.product(laws, 2).expect(lambda x: x)", lambda: grids.product(two, 2).expect(lambda x: x),
         (ValueError, "4 values for the nodes of shape (4, 2), got shape (4, 2)")),
        ("grids.expect(np.cos, [grids.norm()])",
         lambda: grids.expect(numpy.cos, [grids.norm()], rule="gauss", adaptive=False).value,
         grids.expect(lambda x: numpy.cos(x[:, 0]), [grids.norm()], rule="gauss", adaptive=False).value),
        ("grids.expect(..., max_evaluations=30).converged", lambda: grids.expect(
            lambda x: (x[:, 0] > 0).astype(float), [grids.norm()] * 2, max_evaluations=30).converged, False),
        ("grids.expect(cos, [norm], rule=\"gauss\").converged",
         lambda: grids.expect(numpy.cos, [grids.norm()], rule="gauss", adaptive=False).converged, True),
    ]
    if scipy is not None:
        # Our t**a (1-t)**b on [0, 1] is SciPy's (1-x)**b (1+x)**a on [-1, 1].
        table.append(("jacobi(3, 1, 0).mapped(-1, 1).nodes", lambda: v.jacobi(3, 1, 0).mapped(-1, 1).nodes.round(13),
                      scipy.special.roots_jacobi(3, 0, 1)[0].round(13).tolist()))
    return table


@unittest.skipIf(numpy is None, "numpy is needed")
class UserCalls(unittest.TestCase):
    def test_each_call_gives_its_result_or_says_why_not(self):
        for text, call, want in calls():
            with self.subTest(call=text):
                if isinstance(want, tuple) and isinstance(want[0], type) and issubclass(want[0], Exception):
                    with self.assertRaises(want[0]) as raised:
                        call()
                    self.assertIn(want[1], str(raised.exception))
                    self.assertNotIn("\n", str(raised.exception))
                elif isinstance(want, list):
                    self.assertEqual(call().tolist(), want)
                else:
                    same(self, call(), want)

    def test_dir_lists_the_public_names(self):
        for module in (veltrane, veltrane.laws, veltrane.special, veltrane.grids):
            with self.subTest(module=module.__name__):
                listed = dir(module)
                self.assertEqual([name for name in listed if not name.startswith("__")], sorted(module.__all__))
                for name in listed:
                    getattr(module, name)
        # What the modules import for their own use is still there, unlisted.
        self.assertIn("ctypes", vars(veltrane.grids))
        self.assertNotIn("ctypes", dir(veltrane.grids))

    def test_without_numpy_the_same_one_line(self):
        status, out, err = run_child(
            "import sys\nsys.modules['numpy'] = None\nimport veltrane\n"
            "for name in ('laws', 'special', 'grids'):\n"
            "    try:\n        exec('from veltrane import ' + name)\n    except ImportError as error:\n"
            "        print(type(error).__name__, str(error).replace(name, 'NAME'))\n")
        lines = out.splitlines()
        self.assertEqual((status, len(lines)), (0, 3), err)
        self.assertEqual(lines, ["ImportError veltrane.NAME needs numpy (python3-numpy); the rest of veltrane "
                                 "works without it"] * 3)


if __name__ == "__main__":
    unittest.main()
