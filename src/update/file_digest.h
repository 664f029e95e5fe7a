// The SHA-256 of a file, to check a download against the digest its list gives for it.
#pragma once

#include <wx/string.h>

// Lower-case hexadecimal digest; empty when the file cannot be read.
wxString FileSha256(const wxString& path);

// Whether a digest text (hexadecimal, any case, blanks around it ignored) names the same digest.
bool SameDigest(const wxString& expected, const wxString& actual);
