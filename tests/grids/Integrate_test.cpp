// Expectations that keep every evaluation (veltrane_xgrid_integrate):
// f sees each node once and its calls are counted; a value that is not
// finite stops the run with its node; the progress function sees every
// step and can stop it; refusals write nothing; the Gauss levels give
// veltrane_xgrid_expect's estimates bit for bit; a nested sequence given
// from outside (Clenshaw-Curtis, built here) gives the known node counts;
// and a few integrands with closed forms: the error estimate is not below
// the true error, and an integrand the grids cannot resolve is said so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "GRIDS/expect/Integrate.h"
#include "veltrane_grids.h"

namespace {

using veltrane::grids::RuleSource;

veltrane_law Norm() { return {VELTRANE_LAW_NORM, 0, 0, 0, 1}; }
veltrane_law Uniform() { return {VELTRANE_LAW_UNIFORM, 0, 0, 0, 1}; }
veltrane_law Gamma(double a) { return {VELTRANE_LAW_GAMMA, a, 0, 0, 1}; }
veltrane_law Beta(double a, double b) { return {VELTRANE_LAW_BETA, a, b, 0, 1}; }

// An integrand that records what it is asked: its calls, every row (to
// find a node asked twice), the values per call, and the steps the
// progress function saw.
struct Recorder {
    double (*g)(const double* x, std::size_t d) = nullptr;
    std::size_t calls = 0, nodes = 0, repeated = 0;
    std::set<std::vector<double>> seen;
    std::vector<double> step_values;
    std::vector<std::size_t> step_evaluations;
    std::size_t stop_at_progress = 0;  // 0: never
};

int Record(void* context, std::size_t count, std::size_t d, const double* x, double* v) {
    Recorder& r = *static_cast<Recorder*>(context);
    ++r.calls;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<double> row(x + i * d, x + (i + 1) * d);
        if (!r.seen.insert(row).second) ++r.repeated;
        v[i] = r.g(x + i * d, d);
    }
    r.nodes += count;
    return 0;
}

int Watch(void* context, const veltrane_expect_result* current) {
    Recorder& r = *static_cast<Recorder*>(context);
    r.step_values.push_back(current->value);
    r.step_evaluations.push_back(current->evaluations);
    return r.stop_at_progress != 0 && r.step_values.size() == r.stop_at_progress;
}

struct Outcome {
    int status;
    veltrane_expect_result result;
};

Outcome Integrated(const std::vector<veltrane_law>& laws, veltrane_expect_options o, Recorder* rec,
            const RuleSource* sources = nullptr) {
    o.progress = Watch;
    o.progress_context = rec;
    std::size_t bytes = 0;
    Outcome out{};
    const std::size_t d = laws.size();
    out.status = veltrane::grids::IntegrateSize(d, laws.data(), sources, &o, &bytes);
    if (out.status != VELTRANE_OK) return out;
    std::vector<double> work(bytes / sizeof(double) + 1);
    out.status = veltrane::grids::Integrate(d, laws.data(), sources, &o, Record, rec, work.data(), bytes, &out.result);
    return out;
}

veltrane_expect_options Options(int rule, int refinement, double rtol) {
    veltrane_expect_options o;
    veltrane_expect_defaults(&o);
    o.rule = rule;
    o.refinement = refinement;
    o.rtol = rtol;
    return o;
}

const int kRules[] = {VELTRANE_XGRID_GAUSS, VELTRANE_XGRID_NESTED};
const int kRefinements[] = {VELTRANE_REFINE_ISOTROPIC, VELTRANE_REFINE_ADAPTIVE};

// exp(x0/4) cos(x1) + x2 over mixed laws.
double Mixed(const double* x, std::size_t) { return std::exp(0.25 * x[0]) * std::cos(x[1]) + x[2]; }

