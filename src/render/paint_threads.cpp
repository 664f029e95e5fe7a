#include "render/paint_threads.h"

#include <algorithm>
#include <cstdlib>

#include <sched.h>

int GetPaintThreadCount()
{
    static const int count = [] {
        if (const char* wanted = std::getenv("DREVON_PAINT_THREADS")) {
            const int n = std::atoi(wanted);
            if (n >= 1) return std::min(n, 64);
        }
        // The cores this process may run on, not those of the machine: more threads than cores
        // only split the drawing into more tiles, whose shared edges are drawn twice.
        int cores = static_cast<int>(std::thread::hardware_concurrency());
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
        return std::clamp(cores, 1, 8);
    }();
    return count;
}

TWorkerPool& PaintThreads()
{
    static TWorkerPool pool(GetPaintThreadCount());
    return pool;
}

void RunOnPaintThreads(int count, const std::function<void(int)>& job)
{
    TWorkerPool& pool = PaintThreads();
    if (pool.GetSize() < 2 || !pool.TryClaim()) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    pool.Start(count, job);
    pool.Finish();
    pool.Release();
}
