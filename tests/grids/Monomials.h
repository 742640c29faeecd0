// Exponent vectors and moments for the exactness tests of the grids.
#ifndef VELTRANE_TESTS_GRIDS_MONOMIALS_H
#define VELTRANE_TESTS_GRIDS_MONOMIALS_H

#include <cmath>
#include <cstddef>
#include <vector>

#include "veltrane_grids.h"

namespace veltrane_test {

// Every exponent vector of total degree <= top, in d dimensions, appended
// to out (m holds d entries, k the first free dimension: call with k = 0).
inline void Monomials(std::size_t d, int top, std::vector<int>& m, std::size_t k,
                      std::vector<std::vector<int>>& out) {
    if (k == d) {
        out.push_back(m);
        return;
    }
    int used = 0;
    for (std::size_t j = 0; j < k; ++j) used += m[j];
    for (int p = 0; p + used <= top; ++p) {
        m[k] = p;
        Monomials(d, top, m, k + 1, out);
    }
    m[k] = 0;
}

// E[Y^p] of a law's standard variable Y (loc 0, scale 1), from the closed
// forms, in long double.
inline long double Moment(const veltrane_law& law, int p) {
    long double m = 1.0L;
    switch (law.kind) {
        case VELTRANE_LAW_BETA:
            for (int j = 0; j < p; ++j) m *= (law.a + j) / (static_cast<long double>(law.a) + law.b + j);
            return m;
        case VELTRANE_LAW_GAMMA:
            for (int j = 0; j < p; ++j) m *= law.a + j;
            return m;
        case VELTRANE_LAW_CHI2:
            for (int j = 0; j < p; ++j) m *= 2.0L * (law.a / 2.0L + j);
            return m;
        case VELTRANE_LAW_NORM:
            if (p % 2) return 0.0L;
            for (int j = p - 1; j > 1; j -= 2) m *= j;
            return m;
        case VELTRANE_LAW_UNIFORM: return 1.0L / (p + 1);
        case VELTRANE_LAW_EXPON:
            for (int j = 2; j <= p; ++j) m *= j;
            return m;
    }
    return NAN;
}

}  // namespace veltrane_test

#endif