TEST(Integrate, EveryNodeOnceAndEveryCallCounted) {
    const std::vector<veltrane_law> laws = {Norm(), Uniform(), Beta(1.5, 3)};
    // E = exp(1/32) E[cos U] + 1.5/4.5, E[cos U] = sin 1.
    const double exact = std::exp(1.0 / 32.0) * std::sin(1.0) + 1.0 / 3.0;
    for (int rule : kRules)
        for (int refinement : kRefinements) {
            Recorder rec;
            rec.g = Mixed;
            const Outcome o = Integrated(laws, Options(rule, refinement, 1e-9), &rec);
            SCOPED_TRACE(testing::Message() << "rule " << rule << ", refinement " << refinement);
            ASSERT_EQ(o.status, VELTRANE_OK);
            EXPECT_EQ(rec.repeated, 0u);
            EXPECT_EQ(o.result.evaluations, rec.nodes);
            EXPECT_EQ(o.result.calls, rec.calls);
            EXPECT_EQ(o.result.steps, rec.step_values.size());  // one call and one progress per step
            EXPECT_EQ(o.result.converged, 1);
            EXPECT_LE(std::fabs(o.result.value - exact), o.result.error);
            EXPECT_LE(o.result.error, 1e-9 * std::fabs(o.result.value));
            EXPECT_LE(o.result.f_min, o.result.value);
            EXPECT_GE(o.result.f_max, o.result.value);
        }
}

// f is NaN beyond x0 = 1.5 (first met at the Gauss level 3, X = +-sqrt 3),
// or +inf there.
double NanBeyond(const double* x, std::size_t) { return x[0] > 1.5 ? NAN : (1.0 + x[0] * x[0]) * std::exp(x[1]); }
double InfBeyond(const double* x, std::size_t) { return x[0] > 1.5 ? HUGE_VAL : (1.0 + x[0] * x[0]) * std::exp(x[1]); }

TEST(Integrate, AValueThatIsNotFiniteStopsAtOnceWithItsNode) {
    const std::vector<veltrane_law> laws = {Norm(), Uniform()};
    for (auto g : {NanBeyond, InfBeyond})
        for (int rule : kRules)
            for (int refinement : kRefinements) {
                Recorder rec;
                rec.g = g;
                const Outcome o = Integrated(laws, Options(rule, refinement, 1e-12), &rec);
                SCOPED_TRACE(testing::Message() << "rule " << rule << ", refinement " << refinement);
                ASSERT_EQ(o.status, VELTRANE_ENONFINITE);
                EXPECT_EQ(o.result.reason, VELTRANE_EXPECT_NONFINITE);
                EXPECT_EQ(o.result.converged, 0);
                EXPECT_EQ(o.result.calls, rec.calls);  // no call after the one that gave it
                EXPECT_GT(o.result.node[0], 1.5);
                const double v = g(o.result.node, 2);
                EXPECT_TRUE(std::isnan(v) ? std::isnan(o.result.node_value) : o.result.node_value == v);
                EXPECT_EQ(rec.seen.count({o.result.node[0], o.result.node[1]}), 1u);
            }
    // veltrane_xgrid_expect stops at the level it meets one, not at its last.
    auto f = [](void*, std::size_t n, std::size_t d, const double* x, double* v) {
        for (std::size_t i = 0; i < n; ++i) v[i] = NanBeyond(x + i * d, d);
        return 0;
    };
    std::size_t work = 0, level = 0;
    ASSERT_EQ(veltrane_xgrid_expect_size(2, laws.data(), 0, &work, &level), VELTRANE_OK);
    std::vector<double> scratch(work / 8 + 1);
    veltrane_xgrid_estimate e{};
    EXPECT_EQ(veltrane_xgrid_expect(2, laws.data(), 0, 1e-12, 0.0, f, nullptr, scratch.data(), work, &e),
              VELTRANE_ENONFINITE);
    EXPECT_EQ(e.level, 3u);
    EXPECT_TRUE(std::isnan(e.value));
}

