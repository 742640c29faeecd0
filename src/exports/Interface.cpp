// The by-value interface (veltrane_rules.h): every rule goes through one
// check and one build, both read off the family table (Families.h). The
// arguments are checked here, completely, before a builder runs, so that
// no request that passes can reach the parameter guard's exit; the checks
// are the guard's own predicate on every exponent the builders guard, the
// derived ones included. The rule is then built by the row's call, the same
// path as the by-reference entry points, which gives the same bits.
#include <cstdint>
#include <limits>

#include "Families.h"
#include "GAUSSCORE/definition/Admissible.h"
#include "veltrane_rules.h"

namespace {

using veltrane::FamilyRow;
using veltrane::steps::Admissible;  // finite and above -1, as the solver tests it

// The refusal record of a status; argument -1 where no argument is refused.
int Refuse(veltrane_refusal* refusal, int status, int argument, double value) {
    if (refusal != nullptr) {
        refusal->argument = argument;
        refusal->derived = 0;
        refusal->value = value;
        refusal->derived_value = std::numeric_limits<double>::quiet_NaN();
    }
    return status;
}

// The count, then each parameter and the exponent derived from it, in the
// order of the by-value function's arguments (n is argument 0, parameter k
// argument k + 1). Below the limit the count converts to the builders'
// 32-bit count exactly.
int CheckArguments(const FamilyRow& row, size_t n, const double* p, veltrane_refusal* refusal) {
    if (n > VELTRANE_MAX_COUNT) return Refuse(refusal, VELTRANE_ETOOMANY, 0, static_cast<double>(n));
    const veltrane_family_info& info = row.info;
    if (info.parameter_count > 0 && p == nullptr) return Refuse(refusal, VELTRANE_ENULL, 1, 0.0);
    for (size_t k = 0; k < info.parameter_count; ++k) {
        const int argument = static_cast<int>(k) + 1;
        if (!Admissible(p[k])) return Refuse(refusal, VELTRANE_EBADEXPONENT, argument, p[k]);
        if (row.derived[k] != nullptr) {
            const double g = row.derived[k](p[k]);
            if (!Admissible(g)) {
                Refuse(refusal, VELTRANE_EBADEXPONENT, argument, p[k]);
                if (refusal != nullptr) {
                    refusal->derived = 1;
                    refusal->derived_value = g;
                }
                return VELTRANE_EBADEXPONENT;
            }
        }
    }
    return Refuse(refusal, VELTRANE_OK, -1, 0.0);
}

int Rule(int family, size_t n, const double* p, double* x, double* w, veltrane_refusal* refusal) {
    const FamilyRow* row = veltrane::FindFamily(family);
    if (row == nullptr) return Refuse(refusal, VELTRANE_EBADFAMILY, -1, 0.0);
    if (const int s = CheckArguments(*row, n, p, refusal)) return s;
    // x and w are the arguments after the parameters.
    const int x_at = static_cast<int>(row->info.parameter_count) + 1;
    if (n + row->info.fixed_nodes > 0) {
        if (x == nullptr) return Refuse(refusal, VELTRANE_ENULL, x_at, 0.0);
        if (w == nullptr) return Refuse(refusal, VELTRANE_ENULL, x_at + 1, 0.0);
    }
    if (row->build(static_cast<std::int32_t>(n), p, x, w)) return VELTRANE_OK;
    return Refuse(refusal, VELTRANE_EUNRESOLVED, -1, 0.0);
}

}  // namespace

extern "C" const veltrane_family_info* veltrane_family(int family) {
    const FamilyRow* row = veltrane::FindFamily(family);
    return row != nullptr ? &row->info : nullptr;
}

extern "C" int veltrane_rule_check(int family, size_t n, const double* parameters, veltrane_refusal* refusal) {
    const FamilyRow* row = veltrane::FindFamily(family);
    if (row == nullptr) return Refuse(refusal, VELTRANE_EBADFAMILY, -1, 0.0);
    return CheckArguments(*row, n, parameters, refusal);
}

extern "C" int veltrane_rule(int family, size_t n, const double* parameters, double* x, double* w,
                             veltrane_refusal* refusal) {
    return Rule(family, n, parameters, x, w, refusal);
}

extern "C" int veltrane_jacobi(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Rule(VELTRANE_FAMILY_JACOBI, n, p, x, w, nullptr);
}

extern "C" int veltrane_radau(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Rule(VELTRANE_FAMILY_RADAU, n, p, x, w, nullptr);
}

extern "C" int veltrane_lobatto(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Rule(VELTRANE_FAMILY_LOBATTO, n, p, x, w, nullptr);
}

extern "C" int veltrane_laguerre(size_t n, double alpha, double* x, double* w) {
    return Rule(VELTRANE_FAMILY_LAGUERRE, n, &alpha, x, w, nullptr);
}

extern "C" int veltrane_hermite(size_t n, double alpha, double* x, double* w) {
    return Rule(VELTRANE_FAMILY_HERMITE, n, &alpha, x, w, nullptr);
}

extern "C" int veltrane_symmetric(size_t n, double a, double* x, double* w) {
    return Rule(VELTRANE_FAMILY_SYMMETRIC, n, &a, x, w, nullptr);
}
