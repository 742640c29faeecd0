"""chaospy's Gauss rules of the reference laws, measured against tests/data.

Run with an interpreter that imports chaospy and numpoly (built from their
public repositories, docs/accuracy.md says how):

    /tmp/venv/bin/python tools/laws/compare_chaospy.py [--shard i/k] > chaospy.json

Each rule of ref_laws.txt is asked of chaospy.generate_quadrature(n - 1,
dist, rule="gaussian") with its defaults (the analytical recurrence where
chaospy has one, its discretized Stieltjes procedure otherwise), in a child
process with a time limit.  One JSON object per line: the law, n, the
number of nodes returned, the worst node error in ulps, the worst weight
error (relative and in ulps) over the reference weights that are normal
doubles, or the error chaospy raised.  tools/laws/accuracy_table.py turns
the lines into the table of docs/accuracy.md.
"""

import json
import math
import multiprocessing
import os
import sys
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import law_tables  # noqa: E402

LIMIT_SECONDS = 120


def chaospy_law(block):
    """The reference law in chaospy's own parameters."""
    import chaospy
    p, loc, scale = block.params, block.loc, block.scale
    law = block.law
    if law == "truncnorm":
        return chaospy.TruncNormal(lower=loc + scale * p["a"], upper=loc + scale * p["b"], mu=loc, sigma=scale)
    if law == "lognorm":
        return chaospy.LogNormal(mu=0.0, sigma=p["s"], shift=loc, scale=scale)
    if law == "t":
        return chaospy.StudentT(df=p["df"], mu=loc, sigma=scale)
    if law == "logistic":
        return chaospy.Logistic(skew=1.0, shift=loc, scale=scale)
    if law == "weibull_min":
        return chaospy.Weibull(shape=p["c"], scale=scale, shift=loc)
    if law == "laplace":
        return chaospy.Laplace(mu=loc, sigma=scale)
    if law == "gumbel_r":
        return chaospy.LogWeibull(scale=scale, shift=loc)
    if law == "invgamma":
        return chaospy.InverseGamma(shape=p["a"], scale=scale, shift=loc)
    if law == "truncexpon":
        return chaospy.TruncExponential(upper=p["b"], scale=scale, shift=loc)
    if law == "truncgamma":
        base = chaospy.Gamma(shape=p["a"], scale=scale, shift=loc)
        if math.isinf(p["upper"]):  # an upper bound of inf gives chaospy NaN moments
            return chaospy.Trunc(base, lower=loc + scale * p["lower"])
        return chaospy.Trunc(base, lower=loc + scale * p["lower"], upper=loc + scale * p["upper"])
    if law == "truncbeta":
        base = chaospy.Beta(p["a"], p["b"], lower=loc, upper=loc + scale)
        return chaospy.Trunc(base, lower=loc + scale * p["lower"], upper=loc + scale * p["upper"])
    if law == "halfnorm":
        # chaospy's mu is the normal's centre in x, the fold at shift.
        return chaospy.FoldedNormal(mu=loc, scale=scale, shift=loc)
    if law == "rayleigh":
        return chaospy.Rayleigh(scale=scale, shift=loc)
    raise KeyError(law)


def measure(block, queue):
    import numpy
    warnings.simplefilter("ignore")
    try:
        import chaospy
        start = time.time()
        nodes, weights = chaospy.generate_quadrature(block.size - 1, chaospy_law(block), rule="gaussian")
        seconds = time.time() - start
        x = numpy.asarray(nodes, dtype=float).ravel()
        w = numpy.asarray(weights, dtype=float).ravel()
        order = numpy.argsort(x, kind="stable")
        x, w = x[order], w[order]
        out = {"returned": int(x.size), "seconds": seconds}
        if x.size == block.size and numpy.all(numpy.isfinite(x)) and numpy.all(numpy.isfinite(w)):
            ulps, rel = law_tables.weight_errors(w.tolist(), block)
            out.update(node_ulps=law_tables.worst(law_tables.node_errors(x.tolist(), block)),
                       weight_rel=law_tables.worst(rel), weight_ulps=law_tables.worst(ulps),
                       node_rel=max(abs(float(a) - float(r[0])) / max(abs(float(r[0])), 1e-300)
                                    for a, r in zip(x, block.rows)))
        elif x.size:
            out["finite"] = bool(numpy.all(numpy.isfinite(x)) and numpy.all(numpy.isfinite(w)))
        queue.put(out)
    except Exception as error:  # chaospy's own refusal or failure, reported as it is
        queue.put({"error": "%s: %s" % (type(error).__name__, str(error).splitlines()[0][:200] if str(error) else "")})


def main():
    # --shard i/k: every k-th rule from the i-th, to run k processes at once.
    shard, shards = 0, 1
    if len(sys.argv) > 2 and sys.argv[1] == "--shard":
        shard, shards = (int(v) for v in sys.argv[2].split("/"))
    for index, block in enumerate(law_tables.rules()):
        if index % shards != shard:
            continue
        queue = multiprocessing.Queue()
        child = multiprocessing.Process(target=measure, args=(block, queue))
        child.start()
        child.join(LIMIT_SECONDS)
        if child.is_alive():
            child.terminate()
            child.join()
            result = {"error": "no rule within %d s" % LIMIT_SECONDS}
        else:
            result = queue.get() if not queue.empty() else {"error": "child exited with %s" % child.exitcode}
        result.update(law=block.law, params=block.params, loc=block.loc, scale=block.scale, n=block.size)
        print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
