/*
 * One row of the pinned bits: parse, call, compare (pinned_rows.h).
 *
 * A row is "<entry> <inputs> = <status> <k> <k doubles>", every double as
 * the 16 hex digits of its bits. The outputs are listed in the order the
 * call writes them: for the by-reference entries x[0..c), w[0..c), then w0
 * and w1 where the entry has them (c, the truncated count, follows from k);
 * for the by-value functions x and w of the rule's length, or nothing for a
 * refusal; for a grid its nodes row by row, then its weights; for the
 * multivariate normal the Cholesky factor, the nodes and the weights; for
 * an expectation its value, error, level and count (the last two as
 * doubles), of the integrand below.
 */
#include "pinned_rows.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/* Each table row is copied, cut into words and read strictly left to right through one shared
   cursor: inputs first, then the status and output count after "=", then the pinned doubles. The
   row's first word picks a handler, which reads the inputs, makes the call and compares the
   outputs in row order, stopping at the first difference. Parse errors don't stop a read; they
   clear a flag in the row that stays down until the next row and finally overrides the handler's
   verdict. Since the split row is one static object, rows must be checked one at a time. */
#define VT_PINNED_MARKER UINT64_C(0x5A5A5A5A5A5A5A5A)
#define VT_PINNED_MAX_TOKENS 100000

/* Copying the bytes reads the representation without a pointer cast, which would break C's
   aliasing rules. Comparing these integers instead of doubles tells 0.0 from -0.0 and lets a NaN
   match itself. */
static uint64_t bits_of(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static double double_of(uint64_t u) {
    double v;
    memcpy(&v, &u, sizeof v);
    return v;
}

static void say(char* why, size_t size, const char* format, ...) {
    va_list args;
    /* With no room there is nowhere to put even a terminator. Otherwise vsnprintf cuts a long
       message to fit and still ends it. */
    if (size == 0) return;
    va_start(args, format);
    vsnprintf(why, size, format, args);
    va_end(args);
}

/* Bits printed as two 32-bit halves: the same on every C run-time's printf. */
#define VT_HEX_HALVES(u) (unsigned long)((u) >> 32), (unsigned long)((u)&0xFFFFFFFFu)

/* The row split into its words, in place. */
struct row {
    /* The words point into the text given to split, so they are valid only until vt_pinned_row
       frees its copy. */
    char* words[VT_PINNED_MAX_TOKENS];
    size_t count;
    size_t at; /* next word to read */
    /* Set by split and only ever cleared after that, so one test after several reads covers all of
       them. */
    int ok;
};

static int split(char* text, struct row* r) {
    char* p = text;
    r->count = 0;
    r->at = 0;
    /* The same struct serves row after row, so a failure left by the previous row has to be
       cleared here. */
    r->ok = 1;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        /* Reached after trailing blanks, or at once for a text of blanks alone, which gives zero
           words and still succeeds. */
        if (*p == '\0') break;
        /* Exactly VT_PINNED_MAX_TOKENS words are accepted; one more refuses the row before
           anything is stored past the array. */
        if (r->count == VT_PINNED_MAX_TOKENS) return 0;
        r->words[r->count++] = p;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
        /* The last word is already ended by the text's own terminator, and stepping over it would
           read past the copy. */
        if (*p == '\0') break;
        *p++ = '\0';
    }
    return 1;
}

/* Past the last word this returns an empty string, not null, so callers can hand the result
   straight to strcmp, strtol or strtoull; the failure shows in ok. */
static const char* next_word(struct row* r) {
    if (r->at >= r->count) {
        r->ok = 0;
        return "";
    }
    return r->words[r->at++];
}

static double next_double(struct row* r) {
    const char* w = next_word(r);
    char* end = NULL;
    const unsigned long long u = strtoull(w, &end, 16);
    /* Requires all 16 digits: 3ff0000000000000 reads as 1.0, while a shortened 3ff0 is an error
       and not a tiny number. The length test also catches the empty word of a row that ran out. */
    if (strlen(w) != 16 || *end != '\0') r->ok = 0;
    return double_of((uint64_t)u);
}

