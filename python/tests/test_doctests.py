"""The examples in the public functions' docstrings, run as doctests.

Each public function carries one runnable example; this loads them into
the unittest run (load_tests), so the Python stage runs them with the rest
of the suite.  They need numpy (their results print as arrays); without it
they are skipped, as the modules that need numpy are.
"""

import doctest
import importlib
import unittest

try:
    import numpy
except ImportError:
    numpy = None

MODULES = ["veltrane", "veltrane._rule", "veltrane._rules", "veltrane.laws", "veltrane._named", "veltrane._userlaws",
           "veltrane.special"]


def load_tests(loader, tests, pattern):
    if numpy is None:
        return tests
    for name in MODULES:
        tests.addTests(doctest.DocTestSuite(importlib.import_module(name), optionflags=doctest.NORMALIZE_WHITESPACE))
    return tests


class Examples(unittest.TestCase):
    def test_every_public_function_has_an_example(self):
        if numpy is None:
            self.skipTest("numpy is not installed")
        import veltrane
        import veltrane.laws
        import veltrane.special
        missing = []
        for module in (veltrane, veltrane.laws, veltrane.special):
            for name in module.__all__:
                item = getattr(module, name)
                if callable(item) and not isinstance(item, type) and ">>> " not in (item.__doc__ or ""):
                    missing.append("%s.%s" % (module.__name__, name))
        for method in (veltrane.Rule.expect, veltrane.Rule.mapped):
            if ">>> " not in (method.__doc__ or ""):
                missing.append(method.__qualname__)
        self.assertEqual(missing, [])
