"""The named laws' accuracy tables of docs/laws.md and docs/accuracy.md.

Measures every rule of tests/data/ref_laws.txt through Python's
veltrane.laws (the library's veltrane_law_rule) with law_tables' measures,
and, given the JSON lines of compare_chaospy.py, sets chaospy's beside
them:

    PYTHONPATH=python VELTRANE_LIBRARY=build/libveltrane.so \\
        /usr/bin/python3 tools/laws/accuracy_table.py [chaospy.json ...]

With --update-docs, writes them between the markers of docs/laws.md and
docs/accuracy.md instead (the second only with chaospy's lines). Prints
two Markdown tables: one row per law and parameter set, the worst
node error (ulps), the worst weight error (in units of n ulps: the bound is
8) and the time of the largest rule; then, with chaospy's lines, the
side-by-side table per law at n = 10, 50 and the largest n of its
references.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import law_tables  # noqa: E402


def measure_veltrane(block):
    import veltrane.laws
    function = getattr(veltrane.laws, block.law)
    start = time.perf_counter()
    try:
        rule = function(block.size, *block.params.values(), loc=block.loc, scale=block.scale)
    except ValueError as error:
        return {"error": str(error).split(":")[-1].strip()[:60]}
    seconds = time.perf_counter() - start
    ulps, rel = law_tables.weight_errors(rule.weights.tolist(), block)
    return {"node_ulps": law_tables.worst(law_tables.node_errors(rule.nodes.tolist(), block)),
            "weight_ulps_per_n": law_tables.worst(ulps) / block.size, "weight_rel": law_tables.worst(rel),
            "seconds": seconds}


def shown_params(block):
    parts = ["%s=%g" % kv for kv in block.params.items()]
    if block.loc != 0.0 or block.scale != 1.0:
        parts += ["loc=%g" % block.loc, "scale=%g" % block.scale]
    return "%s(%s)" % (block.law, ", ".join(parts))


def short_error(text):
    """chaospy's failure in a few words."""
    if "Invalid recurrence coefficients" in text:
        return "LinAlgError, invalid recurrence coefficients"
    if "infs or NaNs" in text:
        return "ValueError, NaN or inf in its matrix"
    return text[:50]


def cell(result, key, fmt):
    if "error" in result:
        return "refused: " + result["error"]
    return fmt % result[key]


BEGIN = "<!-- table of tools/laws/accuracy_table.py: %s -->"
END = "<!-- end of table -->"


def update(path, which, lines):
    """Replaces the text between the markers of table which in path by lines."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin = BEGIN % which
    head, found, rest = text.partition(begin)
    if not found:
        raise SystemExit("%s has no marker %s" % (path, begin))
    _, found, tail = rest.partition(END)
    if not found:
        raise SystemExit("%s: no %s after %s" % (path, END, begin))
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + "\n".join(lines) + "\n" + END + tail)


def main():
    args = sys.argv[1:]
    write = "--update-docs" in args
    args = [a for a in args if a != "--update-docs"]
    out = []
    emit = out.append if write else print
    laws_table, chaospy_table = run(args, emit)
    if write:
        docs = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
        update(os.path.join(docs, "laws.md"), "accuracy", out[:laws_table])
        if chaospy_table:
            update(os.path.join(docs, "accuracy.md"), "chaospy", out[laws_table + 1:])


def run(args, print):
    """Emits the tables line by line through print; returns the number of
    lines of the first and whether the second was made."""
    blocks = law_tables.rules()
    ours = {b.key(): measure_veltrane(b) for b in blocks}
    print("| law | n | worst node error (ulps) | worst weight error (n ulps) | time at n = 50 | at the largest n |")
    print("|---|---|---|---|---|---|")
    groups = {}
    for b in blocks:
        groups.setdefault(b.key()[:4], []).append(b)
    for key, members in groups.items():
        ns = [b.size for b in members]
        results = [ours[b.key()] for b in members]
        fine = [r for r in results if "error" not in r]
        refused = [b.size for b, r in zip(members, results) if "error" in r]
        node = max((r["node_ulps"] for r in fine), default=float("nan"))
        weight = max((r["weight_ulps_per_n"] for r in fine), default=float("nan"))

        def timing(n):
            if n not in ns:
                return ""
            r = results[ns.index(n)]
            return "%.3f s" % r["seconds"] if "seconds" in r else "refused"
        note = "" if not refused else " (refused at n = %s: %s)" % (
            ", ".join(map(str, refused)), "unresolved" if "resolve" in results[ns.index(refused[0])]["error"]
            else results[ns.index(refused[0])]["error"])
        print("| %s | %s | %.1f | %.2f | %s | %s%s |" % (shown_params(members[0]), ", ".join(map(str, ns)), node,
                                                       weight, timing(50), timing(max(ns)), note))
    first = 2 + len(groups)
    theirs = {}
    for path in args:
        with open(path) as lines:
            for line in lines:
                d = json.loads(line)
                key = (d["law"], tuple(sorted(d["params"].items())), d["loc"], d["scale"], d["n"])
                theirs[key] = d
    if not theirs:
        return first, False
    print("")
    print("| law | n | Veltrane: nodes (ulps) | weights (relative) | chaospy 4.3.21: nodes (ulps) | weights (relative) |")
    print("|---|---|---|---|---|---|")
    largest = {key: max(b.size for b in members) for key, members in groups.items()}
    for b in blocks:
        if b.size not in (10, 50) and b.size != largest[b.key()[:4]]:
            continue
        v = ours[b.key()]
        c = theirs.get(b.key(), {"error": "not run"})
        if "error" not in c and "node_ulps" not in c:
            c = {"error": "%d nodes returned%s" % (c["returned"], "" if c.get("finite", True) else ", not finite")}
        ce = short_error(c.get("error", ""))
        c_nodes = ("fails: " + ce) if ce else "%.3g" % c["node_ulps"]
        c_weights = "" if ce else "%.2g" % c["weight_rel"]
        print("| %s | %d | %s | %s | %s | %s |" % (shown_params(b), b.size, cell(v, "node_ulps", "%.1f"),
                                                 cell(v, "weight_rel", "%.1e") if "error" not in v else "",
                                                 c_nodes, c_weights))
    return first, True


if __name__ == "__main__":
    main()
