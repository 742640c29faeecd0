// Closed-form recurrence coefficients (monic, beta_0 = 1), every operation
// in double-double:
//  - norm: alpha_k = 0, beta_k = k (Hermite, probabilists').
//  - gamma(a), expon (a = 1): alpha_k = 2k + a, beta_k = k (k + a - 1)
//    (Laguerre of exponent a - 1); chi2(df) is gamma(df/2) of scale 2.
//  - beta(a, b), uniform (a = b = 1): Jacobi on [-1, 1] with exponents
//    A = b - 1 at x = 1 and B = a - 1 at x = -1, mapped by y = (1 + x)/2:
//        alpha_k = (1 + (B^2 - A^2) / ((s)(s + 2))) / 2,  s = 2k + A + B,
//        beta_k  = k (k + A)(k + B)(k + A + B) / (s^2 (s + 1)(s - 1)),
//    with alpha_0 = a/(a + b) and beta_1 = (1 + A)(1 + B) / ((s^2 (s + 1))
//    at s = 2 + A + B, where the general form is 0/0 for a + b = 1.
//  - lognorm(s), with q = e^(s^2) (the Stieltjes-Wigert coefficients of the
//    lognormal: its moments are q^(k^2/2)):
//        alpha_k = (q^(k+1) + q^k - 1) q^(k - 1/2),
//        beta_k  = (q^k - 1) q^(3k - 2),
//    with q^k - 1 from expm1 (no cancellation for small s) and each power
//    q^t = exp(t s^2) from s^2 exact (TwoSquare). beta_k overflows double
//    once (4k - 2) s^2 passes 709; the caller tests.
#include "LAWS/closedform/ClosedForms.h"

#include "SPECIAL/Special.h"
#include "veltrane_laws.h"

namespace veltrane {
namespace laws {

namespace {

void Jacobi(DD a, DD b, int n, DD* alpha, DD* beta) {
    const DD A = b - 1.0;
    const DD B = a - 1.0;
    alpha[0] = a / (a + b);
    beta[0] = D(1.0);
    const DD AB = A + B;
    const DD diff = (B - A) * (B + A);  // B^2 - A^2, grouping fixed
    for (int k = 1; k < n; ++k) {
        const double kk = static_cast<double>(k);
        const DD s = AB + 2.0 * kk;
        alpha[k] = (1.0 + diff / (s * (s + 2.0))) * 0.5;
        if (k == 1) {
            beta[k] = ((A + 1.0) * (B + 1.0)) / ((s * s) * (s + 1.0));
        } else {
            beta[k] = (kk * (A + kk)) * ((B + kk) * (AB + kk)) / ((s * s) * ((s + 1.0) * (s - 1.0)));
        }
    }
}

void Lognormal(double sigma, int n, DD* alpha, DD* beta) {
    const DD s2 = special::TwoSquare(sigma);
    beta[0] = D(1.0);
    for (int k = 0; k < n; ++k) {
        const double kk = static_cast<double>(k);
        const DD qk1 = special::expm1_dd(s2 * kk);         // q^k - 1
        const DD qkp = special::exp_dd(s2 * (kk + 1.0));   // q^(k+1)
        const DD half = special::exp_dd(s2 * (kk - 0.5));  // q^(k - 1/2)
        alpha[k] = (qkp + qk1) * half;
        if (k > 0) beta[k] = qk1 * special::exp_dd(s2 * (3.0 * kk - 2.0));
    }
}

}  // namespace

bool HasClosedForm(int law) {
    switch (law) {
        case VELTRANE_LAW_NORM:
        case VELTRANE_LAW_UNIFORM:
        case VELTRANE_LAW_EXPON:
        case VELTRANE_LAW_GAMMA:
        case VELTRANE_LAW_CHI2:
        case VELTRANE_LAW_BETA:
        case VELTRANE_LAW_LOGNORM: return true;
        default: return false;
    }
}

void ClosedFormCoefficients(int law, const double* p, int n, DD* alpha, DD* beta) {
    switch (law) {
        case VELTRANE_LAW_NORM:
            for (int k = 0; k < n; ++k) {
                alpha[k] = D(0.0);
                beta[k] = D(k == 0 ? 1.0 : static_cast<double>(k));
            }
            break;
        case VELTRANE_LAW_EXPON:
        case VELTRANE_LAW_GAMMA:
        case VELTRANE_LAW_CHI2: {
            // chi2(df) is gamma(df/2) of scale 2 (df/2 exact).
            const double a = law == VELTRANE_LAW_EXPON ? 1.0 : (law == VELTRANE_LAW_CHI2 ? 0.5 * p[0] : p[0]);
            const double scale = law == VELTRANE_LAW_CHI2 ? 2.0 : 1.0;
            const DD am1 = special::TwoSum(a, -1.0);
            for (int k = 0; k < n; ++k) {
                const double kk = static_cast<double>(k);
                alpha[k] = special::Scale(special::TwoSum(2.0 * kk, a), scale);
                beta[k] = k == 0 ? D(1.0) : special::Scale((am1 + kk) * kk, scale * scale);
            }
            break;
        }
        case VELTRANE_LAW_UNIFORM: Jacobi(D(1.0), D(1.0), n, alpha, beta); break;
        case VELTRANE_LAW_BETA: Jacobi(D(p[0]), D(p[1]), n, alpha, beta); break;
        case VELTRANE_LAW_LOGNORM: Lognormal(p[0], n, alpha, beta); break;
        default: break;
    }
}

}  // namespace laws
}  // namespace veltrane
