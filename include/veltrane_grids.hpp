// Veltrane's grids for C++17: product rules, Smolyak sparse grids, the
// multivariate normal and expectations to a tolerance, as values, over the
// C interface of veltrane_grids.h (which documents the laws, the grids'
// construction, their node order and the merging of equal nodes). Nothing
// here computes a node or a weight: the bits are the C interface's.
//
//   using namespace veltrane;
//   std::vector<veltrane_law> laws = {law::beta(2, 5), law::gamma(0.7), law::norm(0, 2)};
//   Grid g = smolyak(laws, 4);                  // exact to total degree 7
//   double e = expect(g, [](const double* x) { return x[0] * x[1] + x[2]; });
//   Estimate r = expect([](const double* x) { return std::exp(x[0] - x[2]); }, laws, 1e-10);
//
// Errors are those of veltrane.hpp: veltrane::invalid_argument for a
// refused argument (its status() says which, a covariance that is not
// symmetric or not positive definite included), veltrane::unresolved where
// a law's rule is not resolved in double precision. An expectation that
// reaches its last level without agreement is no error: Estimate::converged
// is then false.
#ifndef VELTRANE_GRIDS_HPP
#define VELTRANE_GRIDS_HPP

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "veltrane.hpp"
#include "veltrane_grids.h"

