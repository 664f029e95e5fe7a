// How much memory the machine can give the program now, for work that would otherwise take all of
// it and have the program killed.
#pragma once

#include <cstdint>
#include <functional>

// Bytes: the kernel's estimate of what can be allocated without swapping (MemAvailable), or the
// free physical pages where it gives none.
uint64_t AvailableMemory();

// A figure no test machine can be brought to by allocating: a test sets a source of its own here.
// An empty source puts the machine's figure back.
using TAvailableMemorySource = std::function<uint64_t()>;
void SetAvailableMemorySource(TAvailableMemorySource source);
