/*
 * Compiled with contraction on (-O3 -ffp-contract=fast), to show that
 * tools/fused-multiply-adds.sh recognises the processor's fused
 * multiply-adds, scalar and (where the compiler vectorises the loop) vector
 * forms: it must report the two contracted routines as forbidden and the
 * third, whose name marks an exact-division routine, as allowed.
 */
double veltrane_probe_contracted(double a, double b, double c);
void veltrane_probe_contracted_lanes(double* r, const double* a, const double* b, const double* c);
double veltrane_probe_FusedDiv(double a, double b, double c);

double veltrane_probe_contracted(double a, double b, double c) { return a * b + c; }

void veltrane_probe_contracted_lanes(double* r, const double* a, const double* b, const double* c) {
    int i;
    for (i = 0; i < 64; ++i) r[i] = a[i] * b[i] + c[i];
}

double veltrane_probe_FusedDiv(double a, double b, double c) { return a * b - c; }
