/*
 * Encodes a cairo ARGB32 surface as PNG by splitting its rows into bands of kPngBandRows, each
 * band unpremultiplied, filtered row by row and raw-deflated on its own, possibly on the paint
 * threads. Every band but the last ends with a sync flush, so their outputs concatenate into one
 * deflate stream. EncodePng writes the zlib header, each band as its own IDAT chunk, and a final
 * IDAT with the Adler-32 combined from the bands' checksums. Each row takes the filter whose bytes
 * have the smallest sum of signed magnitudes, with an SSE2 path doing 16 bytes per step.
 */
#include "export/png_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include <zlib.h>

#include "base/work_progress.h"
#include "render/paint_threads.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// zlib's level 6 is libpng's default; the filtered strategy suits filtered rows.
constexpr int kPngDeflateLevel = 6;
// Four bytes per pixel on both sides, the surface's 32-bit ARGB words and the file's RGBA bytes;
// it is also the distance to a byte's left neighbour in the filters.
constexpr int kPngBytesPerPixel = 4;

// Straight colour of a premultiplied channel, rounded down as the toolkit's image conversion does.
struct TUnpremultiplyTable
{
    TUnpremultiplyTable()
    {
        // Row a scales a channel premultiplied by alpha a: c*255/a rounded down, e.g. a=128, c=64
        // gives 16320/128 = 127. Alpha 0 keeps c unchanged and avoids dividing by zero.
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                value[a][c] = static_cast<unsigned char>(a ? c * 255 / a : c);
    }
    unsigned char value[256][256];
};

const TUnpremultiplyTable& PngUnpremultiplied()
{
    // A function-local static is initialised once, and thread-safely, so bands encoded on several
    // threads share one table.
    static const TUnpremultiplyTable table;
    return table;
}

// One row of the surface as RGBA bytes.
void StraightenPngRow(const uint32_t* pixels, int width, unsigned char* rgba)
{
    const TUnpremultiplyTable& table = PngUnpremultiplied();
    for (int x = 0; x < width; ++x) {
        const uint32_t argb = pixels[x];
        const unsigned a = argb >> 24;
        const unsigned char* scale = table.value[a];
        rgba[0] = scale[(argb >> 16) & 0xff];
        rgba[1] = scale[(argb >> 8) & 0xff];
        rgba[2] = scale[argb & 0xff];
        rgba[3] = static_cast<unsigned char>(a);
        rgba += kPngBytesPerPixel;
    }
}

inline unsigned char PngPaeth(int left, int up, int upLeft)
{
    // Picks whichever of left, up and up-left is nearest to left+up-upLeft, ties going to left,
    // then up. Example: left 10, up 20, upLeft 15 give p 15 and distances 5, 5, 0, so upLeft.
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(pb <= pc ? up : upLeft);
}

// How far a filtered byte is from zero, taken as signed: the smaller the sum, the better it deflates.
inline unsigned PngWeight(unsigned char filtered)
{
    return filtered < 128 ? filtered : 256 - filtered;
}

enum TRowFilter
{
    ROW_FILTER_NONE,
    ROW_FILTER_SUB,
    ROW_FILTER_UP,
    ROW_FILTER_AVERAGE,
    ROW_FILTER_PAETH,
    ROW_FILTER_COUNT
};

// The four filtered forms of a row beside the row itself, and what each weighs.
struct TFilteredRows
{
    explicit TFilteredRows(size_t length) : bytes(4 * length) {}
    // The buffer holds the SUB, UP, AVERAGE and PAETH forms back to back, SUB at offset 0; NONE
    // has no slot, its form being the row itself.
    unsigned char* Row(int filter) { return bytes.data() + (filter - 1) * (bytes.size() / 4); }
    std::vector<unsigned char> bytes;
    unsigned long weight[ROW_FILTER_COUNT] = {};
};

