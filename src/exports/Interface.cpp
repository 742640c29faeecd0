// The by-value interface (veltrane_rules.h): every rule goes through one
// check and one build, both read off the family table (Families.h). The
// arguments are checked here, completely, before a builder runs, so that
// no request that passes can reach the parameter guard's exit; the checks
// are the guard's own predicate on every exponent the builders guard, the
// derived ones included. A rule of the pinned method is then built by the
// row's call, the same path as the by-reference entry points, which gives
// the same bits; a rule of the fast method by LargeRule (LARGE/).
#include <cfloat>
#include <cstdint>
#include <limits>

#include "Families.h"
#include "GAUSSCORE/definition/Admissible.h"
#include "LARGE/LargeRules.h"
#include "SPECIAL/Special.h"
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

// The count against limit, then each parameter and the exponent derived
// from it, in the order of the by-value function's arguments (n is
// argument 0, parameter k argument k + 1).
int CheckArguments(const FamilyRow& row, size_t n, size_t limit, const double* p, veltrane_refusal* refusal) {
    if (n > limit) return Refuse(refusal, VELTRANE_ETOOMANY, 0, static_cast<double>(n));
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

bool KnownMethod(int method) {
    return method == VELTRANE_METHOD_AUTO || method == VELTRANE_METHOD_PINNED || method == VELTRANE_METHOD_FAST;
}

// The largest count a method serves: the pinned solver's limit, below
// which its count converts to the builders' 32-bit count exactly, or the
// fast method's.
size_t CountLimit(int method) {
    return method == VELTRANE_METHOD_PINNED ? VELTRANE_MAX_COUNT : VELTRANE_MAX_LARGE_COUNT;
}

bool Pinned(int method, size_t n) {
    return method == VELTRANE_METHOD_PINNED || (method == VELTRANE_METHOD_AUTO && n < VELTRANE_FAST_FROM);
}

void FillNaN(double* v, size_t m) {
    for (size_t i = 0; i < m; ++i) v[i] = std::numeric_limits<double>::quiet_NaN();
}

// The pinned rule of m entries with its log-weights: the logarithm of
// every weight that is a normal double, which is all of them in most rules.
// Where one is not (a subnormal or 0, whose logarithm the weight no longer
// holds), the fast method runs into all three arrays for its log-weights,
// and the pinned rule is built again over its x and w (its solver uses w as
// scratch, so no other storage is needed): twice the pinned work, only for
// those rules.
bool PinnedWithLogs(const FamilyRow& row, size_t n, const double* p, double* x, double* w, double* logw,
                    size_t m) {
    if (!row.build(static_cast<std::int32_t>(n), p, x, w)) {
        FillNaN(logw, m);
        return false;
    }
    bool underflow = false;
    for (size_t i = 0; i < m; ++i) underflow = underflow || !(w[i] >= DBL_MIN);
    if (underflow) {
        // Where the fast method cannot give the log-weights either, the
        // pinned rule still stands (x and w are the same with or without
        // log-weights): the logarithms of its weights as they are, that of
        // a subnormal weight as it is rounded, -inf for a weight of 0.
        const bool fast = veltrane::large::LargeRule(row.info.family, n, p, x, w, logw) == VELTRANE_OK;
        if (!row.build(static_cast<std::int32_t>(n), p, x, w)) {
            FillNaN(x, m);
            FillNaN(w, m);
            FillNaN(logw, m);
            return false;
        }
        if (!fast) {
            for (size_t i = 0; i < m; ++i) {
                logw[i] = w[i] > 0.0 ? veltrane::special::log(w[i]) : -std::numeric_limits<double>::infinity();
            }
        }
    }
    for (size_t i = 0; i < m; ++i) {
        if (w[i] >= DBL_MIN) logw[i] = veltrane::special::log(w[i]);
    }
    return true;
}

// Every rule of the interface. logw_required: a _log function, whose null
// logw is refused; otherwise a null logw asks for no log-weights.
int Rule(int family, size_t n, const double* parameters, int method, double* x, double* w, double* logw,
         bool logw_required, veltrane_refusal* refusal) {
    const FamilyRow* row = veltrane::FindFamily(family);
    if (row == nullptr) return Refuse(refusal, VELTRANE_EBADFAMILY, -1, 0.0);
    if (!KnownMethod(method)) return Refuse(refusal, VELTRANE_EBADMETHOD, -1, 0.0);
    if (const int s = CheckArguments(*row, n, CountLimit(method), parameters, refusal)) return s;
    // x, w and logw are the arguments after the parameters.
    const int x_at = static_cast<int>(row->info.parameter_count) + 1;
    const size_t m = n + row->info.fixed_nodes;
    if (m > 0) {
        if (x == nullptr) return Refuse(refusal, VELTRANE_ENULL, x_at, 0.0);
        if (w == nullptr) return Refuse(refusal, VELTRANE_ENULL, x_at + 1, 0.0);
        if (logw_required && logw == nullptr) return Refuse(refusal, VELTRANE_ENULL, x_at + 2, 0.0);
    }
    // The parameters are read before anything is written: they may share
    // storage with x, w or logw, and the log path writes before it builds.
    double p[VELTRANE_MAX_PARAMETERS] = {0.0, 0.0};
    for (size_t k = 0; k < row->info.parameter_count; ++k) p[k] = parameters[k];
    bool resolved = false;
    if (!Pinned(method, n)) {
        resolved = m == 0 || veltrane::large::LargeRule(family, n, p, x, w, logw) == VELTRANE_OK;
        // The automatic method falls back on the pinned one where the fast
        // method does not resolve a rule the pinned solver can reach.
        if (resolved || method == VELTRANE_METHOD_FAST || n > VELTRANE_MAX_COUNT) {
            // the fast method's rule, or its NaN
        } else if (logw != nullptr) {
            resolved = PinnedWithLogs(*row, n, p, x, w, logw, m);
        } else {
            resolved = row->build(static_cast<std::int32_t>(n), p, x, w);
        }
    } else if (logw != nullptr && m > 0) {
        resolved = PinnedWithLogs(*row, n, p, x, w, logw, m);
    } else {
        resolved = row->build(static_cast<std::int32_t>(n), p, x, w);
    }
    if (resolved) return VELTRANE_OK;
    return Refuse(refusal, VELTRANE_EUNRESOLVED, -1, 0.0);
}

int Plain(int family, size_t n, const double* p, double* x, double* w, veltrane_refusal* refusal) {
    return Rule(family, n, p, VELTRANE_METHOD_AUTO, x, w, nullptr, false, refusal);
}

int WithLogs(int family, size_t n, const double* p, double* x, double* w, double* logw,
             veltrane_refusal* refusal) {
    return Rule(family, n, p, VELTRANE_METHOD_AUTO, x, w, logw, true, refusal);
}

}  // namespace

