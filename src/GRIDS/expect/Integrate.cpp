// The checks and the choice of method of an expectation
// (veltrane_expect_defaults, veltrane_xgrid_integrate_size,
// veltrane_xgrid_integrate): the Gauss levels of GaussLevels.h where the
// rule is Gauss, the refinement isotropic and no weights are given (their
// estimates are veltrane_xgrid_expect's, bit for bit), the surpluses of
// Surplus.h otherwise.
#include "Integrate.h"

#include <cmath>
#include <cstdint>

#include "GRIDS/GridLaws.h"
#include "GaussLevels.h"
#include "Run.h"
#include "Surplus.h"

namespace veltrane {
namespace grids {
namespace {

// Both entry points run the same two steps. Check turns the arguments into a Request, with a
// budget filled in and one rule source per dimension, and Size asks the chosen method for its
// bytes. Integrate repeats these steps itself, so a workspace sized by IntegrateSize must come
// from the same dimension, laws, sources and options. It then ties the caller's function and
// result into a Run, starts the result and hands over to one method. Nothing is kept between
// calls.
constexpr double kDefaultRtol = 1e-10;

// Valid only after Check returns VELTRANE_OK; just the first d sources are set.
struct Request {
    veltrane_expect_options options;
    RuleSource sources[VELTRANE_XGRID_MAX_DIMENSION];
    bool gauss_levels;
};

int Check(std::size_t d, const veltrane_law* laws, const RuleSource* sources, const veltrane_expect_options* given,
          Request* request) {
    veltrane_expect_options& o = request->options;
    // A copy, so filling in the budget below leaves the caller's options as they were. The weights
    // are still the caller's array, since only the pointer is copied.
    if (given != nullptr) o = *given;
    else veltrane_expect_defaults(&o);
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (laws == nullptr) return VELTRANE_ENULL;
    for (std::size_t k = 0; k < d; ++k)
        if (const int s = CheckLaw(laws[k])) return s;
    // Written as a negated >= so that a NaN tolerance fails too; 0 passes.
    if (!(o.rtol >= 0.0) || !(o.atol >= 0.0)) return VELTRANE_EBADTOLERANCE;
    if (o.rule != VELTRANE_XGRID_GAUSS && o.rule != VELTRANE_XGRID_NESTED) return VELTRANE_EBADOPTION;
    if (o.refinement != VELTRANE_REFINE_ISOTROPIC && o.refinement != VELTRANE_REFINE_ADAPTIVE)
        return VELTRANE_EBADOPTION;
    if (o.weights != nullptr) {
        if (o.refinement != VELTRANE_REFINE_ISOTROPIC) return VELTRANE_EBADOPTION;
        for (std::size_t k = 0; k < d; ++k)
            if (!std::isfinite(o.weights[k]) || !(o.weights[k] > 0.0)) return VELTRANE_EBADOPTION;
    }
    // Zero stands for the default budget. It is replaced here, before Size, because the workspace
    // grows with the budget and the run must use the same one.
    if (o.max_evaluations == 0) o.max_evaluations = VELTRANE_EXPECT_DEFAULT_EVALUATIONS;
    for (std::size_t k = 0; k < d; ++k) request->sources[k] = sources ? sources[k] : LawSource(&laws[k], o.rule);
    request->gauss_levels = sources == nullptr && o.rule == VELTRANE_XGRID_GAUSS &&
                            o.refinement == VELTRANE_REFINE_ISOTROPIC && o.weights == nullptr;
    return VELTRANE_OK;
}

// Branches on the same flag as the end of Integrate, so the bytes are those of the method that
// will run.
int Size(std::size_t d, const veltrane_law* laws, const Request& request, std::size_t* bytes) {
    const std::size_t budget = request.options.max_evaluations;
    if (request.gauss_levels) return GaussLevelsSize(d, laws, budget, bytes);
    return SurplusSize(d, laws, request.sources, budget, bytes);
}

}  // namespace

int IntegrateSize(std::size_t d, const veltrane_law* laws, const RuleSource* sources,
                  const veltrane_expect_options* options, std::size_t* work_size) {
    Request request;
    if (const int s = Check(d, laws, sources, options, &request)) return s;
    std::size_t bytes = 0;
    if (const int s = Size(d, laws, request, &bytes)) return s;
    // Tested last: a bad request reports its own status even when work_size is null, and
    // *work_size is written only on success.
    if (work_size == nullptr) return VELTRANE_ENULL;
    *work_size = bytes;
    return VELTRANE_OK;
}

int Integrate(std::size_t d, const veltrane_law* laws, const RuleSource* sources,
              const veltrane_expect_options* options, veltrane_xgrid_function f, void* context, void* work,
              std::size_t work_size, veltrane_expect_result* result) {
    Request request;
    if (const int s = Check(d, laws, sources, options, &request)) return s;
    std::size_t bytes = 0;
    if (const int s = Size(d, laws, request, &bytes)) return s;
    if (f == nullptr || work == nullptr || result == nullptr) return VELTRANE_ENULL;
    // The methods lay out arrays of doubles from the start of work, hence the alignment test. A
    // larger workspace than needed is accepted.
    if (work_size < bytes || reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0) return VELTRANE_ESTORAGE;
    Run run{d, request.options, f, context, result};
    // The first use of *result: a call refused by the tests above leaves it untouched.
    StartResult(run);
    if (request.gauss_levels) return GaussLevels(run, laws, work);
    return Surplus(run, laws, request.sources, work);
}

}  // namespace grids
}  // namespace veltrane

extern "C" void veltrane_expect_defaults(veltrane_expect_options* options) {
    if (options == nullptr) return;
    options->rule = VELTRANE_XGRID_NESTED;
    options->refinement = VELTRANE_REFINE_ADAPTIVE;
    options->rtol = veltrane::grids::kDefaultRtol;
    options->atol = 0.0;
    // Left at zero for Check to replace with the default budget.
    options->max_evaluations = 0;
    options->weights = nullptr;
    options->progress = nullptr;
    options->progress_context = nullptr;
}

extern "C" int veltrane_xgrid_integrate_size(size_t d, const veltrane_law* laws, const veltrane_expect_options* options,
                                             size_t* work_size) {
    return veltrane::grids::IntegrateSize(d, laws, nullptr, options, work_size);
}

// The null sources select the laws' own rules and keep the Gauss levels reachable, since Check
// rules them out whenever sources are given.
extern "C" int veltrane_xgrid_integrate(size_t d, const veltrane_law* laws, const veltrane_expect_options* options,
                                        veltrane_xgrid_function f, void* context, void* work, size_t work_size,
                                        veltrane_expect_result* result) {
    return veltrane::grids::Integrate(d, laws, nullptr, options, f, context, work, work_size, result);
}
