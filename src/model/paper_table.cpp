#include "model/paper_table.h"

#include <cstdint>

namespace {

// Old code -> paper id. Codes 1 to 26 differ because the toolkit orders its first papers in its
// own way; 48 and 49 name no sheet; from 50 on the toolkit's ids run two behind.
constexpr uint8_t kLegacyPaperIds[kLegacyPaperCount] = {
    0,  1,  7,   8,   9,   2,   10,  11,  12,  3,   13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23, 24, 25,  26,  4,   5,   6,   27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,
    40, 41, 42,  43,  44,  45,  46,  47,  0,   0,   48,  49,  50,  51,  52,  53,  54,  55,  56,  57,
    58, 59, 60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,
    78, 79, 80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
    98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,
};

} // namespace

int MapLegacyPaperIndex(int index)
{
    const auto code = static_cast<uint32_t>(index);
    if (code >= kLegacyPaperCount) return 0;
    return kLegacyPaperIds[code];
}
