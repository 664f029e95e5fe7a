/*
 * Converts TString text between the toolkit string and byte encodings and stores it as a record.
 * Write encodes the text with ToFileText and emits the record head, a zero, the byte count and the
 * bytes, and Read parses that same layout back, choosing UTF-8 or CP1252 by the record's version.
 * A null pointer is taken as empty text by the constructor and SetText and refused by the byte
 * decoders, while CopyTo and the newline helpers refuse an empty text.
 */
#include "model/tstring.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "model/encoding.h"
#include "model/record.h"
#include "model/stream.h"

TString::TString(const wchar_t* text) : wxString(text ? text : L"")
{
    // Both constructors set the record kind, which Assign copies along with the text.
    m_kind = KIND_STRING;
}

TString::TString(const wxString& text) : wxString(text)
{
    m_kind = KIND_STRING;
}

TString::~TString() = default;

void TString::Assign(const TString& other)
{
    m_kind = other.m_kind;
    wxString::assign(other);
}

bool TString::SetText(const wchar_t* text)
{
    wxString::assign(text ? text : L"");
    return true;
}

bool TString::SetFromUTF8(const char* bytes)
{
    if (!bytes) return false;
    const size_t length = strlen(bytes);
    if (!IsValidUtf8(bytes, length)) return false;
    DecodeUtf8Into(bytes, length, *this);
    return true;
}

bool TString::SetFromCP1252(const char* bytes)
{
    if (!bytes) return false;
    wxString::operator=(DecodeCp1252(bytes, strlen(bytes)));
    return true;
}

bool TString::CopyTo(wchar_t* out, int maxChars) const
{
    if (!out || maxChars <= 0 || empty()) return false;
    // Clamped to maxChars, so out needs maxChars + 1 slots: a 10-character text with maxChars 4
    // copies 4 characters and writes L'\0' at out[4].
    const size_t count = std::min(length(), static_cast<size_t>(maxChars));
    const wxWCharBuffer wide = wc_str();
    wmemcpy(out, wide.data(), count);
    out[count] = L'\0';
    return true;
}

bool TString::EnsureTrailingNewline()
{
    if (empty()) return false;
    if (Last() != '\n') append(1, '\n');
    return true;
}

bool TString::StripTrailingNewline()
{
    if (empty()) return false;
    if (Last() == '\n') RemoveLast();
    return true;
}

std::string TString::ToFileText() const
{
    const wxScopedCharBuffer whole = utf8_str();
    // An empty buffer for a non-empty text means the conversion failed, and an embedded NUL would
    // cut the stored text short; either case takes the hand-encoding path below.
    if (whole.length() > 0 || empty()) {
        if (std::memchr(whole.data(), '\0', whole.length()) == nullptr)
            return std::string(whole.data(), whole.length());
    }
    // The toolkit gives nothing for a text with one unencodable character: encode by hand and
    // leave only those characters out.
    std::string out;
    out.reserve(length());
    for (wxString::const_iterator it = begin(); it != end(); ++it) {
        const uint32_t c = static_cast<uint32_t>((*it).GetValue());
        // Dropped: NUL, surrogate code units and values beyond the Unicode range, none of which
        // the stored UTF-8 can carry.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) continue;
        // UTF-8 by length class; U+00E9, for example, takes the two-byte branch: 0xC0 | 0x03 =
        // 0xC3, then 0x80 | 0x29 = 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

DStreamIn& TString::Read(DStreamIn& in)
{
    int32_t version = 0;
    // When the head is not a string record head, nothing more is read here.
    if (!ReadRecordHead(in, KIND_STRING, version)) return in;
    uint32_t unused = 0;
    uint32_t length = 0;
    in.ReadUInt(unused).ReadUInt(length);
    if (length != 0) {
        // Write puts one blank between the count and the bytes; it is skipped so it is not taken
        // as text.
        in.SkipOneWhitespace();
        // A damaged length may claim more than the file holds: take what is there, and let the
        // short read leave the stream at its end so the caller sees the damage.
        const size_t available = in.GetRemaining();
        const size_t wanted = length;
        // Short texts, most of them, are read on the stack.
        const size_t room = std::min(wanted, available) + 1;
        char stackBytes[1024];
        std::vector<char> heapBytes;
        char* bytes = stackBytes;
        bool held = true;
        if (room > sizeof stackBytes) {
            try {
                heapBytes.resize(room);
                bytes = heapBytes.data();
            } catch (const std::bad_alloc&) {
                // Without memory the text keeps its value and only the record end is handled.
                held = false;
            }
        }
        if (held) {
            size_t got = in.ReadBytes(bytes, room - 1);
            if (wanted > available) in.GetC();
            bytes[got] = '\0';
            // Version 2 records hold UTF-8 as ToFileText writes it; older ones hold CP1252 bytes.
            if (version >= 2)
                SetFromUTF8(bytes);
            else
                SetFromCP1252(bytes);
        }
    }
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TString::Write(DStreamOut& out) const
{
    // Encoded first because the record stores the byte count, not the character count, ahead of
    // the bytes.
    const std::string utf8 = ToFileText();
    const size_t length = utf8.size();
    WriteRecordHead(out, KIND_STRING, kVersion);
    // The zero fills the field Read reads as unused; the blank after the count is the one Read
    // skips.
    out.PutChar(' ').WriteUInt(0).PutChar(' ').WriteUInt(static_cast<uint32_t>(length)).PutChar(' ');
    out.Write(utf8.data(), length);
    out.PutChar('\n');
    return out;
}
