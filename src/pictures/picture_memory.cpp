#include "pictures/picture_memory.h"

#include <unistd.h>

namespace {

// A quarter of the memory leaves the rest of the program, and the other programs of the desktop,
// room to work however many pictures the documents link.
int64_t MachineShare()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return int64_t{1} << 30;
    return int64_t(pages) * pageSize / 4;
}

struct TPictureMemory
{
    int64_t budget = MachineShare();
    int64_t inUse = 0;
    bool told = false;
};

// Read once, when the first picture asks (GUI thread only).
TPictureMemory& Memory()
{
    static TPictureMemory memory;
    return memory;
}

} // namespace

int64_t PictureMemoryCost(int64_t width, int64_t height)
{
    return width > 0 && height > 0 ? width * height * 4 : 0;
}

int64_t GetPictureMemoryBudget()
{
    return Memory().budget;
}

int64_t GetPictureMemoryInUse()
{
    return Memory().inUse;
}

void SetPictureMemoryBudget(int64_t bytes)
{
    Memory().budget = bytes > 0 ? bytes : MachineShare();
    Memory().told = false;
}

bool ReservePictureMemory(int64_t bytes)
{
    TPictureMemory& memory = Memory();
    if (bytes < 0 || bytes > memory.budget - memory.inUse) return false;
    memory.inUse += bytes;
    return true;
}

void ReturnPictureMemory(int64_t bytes)
{
    Memory().inUse -= bytes;
}

bool TakePictureMemoryNotice()
{
    if (Memory().told) return false;
    Memory().told = true;
    return true;
}