namespace veltrane {

namespace detail {

// A law's parameter checked where the law is made, as the library checks
// it (veltrane_grids.h): refused with VELTRANE_EBADLAW and a text that
// names the law, the parameter and the value.
[[noreturn]] inline void bad_law(const char* law, const std::string& what) {
    throw invalid_argument(VELTRANE_EBADLAW, std::string("law::") + law + ": " + what);
}
inline std::string shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
inline double finite(const char* law, const char* name, double v) {
    if (!std::isfinite(v)) bad_law(law, std::string(name) + " must be finite, got " + shown(v));
    return v;
}
inline double positive(const char* law, const char* name, double v) {
    if (!(finite(law, name, v) > 0.0)) bad_law(law, std::string(name) + " must be greater than 0, got " + shown(v));
    return v;
}
// A shape whose rule exponent, exponent = shape * ratio - 1 as the library
// forms it (ratio 1, or 0.5 for chi2's df), stays above -1.
inline double shape(const char* law, const char* name, double v, double ratio = 1.0) {
    if (!(positive(law, name, v) * ratio - 1.0 > -1.0))
        bad_law(law, std::string(name) + " must be large enough that the rule's exponent stays above -1 (at least "
                                         "about 5.6e-17), got " + shown(v));
    return v;
}
inline veltrane_law checked(const char* law, veltrane_law l) {
    finite(law, "loc", l.loc);
    positive(law, "scale", l.scale);
    if ((l.kind == VELTRANE_LAW_BETA || l.kind == VELTRANE_LAW_UNIFORM) && !std::isfinite(l.loc + l.scale))
        bad_law(law, "the upper end loc + scale must be finite, got loc = " + shown(l.loc) + ", scale = " +
                         shown(l.scale));
    return l;
}

}  // namespace detail

// The laws of veltrane_grids.h, in scipy.stats' parameters. Each refuses a
// parameter outside its range where the law is made
// (veltrane::invalid_argument, VELTRANE_EBADLAW, naming the law, the
// parameter and its value).
namespace law {
inline veltrane_law beta(double a, double b, double loc = 0.0, double scale = 1.0) {
    return detail::checked("beta", {VELTRANE_LAW_BETA, detail::shape("beta", "a", a), detail::shape("beta", "b", b),
                                    loc, scale});
}
inline veltrane_law gamma(double a, double loc = 0.0, double scale = 1.0) {
    return detail::checked("gamma", {VELTRANE_LAW_GAMMA, detail::shape("gamma", "a", a), 0.0, loc, scale});
}
inline veltrane_law norm(double loc = 0.0, double scale = 1.0) {
    return detail::checked("norm", {VELTRANE_LAW_NORM, 0.0, 0.0, loc, scale});
}
inline veltrane_law uniform(double loc = 0.0, double scale = 1.0) {
    return detail::checked("uniform", {VELTRANE_LAW_UNIFORM, 0.0, 0.0, loc, scale});
}
inline veltrane_law expon(double loc = 0.0, double scale = 1.0) {
    return detail::checked("expon", {VELTRANE_LAW_EXPON, 0.0, 0.0, loc, scale});
}
inline veltrane_law chi2(double df, double loc = 0.0, double scale = 1.0) {
    return detail::checked("chi2", {VELTRANE_LAW_CHI2, detail::shape("chi2", "df", df, 0.5), 0.0, loc, scale});
}
}  // namespace law

// A grid: size() rows of dimension nodes, row-major, and their weights.
struct Grid {
    std::size_t dimension = 0;
    std::vector<double> nodes;
    std::vector<double> weights;
    std::size_t size() const noexcept { return weights.size(); }
    const double* row(std::size_t i) const noexcept { return nodes.data() + i * dimension; }
};

// An expectation: the estimate, its error estimate, the level and node
// count used, and whether two successive estimates agreed.
struct Estimate {
    double value;
    double error;
    std::size_t level;
    std::size_t count;
    bool converged;
};

// f gave a NaN or an infinity: the expectation stops there. index() is the
// node's position among all the nodes evaluated so far, node() its values.
class nonfinite_value : public std::domain_error {
public:
    nonfinite_value(double value, std::size_t index, const double* x, std::size_t d)
        : std::domain_error(text(value, index, x, d)), value_(value), index_(index), node_(x, x + d) {}
    double value() const noexcept { return value_; }
    std::size_t index() const noexcept { return index_; }
    const std::vector<double>& node() const noexcept { return node_; }

private:
    static std::string text(double value, std::size_t index, const double* x, std::size_t d) {
        std::string s = "veltrane::expect: f returned " + detail::shown(value) + " at node " + std::to_string(index) +
                        ", x = (";
        for (std::size_t k = 0; k < d; ++k) s += (k ? ", " : "") + detail::shown(x[k]);
        return s + "); every value must be finite";
    }
    double value_;
    std::size_t index_;
    std::vector<double> node_;
};

namespace detail {

inline Grid grid(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels, int kind) {
    if (levels.size() != laws.size()) throw std::invalid_argument("one level or count per law is needed");
    const std::size_t d = laws.size();
    std::size_t bound = 0, work = 0, count = 0;
    raise(veltrane_xgrid_size(d, laws.data(), levels.data(), kind, &bound, &work));
    Grid g;
    g.dimension = d;
    g.nodes.resize(bound * d);
    g.weights.resize(bound);
    std::vector<double> scratch(work / sizeof(double) + 1);
    raise(veltrane_xgrid(d, laws.data(), levels.data(), kind, g.nodes.data(), g.weights.data(), bound,
                         scratch.data(), scratch.size() * sizeof(double), &count));
    g.nodes.resize(count * d);
    g.weights.resize(count);
    return g;
}

inline void mvnorm(Grid& g, const std::vector<double>& mean, const std::vector<double>& cov) {
    const std::size_t d = g.dimension;
    if (mean.size() != d || cov.size() != d * d) throw std::invalid_argument("mean needs d entries, cov d * d");
    std::vector<double> chol(d * d);
    raise(veltrane_xgrid_mvnorm(d, mean.data(), cov.data(), chol.data(), g.size(), g.nodes.data()));
}

inline std::vector<veltrane_law> standard_normals(std::size_t d) { return std::vector<veltrane_law>(d, law::norm()); }

// A covariance that may be singular: its rank r first (a call with no
// rows), then a grid of r standard normals from build(r), whose rows the
// library widens to d values. Rank 0 leaves one node, the mean, of weight 1.
template <class Build>
Grid mvnorm_singular(const std::vector<double>& mean, const std::vector<double>& cov, Build build) {
    const std::size_t d = mean.size();
    if (cov.size() != d * d) throw std::invalid_argument("mean needs d entries, cov d * d");
    std::vector<double> factor(d * d);
    std::size_t r = 0;
    raise(veltrane_xgrid_mvnorm_singular(d, mean.data(), cov.data(), factor.data(), &r, 0, nullptr));
    Grid g;
    if (r > 0) {
        g = build(r);
    } else {
        g.weights.assign(1, 1.0);
    }
    g.dimension = d;
    g.nodes.resize(g.size() * d);
    raise(veltrane_xgrid_mvnorm_singular(d, mean.data(), cov.data(), factor.data(), &r, g.size(), g.nodes.data()));
    return g;
}

template <class F>
struct Integrand {
    F* f;
    std::exception_ptr error;
    std::size_t evaluated;  // rows of the steps before this one
    static int call(void* context, std::size_t count, std::size_t d, const double* nodes, double* values) {
        Integrand* self = static_cast<Integrand*>(context);
        try {
            for (std::size_t i = 0; i < count; ++i) {
                values[i] = (*self->f)(nodes + i * d);
                if (!std::isfinite(values[i]))
                    throw nonfinite_value(values[i], self->evaluated + i, nodes + i * d, d);
            }
            self->evaluated += count;
            return 0;
        } catch (...) {
            self->error = std::current_exception();
            return 1;
        }
    }
};

}  // namespace detail

// The product of one-dimensional Gauss rules, n[k] nodes in dimension k.
inline Grid product(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& n) {
    return detail::grid(laws, n, VELTRANE_XGRID_PRODUCT);
}

// The Smolyak sparse grid of level L in every dimension, or of levels[k].
inline Grid smolyak(const std::vector<veltrane_law>& laws, std::size_t level) {
    return detail::grid(laws, std::vector<std::size_t>(laws.size(), level), VELTRANE_XGRID_SMOLYAK);
}
inline Grid smolyak(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels) {
    return detail::grid(laws, levels, VELTRANE_XGRID_SMOLYAK);
}

// The same index set over each law's nested sequence (veltrane_grids.h,
// VELTRANE_XGRID_SMOLYAK_NESTED): level L's nodes contain level L - 1's.
inline Grid smolyak_nested(const std::vector<veltrane_law>& laws, std::size_t level) {
    return detail::grid(laws, std::vector<std::size_t>(laws.size(), level), VELTRANE_XGRID_SMOLYAK_NESTED);
}
inline Grid smolyak_nested(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels) {
    return detail::grid(laws, levels, VELTRANE_XGRID_SMOLYAK_NESTED);
}

// N(mean, cov), cov d x d row-major: the product of n nodes per dimension,
// or the sparse grid of level L, of standard normals moved by the Cholesky
// factor. With allow_singular, cov may be positive semi-definite of rank r
// (veltrane_xgrid_mvnorm_singular): the grid is then one of r standard
// normals, each row widened to d values by the pivoted factor.
inline Grid mvnorm_product(const std::vector<double>& mean, const std::vector<double>& cov, std::size_t n,
                           bool allow_singular = false) {
    if (allow_singular)
        return detail::mvnorm_singular(mean, cov, [n](std::size_t r) {
            return product(detail::standard_normals(r), std::vector<std::size_t>(r, n));
        });
    Grid g = product(detail::standard_normals(mean.size()), std::vector<std::size_t>(mean.size(), n));
    detail::mvnorm(g, mean, cov);
    return g;
}
inline Grid mvnorm_smolyak(const std::vector<double>& mean, const std::vector<double>& cov, std::size_t level,
                           bool allow_singular = false) {
    if (allow_singular)
        return detail::mvnorm_singular(mean, cov,
                                       [level](std::size_t r) { return smolyak(detail::standard_normals(r), level); });
    Grid g = smolyak(detail::standard_normals(mean.size()), level);
    detail::mvnorm(g, mean, cov);
    return g;
}

// The grid's estimate of E[f(X)], f taking a pointer to a row: the sum of
// weights[i] * f(row(i)) in node order.
template <class F>
double expect(const Grid& g, F&& f) {
    double sum = 0.0;
    for (std::size_t i = 0; i < g.size(); ++i) sum += g.weights[i] * f(g.row(i));
    return sum;
}

// E[f(X)] to the tolerance max(atol, rtol |E|), raising the level of the
// isotropic sparse grid (n of the Gauss rule for one law) up to max_level
// (0: the largest level up to 64 with at most 2^20 nodes). An exception
// thrown by f is rethrown; a value that is not finite throws
// nonfinite_value at once.
template <class F>
Estimate expect(F&& f, const std::vector<veltrane_law>& laws, double rtol = 1e-10, double atol = 0.0,
                std::size_t max_level = 0) {
    const std::size_t d = laws.size();
    std::size_t work = 0, level = 0;
    detail::raise(veltrane_xgrid_expect_size(d, laws.data(), max_level, &work, &level));
    std::vector<double> scratch(work / sizeof(double) + 1);
    using G = typename std::remove_reference<F>::type;
    detail::Integrand<G> integrand{&f, nullptr, 0};
    veltrane_xgrid_estimate r{};
    const int s = veltrane_xgrid_expect(d, laws.data(), level, rtol, atol, &detail::Integrand<G>::call, &integrand,
                                        scratch.data(), scratch.size() * sizeof(double), &r);
    if (integrand.error) std::rethrow_exception(integrand.error);
    if (s != VELTRANE_OK && s != VELTRANE_ENOTCONVERGED) detail::raise(s);
    return Estimate{r.value, r.error, r.level, r.count, s == VELTRANE_OK};
}

// The options of integrate (veltrane_expect_options, veltrane_grids.h):
// nested rules (or Gauss ones) and adaptive refinement (or isotropic, with
// dimension weights if given), the tolerance, the budget of distinct nodes
// (0: VELTRANE_EXPECT_DEFAULT_EVALUATIONS), and a progress function called
// after every step with the result so far, returning false to stop.
struct ExpectOptions {
    int rule = VELTRANE_XGRID_NESTED;
    bool adaptive = true;
    double rtol = 1e-10;
    double atol = 0.0;
    std::size_t max_evaluations = 0;
    std::vector<double> weights;
    std::function<bool(const veltrane_expect_result&)> progress;
};

// integrate's result: veltrane_expect_result's fields that a caller reads.
// reason is a VELTRANE_EXPECT_... value; converged is reason ==
// VELTRANE_EXPECT_CONVERGED (the tolerance met and the value within
// [f_min, f_max]).
struct Expectation {
    double value;
    double error;
    bool converged;
    std::size_t evaluations;
    double f_min;
    double f_max;
    std::size_t level;
    std::size_t steps;
    int reason;
};

namespace detail {

// The C options of o for d laws; options.weights points into o.weights.
inline veltrane_expect_options expect_options(std::size_t d, const ExpectOptions& o) {
    veltrane_expect_options options;
    veltrane_expect_defaults(&options);
    options.rule = o.rule;
    options.refinement = o.adaptive ? VELTRANE_REFINE_ADAPTIVE : VELTRANE_REFINE_ISOTROPIC;
    options.rtol = o.rtol;
    options.atol = o.atol;
    options.max_evaluations = o.max_evaluations;
    if (!o.weights.empty()) {
        if (o.weights.size() != d) throw std::invalid_argument("integrate: one dimension weight per law is needed");
        options.weights = o.weights.data();
    }
    return options;
}

template <class F>
struct Run {
    Integrand<F> integrand;
    const ExpectOptions* options;
    std::exception_ptr error;
    static int progress(void* context, const veltrane_expect_result* current) {
        Run* self = static_cast<Run*>(context);
        try {
            return self->options->progress(*current) ? 0 : 1;
        } catch (...) {
            self->error = std::current_exception();
            return 1;
        }
    }
};

}  // namespace detail

// E[f(X)] by veltrane_xgrid_integrate, f taking a pointer to a row, called
// once per distinct node of the run. Not converging is no error
// (Expectation::converged, ::reason), nor is a stop asked for by the
// progress function (reason VELTRANE_EXPECT_STOPPED); an exception thrown
// by f or by the progress function is rethrown, a value of f that is not
// finite throws nonfinite_value at once, and a refused argument
// veltrane::invalid_argument. The workspace (integrate_bytes) is allocated
// before f is first called.
template <class F>
Expectation integrate(F&& f, const std::vector<veltrane_law>& laws, const ExpectOptions& o = ExpectOptions()) {
    const std::size_t d = laws.size();
    veltrane_expect_options options = detail::expect_options(d, o);
    std::size_t work = 0;
    detail::raise(veltrane_xgrid_integrate_size(d, laws.data(), &options, &work));
    std::vector<double> scratch(work / sizeof(double) + 1);
    using G = typename std::remove_reference<F>::type;
    detail::Run<G> run{{&f, nullptr, 0}, &o, nullptr};
    if (o.progress) {
        options.progress = &detail::Run<G>::progress;
        options.progress_context = &run;
    }
    veltrane_expect_result r{};
    const int s = veltrane_xgrid_integrate(d, laws.data(), &options, &detail::Integrand<G>::call, &run.integrand,
                                           scratch.data(), scratch.size() * sizeof(double), &r);
    if (run.integrand.error) std::rethrow_exception(run.integrand.error);
    if (run.error) std::rethrow_exception(run.error);
    if (s == VELTRANE_ENONFINITE) throw nonfinite_value(r.node_value, r.evaluations, r.node, d);
    if (s != VELTRANE_OK && s != VELTRANE_ENOTCONVERGED && s != VELTRANE_ESTOPPED) detail::raise(s);
    return Expectation{r.value, r.error, r.converged != 0, r.evaluations, r.f_min, r.f_max, r.level, r.steps,
                       r.reason};
}

// The workspace integrate allocates for these laws and options, in bytes.
inline std::size_t integrate_bytes(const std::vector<veltrane_law>& laws, const ExpectOptions& o = ExpectOptions()) {
    veltrane_expect_options options = detail::expect_options(laws.size(), o);
    std::size_t work = 0;
    detail::raise(veltrane_xgrid_integrate_size(laws.size(), laws.data(), &options, &work));
    return (work / sizeof(double) + 1) * sizeof(double);
}

}  // namespace veltrane

#endif  // VELTRANE_GRIDS_HPP
