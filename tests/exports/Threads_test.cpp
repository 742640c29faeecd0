// The library keeps no state between or during calls, so solves on
// different threads may overlap: many threads computing different rules at
// once must get, bit for bit, what the same calls give one after another.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/library.h"
#include "support/ulps.h"

namespace {

using veltrane_test::Lib;

struct Request {
    int family;  // 0 master Jacobi, 1 master Laguerre, 2 Jacobi, 3 Radau, 4 Lobatto, 5 Laguerre, 6 Hermite
    double n, alpha, beta;
};

std::vector<double> Call(const Request& r) {
    const std::size_t room = static_cast<std::size_t>(r.n) + 2;
    std::vector<double> out(2 * room, 0.0);
    double* x = out.data();
    double* w = out.data() + room;
    const double flag = r.family == 0 ? 0.0 : 1.0;
    switch (r.family) {
        case 0:
        case 1: Lib().GaussMaster(&r.n, &r.alpha, &r.beta, &flag, x, w); break;
        case 2: Lib().Jacobi(&r.n, &r.alpha, &r.beta, x, w); break;
        case 3: Lib().RadauJacobi(&r.n, &r.alpha, &r.beta, x, w, x + room - 1); break;
        case 4: Lib().LobattoJacobi(&r.n, &r.alpha, &r.beta, x, w, x + room - 2, x + room - 1); break;
        case 5: Lib().Laguerre(&r.n, &r.alpha, x, w); break;
        default: Lib().Hermite(&r.n, &r.alpha, x, w); break;
    }
    return out;
}

TEST(Threads, OverlappingSolvesMatchSerialResults) {
    constexpr int kThreads = 12;
    constexpr int kPerThread = 40;
    std::vector<Request> requests;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const int k = t * kPerThread + i;
            requests.push_back({k % 7, static_cast<double>(5 + (k * 37) % 120), -0.75 + 0.37 * (k % 23),
                                -0.5 + 0.61 * (k % 17)});
        }
    }
    std::vector<std::vector<double>> serial;
    for (const Request& r : requests) serial.push_back(Call(r));

    std::vector<std::vector<double>> parallel(requests.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread works through its own share, interleaving families.
            for (int i = 0; i < kPerThread; ++i) {
                const std::size_t k = static_cast<std::size_t>(t * kPerThread + i);
                parallel[k] = Call(requests[k]);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (std::size_t k = 0; k < requests.size(); ++k) {
        ASSERT_EQ(serial[k].size(), parallel[k].size());
        for (std::size_t i = 0; i < serial[k].size(); ++i) {
            ASSERT_EQ(veltrane_test::Bits(serial[k][i]), veltrane_test::Bits(parallel[k][i]))
                << "request " << k << " slot " << i;
        }
    }
}

}  // namespace
