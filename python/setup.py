"""Builds libveltrane with CMake and packages it with the Python code.

pip install --no-build-isolation ./python (from the repository root) runs
this through setuptools: build_py configures and builds the repository's
library in a CMake build folder of its own under build/, then places in
the package folder the library (as libveltrane.so.1, or veltrane.dll), the
header veltrane.h (the package reads the hosts' shared limits from it), the
licence, and _installed.py, which tells the loader that the library is the
package's own.  Everything else is in pyproject.toml.
"""

import os
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        package = os.path.join(self.build_lib, "veltrane")
        library = self._build_library()
        name = "veltrane.dll" if os.name == "nt" else "libveltrane.so.1"
        shutil.copyfile(library, os.path.join(package, name))
        shutil.copyfile(os.path.join(ROOT, "include", "veltrane.h"), os.path.join(package, "veltrane.h"))
        shutil.copyfile(os.path.join(ROOT, "LICENSE"), os.path.join(package, "LICENSE"))
        with open(os.path.join(package, "_installed.py"), "w", encoding="utf-8") as out:
            out.write('"""Written by the wheel build: the library is in the package folder."""\n'
                      'KIND = "pip"\nLIBRARY_DIR = "."\n')

    def _build_library(self):
        if not os.path.isfile(os.path.join(ROOT, "CMakeLists.txt")) or not os.path.isdir(os.path.join(ROOT, "src")):
            raise SystemExit("veltrane: %s is not the Veltrane repository; build the package from its python/ folder" % ROOT)
        if shutil.which("cmake") is None:
            raise SystemExit("veltrane: cmake is needed to build the library (Debian: apt-get install cmake g++)")
        build = os.path.join(HERE, "build", "library")
        configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "-DVELTRANE_BUILD_TESTS=OFF", "-DVELTRANE_BUILD_CLI=OFF"]
        if shutil.which("ninja") and not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
            configure += ["-G", "Ninja"]
        subprocess.check_call(configure)
        subprocess.check_call(["cmake", "--build", build, "--target", "veltrane", "--parallel"])
        for name in ("veltrane.dll", "libveltrane.so.1"):
            path = os.path.join(build, name)
            if os.path.exists(path):
                return os.path.realpath(path)
        raise SystemExit("veltrane: the CMake build in %s left no library" % build)


class BinaryDistribution(Distribution):
    """The wheel carries a compiled library, so it is tagged for the platform."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=BinaryDistribution)
