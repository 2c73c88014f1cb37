#pragma once
// The process's memory as the session benchmarks read it: resident size and its peak from
// /proc/self/status, the heap in use from malloc, and the peak reset to "from now on".

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <string>

namespace benchmemory {

inline constexpr double kMB = 1024.0 * 1024.0;

// A "VmRSS:"-like line of /proc/self/status, in MB.
inline double StatusMB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

inline double HeapInUseMB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / kMB;
}

// From here on VmHWM is the peak since now.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double PeakRssMB() {
    return StatusMB("VmHWM");
}

struct Memory {
    double rss = 0;
    double heap = 0;
    static Memory Now() { return {StatusMB("VmRSS"), HeapInUseMB()}; }
    // What the process holds once the heap gave back what it could.
    static Memory Trimmed() {
        malloc_trim(0);
        return Now();
    }
};

// The session's memory as counters: start, peak and end, their ratios to start, and the heap.
inline void CountMemory(benchmark::State& state, const Memory& start, double peakRss, const Memory& end) {
    state.counters["start_rss_MB"] = start.rss;
    state.counters["peak_rss_MB"] = peakRss;
    state.counters["end_rss_MB"] = end.rss;
    state.counters["peak_per_start"] = peakRss / start.rss;
    state.counters["end_per_start"] = end.rss / start.rss;
    state.counters["start_heap_MB"] = start.heap;
    state.counters["end_heap_MB"] = end.heap;
}

} // namespace benchmemory
