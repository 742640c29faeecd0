"""Finding and loading libveltrane, once, on the first call that needs it.

Places, in the order tried (the first library that loads and has the seven
entry points wins):

1. The environment variable VELTRANE_LIBRARY, a file path.  When it is set
   to anything but the empty string it is the only place tried: a path the
   user named on purpose is reported when it fails, never silently replaced
   by some other copy of the library.
2. The package folder: libveltrane.so.1, libveltrane.so, veltrane.dll.
3. A build tree of the repository the package sits in (python/../build*/):
   libveltrane.so, the folder named exactly "build" first.  Trees configured
   with VELTRANE_SANITIZE are passed over: a sanitizer runtime has to be in
   the process before the interpreter starts, and loading such a library
   into a plain interpreter aborts the process instead of raising.
4. The system loader: the name ctypes.util.find_library("veltrane") gives,
   then the SONAME libveltrane.so.1 (veltrane.dll on Windows).

Loading is guarded by a lock, so threads that make their first call at the
same moment load the library once.  A failure is not remembered: the next
call searches again, and its OSError lists every place tried and why each
one was rejected.
"""

import ctypes
import ctypes.util
import glob
import os
import threading

__all__ = ["library"]

_DOUBLE_P = ctypes.POINTER(ctypes.c_double)

# Every argument of the rule entry points is the address of a double (counts
# and the family flag included); each returns an int32, always 0.
_ENTRY_POINTS = (
    # (attribute, exported name, number of double* arguments)
    ("gauss_master", "_dllGaussMaster", 6),
    ("jacobi", "_dllJacobi", 5),
    ("radau_jacobi", "_dllRadauJacobi", 6),
    ("lobatto_jacobi", "_dllLobattoJacobi", 7),
    ("laguerre", "_dllLaguerre", 4),
    ("hermite", "_dllHermite", 4),
)

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
_REPOSITORY_DIR = os.path.dirname(os.path.dirname(_PACKAGE_DIR))
_PACKAGE_NAMES = ("libveltrane.so.1", "libveltrane.so", "veltrane.dll")
_BUILD_NAME = "libveltrane.so"
_ENVIRONMENT = "VELTRANE_LIBRARY"

_lock = threading.Lock()
_library = None


class Library:
    """The loaded library: its path and the six typed rule entry points."""

    def __init__(self, handle, path):
        self.handle = handle
        self.path = path
        for attribute, name, arity in _ENTRY_POINTS:
            function = getattr(handle, name)  # AttributeError: not libveltrane
            function.argtypes = (_DOUBLE_P,) * arity
            function.restype = ctypes.c_int32
            setattr(self, attribute, function)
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


def _build_tree_candidates():
    pattern = os.path.join(_REPOSITORY_DIR, "build*", _BUILD_NAME)
    found = sorted(glob.glob(pattern), key=lambda p: (os.path.basename(os.path.dirname(p)) != "build", p))
    return found or [os.path.join(_REPOSITORY_DIR, "build", _BUILD_NAME)]


def _candidates():
    """(place, target, is_file) for every place to try, in order."""
    configured = os.environ.get(_ENVIRONMENT, "")
    if configured:
        return [("%s=%s" % (_ENVIRONMENT, configured), configured, True)]
    places = [("package folder", os.path.join(_PACKAGE_DIR, name), True) for name in _PACKAGE_NAMES]
    places += [("build tree", path, True) for path in _build_tree_candidates()]
    system = [ctypes.util.find_library("veltrane"), "veltrane.dll" if os.name == "nt" else "libveltrane.so.1"]
    for name in system:
        if name and all(name != target for _, target, _ in places):
            places.append(("system loader", name, False))
    return places


def _load():
    tried = []
    for place, target, is_file in _candidates():
        if is_file and not os.path.isfile(target):
            tried.append("%s: %s: no such file" % (place, target))
            continue
        if is_file and place == "build tree":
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
    raise OSError("libveltrane could not be loaded; places tried:\n  " + "\n  ".join(tried))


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
