// A decoded pixel as the decoder answers it and cairo draws it: a 32-bit word in the machine's
// order, alpha in its top byte and the colours premultiplied by it (opaque pictures keep 255
// there). Cairo then draws the answer as it was written, with no copy made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// Rounded as cairo rounds.
constexpr uint32_t PremultipliedSample(uint32_t sample, uint32_t alpha)
{
    return ((sample * alpha + 0x80) + ((sample * alpha + 0x80) >> 8)) >> 8;
}

constexpr uint32_t AnswerPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255)
{
    return alpha == 255 ? 0xFF000000u | red << 16 | green << 8 | blue
                        : alpha << 24 | PremultipliedSample(red, alpha) << 16 |
                              PremultipliedSample(green, alpha) << 8 | PremultipliedSample(blue, alpha);
}

// A row of pixels whose samples lie step bytes apart (3 or 4), alpha at 3 when withAlpha.
inline void PackAnswerRow(const uint8_t* samples, int step, bool withAlpha, uint32_t* out, int width)
{
    if (!withAlpha) {
        for (int x = 0; x < width; ++x, samples += step)
            out[x] = 0xFF000000u | uint32_t(samples[0]) << 16 | uint32_t(samples[1]) << 8 | samples[2];
        return;
    }
    for (int x = 0; x < width; ++x, samples += step)
        out[x] = AnswerPixel(samples[0], samples[1], samples[2], samples[3]);
}

// The rows pack(y, row) fills, handed to write(bytes, size) a megabyte at a time.
template <typename Pack, typename Write> bool WriteAnswerRows(int width, int height, Pack pack, Write write)
{
    const size_t rowWords = size_t(width);
    const size_t rows = std::min(size_t(height), std::max<size_t>(1, (size_t(1) << 18) / rowWords));
    std::unique_ptr<uint32_t[]> out(new uint32_t[rowWords * rows]);
    for (int y = 0; y < height;) {
        const int count = int(std::min(rows, size_t(height - y)));
        for (int i = 0; i < count; ++i)
            pack(y + i, out.get() + size_t(i) * rowWords);
        if (!write(out.get(), size_t(count) * rowWords * sizeof(uint32_t))) return false;
        y += count;
    }
    return true;
}
