/*
 * Replays the request list of requests.h through a table of the six
 * computing entry points and prints every result double as the 16 hex
 * digits of its bit pattern, one line per request. The Windows host fills
 * the table from GetProcAddress, the Linux reference program from the
 * linked library; their outputs are compared byte for byte.
 *
 * Only the doubles that a call defines are printed: count = the truncated
 * count, if positive, nodes and as many weights, then w0 (Radau, Lobatto)
 * and w1 (Lobatto). Each output array has one slot beyond the count, filled
 * with a marker pattern: a call that writes past its count, or writes nodes
 * for a count that truncates to 0, changes a marker and is reported as a
 * fault, as is a return value other than 0.
 */
#ifndef VELTRANE_TESTS_WINDOWS_REPLAY_H
#define VELTRANE_TESTS_WINDOWS_REPLAY_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "requests.h"

/* The six computing entry points, as the header declares them (cdecl). */
struct vt_entries {
    int32_t (*gauss_master)(const double*, const double*, const double*, const double*, double*, double*);
    int32_t (*jacobi)(const double*, const double*, const double*, double*, double*);
    int32_t (*radau_jacobi)(const double*, const double*, const double*, double*, double*, double*);
    int32_t (*lobatto_jacobi)(const double*, const double*, const double*, double*, double*, double*,
                              double*);
    int32_t (*laguerre)(const double*, const double*, double*, double*);
    int32_t (*hermite)(const double*, const double*, double*, double*);
};

static const char* const vt_entry_names[VT_ENTRY_COUNT] = {
    "_dllGaussMaster", "_dllJacobi",  "_dllRadauJacobi", "_dllLobattoJacobi",
    "_dllLaguerre",    "_dllHermite",
};

/* An arbitrary bit pattern no result takes by chance: a finite double. */
#define VT_MARKER UINT64_C(0x5A5A5A5A5A5A5A5A)

static uint64_t vt_bits(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static void vt_fill(double* a, size_t len) {
    const uint64_t m = VT_MARKER;
    size_t i;
    for (i = 0; i < len; ++i) memcpy(&a[i], &m, sizeof m);
}

static int vt_is_marker(double v) { return vt_bits(v) == VT_MARKER; }

/* Printed as two 32-bit halves: the same on every C run-time's printf. */
static void vt_print_bits(FILE* out, double v) {
    const uint64_t u = vt_bits(v);
    fprintf(out, " %08lx%08lx", (unsigned long)(u >> 32), (unsigned long)(u & 0xFFFFFFFFu));
}

/* The truncated count of a list entry; the list holds counts in (-1, 101)
 * only, and the range test keeps the conversion defined for any value. */
static size_t vt_defined_count(double n) {
    if (!(n > -1.0 && n < (double)VT_MAX_COUNT + 1.0)) return 0;
    return n < 1.0 ? 0 : (size_t)n;
}

/* Runs request r, prints its line, and returns the number of faults. */
static int vt_replay_one(const struct vt_entries* e, size_t index, const struct vt_request* r, FILE* out,
                         FILE* err) {
    double x[VT_MAX_COUNT + 1];
    double w[VT_MAX_COUNT + 1];
    double w0[2];
    double w1[2];
    const size_t count = vt_defined_count(r->n);
    size_t i;
    int32_t rc = -1;
    int faults = 0;
    int has_w0 = 0;
    int has_w1 = 0;

    vt_fill(x, VT_MAX_COUNT + 1);
    vt_fill(w, VT_MAX_COUNT + 1);
    vt_fill(w0, 2);
    vt_fill(w1, 2);
    switch (r->entry) {
    case VT_GAUSS_MASTER:
        rc = e->gauss_master(&r->n, &r->alpha, &r->beta, &r->flag, x, w);
        break;
    case VT_JACOBI:
        rc = e->jacobi(&r->n, &r->alpha, &r->beta, x, w);
        break;
    case VT_RADAU_JACOBI:
        rc = e->radau_jacobi(&r->n, &r->alpha, &r->beta, x, w, w0);
        has_w0 = 1;
        break;
    case VT_LOBATTO_JACOBI:
        rc = e->lobatto_jacobi(&r->n, &r->alpha, &r->beta, x, w, w0, w1);
        has_w0 = 1;
        has_w1 = 1;
        break;
    case VT_LAGUERRE:
        rc = e->laguerre(&r->n, &r->alpha, x, w);
        break;
    case VT_HERMITE:
    default:
        rc = e->hermite(&r->n, &r->alpha, x, w);
        break;
    }

    fprintf(out, "%lu %s", (unsigned long)index, vt_entry_names[r->entry]);
    vt_print_bits(out, r->n);
    vt_print_bits(out, r->alpha);
    vt_print_bits(out, r->beta);
    vt_print_bits(out, r->flag);
    fprintf(out, " rc=%ld x", (long)rc);
    for (i = 0; i < count; ++i) vt_print_bits(out, x[i]);
    fputs(" w", out);
    for (i = 0; i < count; ++i) vt_print_bits(out, w[i]);
    if (has_w0) {
        fputs(" w0", out);
        vt_print_bits(out, w0[0]);
    }
    if (has_w1) {
        fputs(" w1", out);
        vt_print_bits(out, w1[0]);
    }
    fputc('\n', out);

    if (rc != 0) {
        fprintf(err, "request %lu (%s): returned %ld, not 0\n", (unsigned long)index, vt_entry_names[r->entry],
                (long)rc);
        ++faults;
    }
    if (!vt_is_marker(x[count]) || !vt_is_marker(w[count]) || !vt_is_marker(w0[1]) || !vt_is_marker(w1[1]) ||
        (!has_w0 && !vt_is_marker(w0[0])) || (!has_w1 && !vt_is_marker(w1[0]))) {
        fprintf(err, "request %lu (%s): wrote past its count %lu\n", (unsigned long)index,
                vt_entry_names[r->entry], (unsigned long)count);
        ++faults;
    }
    if ((has_w0 && vt_is_marker(w0[0])) || (has_w1 && vt_is_marker(w1[0]))) {
        fprintf(err, "request %lu (%s): left a fixed-node weight unwritten\n", (unsigned long)index,
                vt_entry_names[r->entry]);
        ++faults;
    }
    return faults;
}

/* Replays the whole list; returns the number of faults. */
static int vt_replay(const struct vt_entries* e, FILE* out, FILE* err) {
    const size_t total = vt_request_count();
    size_t i;
    int faults = 0;
    for (i = 0; i < total; ++i) {
        const struct vt_request r = vt_request_at(i);
        faults += vt_replay_one(e, i, &r, out, err);
    }
    return faults;
}

#endif
