// The coefficients of a built-in law or of a caller's density in
// double-double: the checks, the closed form or the discretized Stieltjes
// procedure, and the map from the standard law to loc + scale Y. The one
// path of veltrane_law_coefficients, veltrane_law_rule and the density
// entries.
#ifndef VELTRANE_LAWS_LAWCOEFFICIENTS_H
#define VELTRANE_LAWS_LAWCOEFFICIENTS_H

#include <cstddef>

#include "LAWS/stieltjes/DDOps.h"
#include "veltrane_laws.h"

namespace veltrane {
namespace laws {

// The workspace's share that holds the double-double coefficients; the
// rest is the discretization's.
std::size_t CoefficientBytes(std::size_t n);

// The default workspace for n.
std::size_t DefaultWorkBytes(std::size_t n);

// The coefficients of law into the first CoefficientBytes(n) bytes of work
// (alpha then beta, n DD each: *alpha and *beta point there). general
// forces the discretized path on a law with a closed form (its tests).
// outputs: whether the caller's outputs are there (VELTRANE_ENULL after
// the count's checks when n > 0 and they are not). Returns a VELTRANE_
// status; *report is always written; *alpha is null unless coefficients
// were formed.
int LawCoefficientsDD(int law, std::size_t n, const double* parameters, bool general, bool outputs, void* work,
                      std::size_t work_size, DD** alpha, DD** beta, veltrane_law_report* report);

struct UserDensity {
    veltrane_pdf pdf;
    veltrane_pdf_dd pdf_dd;
    void* context;
};

// The same for a caller's density on [a, b].
int DensityCoefficientsDD(const UserDensity& f, double lo, double hi, double center, double width, std::size_t n,
                          bool outputs, void* work, std::size_t work_size, DD** alpha, DD** beta, veltrane_law_report* report);

}  // namespace laws
}  // namespace veltrane

#endif
