/*
 * Windows test host for veltrane.dll, 32-bit and 64-bit alike
 * (cross-compiled, run under Wine by tools/ci/windows.sh). It loads the DLL from its own folder with
 * LoadLibrary, as a host application would, and takes every entry point
 * from GetProcAddress.
 *
 *   veltrane_host            checks the export table and LibMain, then
 *                            replays the request list (requests.h) and
 *                            prints one line of result bits per request
 *   veltrane_host guard      calls _dllJacobi with alpha = -1: the library's
 *                            guard must end the process with status 1
 *
 * Exit status: 0 all checks passed, 2 a check failed, 3 the DLL could not be
 * loaded. Status 1 is left to the library's guard, so the guard run cannot
 * be mistaken for a failed check.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "replay.h"
#include "veltrane.h"

/* LibMain as exported: __stdcall with three 4-byte arguments on i686; on
 * x86-64 the keyword does nothing and the one calling convention applies. */
typedef int32_t(__stdcall* vt_libmain_fn)(void*, uint32_t, void*);

static int checks_failed;
static int checks_passed;

static void check(int ok, const char* what) {
    if (ok) {
        ++checks_passed;
    } else {
        ++checks_failed;
        fprintf(stderr, "FAILED: %s\n", what);
    }
}

/* FARPROC is a generic function pointer; the cast through void (*)(void)
 * states that the real type comes from the export's documented signature. */
typedef void (*vt_any_fn)(void);

static vt_any_fn by_name(HMODULE dll, const char* name) {
    return (vt_any_fn)(void (*)(void))GetProcAddress(dll, name);
}

static vt_any_fn by_ordinal(HMODULE dll, unsigned ordinal) {
    return (vt_any_fn)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
}

/* The export table, by name and by ordinal: export_names[i] has ordinal
 * i + 1, the order of cmake/released-exports.txt, to which
 * tools/checks/def-ordinals.sh holds this table. Ordinals are append-only, so
 * a name added later comes last, whatever its spelling: the order is the
 * ordinals', not the names'. */
static const char* const export_names[] = {
    "_LibMain@12", "_dllGaussMaster", "_dllHermite",       "_dllJacobi",
    "_dllLaguerre", "_dllLobattoJacobi", "_dllRadauJacobi", "veltrane_count_from_double",
    "veltrane_hermite", "veltrane_jacobi", "veltrane_laguerre", "veltrane_lobatto",
    "veltrane_radau", "veltrane_strerror", "veltrane_symmetric", "veltrane_version",
    "veltrane_xgrid", "veltrane_xgrid_expect", "veltrane_xgrid_expect_size", "veltrane_xgrid_mvnorm",
    "veltrane_xgrid_size", "veltrane_family", "veltrane_rule", "veltrane_rule_check",
    "veltrane_xgrid_mvnorm_singular", "veltrane_recurrence_work_size", "veltrane_from_recurrence", "veltrane_discrete_work_size", "veltrane_discrete_recurrence", "veltrane_discrete", "veltrane_mixture_work_size", "veltrane_mixture",
    "veltrane_expect_defaults", "veltrane_xgrid_integrate_size",
    "veltrane_xgrid_integrate",
    "veltrane_law_table", "veltrane_law_find", "veltrane_law_check", "veltrane_law_support", "veltrane_law_max_count", "veltrane_law_workspace_size", "veltrane_law_coefficients", "veltrane_law_rule", "veltrane_density_coefficients", "veltrane_density_rule",
    "veltrane_rule_method", "veltrane_rule_log", "veltrane_jacobi_log", "veltrane_radau_log", "veltrane_lobatto_log", "veltrane_laguerre_log", "veltrane_hermite_log", "veltrane_symmetric_log",
};
#define EXPORT_COUNT (sizeof export_names / sizeof export_names[0])

/* Names a wrong link would have exported: MinGW's own spelling of the
 * stdcall name, the undecorated or doubly decorated names, and the DLL hook. */
static const char* const absent_names[] = {
    "LibMain@12", "LibMain", "_LibMain", "__LibMain@12", "DllMain", "DllMain@12", "_DllMain@12",
    "dllJacobi",  "__dllJacobi", "DllMainCRTStartup", "DllEntryPoint",
};

static vt_any_fn resolved[EXPORT_COUNT];

static void check_exports(HMODULE dll) {
    char what[160];
    size_t i, j;
    for (i = 0; i < EXPORT_COUNT; ++i) {
        const vt_any_fn n = by_name(dll, export_names[i]);
        const vt_any_fn o = by_ordinal(dll, (unsigned)(i + 1));
        snprintf(what, sizeof what, "%s resolves by name", export_names[i]);
        check(n != NULL, what);
        snprintf(what, sizeof what, "ordinal %u resolves", (unsigned)(i + 1));
        check(o != NULL, what);
        snprintf(what, sizeof what, "%s by name and ordinal %u agree", export_names[i], (unsigned)(i + 1));
        check(n == o, what);
        resolved[i] = n;
    }
    for (i = 0; i < EXPORT_COUNT; ++i)
        for (j = i + 1; j < EXPORT_COUNT; ++j) {
            snprintf(what, sizeof what, "%s and %s are different functions", export_names[i], export_names[j]);
            check(resolved[i] != resolved[j], what);
        }
    snprintf(what, sizeof what, "no ordinal %u", (unsigned)(EXPORT_COUNT + 1));
    check(by_ordinal(dll, (unsigned)(EXPORT_COUNT + 1)) == NULL, what);
    for (i = 0; i < sizeof absent_names / sizeof absent_names[0]; ++i) {
        snprintf(what, sizeof what, "no export named %s", absent_names[i]);
        check(by_name(dll, absent_names[i]) == NULL, what);
    }
}

