// The eight layers of a page: layer index i (0 to 7) is the mask bit 1 << i.
#pragma once

#include <cstdint>

constexpr int LAYER_COUNT = 8;

constexpr uint16_t LAYER_1 = 1;
constexpr uint16_t LAYER_2 = 2;
constexpr uint16_t LAYER_3 = 4;
constexpr uint16_t LAYER_4 = 8;
constexpr uint16_t LAYER_5 = 16;
constexpr uint16_t LAYER_6 = 32;
constexpr uint16_t LAYER_7 = 64;
constexpr uint16_t LAYER_8 = 128;
// The layer new objects go on.
constexpr uint16_t LAYER_DEFAULT = LAYER_4;
// Only the low eight bits of a layer mask carry layers.
constexpr uint16_t LAYER_MASK_ALL = 0x00FF;

constexpr uint16_t LayerBit(int index)
{
    return static_cast<uint16_t>(1u << index);
}
