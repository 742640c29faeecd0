"""Finding the library: VELTRANE_LIBRARY, package folder, build tree, error.

Each layout is built in a temporary folder shaped like the repository
(<root>/python/veltrane) and tried in a fresh interpreter, since the library
is loaded once per process.  The library under test is the one this process
loaded (VELTRANE_LIBRARY under CTest).
"""

import os
import shutil
import tempfile
import unittest

import veltrane
from veltrane import _loader

from .support import run_child_json

# Prints where the library came from, or the error of the first call.
PROBE = """
import json, veltrane
from veltrane import _loader
try:
    veltrane.jacobi(1)
    print(json.dumps({"path": _loader.library().path}))
except OSError as error:
    print(json.dumps({"error": str(error)}))
"""

SANITIZED_CACHE = "VELTRANE_SANITIZE:STRING=address,undefined\n"


class Search(unittest.TestCase):
    def setUp(self):
        self.built = _loader.library().path
        self.root = tempfile.mkdtemp(prefix="veltrane-loader-")
        self.addCleanup(shutil.rmtree, self.root)
        self.package = os.path.join(self.root, "python", "veltrane")
        source = os.path.dirname(os.path.abspath(veltrane.__file__))
        shutil.copytree(source, self.package, ignore=shutil.ignore_patterns("__pycache__", "*.so*", "*.dll"))

    def put_library(self, *parts):
        path = os.path.join(self.root, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(self.built, path)
        return path

    def probe(self, library=None):
        return run_child_json(PROBE, {"PYTHONPATH": os.path.join(self.root, "python"), "VELTRANE_LIBRARY": library})

    def test_missing_file_named_by_the_variable_is_an_error(self):
        missing = os.path.join(self.root, "no", "libveltrane.so.1")
        self.put_library("build", "libveltrane.so")  # not a fallback: the variable wins
        result = self.probe(missing)
        self.assertIn("error", result)
        self.assertIn("VELTRANE_LIBRARY=" + missing, result["error"])
        self.assertIn("no such file", result["error"])

    def test_places_in_order(self):
        # (files to create, the one expected to load)
        layouts = [
            ([("python", "veltrane", "libveltrane.so.1"), ("build", "libveltrane.so")], 0),
            ([("python", "veltrane", "libveltrane.so")], 0),
            ([("build-rel", "libveltrane.so"), ("build", "libveltrane.so")], 1),
            # A sanitizer build would abort the interpreter: passed over.
            ([("build-asan", "libveltrane.so"), ("build-rel", "libveltrane.so")], 1),
        ]
        for files, expected in layouts:
            with self.subTest(files=files):
                for sub in ("build", "build-asan", "build-rel"):
                    shutil.rmtree(os.path.join(self.root, sub), ignore_errors=True)
                for name in os.listdir(self.package):
                    if name.startswith("libveltrane"):
                        os.remove(os.path.join(self.package, name))
                paths = [self.put_library(*f) for f in files]
                if any(f[0] == "build-asan" for f in files):
                    with open(os.path.join(self.root, "build-asan", "CMakeCache.txt"), "w") as cache:
                        cache.write(SANITIZED_CACHE)
                self.assertEqual(self.probe(), {"path": paths[expected]})

    def test_nothing_found_names_every_place(self):
        result = self.probe()
        if "path" in result:
            self.skipTest("a system copy of libveltrane is installed: " + result["path"])
        for place in [os.path.join(self.package, "libveltrane.so.1"), os.path.join(self.package, "libveltrane.so"),
                      os.path.join(self.package, "veltrane.dll"), os.path.join(self.root, "build", "libveltrane.so"),
                      "system loader: libveltrane.so.1"]:
            self.assertIn(place, result["error"])


if __name__ == "__main__":
    unittest.main()
