// The PNG writer's bands join into one file that zlib and the toolkit's reader read whole, with the
// straight colours and the opacity of every pixel, whatever the size and the number of threads.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include "export/png_writer.h"
#include "drawing_fixture.h"

namespace {

// Reads four bytes from `at` as a big-endian number, the order PNG uses for lengths, CRCs and the
// IHDR sizes; bytes 00 00 01 2C give 300, and the caller must leave four bytes after `at`.
uint32_t BigEndianAt(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct TPngChunks
{
    std::vector<std::string> types;
    std::string header; // the IHDR data
    std::string stream; // the IDAT data joined
    // Stays true only while each chunk's stored CRC equals the one computed here.
    bool crcsMatch = true;
};

// Walks the chunks after the 8-byte signature: each is a 4-byte length, a 4-byte type, its data
// and a 4-byte CRC, so 12 bytes of framing. The walk stops at a chunk that would run past the end,
// so a cut-off file loses its last types and fails the IEND check.
TPngChunks ReadPngChunks(const std::string& png)
{
    TPngChunks chunks;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndianAt(png, at);
        if (at + 12 + length > png.size()) break;
        const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        // The CRC covers the type and the data but not the length, hence the start at at + 4 and
        // the length + 4 bytes.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        chunks.crcsMatch = chunks.crcsMatch && crc == BigEndianAt(png, at + 8 + length);
        chunks.types.push_back(type);
        if (type == "IHDR") chunks.header = data;
        // IDAT data is joined in order because one zlib stream may be split over any number of
        // IDAT chunks.
        if (type == "IDAT") chunks.stream += data;
        at += 12 + length;
    }
    return chunks;
}

// A picture of noise, flat runs and every opacity, premultiplied as cairo keeps it.
cairo_surface_t* MakeNoisePicture(int width, int height, unsigned seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // About a third of the pixels after the first in a row copy their left neighbour,
            // which makes flat runs.
            if (x > 0 && random() % 3 == 0) {
                row[x] = row[x - 1];
                continue;
            }
            // A quarter of the pixels are opaque; the rest take any opacity from 0 to 255.
            const uint32_t a = random() % 4 == 0 ? 255 : random() % 256;
            // Each channel is at most the opacity, so the premultiplied values stay valid; opacity
            // 0 gives all-zero channels.
            const auto channel = [&] { return a ? random() % (a + 1) : 0; };
            row[x] = a << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    // Tells cairo its pixel data was changed directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

class PngWriterTest : public DrawingResourcesTest
{
};

TEST_F(PngWriterTest, BandsJoinIntoOneStreamReadWholeWithEveryPixel)
{
    // These sizes cover one pixel, two full bands plus a 3-row remainder, exactly one band, a
    // single row, and a larger picture; each size seeds its own noise.
    const wxSize sizes[] = {{1, 1}, {5, 2 * kPngBandRows + 3}, {70, kPngBandRows}, {17, 1}, {300, 200}};
    for (const wxSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        cairo_surface_t* picture =
            MakeNoisePicture(size.x, size.y, static_cast<unsigned>(size.x * 7 + size.y));
        std::string alone, shared;
        ASSERT_TRUE(EncodePng(picture, false, &alone));
        ASSERT_TRUE(EncodePng(picture, true, &shared));
        // The bytes written with and without threads must be identical.
        EXPECT_EQ(alone, shared) << "the file depends on the number of threads";

        ASSERT_EQ(0u, alone.find("\x89PNG\r\n\x1a\n"));
        const TPngChunks chunks = ReadPngChunks(alone);
        EXPECT_TRUE(chunks.crcsMatch);
        ASSERT_GE(chunks.types.size(), 4u);
        EXPECT_EQ("IHDR", chunks.types.front());
        EXPECT_EQ("IEND", chunks.types.back());
        // IHDR holds 13 bytes: width, height, then bit depth 8, colour type 6, and zero
        // compression, filter and interlace methods.
        ASSERT_EQ(13u, chunks.header.size());
        EXPECT_EQ(uint32_t(size.x), BigEndianAt(chunks.header, 0));
        EXPECT_EQ(uint32_t(size.y), BigEndianAt(chunks.header, 4));
        EXPECT_EQ(std::string("\x08\x06\x00\x00\x00", 5), chunks.header.substr(8)) << "8-bit RGBA";

        // zlib checks the joined stream's end and its checksum of the rows.
        const size_t rowBytes = 1 + 4 * static_cast<size_t>(size.x);
        // One spare byte makes a stream that inflates to more than the expected rows fail the next
        // size check rather than fit exactly.
        std::vector<unsigned char> rows(rowBytes * size.y + 1);
        uLongf inflated = static_cast<uLongf>(rows.size());
        ASSERT_EQ(Z_OK,
                  uncompress(rows.data(), &inflated, reinterpret_cast<const Bytef*>(chunks.stream.data()),
                             static_cast<uLong>(chunks.stream.size())));
        ASSERT_EQ(rowBytes * size.y, inflated);
        // Each row starts with its filter byte, and PNG defines filters 0 to 4.
        for (int y = 0; y < size.y; ++y)
            EXPECT_LE(rows[y * rowBytes], 4) << "filter of row " << y;

        wxMemoryInputStream in(alone.data(), alone.size());
        wxImage image(in, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        ASSERT_EQ(size, image.GetSize());
        ASSERT_TRUE(image.HasAlpha());
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        int wrong = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const uint32_t argb = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                const unsigned a = argb >> 24;
                // The toolkit's own conversion: the straight colour rounded down.
                const auto straight = [a](unsigned c) { return a ? c * 255 / a : c; };
                // Mismatches are counted so a wrong picture gives one failure, not thousands; with
                // opacity 128 and a stored red of 64 the expected red is 64 * 255 / 128 = 127.
                wrong += image.GetAlpha(x, y) != a || image.GetRed(x, y) != straight(argb >> 16 & 0xff) ||
                         image.GetGreen(x, y) != straight(argb >> 8 & 0xff) ||
                         image.GetBlue(x, y) != straight(argb & 0xff);
            }
        EXPECT_EQ(0, wrong) << "pixels differ";
        cairo_surface_destroy(picture);
    }
}

TEST_F(PngWriterTest, OnlyAPictureWithOpacityIsWritten)
{
    // RGB24 has no opacity channel, so the writer refuses it and must empty the output it was
    // given.
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    std::string out = "old";
    EXPECT_FALSE(EncodePng(opaque, true, &out));
    EXPECT_TRUE(out.empty());
    // A null surface is refused too.
    EXPECT_FALSE(EncodePng(nullptr, true, &out));
    cairo_surface_destroy(opaque);
}
