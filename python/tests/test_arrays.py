"""Result storage: numpy arrays when numpy imports, lists otherwise, same bits.

The list path is forced in a child interpreter in which "import numpy"
fails; its results must be the same doubles, bit for bit, as this
process's, since both paths hand the library the same addresses.
"""

import json
import unittest

import veltrane
from veltrane import _arrays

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
    nodes, weights = getattr(veltrane, name)(*args)
    out.append([type(nodes).__name__, type(weights).__name__,
                sorted({type(v).__name__ for v in nodes + weights}),
                [v.hex() for v in nodes], [v.hex() for v in weights]])
print(json.dumps(out))
""" % json.dumps(REQUESTS)


class Storage(unittest.TestCase):
    @unittest.skipIf(numpy is None, "numpy is not installed")
    def test_numpy_arrays_when_numpy_imports(self):
        self.assertTrue(_arrays.HAVE_NUMPY)
        for name, args in REQUESTS:
            with self.subTest(name=name, args=args):
                for array in getattr(veltrane, name)(*args):
                    self.assertIsInstance(array, numpy.ndarray)
                    self.assertEqual(array.dtype, numpy.float64)
                    self.assertEqual(array.ndim, 1)
                    self.assertTrue(array.flags.c_contiguous and array.flags.owndata)

    def test_lists_without_numpy_with_the_same_bits(self):
        child = run_child_json(LIST_PATH_CHILD)
        for (name, args), (nodes_type, weights_type, item_types, nodes, weights) in zip(REQUESTS, child):
            with self.subTest(name=name, args=args):
                self.assertEqual((nodes_type, weights_type), ("list", "list"))
                self.assertIn(item_types, ([], ["float"]))
                want_nodes, want_weights = getattr(veltrane, name)(*args)
                self.assertEqual(bits(float.fromhex(v) for v in nodes), bits(want_nodes))
                self.assertEqual(bits(float.fromhex(v) for v in weights), bits(want_weights))


if __name__ == "__main__":
    unittest.main()
