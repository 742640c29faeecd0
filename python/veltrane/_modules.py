"""What the package's public modules share as modules.

numpy_for(name): laws, special and grids need numpy while the rules do
not, so where it is missing each of them says so in the same one line
instead of a bare ModuleNotFoundError from deep inside.

public_dir(namespace): a public module's dir(), its __all__ and the
module's own dunder attributes, so that the modules it imports for its own
use (ctypes, math, numpy) and its private helpers stay out of the listing
that completion and help() show.
"""

__all__ = ["numpy_for", "public_dir"]


def numpy_for(name):
    """numpy, or an ImportError of one line naming the module that needs it."""
    try:
        import numpy
    except ImportError:
        raise ImportError("%s needs numpy (python3-numpy); the rest of veltrane works without it" % name) from None
    return numpy


def public_dir(namespace):
    """The names dir() shows of the module whose globals() namespace is."""
    dunders = [name for name in namespace if name.startswith("__") and name.endswith("__")]
    return sorted(set(namespace["__all__"]).union(dunders))
