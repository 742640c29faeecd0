"""Finding and loading libveltrane, once, on the first call that needs it.

Where the library is looked for depends on how the package came to be
where it is; each way has its own places, and only those are tried:

- pip install (the wheel build put the library into the package folder and
  wrote _installed.py saying so): the package folder.
- cmake --install with VELTRANE_INSTALL_PYTHON=ON (_installed.py names the
  installed library folder, relative to the package folder): that folder.
- the source tree (python/veltrane of a repository, no _installed.py): the
  repository's build trees, build*/libveltrane.so, the folder named
  exactly "build" first.  Trees configured with VELTRANE_SANITIZE are passed
  over: a sanitizer runtime has to be in the process before the interpreter
  starts, and loading such a library into a plain interpreter aborts the
  process instead of raising.

In every way the environment variable VELTRANE_LIBRARY comes first: a
library file, or a folder holding one.  When it is set to anything but the
empty string it is the only place tried, so a path the user named on
purpose is reported when it fails, never silently replaced by some other
copy of the library.  After the places of the install, the system loader
is asked for libveltrane.so.1 (veltrane.dll on Windows).

Loading is guarded by a lock, so threads that make their first call at the
same moment load the library once.  A failure is not remembered: the next
call searches again, and its OSError lists every place tried, why each one
was rejected and how to put the library there.
"""

import ctypes
import glob
import os
import threading

__all__ = ["library", "install_kind"]

# The rules come from the library's by-value interface (veltrane_rules.h):
# veltrane_rule, the family's number, a count as size_t, the parameters as
# an array of doubles, the caller's node and weight arrays, and an int
# status, so that every refusal is a status and none can end the process;
# veltrane_family gives the family table's rows and veltrane_rule_check the
# refusal record of a request (_families).  Their argtypes are set: ctypes
# then converts a Python int itself, and the arrays pass as c_void_p (a
# ctypes array, or byref() of one at an offset).
_SIZE = ctypes.c_size_t
_DOUBLE = ctypes.c_double
_ADDRESS = ctypes.c_void_p
# The raw solver has no by-value counterpart: it stays on its by-reference
# entry point (six double*, among them the count and the family flag),
# without argtypes, every argument a ctypes object that passes as a pointer.
_RAW_SOLVER = "_dllGaussMaster"

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
_REPOSITORY_DIR = os.path.dirname(os.path.dirname(_PACKAGE_DIR))
_FILE_NAMES = ("veltrane.dll",) if os.name == "nt" else ("libveltrane.so.1", "libveltrane.so")
_SYSTEM_NAME = _FILE_NAMES[0]
_ENVIRONMENT = "VELTRANE_LIBRARY"

_lock = threading.Lock()
_library = None


class Library:
    """The loaded library: its path, the typed rule, rule_check and family
    functions of the by-value interface, strerror, count_from_double and
    the raw solver."""

    def __init__(self, handle, path):
        self.handle = handle
        self.path = path
        from ._families import FamilyInfo
        self.rule = handle.veltrane_rule  # AttributeError: not this libveltrane
        self.rule.argtypes = (ctypes.c_int, _SIZE, _ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS)
        self.rule.restype = ctypes.c_int
        self.rule_method = handle.veltrane_rule_method
        self.rule_method.argtypes = (ctypes.c_int, _SIZE, _ADDRESS, ctypes.c_int, _ADDRESS, _ADDRESS, _ADDRESS,
                                     _ADDRESS)
        self.rule_method.restype = ctypes.c_int
        self.rule_check = handle.veltrane_rule_check
        self.rule_check.argtypes = (ctypes.c_int, _SIZE, _ADDRESS, _ADDRESS)
        self.rule_check.restype = ctypes.c_int
        self.family = handle.veltrane_family
        self.family.argtypes = (ctypes.c_int,)
        self.family.restype = ctypes.POINTER(FamilyInfo)
        self.strerror = handle.veltrane_strerror
        self.strerror.argtypes = (ctypes.c_int,)
        self.strerror.restype = ctypes.c_char_p
        self.count_from_double = handle.veltrane_count_from_double
        self.count_from_double.argtypes = (_DOUBLE, ctypes.POINTER(_SIZE))
        self.count_from_double.restype = ctypes.c_int
        self.gauss_master = getattr(handle, _RAW_SOLVER)
        self.gauss_master.argtypes = None
        self.gauss_master.restype = ctypes.c_int32
        self.lib_main = _lib_main(handle)


