// Timing for the benchmarks: best-of-several wall-clock runs, so that a figure reflects the code and
// not a busy moment of the machine.
#pragma once

#include <chrono>
#include <functional>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The shortest of at least minRuns runs, going on until minTotal seconds were spent in all.
inline double BestSeconds(const std::function<void()>& run, int minRuns, double minTotal = 0.0) {
    double best = 1e30, total = 0;
    for (int runs = 0; runs < minRuns || total < minTotal; runs++) {
        const auto start = Clock::now();
        run();
        const double t = SecondsSince(start);
        best = t < best ? t : best;
        total += t;
    }
    return best;
}

inline double MegapixelsPerSecond(double pixels, double seconds) {
    return pixels / seconds / 1e6;
}

} // namespace bench