TEST(Integrate, ProgressSeesEveryStepAndCanStop) {
    const std::vector<veltrane_law> laws = {Norm(), Gamma(2.5), Beta(1.5, 3)};
    for (int rule : kRules)
        for (int refinement : kRefinements) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << ", refinement " << refinement);
            Recorder rec;
            rec.g = Mixed;
            rec.stop_at_progress = 3;
            const Outcome o = Integrated(laws, Options(rule, refinement, 1e-12), &rec);
            ASSERT_EQ(o.status, VELTRANE_ESTOPPED);
            EXPECT_EQ(o.result.reason, VELTRANE_EXPECT_STOPPED);
            EXPECT_EQ(rec.calls, 3u);
            EXPECT_EQ(o.result.evaluations, rec.nodes);
            EXPECT_EQ(rec.step_evaluations.back(), rec.nodes);
            EXPECT_LT(rec.step_evaluations[0], rec.step_evaluations[1]);
            EXPECT_EQ(o.result.value, rec.step_values.back());
        }
}

TEST(Integrate, RefusalsWriteNothing) {
    const std::vector<veltrane_law> laws = {Norm(), Uniform()};
    veltrane_expect_options o;
    veltrane_expect_defaults(&o);
    std::size_t bytes = 0;
    ASSERT_EQ(veltrane_xgrid_integrate_size(2, laws.data(), &o, &bytes), VELTRANE_OK);
    std::size_t none = 0;
    ASSERT_EQ(veltrane_xgrid_integrate_size(2, laws.data(), nullptr, &none), VELTRANE_OK);
    EXPECT_EQ(none, bytes);  // null options are the defaults
    std::vector<double> work(bytes / 8 + 2);
    const double zero_weight[] = {1.0, 0.0}, nan_weight[] = {1.0, NAN}, weights[] = {1.0, 2.0};
    const veltrane_law bad_law = {VELTRANE_LAW_BETA, 0.0, 1.0, 0.0, 1.0};
    struct Case {
        const char* what;
        void (*edit)(veltrane_expect_options&, const double*, const double*, const double*);
        int status;
    };
    const Case cases[] = {
        {"rule 0", [](veltrane_expect_options& p, const double*, const double*, const double*) { p.rule = 0; },
         VELTRANE_EBADOPTION},
        {"refinement 3",
         [](veltrane_expect_options& p, const double*, const double*, const double*) { p.refinement = 3; },
         VELTRANE_EBADOPTION},
        {"a weight of 0",
         [](veltrane_expect_options& p, const double* z, const double*, const double*) {
             p.refinement = VELTRANE_REFINE_ISOTROPIC;
             p.weights = z;
         },
         VELTRANE_EBADOPTION},
        {"a NaN weight",
         [](veltrane_expect_options& p, const double*, const double* n, const double*) {
             p.refinement = VELTRANE_REFINE_ISOTROPIC;
             p.weights = n;
         },
         VELTRANE_EBADOPTION},
        {"weights with adaptive refinement",
         [](veltrane_expect_options& p, const double*, const double*, const double* w) {
             p.refinement = VELTRANE_REFINE_ADAPTIVE;
             p.weights = w;
         },
         VELTRANE_EBADOPTION},
        {"rtol NaN", [](veltrane_expect_options& p, const double*, const double*, const double*) { p.rtol = NAN; },
         VELTRANE_EBADTOLERANCE},
        {"atol -1", [](veltrane_expect_options& p, const double*, const double*, const double*) { p.atol = -1; },
         VELTRANE_EBADTOLERANCE},
        {"a budget past size_t",
         [](veltrane_expect_options& p, const double*, const double*, const double*) {
             p.max_evaluations = SIZE_MAX;
         },
         VELTRANE_ETOOLARGE},
    };
    auto f = [](void*, std::size_t n, std::size_t, const double*, double* v) {
        for (std::size_t i = 0; i < n; ++i) v[i] = 1.0;
        return 0;
    };
    veltrane_expect_result r, untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    const auto check = [&](const char* what, std::size_t d, const veltrane_law* l, const veltrane_expect_options* p,
                           veltrane_xgrid_function fn, void* w, std::size_t size, int status) {
        r = untouched;
        EXPECT_EQ(veltrane_xgrid_integrate(d, l, p, fn, nullptr, w, size, &r), status) << what;
        EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0) << what;
    };
    for (const Case& c : cases) {
        veltrane_expect_options p = o;
        c.edit(p, zero_weight, nan_weight, weights);
        std::size_t b = 7;
        EXPECT_EQ(veltrane_xgrid_integrate_size(2, laws.data(), &p, &b), c.status) << c.what;
        EXPECT_EQ(b, 7u) << c.what;
        check(c.what, 2, laws.data(), &p, f, work.data(), bytes, c.status);
    }
    check("d 0", 0, laws.data(), &o, f, work.data(), bytes, VELTRANE_EBADDIMENSION);
    check("d 65", 65, laws.data(), &o, f, work.data(), bytes, VELTRANE_EBADDIMENSION);
    check("a bad law", 1, &bad_law, &o, f, work.data(), bytes, VELTRANE_EBADLAW);
    check("null f", 2, laws.data(), &o, nullptr, work.data(), bytes, VELTRANE_ENULL);
    check("null work", 2, laws.data(), &o, f, nullptr, bytes, VELTRANE_ENULL);
    check("a byte short", 2, laws.data(), &o, f, work.data(), bytes - 1, VELTRANE_ESTORAGE);
    check("misaligned", 2, laws.data(), &o, f, reinterpret_cast<char*>(work.data()) + 4, bytes, VELTRANE_ESTORAGE);
    EXPECT_EQ(veltrane_xgrid_integrate(2, laws.data(), &o, f, nullptr, work.data(), bytes, nullptr), VELTRANE_ENULL);
    EXPECT_EQ(veltrane_xgrid_integrate_size(2, laws.data(), &o, nullptr), VELTRANE_ENULL);
}