static size_t next_size(struct row* r) {
    const char* w = next_word(r);
    char* end = NULL;
    const unsigned long long u = strtoull(w, &end, 10);
    /* An empty word needs its own test, because strtoull then leaves end at the terminator, just
       as after a full parse. The last test matters where size_t is narrower than unsigned long
       long, as in a 32-bit build, where the cast would drop high bits. */
    if (*w == '\0' || *end != '\0' || u > (unsigned long long)(size_t)-1) r->ok = 0;
    return (size_t)u;
}

static int next_int(struct row* r) {
    const char* w = next_word(r);
    char* end = NULL;
    const long v = strtol(w, &end, 10);
    /* The range is tested while the value is still a long, so the cast to int can't change it.
       Text too large for a long is saturated by strtol and so falls outside the range too. */
    if (*w == '\0' || *end != '\0' || v < -1000000L || v > 1000000L) r->ok = 0;
    return (int)v;
}

/* The expected part after "=": status, k and the k doubles (in place of
 * the row's words, read as they are compared). */
struct expected {
    int status;
    size_t k;
    struct row* r;
    /* Counts across successive calls of same, so a message gives the position in the row's whole
       output list as well as in the one array. */
    size_t index; /* outputs compared so far */
};

/* Must run after all the inputs are read, since it expects "=" as the next word. Through ok it
   also reports any input that failed to parse. */
static int read_expected(struct row* r, struct expected* e) {
    if (strcmp(next_word(r), "=") != 0) return 0;
    e->status = next_int(r);
    e->k = next_size(r);
    e->r = r;
    e->index = 0;
    /* The words left must number exactly k: "= 0 4" followed by three or five doubles is a bad
       row. Comparisons that add up to at most k therefore can't run out of words. */
    return r->ok && r->count - r->at == e->k;
}

/* Compares the next n outputs with got[0..n); 0 at the first difference. */
static int same(struct expected* e, const double* got, size_t n, const char* what, char* why, size_t size) {
    size_t i;
    for (i = 0; i < n; ++i) {
        /* Reading the pinned value moves the row's cursor, so the arrays must be passed to this
           function in the order the row lists them. */
        const uint64_t want = bits_of(next_double(e->r));
        const uint64_t have = bits_of(got[i]);
        if (want != have) {
            say(why, size, "output %lu (%s[%lu]): %08lx%08lx, pinned %08lx%08lx", (unsigned long)e->index, what,
                (unsigned long)i, VT_HEX_HALVES(have), VT_HEX_HALVES(want));
            return 0;
        }
        ++e->index;
    }
    return 1;
}

/* Allocates n + 1 slots, all holding the marker, for the caller to free. Slot n lies just past the
   expected outputs and reveals a write beyond them; it also keeps the request above zero bytes
   when n is 0. */
static double* marked(size_t n) {
    double* a = (double*)malloc((n + 1) * sizeof(double));
    const uint64_t m = VT_PINNED_MARKER;
    size_t i;
    if (a == NULL) return NULL;
    for (i = 0; i <= n; ++i) memcpy(&a[i], &m, sizeof m);
    return a;
}

/* Whether a[from..to) all still hold the marker. */
static int untouched(const double* a, size_t from, size_t to) {
    size_t i;
    for (i = from; i < to; ++i)
        if (bits_of(a[i]) != VT_PINNED_MARKER) return 0;
    return 1;
}

enum kind { BY_REFERENCE, BY_VALUE, GRID, MVNORM };

/* The by-reference entries: the count of their input doubles and of their
 * fixed weights. */
