/*
 * Checks which encoded pictures EmbeddablePictureOf accepts for embedding as they are. Encoded
 * makes JPEG, PNG or BMP bytes from a small wxImage. Segment and WithChunk find or change parts of
 * those bytes according to the JPEG and PNG layouts, so each case differs from a plain file by one
 * property.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include "jpeg_orientation.h"
#include "pictures/embeddable_picture.h"

namespace {

std::string Encoded(wxBitmapType type, int width, int height, bool alpha = false)
{
    if (!wxImage::FindHandler(type)) wxInitAllImageHandlers();
    wxImage picture(width, height);
    // Channel values wrap past 255: at x = 29 the red value 261 is stored as 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetRGB(x, y, (unsigned char)(x * 9), (unsigned char)(y * 7), 90);
    if (alpha) picture.InitAlpha();
    wxMemoryOutputStream out;
    EXPECT_TRUE(picture.SaveFile(out, type));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// The offset of the first segment of that marker in a JPEG file.
size_t Segment(const std::string& jpeg, uint8_t marker)
{
    // Starts after the two-byte start-of-image marker; each segment adds its two marker bytes and
    // a big-endian length, so a length of 16 at offset 2 moves on to offset 20.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at + 1]) != marker)
        at += 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]));
    return at;
}

// A PNG with a chunk of that type and content put after its header (the CRC is not checked here).
std::string WithChunk(const std::string& png, const std::string& type, const std::string& content)
{
    // Eight signature bytes, then the header chunk: 12 bytes of length, type and CRC around 13
    // bytes of data.
    const size_t afterHeader = 8 + 12 + 13;
    const uint32_t n = uint32_t(content.size());
    // The length is written in big-endian order, so the content "x" gives the bytes 0, 0, 0, 1.
    const std::string length{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return png.substr(0, afterHeader) + length + type + content + std::string(4, '\0') +
           png.substr(afterHeader);
}

TEST(EmbeddablePicture, FilesThatShowWhatTheirPixelsShowAreTold)
{
    const std::string jpeg = Encoded(wxBITMAP_TYPE_JPEG, 40, 30);
    const std::string png = Encoded(wxBITMAP_TYPE_PNG, 40, 30, true);
    const size_t frame = Segment(jpeg, 0xC0);
    ASSERT_LT(frame, jpeg.size());
    // Takes the bytes by value, so each case changes its own copy of the JPEG.
    const auto patched = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        int width, height;
        TEmbeddableKind kind;
        bool turned;
    };
    // Offsets from the frame segment follow its layout: frame + 1 is the marker, frame + 4 the
    // sample precision and frame + 9 the number of components. The width and height are the size
    // the caller expects, and a mismatch of one pixel is refused.
    const Case cases[] = {
        {"a JPEG of the toolkit's writer", jpeg, 40, 30, EMBEDDABLE_JPEG, false},
        {"a JPEG of another size than its pixels", jpeg, 41, 30, EMBEDDABLE_NONE, false},
        {"a JPEG cut before its scan", jpeg.substr(0, frame + 8), 40, 30, EMBEDDABLE_NONE, false},
        {"a progressive JPEG", patched(jpeg, frame + 1, char(0xC2)), 40, 30, EMBEDDABLE_JPEG, false},
        {"an arithmetic-coded JPEG", patched(jpeg, frame + 1, char(0xC9)), 40, 30, EMBEDDABLE_NONE, false},
        {"a lossless JPEG", patched(jpeg, frame + 1, char(0xC3)), 40, 30, EMBEDDABLE_NONE, false},
        {"a JPEG of 12 bits", patched(jpeg, frame + 4, 12), 40, 30, EMBEDDABLE_NONE, false},
        {"a CMYK JPEG", patched(jpeg, frame + 9, 4), 40, 30, EMBEDDABLE_NONE, false},
        {"an upright JPEG with Exif", WithOrientation(jpeg, 1), 40, 30, EMBEDDABLE_JPEG, false},
        {"a JPEG that Exif turns", WithOrientation(jpeg, 6), 40, 30, EMBEDDABLE_JPEG, true},
        {"a PNG with alpha", png, 40, 30, EMBEDDABLE_PNG, false},
        {"a PNG of another size than its pixels", png, 40, 31, EMBEDDABLE_NONE, false},
        {"a PNG with a colour profile", WithChunk(png, "iCCP", "x"), 40, 30, EMBEDDABLE_NONE, false},
        {"a PNG with the screens' gamma", WithChunk(png, "gAMA", std::string("\0\0\xB1\x8F", 4)), 40, 30,
         EMBEDDABLE_PNG, false},
        {"a PNG with a gamma of 1", WithChunk(png, "gAMA", std::string("\0\x01\x86\xA0", 4)), 40, 30,
         EMBEDDABLE_NONE, false},
        {"an animated PNG", WithChunk(png, "acTL", std::string(8, '\0')), 40, 30, EMBEDDABLE_NONE, false},
        {"a PNG cut in its header", png.substr(0, 20), 40, 30, EMBEDDABLE_NONE, false},
        {"a BMP", Encoded(wxBITMAP_TYPE_BMP, 40, 30), 40, 30, EMBEDDABLE_NONE, false},
        {"nothing", std::string(), 40, 30, EMBEDDABLE_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TEmbeddablePicture found = EmbeddablePictureOf(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                             c.bytes.size(), c.width, c.height);
        EXPECT_EQ(c.kind, found.kind);
        EXPECT_EQ(c.turned, found.turnedByExif);
    }
}

} // namespace