TEST(Integrate, TheBudgetIsNeverPassed) {
    const std::vector<veltrane_law> laws = {Norm(), Norm(), Norm()};
    for (int rule : kRules)
        for (int refinement : kRefinements)
            for (std::size_t budget : {std::size_t{1}, std::size_t{40}, std::size_t{500}}) {
                SCOPED_TRACE(testing::Message() << "rule " << rule << ", refinement " << refinement << ", budget "
                                                << budget);
                Recorder rec;
                rec.g = [](const double* x, std::size_t) { return std::fabs(x[0] + x[1] - x[2]); };  // a kink
                veltrane_expect_options o = Options(rule, refinement, 1e-14);
                o.max_evaluations = budget;
                const Outcome out = Integrated(laws, o, &rec);
                EXPECT_EQ(out.status, VELTRANE_ENOTCONVERGED);
                EXPECT_LE(rec.nodes, budget);
                EXPECT_EQ(out.result.evaluations, rec.nodes);
                // The nested normal's last level may be reached within the
                // budget: the kink's tail beyond it then ends the run there.
                EXPECT_TRUE(out.result.reason == VELTRANE_EXPECT_BUDGET || out.result.reason == VELTRANE_EXPECT_OUTSIDE ||
                            (rule == VELTRANE_XGRID_NESTED && out.result.reason == VELTRANE_EXPECT_LEVELS));
            }
}

// The Gauss levels are veltrane_xgrid_expect's estimates, level by level.
TEST(Integrate, GaussLevelsAreTheOldEstimatesBitForBit) {
    const std::vector<std::vector<veltrane_law>> problems = {
        {Norm(), Gamma(0.7), Beta(1.5, 3)}, {Norm()}, {Uniform(), Uniform(), Uniform(), Uniform(), Uniform()}};
    for (const auto& laws : problems) {
        Recorder rec;
        rec.g = [](const double* x, std::size_t d) {
            double s = 0.0;
            for (std::size_t k = 0; k < d; ++k) s = s + x[k] * (0.3 + 0.1 * static_cast<double>(k));
            return std::exp(std::sin(s));
        };
        const Outcome o = Integrated(laws, Options(VELTRANE_XGRID_GAUSS, VELTRANE_REFINE_ISOTROPIC, 0.0), &rec);
        ASSERT_EQ(o.status, VELTRANE_ENOTCONVERGED);
        ASSERT_GE(rec.step_values.size(), 6u);
        const std::size_t d = laws.size();
        for (std::size_t level = 1; level <= 6; ++level) {
            std::size_t work = 0, top = 0;
            ASSERT_EQ(veltrane_xgrid_expect_size(d, laws.data(), level, &work, &top), VELTRANE_OK);
            std::vector<double> scratch(work / 8 + 1);
            veltrane_xgrid_estimate e{};
            Recorder again;
            again.g = rec.g;
            veltrane_xgrid_expect(d, laws.data(), level, 0.0, 0.0, Record, &again, scratch.data(), work, &e);
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, &e.value, 8);
            std::memcpy(&b, &rec.step_values[level - 1], 8);
            EXPECT_EQ(a, b) << "d " << d << ", level " << level;
        }
    }
}

