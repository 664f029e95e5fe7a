#include "pictures/picture_memory.h"

#include <unistd.h>

#include <mutex>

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
    // The copies of pictures made for the sizes they are shown at take their memory from any thread.
    std::mutex lock;
};

// Read once, when the first picture asks.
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
    std::lock_guard<std::mutex> guard(Memory().lock);
    return Memory().budget;
}

int64_t GetPictureMemoryInUse()
{
    std::lock_guard<std::mutex> guard(Memory().lock);
    return Memory().inUse;
}

void SetPictureMemoryBudget(int64_t bytes)
{
    std::lock_guard<std::mutex> guard(Memory().lock);
    Memory().budget = bytes > 0 ? bytes : MachineShare();
    Memory().told = false;
}

bool ReservePictureMemory(int64_t bytes)
{
    TPictureMemory& memory = Memory();
    std::lock_guard<std::mutex> guard(memory.lock);
    if (bytes < 0 || bytes > memory.budget - memory.inUse) return false;
    memory.inUse += bytes;
    return true;
}

void ReturnPictureMemory(int64_t bytes)
{
    std::lock_guard<std::mutex> guard(Memory().lock);
    Memory().inUse -= bytes;
}

bool TakePictureMemoryNotice()
{
    TPictureMemory& memory = Memory();
    std::lock_guard<std::mutex> guard(memory.lock);
    if (memory.told) return false;
    memory.told = true;
    return true;
}
