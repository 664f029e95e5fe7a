/*
 * Decides whether an encoded JPEG or PNG byte stream can be embedded as it is, by walking its
 * segments or chunks only up to the start of the image data. EmbeddablePictureOf picks the walker
 * by signature. Each walker checks that the stored dimensions equal the given width and height,
 * and answers a default result on a malformed length or any feature it refuses. A JPEG result also
 * records whether its Exif orientation turns the picture.
 */
#include "pictures/embeddable_picture.h"

#include <cstring>

#include "pictures/byte_order.h"

namespace {

// The Exif orientation of a TIFF block (the APP1 segment after "Exif\0\0"): whether it is anything
// but upright (1). A block that cannot be read turns nothing.
bool ExifTurns(const uint8_t* tiff, size_t size)
{
    // Eight bytes hold the byte-order mark, the magic number and the first directory's offset; the
    // checks below subtract from size, which this keeps from wrapping.
    if (size < 8) return false;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return false;
    const auto u16 = [&](size_t at) {
        return little ? uint32_t(tiff[at]) | uint32_t(tiff[at + 1]) << 8 : Be16(tiff + at);
    };
    const auto u32 = [&](size_t at) { return little ? u16(at) | u16(at + 2) << 16 : Be32(tiff + at); };
    // Each directory entry is 12 bytes after a 2-byte count: tag, type, count, then the value,
    // where a short value such as the orientation sits in the first two value bytes at entry + 8.
    const size_t ifd = u32(4);
    if (ifd > size - 2) return false;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        if (entry > size - 12) return false;
        if (u16(entry) != 0x0112) continue;
        const uint32_t orientation = u16(entry + 8);
        // The first orientation entry decides; 1 is upright and 2 to 8 are the mirrored and
        // rotated states Exif defines.
        return orientation >= 2 && orientation <= 8;
    }
    return false;
}

TEmbeddablePicture Jpeg(const uint8_t* data, size_t size, int64_t width, int64_t height)
{
    TEmbeddablePicture none;
    TEmbeddablePicture found;
    bool frame = false;
    // Starts past the start-of-image marker the caller has checked.
    size_t at = 2;
    while (at + 2 <= size) {
        if (data[at] != 0xFF) return none;
        const uint8_t code = data[at + 1];
        // Extra 0xFF bytes before a marker code are padding; stepping one byte lands on the next
        // 0xFF.
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Code 0x01 and the restart markers have no length field, so only their two bytes are
        // skipped.
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        // A second start or an end before any scan means the stream is not a plain image; fewer
        // than four bytes left cannot hold a length.
        if (code == 0xD8 || code == 0xD9 || at + 4 > size) return none;
        const size_t length = Be16(data + at + 2);
        // The length counts its own two bytes but not the marker: at 2 with length 16, the body
        // holds 14 bytes and the next marker is at 20.
        if (length < 2 || length > size - at - 2) return none;
        const uint8_t* segment = data + at + 4;
        const size_t segmentSize = length - 2;
        if (code == 0xE1 && segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0)
            found.turnedByExif = found.turnedByExif || ExifTurns(segment + 6, segmentSize - 6);
        // Start-of-frame codes; 0xC4, 0xC8 and 0xCC share the range but are not frames.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            // Lossless, hierarchical and arithmetic-coded frames are not for every reader; nor is
            // a CMYK one, whose inks readers take each their own way.
            if (frame || code > 0xC2 || segmentSize < 6) return none;
            // Frame header: sample precision, then height and width as 16-bit big-endian numbers,
            // then the component count; only 8-bit frames of one or three components pass.
            const int components = segment[5];
            if (segment[0] != 8 || Be16(segment + 1) != height || Be16(segment + 3) != width ||
                (components != 1 && components != 3))
                return none;
            frame = true;
        }
        // Reaching the scan ends the walk: Exif after it is not looked at, and a scan before any
        // frame is refused.
        if (code == 0xDA) {
            if (!frame) return none;
            found.kind = EMBEDDABLE_JPEG;
            return found;
        }
        at += 2 + length;
    }
    return none;
}

TEmbeddablePicture Png(const uint8_t* data, size_t size, int64_t width, int64_t height)
{
    TEmbeddablePicture none;
    size_t at = 8;
    bool header = false;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, 12 bytes plus
    // the length; the checksum is not verified.
    while (at + 12 <= size) {
        const size_t length = Be32(data + at);
        if (length > size - at - 12) return none;
        const uint8_t* type = data + at + 4;
        const uint8_t* chunk = data + at + 8;
        if (!header) {
            // The first chunk must be a 13-byte header whose width and height match those given.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || Be32(chunk) != width ||
                Be32(chunk + 4) != height)
                return none;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            TEmbeddablePicture found;
            found.kind = EMBEDDABLE_PNG;
            return found;
        } else if (std::memcmp(type, "iCCP", 4) == 0 || std::memcmp(type, "acTL", 4) == 0) {
            // A profile some readers apply; frames of an animation that readers play.
            return none;
        } else if (std::memcmp(type, "gAMA", 4) == 0) {
            // Only the gamma of the screens the decoder's pixels are meant for (1 / 2.2).
            if (length != 4 || Be32(chunk) < 45000 || Be32(chunk) > 46000) return none;
        }
        // Moves past the data and checksum. A gAMA value above is gamma times 100000, so 1 / 2.2
        // is about 45455, inside the accepted range.
        at += 12 + length;
    }
    return none;
}

} // namespace

TEmbeddablePicture EmbeddablePictureOf(const uint8_t* data, size_t size, int64_t width, int64_t height)
{
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Null data or a width or height that is not positive answers the default result without
    // looking at the bytes.
    if (!data || width <= 0 || height <= 0) return TEmbeddablePicture();
    // Three bytes: the start-of-image marker and the 0xFF that opens the next marker.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Jpeg(data, size, width, height);
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return Png(data, size, width, height);
    return TEmbeddablePicture();
}