// Clenshaw-Curtis rules of [-1, 1] (weight 1/2), nested: level 1 the centre,
// level l >= 2 the n + 1 = 2^(l-1) + 1 nodes cos(j pi / n), given in order of
// first appearance (the previous level's, then the new odd j ascending), with
// the weights c_j/(2n) (1 - sum_{k=1}^{n/2} b_k cos(2 k j pi/n)/(4k^2 - 1)),
// c_j = 1 at the ends and 2 inside, b_k = 1 at k = n/2 and 2 below.
std::size_t CcCount(const void*, std::size_t level) { return level == 1 ? 1 : (std::size_t{1} << (level - 1)) + 1; }
std::size_t CcWork(const void*, std::size_t) { return 0; }
int CcRule(const void*, std::size_t level, double* t, double* w, void*, std::size_t) {
    if (level == 1) {
        t[0] = 0.0;
        w[0] = 1.0;
        return VELTRANE_OK;
    }
    const std::size_t n = std::size_t{1} << (level - 1);
    // The order of first appearance, as fractions j/n.
    std::vector<std::size_t> order = {1};  // level 2: j = 1 of n = 2 is the centre
    std::size_t m = 2;
    order.push_back(0);
    order.push_back(2);
    while (m < n) {
        for (std::size_t& j : order) j *= 2;
        for (std::size_t j = 1; j < 2 * m; j += 2) order.push_back(j);
        m *= 2;
    }
    const double pi = 3.14159265358979323846;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t j = order[i];
        t[i] = j == n / 2 ? 0.0 : std::cos(pi * (static_cast<double>(j) / static_cast<double>(n)));
        long double s = 0.0L;
        for (std::size_t k = 1; k <= n / 2; ++k) {
            const long double b = k == n / 2 ? 1.0L : 2.0L;
            s += b * std::cos(2.0L * k * j * 3.14159265358979323846264338L / n) / (4.0L * k * k - 1.0L);
        }
        const long double c = (j == 0 || j == n) ? 1.0L : 2.0L;
        w[i] = static_cast<double>(c / (2.0L * n) * (1.0L - s));
    }
    return VELTRANE_OK;
}

TEST(Integrate, ANestedSequenceGivenFromOutside) {
    const RuleSource cc = {nullptr, 6, CcCount, CcWork, CcRule};
    // The Clenshaw-Curtis sparse grids' node counts, levels 1..5: d = 2 and
    // d = 3.
    const std::vector<std::size_t> counts2 = {1, 5, 13, 29, 65}, counts3 = {1, 7, 25, 69, 177};
    for (std::size_t d : {std::size_t{2}, std::size_t{3}}) {
        const std::vector<veltrane_law> laws(d, Uniform());
        const std::vector<RuleSource> sources(d, cc);
        Recorder rec;
        // E[prod (1 + U_k^2)] = (4/3)^d, of total degree 2d: exact on the
        // grids of levels 3.. (CC level l integrates degree 2^(l-1)).
        rec.g = [](const double* x, std::size_t n) {
            double p = 1.0;
            for (std::size_t k = 0; k < n; ++k) p *= 1.0 + x[k] * x[k];
            return p;
        };
        veltrane_expect_options o = Options(VELTRANE_XGRID_NESTED, VELTRANE_REFINE_ISOTROPIC, 0.0);
        o.max_evaluations = d == 2 ? 65 : 177;
        const Outcome out = Integrated(laws, o, &rec, sources.data());
        SCOPED_TRACE(testing::Message() << "d " << d);
        const auto& want = d == 2 ? counts2 : counts3;
        ASSERT_GE(rec.step_evaluations.size(), 5u);
        for (std::size_t l = 0; l < 5; ++l) EXPECT_EQ(rec.step_evaluations[l], want[l]) << "level " << l + 1;
        EXPECT_EQ(rec.repeated, 0u);
        EXPECT_EQ(out.status, VELTRANE_ENOTCONVERGED);
        EXPECT_NEAR(rec.step_values[4], std::pow(4.0 / 3.0, static_cast<double>(d)), 4e-15);
    }
}