static enum vt_pinned_result by_reference(const char* name, struct row* r, const struct vt_pinned_entries* en,
                                          char* why, size_t size) {
    double in[4] = {0, 0, 0, 0};
    double w0 = 0.0, w1 = 0.0;
    size_t inputs, fixed, c, i;
    struct expected e;
    double* x;
    double* w;
    int32_t ret = 0;
    int ok;
    /* The null test comes before any input is read, so a row naming an entry the table lacks is
       skipped whatever the rest of it holds. inputs and fixed set here steer the parsing, the call
       and the comparison below. */
    if (strcmp(name, "_dllGaussMaster") == 0) { inputs = 4; fixed = 0; if (!en->gauss_master) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "_dllJacobi") == 0) { inputs = 3; fixed = 0; if (!en->jacobi) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "_dllRadauJacobi") == 0) { inputs = 3; fixed = 1; if (!en->radau_jacobi) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "_dllLobattoJacobi") == 0) { inputs = 3; fixed = 2; if (!en->lobatto_jacobi) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "_dllLaguerre") == 0) { inputs = 2; fixed = 0; if (!en->laguerre) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "_dllHermite") == 0) { inputs = 2; fixed = 0; if (!en->hermite) return VT_PINNED_SKIPPED; }
    else return VT_PINNED_BAD_ROW;
    for (i = 0; i < inputs; ++i) in[i] = next_double(r);
    /* k must be at least fixed before the subtraction, as size_t would wrap. What remains is
       shared equally by x and w, so it has to be even. */
    if (!read_expected(r, &e) || e.k < fixed || (e.k - fixed) % 2 != 0) return VT_PINNED_BAD_ROW;
    /* For example, a _dllLobattoJacobi row with k = 12 has two fixed weights, leaving (12 - 2) / 2
       = 5 nodes and 5 weights. */
    c = (e.k - fixed) / 2;
    x = marked(c);
    w = marked(c);
    if (x == NULL || w == NULL) {
        free(x);
        free(w);
        say(why, size, "out of memory");
        return VT_PINNED_DIFFER;
    }
    /* Inputs times 4 plus fixed weights gives each signature its own case: 4 and 0 make 16, 3 and
       0 make 12, 3 and 1 make 13, 3 and 2 make 14. The two entries with 2 inputs share the value
       8, so the default tells them apart by name. */
    switch (inputs * 4 + fixed) {
        case 16: ret = en->gauss_master(&in[0], &in[1], &in[2], &in[3], x, w); break;
        case 12: ret = en->jacobi(&in[0], &in[1], &in[2], x, w); break;
        case 13: ret = en->radau_jacobi(&in[0], &in[1], &in[2], x, w, &w0); break;
        case 14: ret = en->lobatto_jacobi(&in[0], &in[1], &in[2], x, w, &w0, &w1); break;
        default:
            ret = strcmp(name, "_dllLaguerre") == 0 ? en->laguerre(&in[0], &in[1], x, w) : en->hermite(&in[0], &in[1], x, w);
            break;
    }
    ok = 1;
    if (ret != e.status) {
        say(why, size, "returned %ld, pinned %d", (long)ret, e.status);
        ok = 0;
    }
    /* The chain of && stops at the first failure, which keeps the first message in why from being
       overwritten by a later one. */
    ok = ok && same(&e, x, c, "x", why, size) && same(&e, w, c, "w", why, size);
    ok = ok && (fixed < 1 || same(&e, &w0, 1, "w0", why, size)) && (fixed < 2 || same(&e, &w1, 1, "w1", why, size));
    /* Slot c is the marker slot. When a row lists no nodes, c is 0 and this checks the first slot
       of each array, so a call that should have written nothing is caught writing there. */
    if (ok && !(untouched(x, c, c + 1) && untouched(w, c, c + 1))) {
        say(why, size, "wrote past the %lu outputs of x or w", (unsigned long)c);
        ok = 0;
    }
    free(x);
    free(w);
    return ok ? VT_PINNED_SAME : VT_PINNED_DIFFER;
}