// Bytes from 'from' on, one at a time.
void PngFilterBytes(const unsigned char* row, const unsigned char* prior, size_t from, size_t length,
                    TFilteredRows& rows)
{
    constexpr size_t bpp = kPngBytesPerPixel;
    unsigned char* sub = rows.Row(ROW_FILTER_SUB);
    unsigned char* up = rows.Row(ROW_FILTER_UP);
    unsigned char* average = rows.Row(ROW_FILTER_AVERAGE);
    unsigned char* paeth = rows.Row(ROW_FILTER_PAETH);
    for (size_t i = from; i < length; ++i) {
        // Bytes of a row's first pixel count left and up-left as 0; for the image's first row
        // prior is all zero, so every neighbour above is 0 too.
        const int left = i >= bpp ? row[i - bpp] : 0, upLeft = i >= bpp ? prior[i - bpp] : 0;
        sub[i] = static_cast<unsigned char>(row[i] - left);
        up[i] = static_cast<unsigned char>(row[i] - prior[i]);
        // The mean is taken in int and rounded down, so 255+255 does not wrap.
        average[i] = static_cast<unsigned char>(row[i] - ((left + prior[i]) >> 1));
        paeth[i] = static_cast<unsigned char>(row[i] - PngPaeth(left, prior[i], upLeft));
        // All five sums are kept, NONE from the raw byte, for PngFilterRow to compare.
        rows.weight[ROW_FILTER_NONE] += PngWeight(row[i]);
        rows.weight[ROW_FILTER_SUB] += PngWeight(sub[i]);
        rows.weight[ROW_FILTER_UP] += PngWeight(up[i]);
        rows.weight[ROW_FILTER_AVERAGE] += PngWeight(average[i]);
        rows.weight[ROW_FILTER_PAETH] += PngWeight(paeth[i]);
    }
}

#ifdef __SSE2__
// The sum of the weights of 16 filtered bytes, in the two halves of the result.
inline __m128i PngWeights(__m128i filtered)
{
    const __m128i zero = _mm_setzero_si128();
    // As unsigned bytes, min(b, -b) equals PngWeight(b); the sum of absolute differences against
    // zero then adds eight such weights into each 64-bit half.
    return _mm_sad_epu8(_mm_min_epu8(filtered, _mm_sub_epi8(zero, filtered)), zero);
}

inline __m128i PngAbsolute16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// The Paeth predictions of 8 bytes widened to 16 bits.
inline __m128i PngPaeth16(__m128i left, __m128i up, __m128i upLeft)
{
    // The same choice as PngPaeth written with differences: pa=|up-upLeft|, pb=|left-upLeft|,
    // pc=|up+left-2*upLeft|, which equal |p-left|, |p-up| and |p-upLeft|.
    const __m128i fromUp = _mm_sub_epi16(up, upLeft), fromLeft = _mm_sub_epi16(left, upLeft);
    const __m128i pa = PngAbsolute16(fromUp), pb = PngAbsolute16(fromLeft),
                  pc = PngAbsolute16(_mm_add_epi16(fromUp, fromLeft));
    // Left is chosen unless pa exceeds pb or pc, otherwise up unless pb exceeds pc, the same tie
    // order as the byte path.
    const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notUp = _mm_cmpgt_epi16(pb, pc);
    const __m128i upOrUpLeft = _mm_or_si128(_mm_andnot_si128(notUp, up), _mm_and_si128(notUp, upLeft));
    return _mm_or_si128(_mm_andnot_si128(notLeft, left), _mm_and_si128(notLeft, upOrUpLeft));
}

// 16 bytes at a time, then the rest one by one.
void PngFilterRowBytes(const unsigned char* row, const unsigned char* prior, size_t length,
                       TFilteredRows& rows)
{
    constexpr size_t bpp = kPngBytesPerPixel;
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    __m128i weight[ROW_FILTER_COUNT] = {zero, zero, zero, zero, zero};
    unsigned char* out[ROW_FILTER_COUNT] = {nullptr, rows.Row(ROW_FILTER_SUB), rows.Row(ROW_FILTER_UP),
                                            rows.Row(ROW_FILTER_AVERAGE), rows.Row(ROW_FILTER_PAETH)};
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        // For the first 16 bytes, shifting x up by four bytes puts zeros in the first pixel and
        // row bytes 0 to 11 after it: exactly the left neighbours, with the zero given to the
        // first pixel.
        const __m128i left =
            i ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - bpp)) : _mm_slli_si128(x, bpp);
        const __m128i upLeft =
            i ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i - bpp)) : _mm_slli_si128(up, bpp);
        // The rounded-up mean less the carry of odd sums: the mean rounded down.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
        // Paeth's distances need more than a byte, so the 16 bytes are widened into two sets of
        // eight 16-bit lanes; each prediction is one of the inputs, within 0 to 255, so the
        // saturating pack loses nothing.
        const __m128i paeth =
            _mm_packus_epi16(PngPaeth16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(up, zero),
                                        _mm_unpacklo_epi8(upLeft, zero)),
                             PngPaeth16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(up, zero),
                                        _mm_unpackhi_epi8(upLeft, zero)));
        const __m128i filtered[ROW_FILTER_COUNT] = {x, _mm_sub_epi8(x, left), _mm_sub_epi8(x, up),
                                                    _mm_sub_epi8(x, mean), _mm_sub_epi8(x, paeth)};
        for (int f = 0; f < ROW_FILTER_COUNT; ++f) {
            weight[f] = _mm_add_epi64(weight[f], PngWeights(filtered[f]));
            // NONE's filtered form is x itself, so only its weight is summed and nothing is
            // stored.
            if (f) _mm_storeu_si128(reinterpret_cast<__m128i*>(out[f] + i), filtered[f]);
        }
    }
    for (int f = 0; f < ROW_FILTER_COUNT; ++f) {
        alignas(16) unsigned long long halves[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(halves), weight[f]);
        // The two halves of each accumulator are added into the row's totals; the byte loop then
        // continues from i for the tail, adding to the same totals.
        rows.weight[f] += static_cast<unsigned long>(halves[0] + halves[1]);
    }
    PngFilterBytes(row, prior, i, length, rows);
}
#else
void PngFilterRowBytes(const unsigned char* row, const unsigned char* prior, size_t length,
                       TFilteredRows& rows)
{
    PngFilterBytes(row, prior, 0, length, rows);
}
#endif