// A few integrands of the battery (bench/expect_battery.cpp), their values
// in closed form: the estimate is at least the true error, and the
// indicator of a half-plane is never reported as converged.
TEST(Integrate, HonestOnClosedForms) {
    struct Case {
        const char* what;
        std::vector<veltrane_law> laws;
        double (*g)(const double*, std::size_t);
        double exact;
        double rtol;
    };
    const double half = std::sqrt(2.0) * std::atan(1.0 / std::sqrt(2.0));  // E[1/(1 + U^2/2)]
    const Case cases[] = {
        {"prod_6 1/(1 + U^2/2)", std::vector<veltrane_law>(6, Uniform()),
         [](const double* x, std::size_t d) {
             double p = 1.0;
             for (std::size_t k = 0; k < d; ++k) p /= 1.0 + 0.5 * x[k] * x[k];
             return p;
         },
         std::pow(half, 6.0), 1e-10},
        // sqrt(G) e^-U, G ~ Gamma(0.7): Gamma(1.2)/Gamma(0.7) (1 - 1/e).
        {"sqrt(G) exp(-U)", {Gamma(0.7), Uniform()},
         [](const double* x, std::size_t) { return std::sqrt(x[0]) * std::exp(-x[1]); },
         std::exp(std::lgamma(1.2) - std::lgamma(0.7)) * -std::expm1(-1.0), 1e-6},
        // Genz's product peak in d = 5, c_k = 2 + k/2, w_k = 0.3 + 0.1 k:
        // prod c_k (atan(c_k (1 - w_k)) + atan(c_k w_k)).
        {"product peak, d = 5", std::vector<veltrane_law>(5, Uniform()),
         [](const double* x, std::size_t d) {
             double p = 1.0;
             for (std::size_t k = 0; k < d; ++k) {
                 const double c = 2.0 + 0.5 * static_cast<double>(k), u = x[k] - (0.3 + 0.1 * static_cast<double>(k));
                 p /= 1.0 / (c * c) + u * u;
             }
             return p;
         },
         [] {
             double p = 1.0;
             for (int k = 0; k < 5; ++k) {
                 const double c = 2.0 + 0.5 * k, w = 0.3 + 0.1 * k;
                 p *= c * (std::atan(c * (1.0 - w)) + std::atan(c * w));
             }
             return p;
         }(),
         1e-8},
    };
    for (const Case& c : cases)
        for (int refinement : kRefinements) {
            Recorder rec;
            rec.g = c.g;
            const Outcome o = Integrated(c.laws, Options(VELTRANE_XGRID_NESTED, refinement, c.rtol), &rec);
            SCOPED_TRACE(testing::Message() << c.what << ", refinement " << refinement);
            ASSERT_TRUE(o.status == VELTRANE_OK || o.status == VELTRANE_ENOTCONVERGED) << o.status;
            // Converged: within the estimate; not: never ten times beyond it.
            const double true_error = std::fabs(o.result.value - c.exact);
            if (o.status == VELTRANE_OK) {
                EXPECT_LE(true_error, o.result.error);
                EXPECT_LE(o.result.error, c.rtol * std::fabs(o.result.value));
            } else {
                EXPECT_LE(true_error, 10.0 * o.result.error);
            }
        }
    // 1[X1 + X2 > 0] for two standard normals (1/2): no rule resolves the jump.
    for (int rule : kRules)
        for (int refinement : kRefinements) {
            Recorder rec;
            rec.g = [](const double* x, std::size_t) { return x[0] + x[1] > 0.0 ? 1.0 : 0.0; };
            veltrane_expect_options o = Options(rule, refinement, 1e-8);
            o.max_evaluations = 20000;
            const Outcome out = Integrated({Norm(), Norm()}, o, &rec);
            SCOPED_TRACE(testing::Message() << "indicator, rule " << rule << ", refinement " << refinement);
            EXPECT_EQ(out.status, VELTRANE_ENOTCONVERGED);
            EXPECT_EQ(out.result.converged, 0);
            EXPECT_LE(rec.nodes, 20000u);
        }
}

}  // namespace

