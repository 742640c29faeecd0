/*
 * The C side of bench/figures.py: GSL's fixed rules, and the timing of
 * Veltrane's entry points against them in one process.
 *
 * Exponents are given in Veltrane's convention: alpha is the exponent of t
 * (|t| for Hermite), beta that of 1 - t on [0, 1]. GSL's Jacobi weight on
 * [a, b] is (b - t)^alpha (t - a)^beta, so its alpha is our beta and the
 * other way round; GSL's Laguerre and Hermite weights with a = 0, b = 1 are
 * t^alpha e^-t and |t|^alpha e^(-t^2), ours exactly.
 *
 *   figures_helper rule FAMILY N ALPHA BETA
 *       GSL's rule as gsl_integration_fixed_alloc leaves it, one node and
 *       its (unnormalised) weight per line, in hexadecimal floating point so
 *       that the doubles pass through text unchanged.
 *
 *   figures_helper time SAMPLES FAMILY:N:ALPHA:BETA ...
 *       For every sample round and every case in turn: a batch of calls to
 *       the Veltrane entry point, then the same number of GSL alloc + free
 *       (which is how GSL computes a rule). One line per case and round:
 *       FAMILY N microseconds-per-Veltrane-call microseconds-per-GSL-call.
 *       Taking the cases in turn spreads every case's samples over the run,
 *       so that a slow phase of a shared machine falls on all of them.
 *
 * FAMILY is jacobi, laguerre or hermite. Exit status 2 for a bad command
 * line, 1 when GSL refuses a rule.
 */
#define _POSIX_C_SOURCE 199309L

#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "veltrane.h"

enum family { JACOBI, LAGUERRE, HERMITE };

struct rule_case {
    enum family family;
    const char* name;
    int n;
    double alpha, beta;
    double* x;
    double* w;
    long reps;
};

static int parse_family(const char* s, enum family* f) {
    if (strcmp(s, "jacobi") == 0) *f = JACOBI;
    else if (strcmp(s, "laguerre") == 0) *f = LAGUERRE;
    else if (strcmp(s, "hermite") == 0) *f = HERMITE;
    else return 0;
    return 1;
}

static gsl_integration_fixed_workspace* gsl_rule(const struct rule_case* c) {
    switch (c->family) {
        case JACOBI:
            return gsl_integration_fixed_alloc(gsl_integration_fixed_jacobi, (size_t)c->n, 0.0, 1.0, c->beta,
                                               c->alpha);
        case LAGUERRE:
            return gsl_integration_fixed_alloc(gsl_integration_fixed_laguerre, (size_t)c->n, 0.0, 1.0, c->alpha,
                                               0.0);
        case HERMITE:
            break;
    }
    return gsl_integration_fixed_alloc(gsl_integration_fixed_hermite, (size_t)c->n, 0.0, 1.0, c->alpha, 0.0);
}

static void veltrane_rule(const struct rule_case* c) {
    const double n = c->n;
    switch (c->family) {
        case JACOBI:
            _dllJacobi(&n, &c->alpha, &c->beta, c->x, c->w);
            return;
        case LAGUERRE:
            _dllLaguerre(&n, &c->alpha, c->x, c->w);
            return;
        case HERMITE:
            _dllHermite(&n, &c->alpha, c->x, c->w);
            return;
    }
}

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec * 1e-3;
}

static double time_veltrane(const struct rule_case* c, long reps) {
    const double t0 = now_us();
    for (long r = 0; r < reps; ++r) veltrane_rule(c);
    return (now_us() - t0) / (double)reps;
}

static double time_gsl(const struct rule_case* c, long reps) {
    const double t0 = now_us();
    for (long r = 0; r < reps; ++r) {
        gsl_integration_fixed_workspace* ws = gsl_rule(c);
        if (ws != NULL) gsl_integration_fixed_free(ws);
    }
    return (now_us() - t0) / (double)reps;
}

/* Calls per sample: about 2 ms of the slower side, at least one. */
static long reps_for(double us) {
    const double reps = 2000.0 / us;
    return reps < 1.0 ? 1 : (long)reps;
}

static int parse_case(char* text, struct rule_case* c) {
    char* fields[4];
    int k = 0;
    for (char* tok = strtok(text, ":"); tok != NULL && k < 4; tok = strtok(NULL, ":")) fields[k++] = tok;
    if (k != 4 || !parse_family(fields[0], &c->family)) return 0;
    c->name = fields[0];
    c->n = atoi(fields[1]);
    c->alpha = strtod(fields[2], NULL);
    c->beta = strtod(fields[3], NULL);
    return c->n > 0 && c->n <= VELTRANE_MAX_COUNT;
}

static int print_rule(char** argv) {
    struct rule_case c;
    if (!parse_family(argv[0], &c.family)) return 2;
    c.n = atoi(argv[1]);
    c.alpha = strtod(argv[2], NULL);
    c.beta = strtod(argv[3], NULL);
    if (c.n <= 0) return 2;
    gsl_integration_fixed_workspace* ws = gsl_rule(&c);
    if (ws == NULL) return 1;
    const double* x = gsl_integration_fixed_nodes(ws);
    const double* w = gsl_integration_fixed_weights(ws);
    for (int i = 0; i < c.n; ++i) printf("%a %a\n", x[i], w[i]);
    gsl_integration_fixed_free(ws);
    return 0;
}

static int time_cases(int samples, int count, char** texts) {
    struct rule_case* cases = calloc((size_t)count, sizeof *cases);
    if (cases == NULL) return 1;
    for (int i = 0; i < count; ++i) {
        if (!parse_case(texts[i], &cases[i])) return 2;
        cases[i].x = malloc((size_t)cases[i].n * sizeof(double));
        cases[i].w = malloc((size_t)cases[i].n * sizeof(double));
        if (cases[i].x == NULL || cases[i].w == NULL) return 1;
    }
    /* Warm-up, then the batch size from a warm estimate. */
    for (int i = 0; i < count; ++i) {
        const struct rule_case* c = &cases[i];
        const double v = time_veltrane(c, 1), g = time_gsl(c, 1);
        const long warm = reps_for(v > g ? v : g);
        const double v2 = time_veltrane(c, warm), g2 = time_gsl(c, warm);
        cases[i].reps = reps_for(v2 > g2 ? v2 : g2);
    }
    for (int s = 0; s < samples; ++s) {
        for (int i = 0; i < count; ++i) {
            const struct rule_case* c = &cases[i];
            const double v = time_veltrane(c, c->reps);
            const double g = time_gsl(c, c->reps);
            printf("%s %d %.6g %.6g\n", c->name, c->n, v, g);
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    /* GSL's default handler aborts; a refused rule is reported instead. */
    gsl_set_error_handler_off();
    if (argc == 6 && strcmp(argv[1], "rule") == 0) return print_rule(argv + 2);
    if (argc >= 4 && strcmp(argv[1], "time") == 0) return time_cases(atoi(argv[2]), argc - 3, argv + 3);
    fprintf(stderr, "usage: figures_helper rule FAMILY N ALPHA BETA | time SAMPLES FAMILY:N:ALPHA:BETA ...\n");
    return 2;
}
