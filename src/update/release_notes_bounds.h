// What release notes may hold to be shown with their markup. The notes come from the update server and
// the toolkit's HTML parser recurses once per nested element, searches the tags before an end tag for its
// start, and lays out some elements (quotes, tables, preformatted text) in boxes that markup out of place
// can close under it. The notes are measured as text, at bounds the parser is shown to take, and only the
// plain elements of formatted text are taken; notes beyond them are shown as plain text.
#pragma once

#include <cstddef>

#include <wx/string.h>

// Elements open at once, counting every start tag not yet ended (an element the parser is given without
// its end tag runs on to the end of the one around it).
constexpr int MaxReleaseNotesNesting = 256;
// Tags of every kind, end tags and comments included.
constexpr size_t MaxReleaseNotesTags = 4096;
constexpr size_t MaxReleaseNotesCharacters = 256 * 1024;

struct TReleaseNotesMeasure
{
    int nesting = 0;
    size_t tags = 0;
    // Whether every element is one of the plain elements of formatted text (paragraphs, lists, headings,
    // emphasis, fonts, links, pictures).
    bool plainElements = true;
};

TReleaseNotesMeasure MeasureReleaseNotes(const wxString& page);

// Whether the page stays within the bounds above.
bool IsWithinReleaseNotesBounds(const wxString& page);
