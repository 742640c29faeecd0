"""Reading the named laws' reference tables and measuring a rule against them.

The tables are tests/data/ref_laws.txt and ref_law_coefficients.txt, written
by gen_law_reference.py.  A block opens with its law, the parameters by
name as hex floats, loc and scale, and either "n <n>" (a rule) or
"count <N>" (coefficients), and closes with "end".

The measures, one definition for every host's tests and for the
comparisons in docs/accuracy.md:

- a node's error in ulps of the reference node, |x - x_ref| / ulp(x_ref),
  in exact arithmetic; a reference node of exactly 0 (the centre of a
  symmetric law) is measured in ulps of the rule's largest |node|;
- a weight's error in ulps of the reference weight, and relative,
  counted only where the reference weight is a normal double.
"""

import math
import os
from fractions import Fraction

DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data")
SMALLEST_NORMAL = 2.0 ** -1022


class Block:
    """One law's rule or coefficients: law, params (dict of floats), loc,
    scale, size (n or N), rows (list of tuples of decimal strings)."""

    def __init__(self, law, params, loc, scale, size, rows, header=""):
        self.law, self.params, self.loc, self.scale, self.size, self.rows = law, params, loc, scale, size, rows
        self.header = header

    def key(self):
        return (self.law, tuple(sorted(self.params.items())), self.loc, self.scale, self.size)

    def __repr__(self):
        shown = ", ".join("%s=%r" % kv for kv in self.params.items())
        return "%s(%s, loc=%r, scale=%r) %d" % (self.law, shown, self.loc, self.scale, self.size)


def read(name, data_dir=DATA_DIR):
    """Every block of tests/data/<name>, in file order."""
    blocks = []
    with open(os.path.join(data_dir, name), encoding="ascii") as data:
        lines = iter(data)
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            opener, law, rest = fields[0], fields[1], fields[2:]
            if opener not in ("rule", "law"):
                raise ValueError("unexpected line %r" % line)
            values = dict(zip(rest[0::2], rest[1::2]))
            size = int(values.pop("n" if opener == "rule" else "count"))
            loc = float.fromhex(values.pop("loc"))
            scale = float.fromhex(values.pop("scale"))
            params = {k: float.fromhex(v) for k, v in values.items()}
            rows = []
            for row in lines:
                if row.startswith("end"):
                    break
                rows.append(tuple(row.split()[1:]))
            blocks.append(Block(law, params, loc, scale, size, rows, line.rstrip("\n")))
    return blocks


def rules(data_dir=DATA_DIR):
    return read("ref_laws.txt", data_dir)


def coefficients(data_dir=DATA_DIR):
    return read("ref_law_coefficients.txt", data_dir)


def known_faults(data_dir=DATA_DIR):
    """{rule header: fault} of tests/data/ref_laws_known_faults.txt: the
    rules the library does not yet give within the bound."""
    out = {}
    with open(os.path.join(data_dir, "ref_laws_known_faults.txt"), encoding="ascii") as data:
        for line in data:
            head, bar, fault = line.rstrip("\n").partition(" | ")
            if line.startswith("#") or not bar:
                continue
            out[head] = fault
    return out


def _ulp(v):
    return math.ulp(v) if v != 0.0 else 5e-324


def node_errors(nodes, block):
    """Errors in ulps of the reference nodes, one per node."""
    refs = [Fraction(r[0]) for r in block.rows]
    spread = max(abs(float(r)) for r in refs)
    out = []
    for x, ref in zip(nodes, refs):
        unit = _ulp(abs(float(ref))) if ref != 0 else _ulp(spread)
        out.append(float(abs(Fraction(float(x)) - ref) / Fraction(unit)))
    return out


def weight_errors(weights, block):
    """(errors in ulps, relative errors) of the weights whose reference is a
    normal double; None for the others."""
    ulps, rel = [], []
    for w, r in zip(weights, block.rows):
        ref = Fraction(r[1])
        if float(ref) < SMALLEST_NORMAL:
            ulps.append(None)
            rel.append(None)
            continue
        diff = abs(Fraction(float(w)) - ref)
        ulps.append(float(diff / Fraction(_ulp(float(ref)))))
        rel.append(float(diff / ref))
    return ulps, rel


def worst(values):
    kept = [v for v in values if v is not None]
    return max(kept) if kept else 0.0
