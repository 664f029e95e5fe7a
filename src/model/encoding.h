// UTF-8 and Windows-1252 decoding shared by the stream readers and the old record versions.
#pragma once

#include <cstddef>

#include <wx/string.h>

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const char* bytes, size_t length);
// Number of characters of well-formed UTF-8 bytes.
size_t CountUtf8Chars(const char* bytes, size_t length);
// Decodes well-formed UTF-8; the caller checks it first.
wxString DecodeUtf8(const char* bytes, size_t length);
// The same into out, which is replaced.
void DecodeUtf8Into(const char* bytes, size_t length, wxString& out);

// The character a Windows-1252 byte stands for; the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value.
wchar_t Cp1252ToUnicode(unsigned char byte);
wxString DecodeCp1252(const char* bytes, size_t length);
