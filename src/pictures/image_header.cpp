#include "pictures/image_header.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>

#include <wx/file.h>
#include <wx/intl.h>

#include "base/file_messages.h"
#include "base/regular_file.h"
#include "pictures/byte_order.h"

namespace {

// Reads pieces of a file, or of bytes in memory, through a window of the file kept in memory, so
// that walking many small blocks costs few reads.
class HeaderReader
{
public:
    // Takes over the open file.
    explicit HeaderReader(int fd) : m_file(fd)
    {
        if (m_file.IsOpened()) m_length = std::max<wxFileOffset>(m_file.Length(), 0);
    }
    HeaderReader(const uint8_t* data, size_t size) : m_data(data), m_memory(true), m_length(size) {}
    bool IsOpened() const { return m_memory || m_file.IsOpened(); }
    // n bytes at offset; false when the file ends first.
    bool ReadAt(wxFileOffset offset, void* out, size_t n)
    {
        if (offset < 0 || wxFileOffset(n) > m_length || offset > m_length - wxFileOffset(n)) return false;
        if (m_memory) {
            if (n) std::memcpy(out, m_data + offset, n);
            return true;
        }
        if (offset < m_windowStart ||
            offset + wxFileOffset(n) > m_windowStart + wxFileOffset(m_window.size())) {
            m_window.resize(std::max<size_t>(n, 64 * 1024));
            m_windowStart = offset;
            if (m_file.Seek(offset) != offset) return false;
            const ssize_t got = m_file.Read(m_window.data(), m_window.size());
            m_window.resize(got > 0 ? size_t(got) : 0);
            if (m_window.size() < n) return false;
        }
        std::memcpy(out, m_window.data() + (offset - m_windowStart), n);
        return true;
    }
    wxFileOffset Length() const { return m_length; }

private:
    wxFile m_file;
    const uint8_t* m_data = nullptr;
    bool m_memory = false;
    wxFileOffset m_length = 0;
    std::vector<uint8_t> m_window;
    wxFileOffset m_windowStart = 0;
};

// Sizes come from the file, up to 2^32 each: their product could overflow.
bool MorePixelsThanAllowed(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w > kMaxImagePixels / h;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool PngSize(HeaderReader& in, wxFileOffset at, int64_t& w, int64_t& h)
{
    uint8_t head[24];
    if (!in.ReadAt(at, head, sizeof head)) return false;
    if (std::memcmp(head, kPngSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    w = Be32(head + 16);
    h = Be32(head + 20);
    return true;
}

// Follows a frame's picture data as the toolkit's decoder reads it, from after its code size to
// where the decoder stops: an end code, an empty block, or the picture full. The decoder looks its
// codes up in tables it never clears, so a code past the next free entry, or the next free entry
// with no code before it, is refused: it would read what no code wrote and follow it anywhere.
// Picture data cut short is refused too. at ends where the decoder stops reading, after the last
// block it took in.
// length holds the length of the string of each entry of the table; each frame writes the entries it
// reads, so that one table serves all frames of a file.
bool GifFrameCodes(HeaderReader& in, wxFileOffset& at, int codeSize, int64_t pixels, std::vector<int>& length)
{
    uint8_t block[255];
    int blockLeft = 0, blockAt = 0;
    unsigned lastByte = 0;
    int bitsLeft = 0;
    // -1 where the data is cut short.
    const auto nextCode = [&](int bits, int end) -> int {
        unsigned code = (lastByte >> (8 - bitsLeft)) & ((1u << bits) - 1);
        while (bits > bitsLeft) {
            if (blockLeft == 0) {
                uint8_t length = 0;
                if (!in.ReadAt(at, &length, 1)) return -1;
                ++at;
                if (length == 0) return end;
                if (!in.ReadAt(at, block, length)) return -1;
                at += length;
                blockLeft = length;
                blockAt = 0;
            }
            lastByte = block[blockAt++];
            code += (lastByte & ((1u << (bits - bitsLeft)) - 1)) << bitsLeft;
            --blockLeft;
            bitsLeft += 8;
        }
        bitsLeft -= bits;
        return int(code);
    };

    const int clear = 1 << codeSize, end = clear + 1;
    int bits = codeSize + 1, next = clear + 2, last = -1;
    const auto lengthOf = [&](int code) { return code < clear ? 1 : length[code]; };
    for (int64_t filled = 0;;) {
        const int code = nextCode(bits, end);
        if (code < 0) return false;
        if (code == end) return true;
        if (code == clear) {
            bits = codeSize + 1;
            next = clear + 2;
            last = -1;
            continue;
        }
        if (code > next || (code == next && last < 0)) return false;
        const int written = code == next ? lengthOf(last) + 1 : lengthOf(code);
        if (last >= 0 && next < (1 << bits)) {
            length[next++] = lengthOf(last) + 1;
            if (next == (1 << bits) && bits < 12) ++bits;
        }
        filled += written;
        if (filled >= pixels) return true;
        last = code;
    }
}

// The size of the screen and of every frame, all of which the reader decodes: the largest of them,
// and the pixels of all frames together in total.
bool GifSize(HeaderReader& in, int64_t& w, int64_t& h, int64_t& total)
{
    uint8_t head[13];
    if (!in.ReadAt(0, head, sizeof head) || std::memcmp(head, "GIF", 3) != 0) return false;
    w = Le16(head + 6);
    h = Le16(head + 8);
    total = 0;
    // A GIF87a file shows its first frame alone: the decoder passes over the others.
    const bool animated = std::memcmp(head + 3, "89a", 3) >= 0;
    bool firstFrame = true;
    std::vector<int> lengths(4097, 0);
    wxFileOffset at = 13;
    if (head[10] & 0x80) at += 3 * (int64_t(1) << ((head[10] & 7) + 1));
    const auto skipSubBlocks = [&in](wxFileOffset& at) {
        for (;;) {
            uint8_t length = 0;
            if (!in.ReadAt(at, &length, 1)) return false;
            ++at;
            if (length == 0) return true;
            at += length;
        }
    };
    for (;;) {
        uint8_t kind = 0;
        if (!in.ReadAt(at, &kind, 1)) return true;
        if (kind == 0x2C) {
            uint8_t frame[9];
            // A frame cut short is refused: the toolkit's decoder, meeting the file's end where it
            // expects the length of the next block of picture data, reads far past its buffer.
            if (!in.ReadAt(at + 1, frame, sizeof frame)) return false;
            const int64_t fw = Le16(frame + 4), fh = Le16(frame + 6);
            w = std::max(w, fw);
            h = std::max(h, fh);
            total += fw * fh;
            if (total > 4 * kMaxImagePixels) return true;
            at += 10;
            if (frame[8] & 0x80) at += 3 * (int64_t(1) << ((frame[8] & 7) + 1));
            // The decoder's tables hold codes of up to 12 bits, it writes into an empty frame, and it
            // refuses a code size under 2 without freeing the frame: such frames are refused before
            // it meets them.
            uint8_t codeSize = 0;
            if (fw == 0 || fh == 0 || !in.ReadAt(at, &codeSize, 1) || codeSize < 2 || codeSize > 11)
                return false;
            ++at;
            const bool decoded = animated || firstFrame;
            firstFrame = false;
            if (decoded ? !GifFrameCodes(in, at, codeSize, fw * fh, lengths) : !skipSubBlocks(at))
                return false;
            continue;
        }
        if (kind == 0x3B) return true;
        // The decoder passes over any other byte between blocks, looking for the next one.
        if (kind != 0x21) {
            ++at;
            continue;
        }
        // An extension: its label, then sub-blocks up to an empty one; the decoder reads a graphic
        // control extension as six bytes whatever its blocks say.
        uint8_t label = 0;
        if (!in.ReadAt(at + 1, &label, 1)) return true;
        if (label == 0xF9) {
            at += 2 + 6;
            continue;
        }
        at += 2;
        if (!skipSubBlocks(at)) return false;
    }
}

bool BmpSize(HeaderReader& in, int64_t& w, int64_t& h)
{
    uint8_t head[26];
    if (!in.ReadAt(0, head, sizeof head) || head[0] != 'B' || head[1] != 'M') return false;
    if (Le32(head + 14) == 12) {
        w = Le16(head + 18);
        h = Le16(head + 20);
    } else {
        w = static_cast<int32_t>(Le32(head + 18));
        h = static_cast<int32_t>(Le32(head + 22));
        if (h < 0) h = -h;
    }
    return w >= 0;
}

bool JpegSize(HeaderReader& in, int64_t& w, int64_t& h)
{
    uint8_t mark[4];
    if (!in.ReadAt(0, mark, 2) || mark[0] != 0xFF || mark[1] != 0xD8) return false;
    wxFileOffset at = 2;
    for (int segments = 0; segments < 100000; ++segments) {
        if (!in.ReadAt(at, mark, 2) || mark[0] != 0xFF) return false;
        const uint8_t code = mark[1];
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        if (!in.ReadAt(at + 2, mark + 2, 2)) return false;
        const uint32_t length = Be16(mark + 2);
        if (length < 2) return false;
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            uint8_t frame[5];
            if (!in.ReadAt(at + 4, frame, sizeof frame)) return false;
            h = Be16(frame + 1);
            w = Be16(frame + 3);
            return true;
        }
        if (code == 0xD9 || code == 0xDA) return false; // data before any frame header
        at += 2 + length;
    }
    return false;
}

// A PCX file as the toolkit's decoder reads it: version 5 at least, pixels of 8 bits in one plane (a
// palette's indices, the palette after them) or three (red, green and blue); kind is false for any
// other. The decoder reads the picture a line of every plane at a time into a buffer it does not
// clear, then takes width bytes of each plane: lines shorter than the picture is wide, runs that cross
// a line's end, pixels or a palette cut short would show bytes the decoder never read.
bool PcxSize(HeaderReader& in, int64_t& w, int64_t& h, bool& kind)
{
    uint8_t head[128];
    if (!in.ReadAt(0, head, sizeof head) || head[0] != 0x0A) return false;
    w = int64_t(Le16(head + 8)) - Le16(head + 4) + 1;
    h = int64_t(Le16(head + 10)) - Le16(head + 6) + 1;
    if (w <= 0 || h <= 0) return false;
    const int version = head[1], packed = head[2], bits = head[3], planes = head[65];
    kind = version >= 5 && bits == 8 && (planes == 1 || planes == 3);
    if (!kind) return true;
    const int64_t planeLine = Le16(head + 66);
    if (planeLine < w) return false;
    if (MorePixelsThanAllowed(w, h) || w > kMaxImageSide || h > kMaxImageSide) return true;

    const int64_t line = planeLine * planes;
    wxFileOffset at = sizeof head;
    if (!packed) {
        at += line * h;
    } else {
        uint8_t block[4096];
        wxFileOffset blockStart = 0, blockEnd = 0;
        const auto byteAt = [&](wxFileOffset offset, uint8_t& byte) {
            if (offset >= blockEnd) {
                const wxFileOffset n = std::min<wxFileOffset>(sizeof block, in.Length() - offset);
                if (n <= 0 || !in.ReadAt(offset, block, size_t(n))) return false;
                blockStart = offset;
                blockEnd = offset + n;
            }
            byte = block[offset - blockStart];
            return true;
        };
        for (int64_t row = 0; row < h; ++row)
            for (int64_t left = line; left > 0;) {
                uint8_t byte = 0;
                if (!byteAt(at++, byte)) return false;
                if ((byte & 0xC0) != 0xC0) {
                    --left;
                    continue;
                }
                // A run: its length, then the byte repeated.
                const int64_t count = byte & 0x3F;
                if (count > left) return false;
                left -= count;
                ++at;
            }
    }
    if (at > in.Length()) return false;
    if (planes == 1) {
        uint8_t marker = 0;
        if (!in.ReadAt(at, &marker, 1) || marker != 12 || in.Length() - at < 1 + 768) return false;
    }
    return true;
}

// A TGA file as the toolkit's decoder reads it: its picture is the declared size less the origin,
// and it writes through a null pointer or past its buffers unless the file has what it takes for
// granted. Indexed pixels need a colour map, which starts at its first entry; transparency is written
// for pixels of 16 and 32 bits, for which a mapped file's colour map must have room; and the pixel
// data must fill the picture before the file ends, run-length packets included, none crossing its end.
bool TgaSize(HeaderReader& in, int64_t& w, int64_t& h)
{
    uint8_t head[18];
    if (!in.ReadAt(0, head, sizeof head)) return false;
    w = int64_t(Le16(head + 12)) - Le16(head + 8);
    h = int64_t(Le16(head + 14)) - Le16(head + 10);
    const uint8_t colourMapType = head[1], imageType = head[2], mapBits = head[7], bits = head[16];
    const bool mapped = colourMapType == 1;
    if (colourMapType > 1) return false;
    // 1 indexed, 2 true colour, 3 grey; 8 more for run-length packets.
    const int kind = imageType & ~8;
    const bool runLength = imageType & 8;
    const bool readsBits = kind == 2 ? bits == 16 || bits == 24 || bits == 32 : bits == 8 || bits == 16;
    if (kind < 1 || kind > 3 || !readsBits || (kind == 1 && !mapped)) return false;
    if (mapped && (Le16(head + 3) != 0 || (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)))
        return false;
    const bool transparent = bits == 16 || bits == 32;
    if (transparent && mapped && mapBits != 16 && mapBits != 32) return false;
    if (w <= 0 || h <= 0 || MorePixelsThanAllowed(w, h) || w > kMaxImageSide || h > kMaxImageSide)
        return true;

    const int64_t mapEntry = mapBits == 15 ? 2 : mapBits / 8;
    wxFileOffset at = 18 + head[0] + (mapped ? Le16(head + 5) * mapEntry : 0);
    const int pixel = bits / 8;
    const int64_t pixelBytes = w * h * pixel;
    if (!runLength) return at <= in.Length() && in.Length() - at >= pixelBytes;
    for (int64_t filled = 0; filled < pixelBytes;) {
        uint8_t packet = 0;
        if (!in.ReadAt(at, &packet, 1)) return false;
        const int64_t count = (packet & 0x7F) + 1;
        filled += count * pixel;
        if (filled > pixelBytes) return false;
        at += 1 + (packet & 0x80 ? pixel : count * pixel);
        if (at > in.Length()) return false;
    }
    return true;
}

// Every image of the icon as it will be decoded: a PNG by its own header, a bitmap by the size
// its header declares (twice the height, with the mask), whatever the directory says.
bool IcoSize(HeaderReader& in, int64_t& w, int64_t& h)
{
    uint8_t head[6];
    if (!in.ReadAt(0, head, sizeof head) || Le16(head) != 0 || (Le16(head + 2) != 1 && Le16(head + 2) != 2))
        return false;
    const uint32_t count = Le16(head + 4);
    if (count == 0) return false;
    w = h = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[16];
        if (!in.ReadAt(6 + 16 * int64_t(i), entry, sizeof entry)) return false;
        int64_t ew = entry[0] ? entry[0] : 256;
        int64_t eh = entry[1] ? entry[1] : 256;
        const wxFileOffset data = Le32(entry + 12);
        uint8_t signature[8];
        if (!in.ReadAt(data, signature, sizeof signature)) return false;
        if (std::memcmp(signature, kPngSignature, 8) == 0) {
            if (!PngSize(in, data, ew, eh)) return false;
        } else {
            uint8_t info[12];
            if (!in.ReadAt(data, info, sizeof info)) return false;
            const uint32_t infoSize = Le32(info);
            if (infoSize == 12) {
                ew = std::max<int64_t>(ew, Le16(info + 4));
                eh = std::max<int64_t>(eh, Le16(info + 6));
            } else if (infoSize >= 40) {
                ew = std::max<int64_t>(ew, std::abs(int64_t(int32_t(Le32(info + 4)))));
                eh = std::max<int64_t>(eh, std::abs(int64_t(int32_t(Le32(info + 8)))));
            } else {
                return false;
            }
        }
        w = std::max(w, ew);
        h = std::max(h, eh);
        if (MorePixelsThanAllowed(w, h)) return true;
    }
    return true;
}

// A size field of a directory as libtiff reads it: one value of any integer type, a negative one
// or one beyond 32 bits refused; a value of 8 bytes lies where the field points.
bool TiffSizeValue(HeaderReader& in, const uint8_t* entry, bool little, int64_t& value)
{
    const auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
    const auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
    if (u32(entry + 4) != 1) return false;
    const uint8_t* field = entry + 8;
    switch (u16(entry + 2)) {
    case 1: // byte
        value = field[0];
        return true;
    case 6: // signed byte
        value = int8_t(field[0]);
        return value >= 0;
    case 3: // short
        value = u16(field);
        return true;
    case 8: // signed short
        value = int16_t(u16(field));
        return value >= 0;
    case 4: // long
        value = u32(field);
        return true;
    case 9: // signed long
        value = int32_t(u32(field));
        return value >= 0;
    case 16:   // long of 8 bytes
    case 17: { // signed long of 8 bytes
        uint8_t wide[8];
        if (!in.ReadAt(u32(field), wide, sizeof wide)) return false;
        const uint64_t high = u32(little ? wide + 4 : wide);
        const uint64_t low = u32(little ? wide : wide + 4);
        if (high != 0) return false;
        value = int64_t(low);
        return true;
    }
    default:
        return false;
    }
}

// Every directory of the file, each an image the reader may decode: the largest of them. A
// directory giving its width or its height twice is refused: libtiff takes the first, other
// readers the last.
bool TiffSize(HeaderReader& in, int64_t& w, int64_t& h)
{
    uint8_t head[8];
    if (!in.ReadAt(0, head, sizeof head)) return false;
    const bool little = head[0] == 'I' && head[1] == 'I';
    if (!little && !(head[0] == 'M' && head[1] == 'M')) return false;
    const auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
    const auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
    if (u16(head + 2) != 42) return false;
    wxFileOffset ifd = u32(head + 4);
    w = h = 0;
    // A chain that loops back or runs on is read no further than this.
    for (int directories = 0; ifd != 0 && directories < 1000; ++directories) {
        uint8_t countBytes[2];
        if (!in.ReadAt(ifd, countBytes, 2)) return directories > 0;
        const uint32_t count = u16(countBytes);
        int64_t dw = -1, dh = -1;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t entry[12];
            if (!in.ReadAt(ifd + 2 + 12 * int64_t(i), entry, sizeof entry)) return false;
            const uint32_t tag = u16(entry);
            if (tag != 256 && tag != 257) continue;
            int64_t& size = tag == 256 ? dw : dh;
            if (size >= 0 || !TiffSizeValue(in, entry, little, size)) return false;
        }
        if (dw < 0 || dh < 0) return false;
        w = std::max(w, dw);
        h = std::max(h, dh);
        if (MorePixelsThanAllowed(w, h)) return true;
        uint8_t next[4];
        if (!in.ReadAt(ifd + 2 + 12 * int64_t(count), next, sizeof next)) return true;
        const wxFileOffset following = u32(next);
        if (following <= ifd) return true;
        ifd = following;
    }
    return true;
}

} // namespace

