"""Mirror images about an exact centre, in twice the working precision.

A rule symmetric about a centre keeps its symmetry once moved only if the
nodes of the upper half are the mirror images of the lower half's: the
doubles twice + span - lower, where (twice + span)/2 is the exact centre,
each summed without rounding and then rounded once at the end.  The
operations are written with Python's operators only, so they work on
floats and, elementwise with the same roundings, on numpy arrays; the
package's moved rules and veltrane.laws share them.
"""

__all__ = ["two_sum", "mirror"]


def two_sum(a, b):
    """(s, e) with s = fl(a + b) and a + b = s + e exactly (Knuth's TwoSum,
    no condition on the sizes).  Grouping fixed: the error term is exact
    only in this order."""
    s = a + b
    bb = s - a
    return s, (a - (s - bb)) + (b - bb)


def mirror(twice, span, lower):
    """twice + span - lower from two TwoSums and their error terms: the
    mirror image of lower about (twice + span)/2, exact wherever it is a
    double (the error terms then add up to a double exactly), otherwise
    within an ulp of it."""
    s1, e1 = two_sum(span, -lower)
    s2, e2 = two_sum(twice, s1)
    return s2 + (e1 + e2)  # grouping fixed: the error terms first