namespace {

// The nested isotropic steps against the nested sparse grids of
// veltrane_xgrid (an independent construction: the combination technique
// over the same sequences): after step l, the evaluations are the grid's
// rows and the estimate its weighted sum, up to rounding.
TEST(Integrate, NestedStepsAreTheNestedSparseGrids) {
    const std::vector<veltrane_law> laws = {Norm(), Uniform(), Beta(2, 3), Gamma(1.5)};
    const std::size_t d = laws.size();
    Recorder rec;
    rec.g = [](const double* x, std::size_t) { return std::exp(0.3 * x[0] - x[1] * x[2]) / (1.0 + 0.1 * x[3]); };
    const Outcome o = Integrated(laws, Options(VELTRANE_XGRID_NESTED, VELTRANE_REFINE_ISOTROPIC, 0.0), &rec);
    ASSERT_EQ(o.status, VELTRANE_ENOTCONVERGED);
    ASSERT_GE(rec.step_values.size(), 5u);
    for (std::size_t level = 1; level <= 5; ++level) {
        const std::vector<std::size_t> levels(d, level);
        std::size_t bound = 0, work = 0, count = 0;
        ASSERT_EQ(veltrane_xgrid_size(d, laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK_NESTED, &bound, &work),
                  VELTRANE_OK);
        std::vector<double> x(bound * d), w(bound), scratch(work / 8 + 1);
        ASSERT_EQ(veltrane_xgrid(d, laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK_NESTED, x.data(), w.data(),
                                 bound, scratch.data(), work, &count),
                  VELTRANE_OK);
        double q = 0.0, absolute = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            q += w[i] * rec.g(&x[i * d], d);
            absolute += std::fabs(w[i] * rec.g(&x[i * d], d));
        }
        EXPECT_EQ(rec.step_evaluations[level - 1], count) << "level " << level;
        EXPECT_NEAR(rec.step_values[level - 1], q, 64 * 2.2e-16 * absolute) << "level " << level;
    }
}

}  // namespace

