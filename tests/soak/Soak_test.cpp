// The concurrency soak. The library keeps no state and allocates nothing,
// so any number of overlapping calls must each give, bit for bit, what the
// same call gives alone. Sixteen threads released together each make
// 25000 seeded random draws (10000 in unoptimised builds) from one pool of
// 40000 requests (10000) over all six computing entry points, so that
// different families interleave freely and the same request often runs on
// several threads at once; each result, slack words included, is compared
// with the pool's serial result.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SoakRequests.h"

namespace {

using veltrane_soak::MakeRequests;
using veltrane_soak::Request;
using veltrane_soak::CallAndCapture;

constexpr int kThreads = 16;
#if defined(__OPTIMIZE__)
constexpr int kCallsPerThread = 25000;
// Distinct requests, each drawn about ten times over all threads, so that
// the same call often runs on several threads at once.
constexpr std::size_t kPoolSize = 40000;
#else
// Unoptimised builds (-O0) run the solver several times slower: the soak
// keeps its minimum of 10^4 calls per thread over a smaller pool, drawn
// about sixteen times each.
constexpr int kCallsPerThread = 10000;
constexpr std::size_t kPoolSize = 10000;
#endif
constexpr std::uint64_t kSeed = 0x5eed0f5a0c0ffee1ULL;
constexpr std::size_t kReportedMismatches = 8;

// Lets every thread start at once, so that the calls really overlap.
class StartLine {
public:
    explicit StartLine(int parties) : waiting_(parties) {}
    void ArriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) {
            cv_.notify_all();
            return;
        }
        cv_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int waiting_;
};

TEST(ConcurrentCalls, SixteenThreadsMatchSerialResultsBitForBit) {
    const std::vector<Request> pool = MakeRequests(kSeed, kPoolSize);
    std::vector<std::vector<std::uint64_t>> serial;
    serial.reserve(pool.size());
    for (const Request& r : pool) serial.push_back(CallAndCapture(r));

    StartLine start(kThreads);
    std::mutex report_mutex;
    std::vector<std::string> mismatches;
    std::size_t mismatch_count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 pick(kSeed + static_cast<std::uint64_t>(t));
            start.ArriveAndWait();
            for (int i = 0; i < kCallsPerThread; ++i) {
                const std::size_t k = static_cast<std::size_t>(pick() % pool.size());
                if (CallAndCapture(pool[k]) == serial[k]) continue;
                std::lock_guard<std::mutex> lock(report_mutex);
                ++mismatch_count;
                if (mismatches.size() < kReportedMismatches)
                    mismatches.push_back("thread " + std::to_string(t) + ", call " + std::to_string(i) + ": " +
                                         veltrane_soak::Describe(pool[k]));
            }
        });
    }
    for (std::thread& th : threads) th.join();

    std::string detail;
    for (const std::string& m : mismatches) detail += "\n  " + m;
    EXPECT_EQ(mismatch_count, 0U) << "results differing from the serial ones:" << detail;
}

// The pool itself must be worth soaking: every entry point computes rules
// in it, not only empty or NaN results.
TEST(ConcurrentCalls, PoolComputesRulesOnEveryEntryPoint) {
    const std::vector<Request> pool = MakeRequests(kSeed, kPoolSize);
    std::vector<int> computed(veltrane_soak::kEntries, 0);
    for (const Request& r : pool) {
        if (r.n >= 1.0 && r.n <= 40.0) ++computed[static_cast<unsigned>(r.entry)];
    }
    const int least = static_cast<int>(kPoolSize / 8);  // about 15% of the pool computes on each entry
    for (unsigned e = 0; e < veltrane_soak::kEntries; ++e) EXPECT_GE(computed[e], least) << "entry " << e;
}

}  // namespace