static enum vt_pinned_result by_value(const char* name, struct row* r, const struct vt_pinned_entries* en, char* why,
                                      size_t size) {
    size_t n, extra = 0, length, room;
    double a, b = 0.0;
    int two = 0, status = 0, ok;
    struct expected e;
    double* x;
    double* w;
    if (strcmp(name, "veltrane_jacobi") == 0) { two = 1; if (!en->v_jacobi) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "veltrane_radau") == 0) { two = 1; extra = 1; if (!en->v_radau) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "veltrane_lobatto") == 0) { two = 1; extra = 2; if (!en->v_lobatto) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "veltrane_laguerre") == 0) { if (!en->v_laguerre) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "veltrane_hermite") == 0) { if (!en->v_hermite) return VT_PINNED_SKIPPED; }
    else if (strcmp(name, "veltrane_symmetric") == 0) { if (!en->v_symmetric) return VT_PINNED_SKIPPED; }
    else return VT_PINNED_BAD_ROW;
    n = next_size(r);
    a = next_double(r);
    if (two) b = next_double(r);
    if (!read_expected(r, &e)) return VT_PINNED_BAD_ROW;
    /* extra counts the fixed endpoints a rule adds to its n nodes: veltrane_lobatto with n = 4
       fills 4 + 2 = 6 entries in each array. */
    length = n <= 1000000u ? n + extra : 0; /* a count this large is refused before anything is written */
    /* A row lists either no outputs or the full x and w. For veltrane_radau with n = 4 that is 0
       or 2 * 5 = 10; for a count above the limit length is 0, so only k = 0 passes. */
    if (e.k != 0 && e.k != 2 * length) return VT_PINNED_BAD_ROW;
    /* The arrays get their full length even when the row pins a refusal, so that the call has real
       storage and any write to it can be seen. */
    room = n <= 1000000u ? n + extra : 0;
    x = marked(room);
    w = marked(room);
    if (x == NULL || w == NULL) {
        free(x);
        free(w);
        say(why, size, "out of memory");
        return VT_PINNED_DIFFER;
    }
    /* The key is 1, 3 or 5 for the entries with two parameters and 0, 1 or 2 extra nodes. The
       one-parameter entries all give 0 and are told apart by name in the default. */
    switch (extra * 2 + (size_t)two) {
        case 1: status = en->v_jacobi(n, a, b, x, w); break;
        case 3: status = en->v_radau(n, a, b, x, w); break;
        case 5: status = en->v_lobatto(n, a, b, x, w); break;
        default:
            if (strcmp(name, "veltrane_laguerre") == 0) status = en->v_laguerre(n, a, x, w);
            else if (strcmp(name, "veltrane_hermite") == 0) status = en->v_hermite(n, a, x, w);
            else status = en->v_symmetric(n, a, x, w);
            break;
    }
    ok = 1;
    if (status != e.status) {
        say(why, size, "status %d, pinned %d", status, e.status);
        ok = 0;
    }
    if (ok && e.k == 0) {
        /* A refusal, or a rule of length 0: nothing written. */
        if (!(untouched(x, 0, room + 1) && untouched(w, 0, room + 1))) {
            say(why, size, "status %d but storage written", status);
            ok = 0;
        }
    } else if (ok) {
        ok = same(&e, x, length, "x", why, size) && same(&e, w, length, "w", why, size);
        if (ok && !(untouched(x, length, length + 1) && untouched(w, length, length + 1))) {
            say(why, size, "wrote past the rule's %lu entries", (unsigned long)length);
            ok = 0;
        }
    }
    free(x);
    free(w);
    return ok ? VT_PINNED_SAME : VT_PINNED_DIFFER;
}

