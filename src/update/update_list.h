// Reading the update list: the newer versions it offers, newest first, each with its release notes in
// one language. The list comes from outside, so its parse is bounded before the XML reader sees it.
#pragma once

#include <cstddef>

#include <wx/arrstr.h>
#include <wx/string.h>

// Attributes one element may carry and elements a list may hold; a list beyond either is refused.
constexpr size_t MaxUpdateListAttributes = 64;
constexpr size_t MaxUpdateListElements = 10000;

struct TUpdateList
{
    wxArrayString versions;
    wxArrayString notes;
    // The installer's SHA-256 as the list gives it for the newest version; empty when it gives none.
    wxString setupDigest;
};

// Whether the XML text stays within the bounds above; text that is not XML at all passes, the
// reader then refuses it.
bool UpdateListWithinBounds(const char* text, size_t size);

// 1 with the versions newer than currentVersion in list, 0 when none is newer, -1 when the text is
// not a readable update list (not XML, beyond the bounds, no "root" or no "update").
int ReadUpdateList(const char* text, size_t size, const wxString& languageCode,
                   const wxString& currentVersion, TUpdateList& list);
