/*
 * Reports how many bytes can be allocated now. A source set by SetAvailableMemorySource wins.
 * Otherwise MemAvailable from /proc/meminfo is used, then free physical pages times page size, and
 * UINT64_MAX when neither is known.
 */
#include "base/available_memory.h"

#include <cstdio>
#include <cstdint>
#include <utility>

#include <unistd.h>

namespace {

TAvailableMemorySource& Source()
{
    static TAvailableMemorySource source;
    return source;
}

// MemAvailable of /proc/meminfo in bytes; false when the kernel does not give it.
bool ReadMemAvailable(uint64_t* bytes)
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return false;
    char line[256];
    bool found = false;
    unsigned long long kilobytes = 0;
    // Reading stops at the first line that matches; other lines make sscanf give no match.
    while (!found && std::fgets(line, sizeof line, file))
        found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    std::fclose(file);
    // Kilobytes to bytes: 2048 kB gives 2097152.
    if (found) *bytes = static_cast<uint64_t>(kilobytes) * 1024;
    return found;
}

} // namespace

uint64_t AvailableMemory()
{
    // An empty std::function tests false, so the machine's figure is used.
    if (Source()) return Source()();
    uint64_t bytes = 0;
    if (ReadMemAvailable(&bytes)) return bytes;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX; // nothing known: nothing refused on a guess
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void SetAvailableMemorySource(TAvailableMemorySource source)
{
    Source() = std::move(source);
}