/* A grid row's inputs (and the grid itself, for the multivariate normal). */
static enum vt_pinned_result grid(int mvnorm, struct row* r, const struct vt_pinned_entries* en, char* why,
                                  size_t size) {
    veltrane_law laws[VELTRANE_XGRID_MAX_DIMENSION];
    size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    double mean[8];
    double cov[64];
    double chol[64];
    size_t d, k, bound = 0, work_size = 0, count = 0;
    int kind, status, ok = 1;
    struct expected e;
    double* nodes = NULL;
    double* weights = NULL;
    double* work = NULL;
    if (!en->xgrid_size || !en->xgrid || (mvnorm && !en->xgrid_mvnorm)) return VT_PINNED_SKIPPED;
    kind = next_int(r);
    d = next_size(r);
    /* Must precede the loops: d indexes the fixed arrays above, and mean and cov hold at most 8
       dimensions, while laws and levels hold VELTRANE_XGRID_MAX_DIMENSION. A d from a failed read
       must not be used either, hence the test of ok. */
    if (!r->ok || d == 0 || d > (mvnorm ? 8u : (size_t)VELTRANE_XGRID_MAX_DIMENSION)) return VT_PINNED_BAD_ROW;
    /* Each dimension takes six words, in this order: level, kind, a, b, loc, scale. */
    for (k = 0; k < d; ++k) {
        levels[k] = next_size(r);
        laws[k].kind = next_int(r);
        laws[k].a = next_double(r);
        laws[k].b = next_double(r);
        laws[k].loc = next_double(r);
        laws[k].scale = next_double(r);
    }
    if (mvnorm) {
        for (k = 0; k < d; ++k) mean[k] = next_double(r);
        for (k = 0; k < d * d; ++k) cov[k] = next_double(r);
    }
    if (!read_expected(r, &e)) return VT_PINNED_BAD_ROW;
    /* Supplies the sizes for the allocations below; bound and work_size are passed on to xgrid. If
       it refuses, nothing is allocated and its status is the one compared with the row. */
    status = en->xgrid_size(d, laws, levels, kind, &bound, &work_size);
    if (status == VELTRANE_OK) {
        /* The added slot keeps the request above zero bytes, for which malloc may return null and
           look like a lack of memory. */
        nodes = (double*)malloc((bound * d + 1) * sizeof(double));
        weights = (double*)malloc((bound + 1) * sizeof(double));
        work = (double*)malloc(work_size + sizeof(double));
        if (nodes == NULL || weights == NULL || work == NULL) {
            say(why, size, "out of memory");
            ok = 0;
        } else {
            status = en->xgrid(d, laws, levels, kind, nodes, weights, bound, work, work_size, &count);
        }
    }
    if (ok && mvnorm) {
        /* A multivariate normal row pins the status of xgrid_mvnorm alone, so a failure to build
           the grid beneath it is reported as a difference and never matched against the row. */
        if (status != VELTRANE_OK) {
            say(why, size, "the grid of the multivariate normal: status %d", status);
            ok = 0;
        } else {
            /* Clears the factor first, so that all d * d entries compared below have a defined
               value even where the call writes none. */
            memset(chol, 0, sizeof chol);
            status = en->xgrid_mvnorm(d, mean, cov, chol, count, nodes);
        }
    }
    if (ok && status != e.status) {
        say(why, size, "status %d, pinned %d", status, e.status);
        ok = 0;
    }
    if (ok && e.k != 0) {
        /* Each grid row has d coordinates and one weight, and the factor adds d * d. With d = 2
           and k = 19 for the multivariate normal, (19 - 4) / 3 = 5 rows. The division drops a
           remainder, so the next test multiplies back to reject a k that doesn't fit. */
        const size_t pinned_count = (e.k - (mvnorm ? d * d : 0)) / (d + 1);
        if (pinned_count != count || pinned_count * (d + 1) + (mvnorm ? d * d : 0) != e.k) {
            say(why, size, "%lu rows, pinned %lu", (unsigned long)count, (unsigned long)pinned_count);
            ok = 0;
        }
        if (ok && mvnorm) ok = same(&e, chol, d * d, "chol", why, size);
        /* For the multivariate normal, nodes are compared as they stand after xgrid_mvnorm, while
           the weights are still those xgrid wrote. */
        ok = ok && same(&e, nodes, count * d, "nodes", why, size) && same(&e, weights, count, "weights", why, size);
    }
    free(nodes);
    free(weights);
    free(work);
    return ok ? VT_PINNED_SAME : VT_PINNED_DIFFER;
}

/* The expectations' integrand, prod_k 1/(1 + (x_k - 1/4)^2), grouped as
 * tools/pinned/gen_pinned.cpp groups it: divisions and products only. */
static int integrand(void* context, size_t count, size_t d, const double* nodes, double* values) {
    size_t i, k;
    (void)context;
    for (i = 0; i < count; ++i) {
        double v = 1.0;
        for (k = 0; k < d; ++k) {
            /* Point i occupies d consecutive doubles. For d = 2 and the point (0.25, 1.25), t is 0
               and then 1, so v goes 1 / 1 = 1, then 1 / 2 = 0.5. */
            const double t = nodes[i * d + k] - 0.25;
            /* Divides the running value at each step; multiplying by a rounded reciprocal instead
               could change the last bit, and the comparison is by bits. */
            v = v / (1.0 + t * t);
        }
        values[i] = v;
    }
    return 0;
}

