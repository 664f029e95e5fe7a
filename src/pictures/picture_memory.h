// The memory the decoded pictures of the whole program may take together: a quarter of the
// machine's memory. A picture that would go past it is not decoded; its image shows its frame and
// its name, as when its file is missing.
#pragma once

#include <cstdint>

// What a decoded picture of that size takes: four bytes a pixel.
int64_t PictureMemoryCost(int64_t width, int64_t height);

int64_t GetPictureMemoryBudget();
int64_t GetPictureMemoryInUse();
// Tests set a small budget (0 puts back the machine's share). A new budget is told about again.
void SetPictureMemoryBudget(int64_t bytes);

// Takes bytes from the budget; false, taking nothing, when they do not fit in what is left.
bool ReservePictureMemory(int64_t bytes);
void ReturnPictureMemory(int64_t bytes);

// True the first time it is asked in a run (or after SetPictureMemoryBudget), false after: the
// user is told once that pictures were refused for memory.
bool TakePictureMemoryNotice();
