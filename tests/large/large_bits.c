/*
 * The bits of the O(n) method's rules, for comparing platforms:
 *   large_bits
 * computes a fixed list of rules above the automatic method's crossover
 * (every family, ordinary, skewed and large exponents, counts from the
 * crossover to 2 * 10^5) with their log-weights, through
 * veltrane_rule_method with the fast method and through veltrane_rule_log
 * (the automatic method), and prints one line per rule: the request, the
 * status, a 64-bit FNV-1a hash of the bit patterns of x, w and logw (taken
 * as integers, so the byte order of the platform does not enter), and the
 * bits of the first, middle and last node, weight and log-weight. Two
 * platforms agree when their outputs are the same bytes. Exits 2 when the
 * automatic method's rule is not the fast method's for a request the fast
 * method resolves, or storage cannot be had, 0 otherwise.
 *
 * The cross stage runs it under qemu against each platform's
 * libveltrane.so and the native builds of each lane set; the Windows stage
 * under Wine against each veltrane.dll.
 */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "veltrane_rules.h"

struct request {
    int family;
    size_t n;
    double p0, p1;
};

/* The crossover itself and counts above it; exponents near -1, 0, 1/2,
 * large and skewed pairs. */
static const struct request requests[] = {
    {VELTRANE_FAMILY_JACOBI, VELTRANE_FAST_FROM, 0.5, 0.5},
    {VELTRANE_FAMILY_JACOBI, 20000, -0.999, 30.0},
    {VELTRANE_FAMILY_JACOBI, 20000, 1000.0, 0.0},
    {VELTRANE_FAMILY_JACOBI, 200000, 0.0, 0.0},
    {VELTRANE_FAMILY_RADAU, 5000, -0.5, 0.5},
    {VELTRANE_FAMILY_LOBATTO, 5000, 2.0, -0.25},
    {VELTRANE_FAMILY_LAGUERRE, VELTRANE_FAST_FROM, 0.0, 0.0},
    {VELTRANE_FAMILY_LAGUERRE, 50000, -0.5, 0.0},
    {VELTRANE_FAMILY_LAGUERRE, 20000, 1000.0, 0.0},
    {VELTRANE_FAMILY_HERMITE, 20001, 0.0, 0.0},
    {VELTRANE_FAMILY_HERMITE, 20000, 5.0, 0.0},
    {VELTRANE_FAMILY_SYMMETRIC, 30001, 0.0, 0.0},
    {VELTRANE_FAMILY_SYMMETRIC, 10000, -0.999, 0.0},
};

static uint64_t bits_of(double v) {
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

/* FNV-1a over the eight bytes of each pattern, least significant first. */
static uint64_t hash(uint64_t h, const double* v, size_t m) {
    for (size_t i = 0; i < m; ++i) {
        const uint64_t b = bits_of(v[i]);
        for (int k = 0; k < 64; k += 8) {
            h ^= (b >> k) & 0xffu;
            h *= UINT64_C(0x100000001b3);
        }
    }
    return h;
}

int main(void) {
    int faults = 0;
    for (size_t r = 0; r < sizeof requests / sizeof requests[0]; ++r) {
        const struct request* q = &requests[r];
        const size_t m = q->n + veltrane_family(q->family)->fixed_nodes;
        const double p[2] = {q->p0, q->p1};
        double* a = malloc(6 * m * sizeof(double));
        if (a == NULL) return 2;
        double *x = a, *w = a + m, *lw = a + 2 * m;
        const int status = veltrane_rule_method(q->family, q->n, p, VELTRANE_METHOD_FAST, x, w, lw, NULL);
        /* Where the fast method does not resolve the rule the automatic one
         * is the pinned solver's, which the pinned bits check. */
        if (status == VELTRANE_OK &&
            (veltrane_rule_log(q->family, q->n, p, a + 3 * m, a + 4 * m, a + 5 * m, NULL) != status ||
             memcmp(a, a + 3 * m, 3 * m * sizeof(double)) != 0)) {
            fprintf(stderr, "request %lu: the automatic method is not the fast one\n", (unsigned long)r);
            faults = 1;
        }
        uint64_t h = UINT64_C(0xcbf29ce484222325);
        h = hash(hash(hash(h, x, m), w, m), lw, m);
        printf("%s %lu %016" PRIx64 " %016" PRIx64 " = %d %016" PRIx64, veltrane_family(q->family)->name,
               (unsigned long)q->n, bits_of(q->p0), bits_of(q->p1), status, h);
        const size_t at[3] = {0, m / 2, m - 1};
        for (int k = 0; k < 3; ++k)
            printf(" %016" PRIx64 " %016" PRIx64 " %016" PRIx64, bits_of(x[at[k]]), bits_of(w[at[k]]),
                   bits_of(lw[at[k]]));
        printf("\n");
        free(a);
    }
    if (fflush(stdout) != 0) return 2;
    return faults ? 2 : 0;
}