/* "veltrane_xgrid_expect 2 d [max_level law]*d rtol atol": the grid row's
 * layout, with every level the maximum level. */
static enum vt_pinned_result expectation(struct row* r, const struct vt_pinned_entries* en, char* why, size_t size) {
    veltrane_law laws[8];
    size_t d, k, max_level = 0, work_size = 0, level = 0;
    double rtol, atol, got[4];
    int status, ok = 1;
    struct expected e;
    double* work;
    veltrane_xgrid_estimate result;
    if (!en->xgrid_expect_size || !en->xgrid_expect) return VT_PINNED_SKIPPED;
    if (next_int(r) != VELTRANE_XGRID_SMOLYAK) return VT_PINNED_BAD_ROW;
    d = next_size(r);
    if (!r->ok || d == 0 || d > 8u) return VT_PINNED_BAD_ROW;
    for (k = 0; k < d; ++k) {
        /* The level word is repeated for each dimension but the call takes a single maximum, so
           the last one read is used. */
        max_level = next_size(r);
        laws[k].kind = next_int(r);
        laws[k].a = next_double(r);
        laws[k].b = next_double(r);
        laws[k].loc = next_double(r);
        laws[k].scale = next_double(r);
    }
    rtol = next_double(r);
    atol = next_double(r);
    if (!read_expected(r, &e) || (e.k != 0 && e.k != 4)) return VT_PINNED_BAD_ROW;
    /* A refusal here counts as a difference whatever status the row pins; the pinned status
       belongs to xgrid_expect. */
    status = en->xgrid_expect_size(d, laws, max_level, &work_size, &level);
    if (status != VELTRANE_OK) {
        say(why, size, "expectation size: status %d", status);
        return VT_PINNED_DIFFER;
    }
    work = (double*)malloc(work_size + sizeof(double));
    if (work == NULL) {
        say(why, size, "out of memory");
        return VT_PINNED_DIFFER;
    }
    memset(&result, 0, sizeof result);
    status = en->xgrid_expect(d, laws, max_level, rtol, atol, integrand, NULL, work, work_size, &result);
    free(work);
    if (status != e.status) {
        say(why, size, "status %d, pinned %d", status, e.status);
        ok = 0;
    }
    if (ok && e.k == 4) {
        got[0] = result.value;
        got[1] = result.error;
        /* The whole-number results are widened to double because the row pins all outputs as
           doubles. */
        got[2] = (double)result.level;
        got[3] = (double)result.count;
        /* One label serves all four values, and the index in brackets picks the one meant: [2] is
           the level. */
        ok = same(&e, got, 4, "value, error, level, count", why, size);
    }
    return ok ? VT_PINNED_SAME : VT_PINNED_DIFFER;
}

static struct row the_row; /* large: not on the stack */

enum vt_pinned_result vt_pinned_row(const char* text, const struct vt_pinned_entries* entries, char* why,
                                    size_t why_size) {
    char* copy;
    const char* name;
    enum vt_pinned_result result;
    /* Empties why at the start, so a row that is skipped or fails to parse doesn't show the
       message of an earlier row. */
    say(why, why_size, "%s", "");
    /* Only a "#" in the first column or an empty line is skipped. A line of blanks goes on, yields
       an empty name and ends as a bad row. */
    if (text[0] == '#' || text[0] == '\0') return VT_PINNED_SKIPPED;
    /* split writes terminators into its text, and the caller's line must stay whole:
       vt_pinned_check_file prints it after a failure. */
    copy = (char*)malloc(strlen(text) + 1);
    if (copy == NULL) return VT_PINNED_BAD_ROW;
    strcpy(copy, text);
    if (!split(copy, &the_row)) {
        free(copy);
        return VT_PINNED_BAD_ROW;
    }
    name = next_word(&the_row);
    /* The veltrane_xgrid names are compared in full because one is the beginning of the others.
       All remaining names go to by_value, which rejects those it doesn't know. */
    if (strncmp(name, "_dll", 4) == 0) result = by_reference(name, &the_row, entries, why, why_size);
    else if (strcmp(name, "veltrane_xgrid") == 0) result = grid(0, &the_row, entries, why, why_size);
    else if (strcmp(name, "veltrane_xgrid_mvnorm") == 0) result = grid(1, &the_row, entries, why, why_size);
    else if (strcmp(name, "veltrane_xgrid_expect") == 0) result = expectation(&the_row, entries, why, why_size);
    else result = by_value(name, &the_row, entries, why, why_size);
    /* A pinned double that isn't 16 hex digits is met only while comparing and would look like a
       difference; the cleared flag turns it into a bad row. Skipped rows are exempt. */
    if (result != VT_PINNED_SKIPPED && !the_row.ok) result = VT_PINNED_BAD_ROW;
    free(copy);
    return result;
}

