// Seeded random solver requests, reproducible on every platform: the draws
// use only mt19937_64's specified output, not the library-specific
// distributions.
#ifndef VELTRANE_TESTS_SUPPORT_RANDOM_REQUESTS_H
#define VELTRANE_TESTS_SUPPORT_RANDOM_REQUESTS_H

#include <cmath>
#include <cstdint>
#include <random>

namespace veltrane_test {

class Draw {
public:
    explicit Draw(std::uint64_t seed) : gen_(seed) {}
    // Uniform in [0, 1), 53 random bits.
    double Unit() { return static_cast<double>(gen_() >> 11) * 0x1p-53; }
    // Uniform integer in [lo, hi].
    std::int32_t Int(std::int32_t lo, std::int32_t hi) {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(gen_() % span));
    }
    // An admissible exponent: mostly spread over (-1, 40], often within a
    // few decades of -1 or at small "round" values.
    double Exponent() {
        const double u = Unit();
        if (u < 0.25) return -1.0 + std::pow(10.0, -15.0 * Unit());
        if (u < 0.35) return static_cast<double>(Int(-2, 16)) / 4.0;  // -0.5, -0.25, 0, ..., 4
        return -1.0 + 41.0 * Unit() + 0x1p-40;
    }
    // A count skewed toward small values, up to max.
    std::int32_t Count(std::int32_t max) {
        const double u = Unit();
        return 1 + static_cast<std::int32_t>(u * u * u * (max - 1));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace veltrane_test

#endif
