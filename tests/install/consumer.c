/*
 * A consumer of the installed library, built against the installed tree
 * only (tools/ci/install.sh builds it through pkg-config and through
 * find_package(veltrane)). It computes the 2-node Gauss-Jacobi rule for
 * alpha = beta = 0, the Gauss-Legendre rule on [0, 1], whose nodes are
 * (3 -+ sqrt 3) / 6 and whose weights are 1/2, through the by-reference
 * entry point and through the by-value interface, checks that the interface
 * refuses an exponent of -1 with its status, and prints "ok".
 */
#include <float.h>
#include <math.h>
#include <stdio.h>

#include <veltrane.h>
#include <veltrane_rules.h>

/* (3 - sqrt 3) / 6 and (3 + sqrt 3) / 6 to 25 digits; each literal rounds to
 * the nearest double. */
static const double kNode0 = 0.2113248654051871177454256;
static const double kNode1 = 0.7886751345948128822545744;

/* A few ulps: the library promises accuracy, not correct rounding. */
static int close_to(double got, double want) { return fabs(got - want) <= 4.0 * DBL_EPSILON * fabs(want); }

int main(void) {
    const double n = 2.0, alpha = 0.0, beta = 0.0;
    double x[2] = {0.0, 0.0};
    double w[2] = {0.0, 0.0};
    int failures = 0;

    if (LibMain(NULL, 1u, NULL) != 1) {
        fprintf(stderr, "LibMain(process attach) did not return 1\n");
        ++failures;
    }
    if (_dllJacobi(&n, &alpha, &beta, x, w) != 0) {
        fprintf(stderr, "_dllJacobi did not return 0\n");
        ++failures;
    }
    if (!close_to(x[0], kNode0) || !close_to(x[1], kNode1)) {
        fprintf(stderr, "nodes %.17g %.17g, expected %.17g %.17g\n", x[0], x[1], kNode0, kNode1);
        ++failures;
    }
    if (!close_to(w[0], 0.5) || !close_to(w[1], 0.5)) {
        fprintf(stderr, "weights %.17g %.17g, expected 0.5 0.5\n", w[0], w[1]);
        ++failures;
    }
    {
        double xv[2] = {0.0, 0.0}, wv[2] = {0.0, 0.0};
        int status = veltrane_jacobi(2, 0.0, 0.0, xv, wv);
        if (status != VELTRANE_OK || xv[0] != x[0] || xv[1] != x[1] || wv[0] != w[0] || wv[1] != w[1]) {
            fprintf(stderr, "veltrane_jacobi: status %d (%s), not the entry point's rule\n", status,
                    veltrane_strerror(status));
            ++failures;
        }
        status = veltrane_jacobi(2, -1.0, 0.0, xv, wv);
        if (status != VELTRANE_EBADEXPONENT) {
            fprintf(stderr, "veltrane_jacobi with alpha = -1: status %d, not VELTRANE_EBADEXPONENT\n", status);
            ++failures;
        }
    }
    if (failures != 0) return 1;
    puts("ok");
    return 0;
}
