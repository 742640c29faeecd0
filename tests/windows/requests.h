/*
 * The fixed request list that the Windows host replays against veltrane.dll
 * and the Linux reference program replays against libveltrane.so. The two
 * builds must return the same bits for every request, so the list is the one
 * thing both sides must agree on: it lives here only.
 *
 * Every input is an exact double literal taken from a table; the list is
 * enumerated by integer index arithmetic, with no floating-point operation,
 * so both programs hand the library bit-identical arguments.
 *
 * The list keeps to the documented inputs: exponents above -1, counts whose
 * truncation is 0 or more (what a negative count does to the Hermite rule and
 * to w0 of the Radau rule is left open). Fractional counts and counts in
 * (-1, 1) check the truncation toward zero.
 */
#ifndef VELTRANE_TESTS_WINDOWS_REQUESTS_H
#define VELTRANE_TESTS_WINDOWS_REQUESTS_H

#include <stddef.h>

enum vt_entry {
    VT_GAUSS_MASTER,
    VT_JACOBI,
    VT_RADAU_JACOBI,
    VT_LOBATTO_JACOBI,
    VT_LAGUERRE,
    VT_HERMITE,
    VT_ENTRY_COUNT
};

struct vt_request {
    enum vt_entry entry;
    double n;
    double alpha;
    double beta; /* _dllGaussMaster and the Jacobi rules */
    double flag; /* _dllGaussMaster */
};

/* Largest count in the list; output arrays hold one more slot, which must
 * survive every call untouched. */
#define VT_MAX_COUNT 100

static const double vt_counts[] = {
    0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 10.0, 17.0, 32.0, 64.0, 100.0,
    2.7,   /* truncates to 2 */
    -0.5,  /* truncates to 0 */
    0.999, /* truncates to 0 */
};

/* Jacobi exponent pairs (alpha, beta): the Legendre and Chebyshev cases, one
 * exponent close to -1, and strongly skewed weights. -0.9990234375 is
 * -1 + 2^-10 and -0.99999904632568359375 is -1 + 2^-20, both exact. */
static const double vt_jacobi_exponents[][2] = {
    {0.0, 0.0},
    {0.5, 0.5},
    {-0.5, -0.5},
    {-0.9990234375, 0.25},
    {3.0, -0.99999904632568359375},
    {0.75, 12.5},
};

/* Laguerre exponents. */
static const double vt_laguerre_exponents[] = {
    0.0, 0.5, -0.5, -0.9990234375, 2.25, 20.0,
};

/* Hermite exponents: alpha and the internal (alpha - 1) / 2 both stay
 * above -1 for every one of them. */
static const double vt_hermite_exponents[] = {
    0.0, 0.5, -0.5, -0.9990234375, 1.0, 7.5,
};

/* Family flags of _dllGaussMaster: 0 and values truncating to 0 select the
 * Jacobi mode, everything else the Laguerre mode (beta then unused). */
static const double vt_flags[] = {
    0.0, 1.0, 0.75, -0.5, 2.0, -3.0,
};

#define VT_LEN(a) (sizeof(a) / sizeof((a)[0]))
#define VT_PER_ENTRY (VT_LEN(vt_counts) * 6u)

/* Number of requests: every entry point, every count, six exponent choices. */
static size_t vt_request_count(void) { return VT_PER_ENTRY * (size_t)VT_ENTRY_COUNT; }

/* Request i (0 <= i < vt_request_count()). The exponent tables all have six
 * rows; for _dllGaussMaster the flag row shifts with the count so that every
 * flag meets every exponent pair. */
static struct vt_request vt_request_at(size_t i) {
    struct vt_request r;
    const size_t entry = i / VT_PER_ENTRY;
    const size_t k = i % VT_PER_ENTRY;
    const size_t c = k / 6u;
    const size_t e = k % 6u;
    r.entry = (enum vt_entry)entry;
    r.n = vt_counts[c];
    r.alpha = 0.0;
    r.beta = 0.0;
    r.flag = 0.0;
    switch (r.entry) {
    case VT_GAUSS_MASTER:
        r.alpha = vt_jacobi_exponents[e][0];
        r.beta = vt_jacobi_exponents[e][1];
        r.flag = vt_flags[(e + c) % VT_LEN(vt_flags)];
        break;
    case VT_JACOBI:
    case VT_RADAU_JACOBI:
    case VT_LOBATTO_JACOBI:
        r.alpha = vt_jacobi_exponents[e][0];
        r.beta = vt_jacobi_exponents[e][1];
        break;
    case VT_LAGUERRE:
        r.alpha = vt_laguerre_exponents[e];
        break;
    case VT_HERMITE:
    default:
        r.alpha = vt_hermite_exponents[e];
        break;
    }
    return r;
}

#endif
