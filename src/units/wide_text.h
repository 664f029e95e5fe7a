// A wide text of fixed capacity on the stack: appends are cut at the capacity, so formatting
// never overruns and never allocates.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

template <size_t Capacity> class TWideText
{
public:
    TWideText() { m_text[0] = 0; }

    void Append(wchar_t c)
    {
        if (m_length < Capacity) {
            m_text[m_length++] = c;
            m_text[m_length] = 0;
        }
    }
    void Append(const wchar_t* s, size_t maxCount = SIZE_MAX)
    {
        for (size_t i = 0; s && s[i] && i < maxCount; ++i)
            Append(s[i]);
    }
    void Append(const wxString& s, size_t maxCount = SIZE_MAX)
    {
        size_t count = 0;
        for (wxString::const_iterator it = s.begin(); it != s.end() && count < maxCount; ++it, ++count)
            Append(static_cast<wchar_t>((*it).GetValue()));
    }
    // Plain ASCII bytes, as std::to_chars writes them.
    void AppendAscii(const char* s, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Append(static_cast<wchar_t>(static_cast<unsigned char>(s[i])));
    }
    // Decimal integer, zero-padded to minDigits after any sign ("%.*d"), then blank-padded in front
    // to width ("%*d").
    void AppendInt(long long value, int minDigits = 1, int width = 0)
    {
        char digits[32];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, value < 0 ? -(value + 1) + 1ULL : value + 0ULL);
        const int count = static_cast<int>(result.ptr - digits);
        const int zeros = minDigits > count ? minDigits - count : 0;
        const int total = count + zeros + (value < 0 ? 1 : 0);
        for (int i = total; i < width; ++i)
            Append(L' ');
        if (value < 0) Append(L'-');
        for (int i = 0; i < zeros; ++i)
            Append(L'0');
        AppendAscii(digits, static_cast<size_t>(count));
    }
    void ReplaceFirst(wchar_t from, wchar_t to)
    {
        for (size_t i = 0; i < m_length; ++i) {
            if (m_text[i] == from) {
                m_text[i] = to;
                return;
            }
        }
    }

    const wchar_t* Text() const { return m_text; }
    size_t Length() const { return m_length; }
    wxString ToString() const { return wxString(m_text, m_length); }

private:
    wchar_t m_text[Capacity + 1];
    size_t m_length = 0;
};