extern "C" const veltrane_family_info* veltrane_family(int family) {
    const FamilyRow* row = veltrane::FindFamily(family);
    return row != nullptr ? &row->info : nullptr;
}

extern "C" int veltrane_rule_check(int family, size_t n, const double* parameters, veltrane_refusal* refusal) {
    const FamilyRow* row = veltrane::FindFamily(family);
    if (row == nullptr) return Refuse(refusal, VELTRANE_EBADFAMILY, -1, 0.0);
    return CheckArguments(*row, n, CountLimit(VELTRANE_METHOD_AUTO), parameters, refusal);
}

extern "C" int veltrane_rule(int family, size_t n, const double* parameters, double* x, double* w,
                             veltrane_refusal* refusal) {
    return Plain(family, n, parameters, x, w, refusal);
}

extern "C" int veltrane_jacobi(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Plain(VELTRANE_FAMILY_JACOBI, n, p, x, w, nullptr);
}

extern "C" int veltrane_radau(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Plain(VELTRANE_FAMILY_RADAU, n, p, x, w, nullptr);
}

extern "C" int veltrane_lobatto(size_t n, double alpha, double beta, double* x, double* w) {
    const double p[] = {alpha, beta};
    return Plain(VELTRANE_FAMILY_LOBATTO, n, p, x, w, nullptr);
}

extern "C" int veltrane_laguerre(size_t n, double alpha, double* x, double* w) {
    const double p[VELTRANE_MAX_PARAMETERS] = {alpha, 0.0};  // the second is never read
    return Plain(VELTRANE_FAMILY_LAGUERRE, n, p, x, w, nullptr);
}

extern "C" int veltrane_hermite(size_t n, double alpha, double* x, double* w) {
    const double p[VELTRANE_MAX_PARAMETERS] = {alpha, 0.0};  // the second is never read
    return Plain(VELTRANE_FAMILY_HERMITE, n, p, x, w, nullptr);
}

extern "C" int veltrane_symmetric(size_t n, double a, double* x, double* w) {
    const double p[VELTRANE_MAX_PARAMETERS] = {a, 0.0};  // the second is never read
    return Plain(VELTRANE_FAMILY_SYMMETRIC, n, p, x, w, nullptr);
}

extern "C" int veltrane_rule_method(int family, size_t n, const double* parameters, int method, double* x,
                                    double* w, double* logw, veltrane_refusal* refusal) {
    return Rule(family, n, parameters, method, x, w, logw, false, refusal);
}

extern "C" int veltrane_rule_log(int family, size_t n, const double* parameters, double* x, double* w,
                                 double* logw, veltrane_refusal* refusal) {
    return WithLogs(family, n, parameters, x, w, logw, refusal);
}

extern "C" int veltrane_jacobi_log(size_t n, double alpha, double beta, double* x, double* w, double* logw) {
    const double p[] = {alpha, beta};
    return WithLogs(VELTRANE_FAMILY_JACOBI, n, p, x, w, logw, nullptr);
}

extern "C" int veltrane_radau_log(size_t n, double alpha, double beta, double* x, double* w, double* logw) {
    const double p[] = {alpha, beta};
    return WithLogs(VELTRANE_FAMILY_RADAU, n, p, x, w, logw, nullptr);
}

extern "C" int veltrane_lobatto_log(size_t n, double alpha, double beta, double* x, double* w, double* logw) {
    const double p[] = {alpha, beta};
    return WithLogs(VELTRANE_FAMILY_LOBATTO, n, p, x, w, logw, nullptr);
}

extern "C" int veltrane_laguerre_log(size_t n, double alpha, double* x, double* w, double* logw) {
    const double p[VELTRANE_MAX_PARAMETERS] = {alpha, 0.0};  // the second is never read
    return WithLogs(VELTRANE_FAMILY_LAGUERRE, n, p, x, w, logw, nullptr);
}

extern "C" int veltrane_hermite_log(size_t n, double alpha, double* x, double* w, double* logw) {
    const double p[VELTRANE_MAX_PARAMETERS] = {alpha, 0.0};  // the second is never read
    return WithLogs(VELTRANE_FAMILY_HERMITE, n, p, x, w, logw, nullptr);
}

extern "C" int veltrane_symmetric_log(size_t n, double a, double* x, double* w, double* logw) {
    const double p[VELTRANE_MAX_PARAMETERS] = {a, 0.0};  // the second is never read
    return WithLogs(VELTRANE_FAMILY_SYMMETRIC, n, p, x, w, logw, nullptr);
}
