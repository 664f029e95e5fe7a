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
    wxString::operator=(DecodeUtf8(bytes, length));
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

DStreamIn& TString::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_STRING, version)) return in;
    uint32_t unused = 0;
    uint32_t length = 0;
    in.ReadUInt(unused).ReadUInt(length);
    if (length != 0) {
        in.SkipOneWhitespace();
        // A damaged length may claim more than the file holds: take what is there, and let the
        // short read leave the stream at its end so the caller sees the damage.
        const size_t available = in.GetRemaining();
        const size_t wanted = length;
        std::vector<char> bytes;
        bool held = true;
        try {
            bytes.resize(std::min(wanted, available) + 1);
        } catch (const std::bad_alloc&) {
            held = false;
        }
        if (held) {
            size_t got = in.ReadBytes(bytes.data(), bytes.size() - 1);
            if (wanted > available) in.GetC();
            bytes[got] = '\0';
            if (version >= 2)
                SetFromUTF8(bytes.data());
            else
                SetFromCP1252(bytes.data());
        }
    }
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TString::Write(DStreamOut& out) const
{
    const wxScopedCharBuffer utf8 = utf8_str();
    const size_t length = utf8.length();
    WriteRecordHead(out, KIND_STRING, kVersion);
    out.PutChar(' ').WriteUInt(0).PutChar(' ').WriteUInt(static_cast<uint32_t>(length)).PutChar(' ');
    out.Write(utf8.data(), length);
    out.PutChar('\n');
    return out;
}