namespace {
TImageHeaderResult CheckHeader(HeaderReader& in, wxBitmapType type, int64_t& width, int64_t& height)
{
    bool read = false;
    int64_t total = 0;
    switch (type) {
    case wxBITMAP_TYPE_PNG:
        read = PngSize(in, 0, width, height);
        break;
    case wxBITMAP_TYPE_GIF:
        read = GifSize(in, width, height, total);
        break;
    case wxBITMAP_TYPE_BMP:
        read = BmpSize(in, width, height);
        break;
    case wxBITMAP_TYPE_JPEG:
        read = JpegSize(in, width, height);
        break;
    case wxBITMAP_TYPE_PCX: {
        bool kind = true;
        read = PcxSize(in, width, height, kind);
        if (read && !kind) return IMAGE_HEADER_KIND_NOT_SUPPORTED;
        break;
    }
    case wxBITMAP_TYPE_TGA:
        read = TgaSize(in, width, height);
        break;
    case wxBITMAP_TYPE_ICO:
        read = IcoSize(in, width, height);
        break;
    case wxBITMAP_TYPE_TIFF:
        read = TiffSize(in, width, height);
        break;
    default:
        return IMAGE_HEADER_NOT_SUPPORTED;
    }
    if (!read || width <= 0 || height <= 0) return IMAGE_HEADER_DAMAGED;
    // Frames take one byte a pixel while they are read, the picture four.
    if (MorePixelsThanAllowed(width, height) || total > 4 * kMaxImagePixels) return IMAGE_HEADER_TOO_LARGE;
    if (width > kMaxImageSide || height > kMaxImageSide) return IMAGE_HEADER_TOO_WIDE;
    return IMAGE_HEADER_OK;
}
} // namespace