/* LibMain accepts every notification, the four the loader sends and any
 * other code, whatever the handle and reserved word. */
static void check_libmain(HMODULE dll) {
    static const uint32_t reasons[] = {0u, 1u, 2u, 3u, 4u, 5u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    const vt_libmain_fn libmain = (vt_libmain_fn)resolved[0];
    char what[96];
    size_t i;
    if (libmain == NULL) return;
    for (i = 0; i < sizeof reasons / sizeof reasons[0]; ++i) {
        snprintf(what, sizeof what, "LibMain(module, %lu, NULL) returns 1", (unsigned long)reasons[i]);
        check(libmain(dll, reasons[i], NULL) == 1, what);
        snprintf(what, sizeof what, "LibMain(NULL, %lu, &reserved) returns 1", (unsigned long)reasons[i]);
        check(libmain(NULL, reasons[i], &checks_passed) == 1, what);
    }
}

/* A computation on a second thread: its start and end send thread attach
 * and detach through the run-time library's start-up routine to LibMain,
 * and its result must match the same request on the main thread. */
struct thread_job {
    int32_t (*jacobi)(const double*, const double*, const double*, double*, double*);
    double x[8];
    double w[8];
};

static DWORD WINAPI thread_body(LPVOID arg) {
    struct thread_job* job = (struct thread_job*)arg;
    static const double n = 8.0, a = 0.5, b = -0.5;
    job->jacobi(&n, &a, &b, job->x, job->w);
    return 0;
}

static void check_thread(const struct vt_entries* e) {
    struct thread_job there, here;
    HANDLE t;
    memset(&there, 0, sizeof there);
    memset(&here, 0, sizeof here);
    there.jacobi = e->jacobi;
    here.jacobi = e->jacobi;
    t = CreateThread(NULL, 0, thread_body, &there, 0, NULL);
    check(t != NULL, "CreateThread");
    if (t == NULL) return;
    check(WaitForSingleObject(t, INFINITE) == WAIT_OBJECT_0, "second thread finishes");
    CloseHandle(t);
    thread_body(&here);
    check(memcmp(there.x, here.x, sizeof here.x) == 0 && memcmp(there.w, here.w, sizeof here.w) == 0,
          "a second thread computes the same bits");
}

/* The host's function types are the header's: a comparison of pointers to
 * incompatible function types (another calling convention included) does
 * not compile under -Werror. sizeof leaves it unevaluated, so the host still
 * needs no import library. */
static void types_match_header(const struct vt_entries* e) {
    const vt_libmain_fn libmain = NULL;
    (void)sizeof(libmain == &LibMain);
    (void)sizeof(e->gauss_master == &_dllGaussMaster);
    (void)sizeof(e->jacobi == &_dllJacobi);
    (void)sizeof(e->radau_jacobi == &_dllRadauJacobi);
    (void)sizeof(e->lobatto_jacobi == &_dllLobattoJacobi);
    (void)sizeof(e->laguerre == &_dllLaguerre);
    (void)sizeof(e->hermite == &_dllHermite);
}

static int run_guard(const struct vt_entries* e) {
    static const double n = 2.0, a = -1.0, b = 0.0;
    double x[2], w[2];
    e->jacobi(&n, &a, &b, x, w);
    fprintf(stderr, "FAILED: _dllJacobi with alpha = -1 returned\n");
    return 2;
}

int main(int argc, char** argv) {
    struct vt_entries e;
    HMODULE dll;
    int faults;

    /* The result lines are compared byte for byte with the Linux side's:
     * no CR LF translation. */
    _setmode(_fileno(stdout), _O_BINARY);

    dll = LoadLibraryA("veltrane.dll");
    if (dll == NULL) {
        fprintf(stderr, "FAILED: LoadLibrary(veltrane.dll): error %lu\n", (unsigned long)GetLastError());
        return 3;
    }
    check_exports(dll);
    e.gauss_master = (int32_t(*)(const double*, const double*, const double*, const double*, double*,
                                 double*))resolved[1];
    e.hermite = (int32_t(*)(const double*, const double*, double*, double*))resolved[2];
    e.jacobi = (int32_t(*)(const double*, const double*, const double*, double*, double*))resolved[3];
    e.laguerre = (int32_t(*)(const double*, const double*, double*, double*))resolved[4];
    e.lobatto_jacobi = (int32_t(*)(const double*, const double*, const double*, double*, double*, double*,
                                   double*))resolved[5];
    e.radau_jacobi = (int32_t(*)(const double*, const double*, const double*, double*, double*,
                                 double*))resolved[6];
    types_match_header(&e);
    if (checks_failed != 0) {
        fprintf(stderr, "host: %d passed, %d failed (export table)\n", checks_passed, checks_failed);
        return 2;
    }

    if (argc > 1 && strcmp(argv[1], "guard") == 0) return run_guard(&e);

    check_libmain(dll);
    check_thread(&e);
    faults = vt_replay(&e, stdout, stderr);
    check(faults == 0, "every request returns 0 and writes only its count");
    check(fflush(stdout) == 0, "result lines written");
    check(FreeLibrary(dll) != 0, "FreeLibrary");

    fprintf(stderr, "host: %d passed, %d failed\n", checks_passed, checks_failed);
    return checks_failed == 0 ? 0 : 2;
}
