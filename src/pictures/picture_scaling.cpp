#include "pictures/picture_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Where a pixel's opacity lies among its four bytes: cairo keeps a pixel as one native 32-bit word.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr int kAlphaByte = 3;
#else
constexpr int kAlphaByte = 0;
#endif

// What each pixel of one direction of the smaller picture takes from the part: its first pixel, how
// many, and the share of each.
struct TAxisWeights
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> start; // into weights
    std::vector<float> weights;
};

TAxisWeights AxisWeights(int partLength, double offset, double size, int outLength)
{
    TAxisWeights axis;
    axis.first.resize(size_t(outLength));
    axis.count.resize(size_t(outLength));
    axis.start.resize(size_t(outLength));
    const double perPixel = size > 0 ? partLength / size : 0; // part pixels per covered pixel
    for (int i = 0; i < outLength; ++i) {
        const double from = (std::max(double(i), offset) - offset) * perPixel;
        const double to = (std::min(double(i + 1), offset + size) - offset) * perPixel;
        axis.start[size_t(i)] = int(axis.weights.size());
        int first = std::clamp(int(std::floor(from)), 0, partLength);
        int end = std::clamp(int(std::ceil(to)), first, partLength);
        axis.first[size_t(i)] = first;
        for (int j = first; j < end; ++j) {
            const double overlap = std::min(to, double(j + 1)) - std::max(from, double(j));
            axis.weights.push_back(float(std::max(overlap, 0.0) / perPixel));
        }
        axis.count[size_t(i)] = end - first;
    }
    return axis;
}

} // namespace

void ScalePictureDown(const TPicturePixels& from, const TScaledPart& part, uint8_t* out, int outWidth,
                      int outHeight, int outStride, int firstRow, int endRow)
{
    if (!from.data || part.partWidth <= 0 || part.partHeight <= 0 || outWidth <= 0 || outHeight <= 0) return;
    const TAxisWeights across = AxisWeights(part.partWidth, part.offsetX, part.width, outWidth);
    const TAxisWeights down = AxisWeights(part.partHeight, part.offsetY, part.height, outHeight);
    // The shares across in whole numbers, a whole pixel being kOne.
    constexpr float kOne = 1 << 14;
    std::vector<uint32_t> shares(across.weights.size());
    for (size_t k = 0; k < shares.size(); ++k)
        shares[k] = uint32_t(std::lround(across.weights[k] * kOne));
    const size_t rowValues = size_t(outWidth) * 4;
    std::vector<uint32_t> row(rowValues);
    std::vector<float> sum(rowValues);
    endRow = std::min(endRow, outHeight);
    for (int r = std::max(firstRow, 0); r < endRow; ++r) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        float rowShare = 0;
        const int n = down.count[size_t(r)];
        for (int k = 0; k < n; ++k) {
            // One row of the part made narrower, then added with its share down.
            const uint8_t* in = from.data +
                                std::ptrdiff_t(part.partY + down.first[size_t(r)] + k) * from.stride +
                                std::ptrdiff_t(part.partX) * 4;
            for (int column = 0; column < outWidth; ++column) {
                const uint32_t* share = shares.data() + across.start[size_t(column)];
                const uint8_t* pixel = in + std::ptrdiff_t(across.first[size_t(column)]) * 4;
                uint32_t v0 = 0, v1 = 0, v2 = 0, v3 = 0;
                for (int j = 0, m = across.count[size_t(column)]; j < m; ++j, pixel += 4) {
                    v0 += share[j] * pixel[0];
                    v1 += share[j] * pixel[1];
                    v2 += share[j] * pixel[2];
                    v3 += share[j] * pixel[3];
                }
                uint32_t* to = row.data() + size_t(column) * 4;
                to[0] = v0;
                to[1] = v1;
                to[2] = v2;
                to[3] = v3;
            }
            const float share = down.weights[size_t(down.start[size_t(r)] + k)];
            rowShare += share;
            for (size_t v = 0; v < rowValues; ++v)
                sum[v] += share * float(row[v]);
        }
        uint8_t* pixel = out + std::ptrdiff_t(r) * outStride;
        for (int column = 0; column < outWidth; ++column, pixel += 4) {
            const float* value = sum.data() + size_t(column) * 4;
            float columnShare = 0;
            for (int j = 0, m = across.count[size_t(column)]; j < m; ++j)
                columnShare += across.weights[size_t(across.start[size_t(column)] + j)];
            // An opaque picture's fourth byte means nothing: its opacity is the share covered.
            const float alpha = from.opaque ? 255.0f * rowShare * columnShare : value[kAlphaByte] / kOne;
            const int a = std::clamp(int(std::lround(alpha)), 0, 255);
            // Premultiplied colours never exceed their opacity.
            for (int c = 0; c < 4; ++c)
                pixel[c] = c == kAlphaByte ? uint8_t(a)
                                           : uint8_t(std::clamp(int(std::lround(value[c] / kOne)), 0, a));
        }
    }
}
