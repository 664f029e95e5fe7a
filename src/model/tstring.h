// A toolkit string that reads and writes itself as a "TString" record.
#pragma once

#include <string>

#include <wx/string.h>

#include "model/streamable.h"

class TString : public TStreamable, public wxString
{
public:
    static constexpr int kVersion = 2;

    explicit TString(const wchar_t* text = nullptr);
    explicit TString(const wxString& text);
    TString(const TString& other) = default;
    TString& operator=(const TString& other) = default;
    ~TString() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    // Copies the kind and the text.
    void Assign(const TString& other);
    bool SetText(const wchar_t* text);
    // Decode a zero-terminated byte string; false (text kept) for null or invalid bytes.
    bool SetFromUTF8(const char* bytes);
    bool SetFromCP1252(const char* bytes);
    // Copies at most maxChars characters into out, which holds maxChars + 1, and terminates it;
    // false, copying nothing, for a null buffer, maxChars <= 0 or an empty text.
    bool CopyTo(wchar_t* out, int maxChars) const;
    // Appends a line feed to a text that does not end with one; false for an empty text.
    bool EnsureTrailingNewline();
    // Removes one trailing line feed if there is one; false for an empty text.
    bool StripTrailingNewline();
    // The text as the file holds it: UTF-8, without the characters UTF-8 cannot hold (lone
    // surrogates, values past U+10FFFF) and without NUL, which ends a stored text.
    std::string ToFileText() const;
};
