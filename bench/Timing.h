// What the benchmarks time with: the thread's CPU time (on a shared machine
// the time the thread waits for a processor is not the code's) and the
// median of a set of samples (the upper of the middle two for an even
// count).
#ifndef VELTRANE_BENCH_TIMING_H
#define VELTRANE_BENCH_TIMING_H

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace veltrane_bench {

inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The processor's model name, printed beside every figure.
inline std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

}  // namespace veltrane_bench

#endif
