#!/usr/bin/env python3
"""Reference rules for the drop-in calls where statmod's own results are off
(statmod_wrong.txt beside this script; run from this folder with
/usr/bin/python3 and Debian's python3-mpmath):

    /usr/bin/python3 gen_statmod_wrong.py > statmod_wrong.txt

Method, independent of the library's: Golub-Welsch in 60-digit arithmetic,
the eigenvalues of the Jacobi matrix of the weight's three-term recurrence
(mpmath's eigsy) as nodes, the mass times the squared first component of
each eigenvector as weights; the one-node rules are the laws' means. The
values are in statmod's variables and masses, printed to 25 digits.

Each block: "case <R call>", one "node weight" line per node, ascending,
and "end".
"""
import mpmath as mp

mp.mp.dps = 60


def golub_welsch(diag, off, mass):
    n = len(diag)
    a = mp.matrix(n, n)
    for i in range(n):
        a[i, i] = diag[i]
        if i + 1 < n:
            a[i, i + 1] = a[i + 1, i] = off[i]
    e, q = mp.eigsy(a)
    rule = sorted((e[i], mass * q[0, i] ** 2) for i in range(n))
    return rule


def legendre(n):
    k = [mp.mpf(i) for i in range(1, n)]
    return golub_welsch([mp.mpf(0)] * n, [i / mp.sqrt(4 * i * i - 1) for i in k], mp.mpf(2))


def laguerre(n, alpha, mass):
    alpha = mp.mpf(alpha)
    return golub_welsch([2 * i + 1 + alpha for i in range(n)],
                        [mp.sqrt(i * (i + alpha)) for i in range(1, n)], mass)


cases = [
    # statmod's weights lose their relative accuracy at these counts (its
    # Golub-Welsch squares an eigenvector component of double precision).
    ("gauss.quad(50)", legendre(50)),
    ("gauss.quad(40, \"laguerre\", alpha = 1)", laguerre(40, 1, mp.gamma(2))),
    ("gauss.quad.prob(40, \"gamma\", alpha = 3)", laguerre(40, 2, mp.mpf(1))),
    # One node: statmod returns alpha/(alpha + beta) for "beta1" and "beta2"
    # as well, whose laws do not have those shapes, and the sum overflows
    # for shapes near the largest double; the mean of a symmetric law is 1/2.
    ("gauss.quad.prob(1, \"beta1\", alpha = 2, beta = 5)", [(mp.mpf(1) / 2, mp.mpf(1))]),
    ("gauss.quad.prob(1, \"beta2\", alpha = 2, beta = 5)", [(mp.mpf(1) / 2, mp.mpf(1))]),
    ("gauss.quad.prob(1, \"beta\", alpha = 1e308, beta = 1e308)", [(mp.mpf(1) / 2, mp.mpf(1))]),
]

for call, rule in cases:
    print("case " + call)
    for x, w in rule:
        print(mp.nstr(x, 25, min_fixed=-1, max_fixed=0), mp.nstr(w, 25, min_fixed=-1, max_fixed=0))
    print("end")
