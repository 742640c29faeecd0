"""Helpers shared by the tests: exact bit patterns and child interpreters."""

import json
import os
import struct
import subprocess
import sys

import veltrane

PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(veltrane.__file__)))


def bits(values):
    """The exact bytes of a sequence of doubles (numpy array or list)."""
    values = [float(v) for v in values]
    return struct.pack("<%dd" % len(values), *values)


def run_child(code, env=None):
    """Runs code in a fresh interpreter; returns (exit status, stdout, stderr).

    env maps variables to set (None: remove); the child imports veltrane
    from the same folder as this process unless env sets PYTHONPATH.  The
    child runs in that folder, as "-c" puts its working folder first on
    sys.path.
    """
    child_env = dict(os.environ)
    child_env["PYTHONPATH"] = PACKAGE_PARENT
    child_env["PYTHONDONTWRITEBYTECODE"] = "1"
    for name, value in (env or {}).items():
        if value is None:
            child_env.pop(name, None)
        else:
            child_env[name] = value
    done = subprocess.run([sys.executable, "-c", code], env=child_env, cwd=child_env["PYTHONPATH"],
                          capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def run_child_json(code, env=None):
    """run_child for code that prints one JSON document as its last line."""
    status, out, err = run_child(code, env)
    if status != 0:
        raise AssertionError("child failed with status %d:\n%s" % (status, err))
    return json.loads(out.strip().splitlines()[-1])


REFERENCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data")


def reference(kind, n, alpha, beta=0.0):
    """The 40-digit reference rule of tests/data as decimal strings:
    (indices, nodes, weights), the weights normalised to sum 1; for the
    Jacobi family the nodes are t on [0, 1].  Rules of 1000 nodes or more
    list a subset of their nodes, by index in the ascending rule."""
    want = "rule %s n %d alpha %s beta %s" % (kind, n, float(alpha).hex(), float(beta).hex())
    with open(os.path.join(REFERENCE_DIR, "ref_%s.txt" % kind), encoding="ascii") as data:
        lines = iter(data)
        for line in lines:
            if line.startswith("rule ") and _same_rule(line.split(), want.split()):
                indices, nodes, weights = [], [], []
                for row in lines:
                    if row.startswith("end"):
                        return indices, nodes, weights
                    fields = row.split()
                    indices.append(int(fields[0]))
                    nodes.append(fields[1])
                    weights.append(fields[-1])
    raise KeyError(want)


def _same_rule(fields, wanted):
    return (fields[:4] == wanted[:4] and float.fromhex(fields[5]) == float.fromhex(wanted[5])
            and float.fromhex(fields[7]) == float.fromhex(wanted[7]))