namespace {

// The bits every platform must give: the library's own results, pinned
// (from an x86-64 build; the cross stage runs this test on ARM64, POWER
// and s390x). The integrand is the pinned table's, prod_k 1/(1 + (x_k -
// 1/4)^2), divisions and products only, correctly rounded everywhere; four
// laws, every rule and refinement, a budget of 20 000 that ends each run.
int Pinned(void*, std::size_t count, std::size_t d, const double* x, double* v) {
    for (std::size_t i = 0; i < count; ++i) {
        double p = 1.0;
        for (std::size_t k = 0; k < d; ++k) {
            const double t = x[i * d + k] - 0.25;
            p = p / (1.0 + t * t);
        }
        v[i] = p;
    }
    return 0;
}

// The default (nested, adaptive) where a normal's Genz-Keister levels end:
// what the last level leaves out is read from the decay of the surpluses
// along that dimension, so a run that has resolved f converges there and
// one that has not says the levels ended it, with a finite estimate.
TEST(Integrate, TheDefaultConvergesWhereTheNormalsLevelsEnd) {
    struct Case {
        const char* name;
        std::vector<veltrane_law> laws;
        double (*g)(const double* x, std::size_t d);
        double exact;
        bool converges;
    };
    const Case cases[] = {
        {"cos X", {Norm()}, [](const double* x, std::size_t) { return std::cos(x[0]); }, std::exp(-0.5), true},
        {"2.5", {Norm()}, [](const double*, std::size_t) { return 2.5; }, 2.5, true},
        // E[cos X] E[e^(-G/10)] E[(1 + B)^2] = e^(-1/2) 1.1^(-5/2) 2.
        {"cos X e^(-G/10) (1 + B)^2, N(0, 1), Gamma(2.5), Beta(2, 3)",
         {Norm(), Gamma(2.5), Beta(2, 3)},
         [](const double* x, std::size_t) { return std::cos(x[0]) * std::exp(-0.1 * x[1]) * (1 + x[2]) * (1 + x[2]); },
         std::exp(-0.5) * std::pow(1.1, -2.5) * 2.0, true},
        {"|X|", {Norm()}, [](const double* x, std::size_t) { return std::fabs(x[0]); }, std::sqrt(2.0 / M_PI), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        rec.g = c.g;
        veltrane_expect_options o;
        veltrane_expect_defaults(&o);
        const Outcome out = Integrated(c.laws, o, &rec);
        const double true_error = std::fabs(out.result.value - c.exact);
        EXPECT_LT(out.result.error, HUGE_VAL);
        EXPECT_LE(true_error, out.result.error);
        if (c.converges) {
            EXPECT_EQ(out.status, VELTRANE_OK);
            EXPECT_EQ(out.result.reason, VELTRANE_EXPECT_CONVERGED);
            EXPECT_LE(out.result.error, o.rtol * std::fabs(c.exact) * (1 + 1e-12));
            EXPECT_LT(out.result.evaluations, VELTRANE_EXPECT_DEFAULT_EVALUATIONS / 10);
        } else {
            EXPECT_EQ(out.status, VELTRANE_ENOTCONVERGED);
            EXPECT_EQ(out.result.reason, VELTRANE_EXPECT_LEVELS);
            EXPECT_EQ(out.result.evaluations, 35u);  // the normal's last level, and no more
        }
    }
}

TEST(Integrate, TheSameBitsOnEveryPlatform) {
    struct Case {
        int rule, refinement, status;
        std::uint64_t value, error;
        std::size_t evaluations;
    };
    const Case cases[] = {
        {1, 1, 24, 0x3fd2f8484ab1655aULL, 0x3fc50e24b9e42d27ULL, 10647},
        {1, 2, 24, 0x3fd30283b48236b0ULL, 0x3f3d2971066a73b9ULL, 19974},
        {2, 1, 24, 0x3fd2f54fc7d3b363ULL, 0x3f635e057385665eULL, 19536},
        {2, 2, 24, 0x3fd2f74b10571052ULL, 0x3f53478a6e0bd93aULL, 19912},
    };
    const std::vector<veltrane_law> laws = {Norm(), Uniform(), Beta(2, 3), Gamma(1.5)};
    for (const Case& c : cases) {
        veltrane_expect_options o = Options(c.rule, c.refinement, 1e-7);
        o.max_evaluations = 20000;
        std::size_t bytes = 0;
        ASSERT_EQ(veltrane_xgrid_integrate_size(4, laws.data(), &o, &bytes), VELTRANE_OK);
        std::vector<double> work(bytes / 8 + 1);
        veltrane_expect_result r;
        EXPECT_EQ(veltrane_xgrid_integrate(4, laws.data(), &o, Pinned, nullptr, work.data(), bytes, &r), c.status);
        std::uint64_t value = 0, error = 0;
        std::memcpy(&value, &r.value, 8);
        std::memcpy(&error, &r.error, 8);
        EXPECT_EQ(value, c.value) << "rule " << c.rule << ", refinement " << c.refinement;
        EXPECT_EQ(error, c.error) << "rule " << c.rule << ", refinement " << c.refinement;
        EXPECT_EQ(r.evaluations, c.evaluations) << "rule " << c.rule << ", refinement " << c.refinement;
    }
}

}  // namespace
