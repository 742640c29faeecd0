"""Result storage, and arrays of rules.

Without numpy the rules are lists, the same doubles bit for bit (forced in
a child interpreter in which "import numpy" fails).  With numpy, array
parameters broadcast: the result has shape broadcast_shape + (nodes,), and
every row is bit for bit the rule of that element's scalar call.
"""

import ctypes
import json
import unittest

import veltrane

from .support import bits, run_child_json

try:
    import numpy
except ImportError:
    numpy = None

# One request per entry point, fixed nodes included where there are some.
REQUESTS = [
    ("jacobi", (5, 0.5, 1.5)),
    ("radau_jacobi", (4, -0.5, 0.0)),
    ("lobatto_jacobi", (3, 1.0, 2.0)),
    ("laguerre", (6, 0.5)),
    ("hermite", (7, 1.0)),
    ("gauss_master", (5, 0.5, 0.5, 0)),
    ("jacobi", (0,)),
]

# Without numpy: sys.modules["numpy"] = None makes every import of it raise
# ImportError, as if it were not installed.
LIST_PATH_CHILD = """
import json, sys
sys.modules["numpy"] = None
import veltrane
out = []
for name, args in json.loads(%r):
    rule = getattr(veltrane, name)(*args)
    nodes, weights = rule
    out.append([type(nodes).__name__, type(weights).__name__, [v.hex() for v in nodes], [v.hex() for v in weights],
                rule.expect(lambda x: x * x)])
print(json.dumps(out))
""" % json.dumps(REQUESTS)

A = [0.25, 1.5, 3.0]
B = [[0.0], [0.5]]
# (function, array arguments, broadcast shape, the scalar call of one element)
BROADCASTS = [
    ("jacobi", (6, numpy.array(A), numpy.array(B)) if numpy else None, (2, 3), lambda f, i, j: f(6, A[j], B[i][0])),
    ("radau_jacobi", (4, A, 0.5), (3,), lambda f, i, j: f(4, A[j], 0.5)),
    ("lobatto_jacobi", (3, 1.0, B), (2, 1), lambda f, i, j: f(3, 1.0, B[i][0])),
    ("laguerre", (5, numpy.array(A)) if numpy else None, (3,), lambda f, i, j: f(5, A[j])),
    ("hermite", (6, numpy.array(2.0)) if numpy else None, (), lambda f, i, j: f(6, 2.0)),
]
LAW_BROADCASTS = [
    # (law, array keyword arguments, the scalar keyword arguments of element k)
    ("beta", dict(n=4, a=numpy.array(A), b=2.0, loc=numpy.array([[0.0], [1.0]]), scale=3.0) if numpy else None,
     (2, 3), lambda i, j: dict(n=4, a=A[j], b=2.0, loc=[0.0, 1.0][i], scale=3.0)),
    ("beta", dict(n=4, a=2.0, b=A, kind="radau", end="upper") if numpy else None,
     (3,), lambda i, j: dict(n=4, a=2.0, b=A[j], kind="radau", end="upper")),
    ("gamma", dict(n=5, a=A, scale=[[1.0], [2.0]]) if numpy else None,
     (2, 3), lambda i, j: dict(n=5, a=A[j], scale=[1.0, 2.0][i])),
    ("norm", dict(n=5, loc=A, scale=2.0) if numpy else None, (3,), lambda i, j: dict(n=5, loc=A[j], scale=2.0)),
    # Elements with a == b take the symmetric construction, the others not.
    ("beta", dict(n=5, a=[1.5, 2.0, 3.0], b=[[1.5], [3.0]], loc=[[0.5], [-1.0]]) if numpy else None,
     (2, 3), lambda i, j: dict(n=5, a=[1.5, 2.0, 3.0][j], b=[1.5, 3.0][i], loc=[0.5, -1.0][i])),
    ("beta", dict(n=4, a=[2.0, 3.0], b=[2.0, 3.0], kind="lobatto", scale=[[1.0], [3.0]]) if numpy else None,
     (2, 2), lambda i, j: dict(n=4, a=[2.0, 3.0][j], b=[2.0, 3.0][j], kind="lobatto", scale=[1.0, 3.0][i])),
    ("uniform", dict(n=6, loc=[[0.0], [1e-3]], scale=A) if numpy else None,
     (2, 3), lambda i, j: dict(n=6, loc=[0.0, 1e-3][i], scale=A[j])),
    ("chi2", dict(n=3, df=A) if numpy else None, (3,), lambda i, j: dict(n=3, df=A[j])),
]


def elements(shape):
    """(row index i, column index j, index tuple) for shapes up to 2-d."""
    if len(shape) == 0:
        return [(0, 0, ())]
    if len(shape) == 1:
        return [(0, j, (j,)) for j in range(shape[0])]
    return [(i, j, (i, j)) for i in range(shape[0]) for j in range(shape[1])]


