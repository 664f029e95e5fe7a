/*
 * Decodes UTF-8 and Windows-1252 text into wxString. Utf8SequenceLength is the one check for
 * well-formed UTF-8, and IsValidUtf8 and DecodeUtf8Into both use it. DecodeUtf8Into reserves the
 * result once from a count of lead bytes and then decodes through a fixed stack buffer. A byte
 * that starts no valid sequence becomes U+FFFD, and decoding goes on from the next byte. For
 * Windows-1252, each byte is one character, and a table is used only for bytes 0x80–0x9F.
 */
#include "model/encoding.h"

#include <cstdint>

namespace {

// Length of the well-formed sequence starting at p, 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms. Lead bytes
    // from F5 upward are left out because they would encode values past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        // The narrowed second-byte range rejects overlong three-byte forms after E0. After ED it
        // rejects surrogates: ED A0 80 would be U+D800, and A0 is above 9F.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        // After F0, a second byte below 90 would be an overlong form. After F4, a second byte
        // above 8F would give a value past U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer counts as not well-formed.
    if (static_cast<size_t>(end - p) < need) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    // Only the bytes after the second are checked here, against the plain continuation range
    // 80–BF, because the second byte was already checked against lo..hi.
    for (size_t i = 2; i < need; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return need;
}

const wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool IsValidUtf8(const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const size_t n = Utf8SequenceLength(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

size_t CountUtf8Chars(const char* bytes, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++count;
    return count;
}

wxString DecodeUtf8(const char* bytes, size_t length)
{
    wxString text;
    DecodeUtf8Into(bytes, length, text);
    return text;
}

void DecodeUtf8Into(const char* bytes, size_t length, wxString& out)
{
    out.clear();
    if (length == 0) return;
    // One allocation of the exact size: the characters go through a buffer on the stack.
    out.reserve(CountUtf8Chars(bytes, length));
    constexpr size_t kPieceChars = 256;
    wchar_t piece[kPieceChars];
    size_t used = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    while (p < end) {
        uint32_t c = *p;
        const size_t n = c < 0x80 ? 1 : Utf8SequenceLength(p, end);
        if (n == 0) {
            c = 0xFFFD; // not well-formed: the caller did not check
            ++p;
        } else if (n > 1) {
            // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
            // for four. For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            c &= 0x7F >> n;
            for (size_t i = 1; i < n; ++i)
                c = (c << 6) | (p[i] & 0x3F);
            p += n;
        } else {
            ++p;
        }
        piece[used++] = static_cast<wchar_t>(c);
        // The buffer is appended to the string each time it fills 256 characters. The line after
        // the loop appends whatever is left, which may be nothing.
        if (used == kPieceChars) {
            out.append(piece, used);
            used = 0;
        }
    }
    out.append(piece, used);
}

wchar_t Cp1252ToUnicode(unsigned char byte)
{
    // Only 0x80–0x9F need the table, indexed from 0x80. Every other byte has the same value as its
    // Unicode code point.
    if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
    return static_cast<wchar_t>(byte);
}

wxString DecodeCp1252(const char* bytes, size_t length)
{
    wxString text;
    // One character per byte, so the input length is the exact size to reserve.
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return text;
}
