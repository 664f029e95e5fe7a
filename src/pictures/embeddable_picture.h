// Whether the bytes of a picture file can stand, as they are, for the pixels decoded from it: a
// vector file that embeds the file shows what the program shows only when every reader of it draws
// those bytes as the program's decoder did.
#pragma once

#include <cstddef>
#include <cstdint>

enum TEmbeddableKind
{
    EMBEDDABLE_NONE,
    EMBEDDABLE_JPEG,
    EMBEDDABLE_PNG,
};

struct TEmbeddablePicture
{
    TEmbeddableKind kind = EMBEDDABLE_NONE;
    // A JPEG whose Exif data turns or mirrors it: the decoder does not, some readers (browsers
    // showing an SVG file) do.
    bool turnedByExif = false;
};

// What the bytes of a file decoded to a picture of width x height are: a JPEG of 8-bit grey or
// colour, baseline, extended or progressive, of that size; a still PNG of that size without a colour
// profile or a gamma of its own; else EMBEDDABLE_NONE.
TEmbeddablePicture EmbeddablePictureOf(const uint8_t* data, size_t size, int64_t width, int64_t height);