// Writes the filter byte and the filtered row to out (length + 1 bytes): of the five filters the
// one whose result weighs least, the first of equals, as libpng chooses by default.
void PngFilterRow(const unsigned char* row, const unsigned char* prior, size_t length, unsigned char* out,
                  TFilteredRows& rows)
{
    // Reset for every row because the filter code only adds to the weights, and one TFilteredRows
    // serves every row of a band.
    std::fill(std::begin(rows.weight), std::end(rows.weight), 0UL);
    PngFilterRowBytes(row, prior, length, rows);
    int best = ROW_FILTER_NONE;
    for (int f = ROW_FILTER_SUB; f < ROW_FILTER_COUNT; ++f)
        if (rows.weight[f] < rows.weight[best]) best = f;
    out[0] = static_cast<unsigned char>(best);
    std::memcpy(out + 1, best == ROW_FILTER_NONE ? row : rows.Row(best), length);
}

void PutPngU32(std::string& out, uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void PutPngChunk(std::string& out, const char* type, const void* data, size_t length)
{
    PutPngU32(out, static_cast<uint32_t>(length));
    out.append(type, 4);
    if (length) out.append(static_cast<const char*>(data), length);
    // The CRC covers the type and the data but not the length field.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (length) crc = crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(length));
    PutPngU32(out, static_cast<uint32_t>(crc));
}

// One band of rows, filtered and deflated on its own.
struct TPngBand
{
    std::string deflated;
    // Adler-32 of the band's filtered bytes, starting at 1 as zlib's does, and the length that
    // adler32_combine needs to join it after earlier bands.
    uLong adler = 1;
    size_t filteredLength = 0;
};

class TPngBandEncoder
{
public:
    TPngBandEncoder(const unsigned char* pixels, int width, int height, int stride, int bands)
        : m_pixels(pixels), m_width(width), m_height(height), m_stride(stride), m_bands(bands)
    {
    }

    // Filters and deflates band number index into band; false when memory runs out.
    bool Encode(int index, TPngBand& band) const
    {
        const size_t rowLength = static_cast<size_t>(m_width) * kPngBytesPerPixel;
        // Example with 64-row bands and height 150: bands 0, 1 and 2 start at rows 0, 64 and 128,
        // and band 2 has min(64, 22) = 22 rows.
        const int first = index * kPngBandRows;
        const int rows = std::min(kPngBandRows, m_height - first);
        std::vector<unsigned char> prior(rowLength, 0), row(rowLength);
        TFilteredRows trial(rowLength);
        // Each filtered row is one filter-type byte followed by width*4 bytes.
        std::vector<unsigned char> filtered(static_cast<size_t>(rows) * (rowLength + 1));
        // The first row's filter looks at the row above, even in another band.
        if (first > 0) StraightenPngRow(Row(first - 1), m_width, prior.data());
        for (int y = 0; y < rows; ++y) {
            StraightenPngRow(Row(first + y), m_width, row.data());
            PngFilterRow(row.data(), prior.data(), rowLength, filtered.data() + y * (rowLength + 1), trial);
            // The row just filtered becomes the prior row of the next; swapping avoids a copy, and
            // the next StraightenPngRow overwrites all of row.
            prior.swap(row);
        }
        band.filteredLength = filtered.size();
        band.adler = adler32(1L, filtered.data(), static_cast<uInt>(filtered.size()));
        return Deflate(filtered, index == m_bands - 1, band.deflated);
    }

private:
    const uint32_t* Row(int y) const
    {
        return reinterpret_cast<const uint32_t*>(m_pixels + static_cast<size_t>(y) * m_stride);
    }

    // A raw deflate stream; all but the last band end with an empty stored block (a sync flush),
    // which leaves them open and on a byte boundary.
    static bool Deflate(const std::vector<unsigned char>& in, bool last, std::string& out)
    {
        z_stream z{};
        // Window bits of -15 ask zlib for raw deflate with a 32 KiB window and no header or
        // checksum; EncodePng writes those around the bands itself.
        if (deflateInit2(&z, kPngDeflateLevel, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
        // deflateBound estimates the output size; the 64 spare bytes leave room for the flush's
        // stored block, and the loop still doubles out whenever it fills.
        out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        size_t written = 0;
        int status;
        do {
            if (written == out.size()) out.resize(out.size() * 2);
            z.next_out = reinterpret_cast<Bytef*>(&out[written]);
            z.avail_out = static_cast<uInt>(out.size() - written);
            status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
            written = out.size() - z.avail_out;
        } while (status == Z_OK && (z.avail_out == 0 || (last && status != Z_STREAM_END)));
        deflateEnd(&z);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
        out.resize(written);
        return true;
    }

    const unsigned char* m_pixels;
    int m_width, m_height, m_stride, m_bands;
};

} // namespace

bool EncodePng(cairo_surface_t* image, bool onPaintThreads, std::string* out, TWorkProgress* progress)
{
    // Cleared first, so every false return leaves out empty.
    out->clear();
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    if (!pixels || width <= 0 || height <= 0) return false;
    // Rounded up: 150 rows give (150+63)/64 = 3 bands.
    const int bands = (height + kPngBandRows - 1) / kPngBandRows;
    const TPngBandEncoder encoder(pixels, width, height, cairo_image_surface_get_stride(image), bands);
    try {
        std::vector<TPngBand> encoded(bands);
        // Atomic because bands may run on several threads; once it is set, bands not yet started
        // return at once.
        std::atomic<bool> failed(false);
        if (progress) progress->SetTotal(static_cast<uint64_t>(bands));
        const auto encode = [&](int band) {
            if (failed) return;
            if (progress && progress->Stopped()) {
                failed = true;
                return;
            }
            try {
                // Each band writes only its own slot of encoded, so the threads need no lock
                // around it.
                if (!encoder.Encode(band, encoded[band])) failed = true;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            if (progress) progress->AddDone(1);
        };
        if (onPaintThreads) {
            RunOnPaintThreads(bands, encode);
        } else {
            for (int band = 0; band < bands; ++band)
                encode(band);
        }
        if (failed) {
            out->clear();
            return false;
        }

        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        out->append(reinterpret_cast<const char*>(kSignature), 8);
        std::string header;
        PutPngU32(header, static_cast<uint32_t>(width));
        PutPngU32(header, static_cast<uint32_t>(height));
        header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, filtered, not interlaced
        PutPngChunk(*out, "IHDR", header.data(), header.size());
        // Every channel holds 8 significant bits, as the toolkit's writer says.
        PutPngChunk(*out, "sBIT", "\x08\x08\x08\x08", 4);
        // The zlib header of a 32 KiB window at the default level.
        PutPngChunk(*out, "IDAT", "\x78\x9c", 2);
        // Combining each band's Adler-32 with its filtered length, in band order, gives the
        // checksum of all the filtered bytes, which the zlib stream ends with.
        uLong adler = 1;
        for (TPngBand& band : encoded) {
            adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredLength));
            PutPngChunk(*out, "IDAT", band.deflated.data(), band.deflated.size());
            // Each band's deflated bytes are freed once copied into out, so the two copies do not
            // both stay in memory.
            std::string().swap(band.deflated);
        }
        std::string trailer;
        // Its own IDAT after the last band's finished stream completes the zlib stream whose
        // header went into the first IDAT.
        PutPngU32(trailer, static_cast<uint32_t>(adler));
        PutPngChunk(*out, "IDAT", trailer.data(), trailer.size());
        PutPngChunk(*out, "IEND", nullptr, 0);
        return true;
    } catch (const std::bad_alloc&) {
        out->clear();
        return false;
    }
}
