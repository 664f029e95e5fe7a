// Pictures made smaller with a box filter: each pixel of the smaller picture is the average of the
// pixels it covers, weighed by how much of each it covers, so that nothing of the picture is skipped
// and no detail shimmers as the size changes.
#pragma once

#include <cstdint>

// The pixels of a picture as cairo keeps them: four bytes each, premultiplied (or opaque, the fourth
// byte then unused), rows stride bytes apart.
struct TPicturePixels
{
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool opaque = true;
};

// Where the part of a picture goes on the smaller one: its left edge at offsetX (a fraction of a
// pixel, 0 <= offsetX < 1) and width pixels wide, and the same down; the part's pixels from partX,
// partY, partWidth x partHeight. Pixels the part covers only partly get that share of opacity.
struct TScaledPart
{
    int partX = 0, partY = 0, partWidth = 0, partHeight = 0;
    double offsetX = 0, offsetY = 0;
    double width = 0, height = 0;
};

// Fills out, premultiplied four-byte pixels of outWidth x outHeight, rows outStride bytes apart, with
// the part of from made smaller as part says (made larger, each pixel would take the picture pixels it
// lies on, without smoothing). Rows from firstRow to endRow only, so that several threads may share a
// picture.
void ScalePictureDown(const TPicturePixels& from, const TScaledPart& part, uint8_t* out, int outWidth,
                      int outHeight, int outStride, int firstRow, int endRow);
