// Timing and memory figures printed by the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

class BenchTimer
{
public:
    BenchTimer() : m_start(std::chrono::steady_clock::now()) {}
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

// Peak resident memory of the process so far, in MiB.
inline double PeakMemoryMiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The middle of the figures (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The best (least) seconds of each measure over the runs. The measures take turns in every run, so
// that a passing load touches them alike. A measure answers its seconds, or a negative number when
// it failed, which then stays its figure.
inline std::vector<double> BestOfRuns(int runs, const std::vector<std::function<double()>>& measures)
{
    std::vector<double> best(measures.size(), 1e300);
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < measures.size(); ++i)
            best[i] = std::min(best[i], measures[i]());
    return best;
}

// The sizes of a "--sizes 10000,100000" option; numbers that are not positive are left out.
inline std::vector<int> ParseSizes(const char* text)
{
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) break;
        if (n > 0) sizes.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

// The sizes and the runs a benchmark is asked for: "--sizes 10000,100000" and "--runs 3".
struct BenchOptions
{
    std::vector<int> sizes = {10000, 100000, 1000000};
    int runs = 3;
};

inline BenchOptions ParseBenchOptions(int argc, char** argv)
{
    BenchOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) options.sizes = ParseSizes(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) options.runs = std::max(1, std::atoi(argv[i + 1]));
    }
    return options;
}

// The runs a benchmark is asked for with "--runs 3", else the given number; at least one.
inline int RunsOption(int argc, char** argv, int runs)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    return runs;
}

// Runs a child process and hands each line it prints to the reader: true when it ended with status 0.
inline bool RunChildLines(const std::string& command, const std::function<void(const char*)>& readLine)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[256];
    while (std::fgets(line, sizeof line, pipe))
        readLine(line);
    return pclose(pipe) == 0;
}