int vt_pinned_read_line(FILE* in, char** line, size_t* capacity) {
    size_t used = 0;
    int c;
    /* A null line with capacity 0 is the normal start. Later calls reuse the same buffer, so the
       previous line's text is overwritten. */
    if (*line == NULL || *capacity < 2) {
        free(*line);
        *capacity = 1024;
        *line = (char*)malloc(*capacity);
        if (*line == NULL) return 0;
    }
    while ((c = fgetc(in)) != EOF) {
        if (c == '\n') break;
        /* Dropping carriage returns lets a table with Windows line ends read the same as one
           without. */
        if (c == '\r') continue;
        /* Keeps one byte for the terminator: a buffer of 1024 holds 1023 characters, and the next
           one doubles it to 2048. */
        if (used + 1 >= *capacity) {
            char* grown = (char*)realloc(*line, *capacity * 2);
            /* When realloc fails the old block is still valid and still in *line, so the caller's
               free remains correct. */
            if (grown == NULL) return 0;
            *line = grown;
            *capacity *= 2;
        }
        (*line)[used++] = (char)c;
    }
    (*line)[used] = '\0';
    /* An empty line ends in '\n' and so returns 1, not to be mistaken for the end of the file. A
       last line without a line end counts too, because used is then above 0. */
    return c != EOF || used > 0;
}

int vt_pinned_check_file(const char* path, const struct vt_pinned_entries* entries, FILE* report, size_t max_report,
                         struct vt_pinned_counts* counts) {
    FILE* in = fopen(path, "rb");
    char* line = NULL;
    size_t capacity = 0, number = 0;
    char why[256];
    /* Cleared before the open is tested, so the caller finds zeros in counts even when the file
       can't be read. */
    memset(counts, 0, sizeof *counts);
    if (in == NULL) return 1;
    while (vt_pinned_read_line(in, &line, &capacity)) {
        const enum vt_pinned_result result = vt_pinned_row(line, entries, why, sizeof why);
        /* Counts comments and blank lines too, so the number printed is the line's place in the
           file. */
        ++number;
        switch (result) {
            case VT_PINNED_SAME: ++counts->same; break;
            case VT_PINNED_SKIPPED: ++counts->skipped; break;
            case VT_PINNED_DIFFER:
            case VT_PINNED_BAD_ROW:
                if (result == VT_PINNED_DIFFER) ++counts->differ; else ++counts->bad;
                /* The counters have already been raised for this row, so a max_report of 20 prints
                   exactly the first 20, differences and bad rows together. */
                if (report != NULL && counts->differ + counts->bad <= max_report) {
                    const char* eq = strchr(line, '=');
                    /* Shows the entry and its inputs, up to the "=" when that comes within 160
                       characters and otherwise at most 160 characters. The precision is an upper
                       limit, so a shorter line simply ends at its terminator. */
                    const int shown = eq != NULL && eq - line < 160 ? (int)(eq - line) : 160;
                    fprintf(report, "line %lu: %s: %.*s: %s\n", (unsigned long)number,
                            result == VT_PINNED_DIFFER ? "DIFFER" : "BAD ROW", shown, line, why);
                }
                break;
        }
    }
    free(line);
    fclose(in);
    /* Zero says only that the file was opened and read; whether the rows matched has to be judged
       from counts. */
    return 0;
}