# (function, arguments, entry point, inputs after the count, fixed nodes:
# 0 none, 1 node 0, 2 nodes 0 and 1)
SEPARATE = [
    ("jacobi", (7, 0.5, 1.5), "_dllJacobi", (0.5, 1.5), 0),
    ("radau_jacobi", (6, -0.5, 0.0), "_dllRadauJacobi", (-0.5, 0.0), 1),
    ("lobatto_jacobi", (5, 1.0, 2.0), "_dllLobattoJacobi", (1.0, 2.0), 2),
    ("laguerre", (8, 0.5), "_dllLaguerre", (0.5,), 0),
    ("hermite", (9, 1.0), "_dllHermite", (1.0,), 0),
    ("gauss_master", (6, 0.5, 0.5, 1), "_dllGaussMaster", (0.5, 0.5, 1.0), 0),
]


class Storage(unittest.TestCase):
    def test_inputs_in_the_result_block_change_nothing(self):
        # The package puts the inputs into the slots the library then writes
        # its rule into; a call with separate storage gives the same bits.
        handle = ctypes.CDLL(veltrane._loader.library().path)
        for name, args, entry, inputs, fixed in SEPARATE:
            with self.subTest(name=name):
                n = args[0]
                values = [ctypes.c_double(v) for v in (float(n),) + inputs]
                x, w, fixed_weights = (ctypes.c_double * n)(), (ctypes.c_double * n)(), (ctypes.c_double * 2)()
                extra = [ctypes.byref(fixed_weights, 8 * i) for i in range(fixed)]
                handle[entry](*[ctypes.byref(v) for v in values], x, w, *extra)
                want_w = list(fixed_weights[:1]) * (fixed > 0) + list(w) + list(fixed_weights[1:2]) * (fixed > 1)
                want_x = [0.0] * (fixed > 0) + list(x) + [1.0] * (fixed > 1)
                rule = getattr(veltrane, name)(*args)
                self.assertEqual(bits(rule.nodes), bits(want_x))
                self.assertEqual(bits(rule.weights), bits(want_w))

    @unittest.skipIf(numpy is None, "numpy is not installed")
    def test_numpy_arrays_when_numpy_imports(self):
        for name, args in REQUESTS:
            with self.subTest(name=name, args=args):
                rule = getattr(veltrane, name)(*args)
                self.assertIsInstance(rule, veltrane.Rule)
                for array in rule:
                    self.assertIsInstance(array, numpy.ndarray)
                    self.assertEqual((array.dtype, array.ndim), (numpy.float64, 1))
                    self.assertTrue(array.flags.c_contiguous)

    def test_lists_without_numpy_with_the_same_bits(self):
        child = run_child_json(LIST_PATH_CHILD)
        for (name, args), (nodes_type, weights_type, nodes, weights, second) in zip(REQUESTS, child):
            with self.subTest(name=name, args=args):
                self.assertEqual((nodes_type, weights_type), ("list", "list"))
                rule = getattr(veltrane, name)(*args)
                self.assertEqual(bits(float.fromhex(v) for v in nodes), bits(rule.nodes))
                self.assertEqual(bits(float.fromhex(v) for v in weights), bits(rule.weights))
                self.assertAlmostEqual(second, rule.expect(lambda x: x * x), delta=1e-15)


@unittest.skipIf(numpy is None, "numpy is not installed")
class Broadcasting(unittest.TestCase):
    def check(self, rule, shape, scalar):
        for array in rule:
            self.assertEqual(array.shape[:-1], shape)
        for i, j, index in elements(shape):
            want = scalar(i, j)
            self.assertEqual(bits(rule.nodes[index]), bits(want.nodes), index)
            self.assertEqual(bits(rule.weights[index]), bits(want.weights), index)

    def test_rules_equal_the_scalar_calls(self):
        for name, args, shape, scalar in BROADCASTS:
            with self.subTest(name=name, shape=shape):
                function = getattr(veltrane, name)
                self.check(function(*args), shape, lambda i, j: scalar(function, i, j))

    def test_laws_equal_the_scalar_calls(self):
        for name, kwargs, shape, scalar in LAW_BROADCASTS:
            with self.subTest(name=name, shape=shape):
                law = getattr(veltrane.laws, name)
                self.check(law(**kwargs), shape, lambda i, j: law(**scalar(i, j)))

    def test_expect_has_the_shape_of_the_array(self):
        rule = veltrane.laws.gamma(4, numpy.array([[1.0, 2.0, 3.0]]))
        numpy.testing.assert_allclose(rule.expect(lambda x: x), [[1.0, 2.0, 3.0]], rtol=1e-14)

    def test_empty_array_of_rules(self):
        self.assertEqual(veltrane.jacobi(3, numpy.zeros((0, 2))).nodes.shape, (0, 2, 3))


if __name__ == "__main__":
    unittest.main()