def _lib_main(handle):
    """The module entry routine, typed; the package never calls it.

    It is int32 LibMain(void*, uint32, void*), exported as "_LibMain" from
    ELF libraries and, __stdcall, as "_LibMain@12" from the 32-bit DLL.
    """
    signature = (ctypes.c_int32, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p)
    if os.name == "nt":
        return ctypes.WINFUNCTYPE(*signature)(("_LibMain@12", handle))
    function = handle._LibMain
    function.restype = signature[0]
    function.argtypes = signature[1:]
    return function


def install_kind():
    """("pip" | "cmake", library folder) from _installed.py, or ("source", repository)."""
    try:
        from . import _installed
    except ImportError:
        return "source", _REPOSITORY_DIR
    return _installed.KIND, os.path.normpath(os.path.join(_PACKAGE_DIR, _installed.LIBRARY_DIR))


def _sanitized(build_dir):
    """The VELTRANE_SANITIZE value cached in build_dir, "" when none."""
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8", errors="replace") as cache:
            for line in cache:
                if line.startswith("VELTRANE_SANITIZE:"):
                    return line.partition("=")[2].strip()
    except OSError:
        pass
    return ""


def _places():
    """(label, file or loader name, is a file) in order, and the advice for a failure."""
    configured = os.environ.get(_ENVIRONMENT, "")
    if configured:
        label = "%s=%s" % (_ENVIRONMENT, configured)
        if os.path.isdir(configured):
            places = [(label, os.path.join(configured, name), True) for name in _FILE_NAMES]
        else:
            places = [(label, configured, True)]
        return places, "set %s to the library file or the folder that holds it, or unset it" % _ENVIRONMENT
    kind, where = install_kind()
    if kind == "source":
        trees = sorted(glob.glob(os.path.join(where, "build*", "libveltrane.so")),
                       key=lambda p: (os.path.basename(os.path.dirname(p)) != "build", p))
        places = [("build tree", path, True) for path in trees or [os.path.join(where, "build", "libveltrane.so")]]
        advice = ("build the library: cmake -S %s -B %s -G Ninja && ninja -C %s; or install the package with "
                  "pip install --no-build-isolation %s, which builds it; or set %s to the library file or its folder"
                  % (where, os.path.join(where, "build"), os.path.join(where, "build"),
                     os.path.join(where, "python"), _ENVIRONMENT))
    elif kind == "pip":
        places = [("package folder", os.path.join(where, name), True) for name in _FILE_NAMES]
        advice = ("the package was installed without its library; reinstall it from the repository with "
                  "pip install --no-build-isolation --force-reinstall ./python, which builds the library into it, "
                  "or set %s to the library file or its folder" % _ENVIRONMENT)
    else:
        places = [("installed library folder", os.path.join(where, name), True) for name in _FILE_NAMES]
        advice = ("the library installed with this package is missing; run cmake --install again for the "
                  "build that installed the package, or set %s to the library file or its folder" % _ENVIRONMENT)
    places.append(("system loader", _SYSTEM_NAME, False))
    return places, advice


def _load():
    tried = []
    places, advice = _places()
    for place, target, is_file in places:
        if is_file and not os.path.isfile(target):
            tried.append("%s: %s: no such file" % (place, target))
            continue
        if place == "build tree":
            sanitizer = _sanitized(os.path.dirname(target))
            if sanitizer:
                tried.append("%s: %s: skipped, built with VELTRANE_SANITIZE=%s" % (place, target, sanitizer))
                continue
        try:
            handle = ctypes.CDLL(target)
        except OSError as error:
            tried.append("%s: %s: %s" % (place, target, error))
            continue
        try:
            return Library(handle, target)
        except AttributeError as error:
            tried.append("%s: %s: not libveltrane (%s)" % (place, target, error))
    raise OSError("libveltrane could not be loaded; places tried:\n  %s\nTo fix: %s."
                  % ("\n  ".join(tried), advice))


def library():
    """The loaded Library, loading it on the first call (thread-safe)."""
    global _library
    loaded = _library
    if loaded is None:
        with _lock:
            if _library is None:
                _library = _load()
            loaded = _library
    return loaded
