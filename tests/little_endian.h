// Numbers appended to the bytes of a file made in a test, low byte first.
#pragma once

#include <cstdint>
#include <string>

inline void PutLe16(std::string& bytes, uint32_t value)
{
    bytes += char(value & 0xFF);
    bytes += char((value >> 8) & 0xFF);
}

inline void PutLe32(std::string& bytes, uint32_t value)
{
    PutLe16(bytes, value & 0xFFFF);
    PutLe16(bytes, value >> 16);
}
