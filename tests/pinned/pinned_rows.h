/*
 * The pinned bits (tests/data/pinned_bits.txt, written by
 * tools/pinned/gen_pinned.cpp): one row a request, its inputs and the exact
 * bits of every double the entry point must write. This reads one row, makes
 * the call through a table of entry points and compares every output bit,
 * the status, and that nothing is written past the outputs the row lists
 * (each array has a marker slot beyond them; a refusal must leave every slot
 * as it was).
 *
 * C, so that the same code checks the library in the GoogleTest suite, in
 * the cross builds under qemu and in both Windows DLLs under Wine
 * (tests/pinned/check_pinned.c).
 */
#ifndef VELTRANE_TESTS_PINNED_ROWS_H
#define VELTRANE_TESTS_PINNED_ROWS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "veltrane_grids.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The entry points a row may name; a null one makes its rows skipped. */
struct vt_pinned_entries {
    int32_t (*gauss_master)(const double*, const double*, const double*, const double*, double*, double*);
    int32_t (*jacobi)(const double*, const double*, const double*, double*, double*);
    int32_t (*radau_jacobi)(const double*, const double*, const double*, double*, double*, double*);
    int32_t (*lobatto_jacobi)(const double*, const double*, const double*, double*, double*, double*, double*);
    int32_t (*laguerre)(const double*, const double*, double*, double*);
    int32_t (*hermite)(const double*, const double*, double*, double*);
    int (*v_jacobi)(size_t, double, double, double*, double*);
    int (*v_radau)(size_t, double, double, double*, double*);
    int (*v_lobatto)(size_t, double, double, double*, double*);
    int (*v_laguerre)(size_t, double, double*, double*);
    int (*v_hermite)(size_t, double, double*, double*);
    int (*v_symmetric)(size_t, double, double*, double*);
    int (*xgrid_size)(size_t, const veltrane_law*, const size_t*, int, size_t*, size_t*);
    int (*xgrid)(size_t, const veltrane_law*, const size_t*, int, double*, double*, size_t, void*, size_t, size_t*);
    int (*xgrid_mvnorm)(size_t, const double*, const double*, double*, size_t, double*);
    int (*xgrid_expect_size)(size_t, const veltrane_law*, size_t, size_t*, size_t*);
    int (*xgrid_expect)(size_t, const veltrane_law*, size_t, double, double, veltrane_xgrid_function, void*, void*,
                        size_t, veltrane_xgrid_estimate*);
};

/* Every entry point of the library as linked into the calling program. */
#define VT_PINNED_LINKED_ENTRIES                                                                              \
    {_dllGaussMaster,    _dllJacobi,       _dllRadauJacobi, _dllLobattoJacobi, _dllLaguerre,                 \
     _dllHermite,        veltrane_jacobi,  veltrane_radau,  veltrane_lobatto,  veltrane_laguerre,             \
     veltrane_hermite,   veltrane_symmetric, veltrane_xgrid_size, veltrane_xgrid, veltrane_xgrid_mvnorm,   \
     veltrane_xgrid_expect_size, veltrane_xgrid_expect}

enum vt_pinned_result {
    VT_PINNED_SAME = 0,    /* every bit, the status and the markers as pinned */
    VT_PINNED_DIFFER = 1,  /* why says where first */
    VT_PINNED_SKIPPED = 2, /* a comment, or an entry the table has null */
    VT_PINNED_BAD_ROW = 3  /* the row does not parse */
};

/* Checks one row (a line of the table, without its line end). */
enum vt_pinned_result vt_pinned_row(const char* row, const struct vt_pinned_entries* entries, char* why,
                                    size_t why_size);

/* Reads the next line of in into *line (grown as needed, freed by the
 * caller), its line end removed; returns 0 at the end of the file. */
int vt_pinned_read_line(FILE* in, char** line, size_t* capacity);

/* Every row of the table at path: counts of rows that were the same,
 * differed, were skipped and did not parse; the first max_report
 * differences are printed to report (may be null). Returns 0 when the file
 * was read. */
struct vt_pinned_counts {
    size_t same;
    size_t differ;
    size_t skipped;
    size_t bad;
};
int vt_pinned_check_file(const char* path, const struct vt_pinned_entries* entries, FILE* report,
                         size_t max_report, struct vt_pinned_counts* counts);

#ifdef __cplusplus
}
#endif

#endif