TImageHeaderResult CheckImageHeader(const wxString& path, wxBitmapType type, int64_t& width, int64_t& height)
{
    width = height = 0;
    // Opening a pipe, a device or a kernel file could wait for ever or never end.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return IMAGE_HEADER_NOT_REGULAR;
    HeaderReader in(fd);
    if (!in.IsOpened()) return IMAGE_HEADER_NOT_REGULAR;
    return CheckHeader(in, type, width, height);
}

TImageHeaderResult CheckImageHeaderFile(int fd, wxBitmapType type, int64_t& width, int64_t& height)
{
    width = height = 0;
    HeaderReader in(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!in.IsOpened()) return IMAGE_HEADER_NOT_REGULAR;
    return CheckHeader(in, type, width, height);
}

TImageHeaderResult CheckImageHeaderData(const uint8_t* data, size_t size, wxBitmapType type, int64_t& width,
                                        int64_t& height)
{
    width = height = 0;
    HeaderReader in(data, size);
    return CheckHeader(in, type, width, height);
}

wxString ImageHeaderMessage(TImageHeaderResult result, const wxString& path)
{
    switch (result) {
    case IMAGE_HEADER_NOT_REGULAR:
        return wxString::Format(_("The picture \"%s\" is not a file that can be read."), PathInMessage(path));
    case IMAGE_HEADER_DAMAGED:
        return wxString::Format(_("The picture \"%s\" is damaged or not of the type its name says."),
                                PathInMessage(path));
    case IMAGE_HEADER_TOO_LARGE:
        return wxString::Format(
            _("The picture \"%s\" has more than 100 million pixels and cannot be loaded."),
            PathInMessage(path));
    case IMAGE_HEADER_TOO_WIDE:
        return wxString::Format(
            _("The picture \"%s\" is more than 32767 pixels wide or high and cannot be loaded."),
            PathInMessage(path));
    case IMAGE_HEADER_NOT_SUPPORTED:
        return wxString::Format(
            _("The picture \"%s\" is of a type that is not supported: pictures are read from "
              "PCX, PNG, GIF, JPEG, BMP, ICO, TIFF and TGA files."),
            PathInMessage(path));
    case IMAGE_HEADER_KIND_NOT_SUPPORTED:
        return wxString::Format(_("The picture \"%s\" is a PCX file of a kind that is not supported: PCX "
                                  "pictures are read with 256 colours or in 24-bit colour, without "
                                  "transparency."),
                                PathInMessage(path));
    default:
        return wxString();
    }
}
