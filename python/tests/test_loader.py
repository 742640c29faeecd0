"""Finding the library, for each way the package can be installed.

Each layout is built in a temporary folder and tried in a fresh
interpreter, since the library is loaded once per process: the source tree
(<root>/python/veltrane beside <root>/include), a pip install (the library
in the package folder) and a cmake --install (the library in the prefix's
library folder).  The library under test is the one this process loaded.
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
INSTALLED = 'KIND = "%s"\nLIBRARY_DIR = "%s"\n'


class Layouts(unittest.TestCase):
    def setUp(self):
        self.built = _loader.library().path
        self.root = tempfile.mkdtemp(prefix="veltrane-loader-")
        self.addCleanup(shutil.rmtree, self.root)
        self.source = os.path.dirname(os.path.abspath(veltrane.__file__))

    def package(self, *parts, kind=None, library_dir=None):
        """A copy of the package at root/parts; with kind, an installed one."""
        folder = os.path.join(self.root, *parts)
        shutil.copytree(self.source, folder, ignore=shutil.ignore_patterns("__pycache__", "*.so*", "*.dll", "_installed.py"))
        if kind:
            with open(os.path.join(folder, "_installed.py"), "w") as out:
                out.write(INSTALLED % (kind, library_dir))
            shutil.copy(veltrane._limits.HEADER, os.path.join(folder, "veltrane.h"))
        else:
            os.makedirs(os.path.join(self.root, "include"), exist_ok=True)
            shutil.copy(veltrane._limits.HEADER, os.path.join(self.root, "include", "veltrane.h"))
        return os.path.dirname(folder)

    def put_library(self, *parts):
        path = os.path.join(self.root, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(self.built, path)
        return path

    def probe(self, path_entry, library=None):
        return run_child_json(PROBE, {"PYTHONPATH": path_entry, "VELTRANE_LIBRARY": library})

    def failure(self, result):
        if "path" in result:
            self.skipTest("a system copy of libveltrane is installed: " + result["path"])
        return result["error"]

    def test_source_tree_build_folders_in_order(self):
        entry = self.package("python", "veltrane")
        layouts = [
            ([("build-rel", "libveltrane.so"), ("build", "libveltrane.so")], 1),
            ([("build-rel", "libveltrane.so")], 0),
            # A sanitizer build would abort the interpreter: passed over.
            ([("build-asan", "libveltrane.so"), ("build-rel", "libveltrane.so")], 1),
        ]
        for files, expected in layouts:
            with self.subTest(files=files):
                for sub in ("build", "build-asan", "build-rel"):
                    shutil.rmtree(os.path.join(self.root, sub), ignore_errors=True)
                paths = [self.put_library(*f) for f in files]
                if any(f[0] == "build-asan" for f in files):
                    with open(os.path.join(self.root, "build-asan", "CMakeCache.txt"), "w") as cache:
                        cache.write(SANITIZED_CACHE)
                self.assertEqual(self.probe(entry), {"path": paths[expected]})

    def test_each_install_finds_its_own_library(self):
        pip_entry = self.package("site", "veltrane", kind="pip", library_dir=".")
        pip_library = self.put_library("site", "veltrane", "libveltrane.so.1")
        cmake_entry = self.package("prefix", "lib", "python3", "site-packages", "veltrane", kind="cmake",
                                   library_dir="../../..")
        cmake_library = self.put_library("prefix", "lib", "libveltrane.so.1")
        self.assertEqual(self.probe(pip_entry), {"path": pip_library})
        self.assertEqual(self.probe(cmake_entry), {"path": cmake_library})

    def test_errors_name_the_places_of_the_install_and_the_fix(self):
        source = self.package("python", "veltrane")
        pip = self.package("site", "veltrane", kind="pip", library_dir=".")
        cmake = self.package("prefix", "lib", "python3", "site-packages", "veltrane", kind="cmake", library_dir="../../..")
        cases = [
            # (sys.path entry, places named, places never named, the fix)
            (source, [os.path.join(self.root, "build", "libveltrane.so")], ["package folder", "installed library folder"],
             "cmake -S %s" % self.root),
            (pip, [os.path.join(pip, "veltrane", "libveltrane.so.1")], ["build tree", "installed library folder"],
             "pip install --no-build-isolation --force-reinstall"),
            (cmake, [os.path.join(self.root, "prefix", "lib", "libveltrane.so.1")], ["build tree", "package folder"],
             "cmake --install"),
        ]
        for entry, named, unnamed, fix in cases:
            with self.subTest(install=entry):
                error = self.failure(self.probe(entry))
                for place in named + ["system loader: libveltrane.so.1", "VELTRANE_LIBRARY"]:
                    self.assertIn(place, error)
                for place in unnamed:
                    self.assertNotIn(place, error)
                self.assertIn(fix, error)

    def test_variable_names_a_file_or_a_folder_and_nothing_else(self):
        entry = self.package("site", "veltrane", kind="pip", library_dir=".")
        self.put_library("site", "veltrane", "libveltrane.so.1")  # not a fallback: the variable wins
        folder = os.path.dirname(self.put_library("elsewhere", "libveltrane.so.1"))
        self.assertEqual(self.probe(entry, folder), {"path": os.path.join(folder, "libveltrane.so.1")})
        missing = os.path.join(self.root, "no", "libveltrane.so.1")
        error = self.probe(entry, missing)["error"]
        self.assertIn("VELTRANE_LIBRARY=%s: %s: no such file" % (missing, missing), error)
        self.assertNotIn("package folder", error)


if __name__ == "__main__":
    unittest.main()
