// The law table's rows, their parameters' checks and their moment limits.
#include "LAWS/LawTable.h"

#include <cmath>
#include <limits>

#include "LAWS/closedform/ClosedForms.h"

namespace veltrane {
namespace laws {

namespace {

// Holds one constant row per law and answers questions about it: the row itself, the first refused
// parameter, the count limit and the standard support. The law number is the array index, so the
// rows must stay in the order of the law constants. LawInfo is the only lookup that checks the
// number; the others index or switch on it directly. LawCoefficientsDD therefore calls LawInfo
// first, then RefusedParameter, and MaxCount only on parameters that passed.
constexpr double kInf = HUGE_VAL;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// NaN among a row's defaults marks a parameter without one. NaN as a row's support marks bounds
// that depend on the parameters, which StandardSupport fills in.
constexpr double kReq = kNaN;

// Expands to two names, so loc and scale close every row's parameter list. RefusedParameter and
// LawCoefficientsDD find them by counting back from parameter_count; a new shape has to go before
// them.
#define LOCSCALE "loc", "scale"

// Indexed by the law; row 0 is no law.
const veltrane_law_info kLaws[VELTRANE_LAW_COUNT] = {
    {0, nullptr, 0, {}, {}, nullptr, nullptr, 0, 0, 0},
    {VELTRANE_LAW_BETA, "beta", 4, {"a", "b", LOCSCALE}, {kReq, kReq, 0, 1}, "a > 0, b > 0, scale > 0", nullptr, 1,
     0, 1},
    {VELTRANE_LAW_GAMMA, "gamma", 3, {"a", LOCSCALE}, {kReq, 0, 1}, "a > 0, scale > 0", nullptr, 1, 0, kInf},
    {VELTRANE_LAW_NORM, "norm", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 1, -kInf, kInf},
    {VELTRANE_LAW_UNIFORM, "uniform", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 1, 0, 1},
    {VELTRANE_LAW_EXPON, "expon", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 1, 0, kInf},
    {VELTRANE_LAW_CHI2, "chi2", 3, {"df", LOCSCALE}, {kReq, 0, 1}, "df > 0, scale > 0", nullptr, 1, 0, kInf},
    {VELTRANE_LAW_TRUNCNORM, "truncnorm", 4, {"a", "b", LOCSCALE}, {kReq, kReq, 0, 1},
     "a < b (either may be infinite), scale > 0", nullptr, 0, kNaN, kNaN},
    {VELTRANE_LAW_LOGNORM, "lognorm", 3, {"s", LOCSCALE}, {kReq, 0, 1}, "s >= 2^-480, scale > 0", nullptr, 1, 0, kInf},
    {VELTRANE_LAW_T, "t", 3, {"df", LOCSCALE}, {kReq, 0, 1}, "df > 0, scale > 0", "n < (df + 1)/2", 0, -kInf,
     kInf},
    {VELTRANE_LAW_LOGISTIC, "logistic", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, -kInf, kInf},
    {VELTRANE_LAW_WEIBULL_MIN, "weibull_min", 3, {"c", LOCSCALE}, {kReq, 0, 1}, "c >= 2^-20, scale > 0", nullptr, 0, 0,
     kInf},
    {VELTRANE_LAW_LAPLACE, "laplace", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, -kInf, kInf},
    {VELTRANE_LAW_GUMBEL_R, "gumbel_r", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, -kInf, kInf},
    {VELTRANE_LAW_INVGAMMA, "invgamma", 3, {"a", LOCSCALE}, {kReq, 0, 1}, "a > 0, scale > 0", "n < (a + 1)/2", 0,
     0, kInf},
    {VELTRANE_LAW_TRUNCEXPON, "truncexpon", 3, {"b", LOCSCALE}, {kReq, 0, 1}, "b > 0, scale > 0", nullptr, 0, kNaN,
     kNaN},
    {VELTRANE_LAW_TRUNCGAMMA, "truncgamma", 5, {"a", "lower", "upper", LOCSCALE}, {kReq, 0, kInf, 0, 1},
     "a >= 2^-20, 0 <= lower < upper (upper may be infinite), scale > 0", nullptr, 0, kNaN, kNaN},
    {VELTRANE_LAW_TRUNCBETA, "truncbeta", 6, {"a", "b", "lower", "upper", LOCSCALE}, {kReq, kReq, 0, 1, 0, 1},
     "a >= 2^-20, b >= 2^-20, 0 <= lower < upper <= 1, scale > 0", nullptr, 0, kNaN, kNaN},
    {VELTRANE_LAW_HALFNORM, "halfnorm", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, 0, kInf},
    {VELTRANE_LAW_RAYLEIGH, "rayleigh", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, 0, kInf},
    {VELTRANE_LAW_CHI, "chi", 3, {"df", LOCSCALE}, {kReq, 0, 1}, "df >= 2^-20, scale > 0", nullptr, 0, 0, kInf},
    {VELTRANE_LAW_GUMBEL_L, "gumbel_l", 2, {LOCSCALE}, {0, 1}, "scale > 0", nullptr, 0, -kInf, kInf},
};

#undef LOCSCALE

// NaN fails both comparisons, so it is refused along with zero, negatives and infinity.
bool PositiveFinite(double v) { return v > 0.0 && v < kInf; }

// A shape that becomes the exponent of a finite edge, y^(shape - 1) (the
// Gauss-Jacobi panel there has the exponent 2 shape - 1): at least 2^-20,
// so that the exponent stays clear of -1 in double; below, the law puts its
// mass within e^(-2^20) of the edge.
constexpr double kMinEdgeShape = 0x1p-20;
bool EdgeShape(double v) { return v >= kMinEdgeShape && v < kInf; }

// The largest n with n < (m + 1)/2, m the order below which moments exist.
std::size_t BelowHalf(double m) {
    // For m = 5, x = 3 and the result is 2; for m = 4, x = 2.5 and the result is again 2. The
    // ceiling minus one keeps the inequality strict when x is whole.
    const double x = 0.5 * (m + 1.0);
    // Tested before the cast, since a huge m would give a value outside the integer's range. The
    // negated form also sends NaN here.
    if (!(x <= static_cast<double>(VELTRANE_MAX_COUNT))) return VELTRANE_MAX_COUNT;
    const double c = std::ceil(x) - 1.0;
    // For m <= 1 not even n = 1 is admitted, and the result is 0.
    return c > 0.0 ? static_cast<std::size_t>(c) : 0;
}

}  // namespace

const veltrane_law_info* LawInfo(int law) {
    // Row 0 is a placeholder with null names, so 0 is turned away like any number outside the
    // table.
    if (law < 1 || law >= VELTRANE_LAW_COUNT) return nullptr;
    return &kLaws[law];
}

// Shapes are tested in index order, then loc, then scale, so with several bad values the lowest
// index is reported. Most tests are negated comparisons, which makes NaN count as refused.
int RefusedParameter(int law, const double* p) {
    const int count = static_cast<int>(kLaws[law].parameter_count);
    // Shape parameters, in order.
    switch (law) {
        case VELTRANE_LAW_LOGNORM:
            // beta_k ~ k s^2 for small s: s^2 and its rounding error normal.
            if (!(p[0] >= 0x1p-480 && p[0] < kInf)) return 0;
            break;
        case VELTRANE_LAW_GAMMA:
        case VELTRANE_LAW_T:
        case VELTRANE_LAW_INVGAMMA:
        case VELTRANE_LAW_TRUNCEXPON:
        case VELTRANE_LAW_CHI2:
            if (!PositiveFinite(p[0])) return 0;
            break;
        case VELTRANE_LAW_WEIBULL_MIN:
        case VELTRANE_LAW_CHI:
            if (!EdgeShape(p[0])) return 0;
            break;
        case VELTRANE_LAW_BETA:
            if (!PositiveFinite(p[0])) return 0;
            if (!PositiveFinite(p[1])) return 1;
            break;
        case VELTRANE_LAW_TRUNCNORM:
            // Minus infinity passes as a lower bound; NaN needs its own test because it compares
            // unequal to kInf.
            if (std::isnan(p[0]) || p[0] == kInf) return 0;
            if (!(p[1] > p[0])) return 1;
            break;
        case VELTRANE_LAW_TRUNCGAMMA:
            if (!EdgeShape(p[0])) return 0;
            if (!(p[1] >= 0.0 && p[1] < kInf)) return 1;
            // An infinite upper bound passes here, while equal bounds are refused as an empty
            // interval.
            if (!(p[2] > p[1])) return 2;
            break;
        case VELTRANE_LAW_TRUNCBETA:
            if (!EdgeShape(p[0])) return 0;
            if (!EdgeShape(p[1])) return 1;
            // A lower bound of 1 is charged to the lower bound itself, since no upper bound could
            // then satisfy the next test.
            if (!(p[2] >= 0.0 && p[2] < 1.0)) return 2;
            if (!(p[3] > p[2] && p[3] <= 1.0)) return 3;
            break;
        default: break;
    }
    // With the four parameters of beta, loc is index 2 and scale index 3.
    if (!std::isfinite(p[count - 2])) return count - 2;
    if (!PositiveFinite(p[count - 1])) return count - 1;
    return -1;
}

std::size_t MaxCount(int law, const double* p) {
    // For t with df = 1 the limit is 0, so CheckCount answers any n >= 1 with VELTRANE_ENOMOMENT.
    if (law == VELTRANE_LAW_T || law == VELTRANE_LAW_INVGAMMA) return BelowHalf(p[0]);
    return VELTRANE_MAX_COUNT;
}

// The bounds are those of the law before loc and scale are applied.
void StandardSupport(int law, const double* p, double* lo, double* hi) {
    switch (law) {
        case VELTRANE_LAW_TRUNCNORM: *lo = p[0]; *hi = p[1]; break;
        case VELTRANE_LAW_TRUNCEXPON: *lo = 0.0; *hi = p[0]; break;
        case VELTRANE_LAW_TRUNCGAMMA: *lo = p[1]; *hi = p[2]; break;
        case VELTRANE_LAW_TRUNCBETA: *lo = p[2]; *hi = p[3]; break;
        // Covers the rows with fixed bounds; a new row with NaN bounds needs its own case above,
        // or NaN is handed out.
        default: *lo = kLaws[law].lower; *hi = kLaws[law].upper; break;
    }
}

}  // namespace laws
}  // namespace veltrane
