// A help book is a zip file from beside the program or the installed folder. The toolkit reads
// its pages with a parser that recurses once per nested element, can take time growing with the
// square of a page's tags, and holds each member whole in memory, so a damaged book could end the
// program at every start: it is checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "app/html_parse_cost.h"

// Members a book may hold, bytes each member may hold and bytes of all members together.
constexpr size_t MaxHelpBookMembers = 4096;
constexpr uint64_t MaxHelpMemberBytes = 16 * 1024 * 1024;
constexpr uint64_t MaxHelpBookBytes = 128 * 1024 * 1024;
// Elements a page may nest, and tags it may hold: the bounds of every page the toolkit's parser is given.
constexpr int MaxHelpPageNesting = MaxHtmlPageNesting;
constexpr uint64_t MaxHelpPageTags = MaxHtmlPageTags;
// Steps the toolkit's parser may take on a page of that many characters beyond one pass over it.
inline uint64_t MaxHelpPageSteps(size_t characters)
{
    return MaxHtmlPageSteps(characters);
}

// How deeply the toolkit's parser nests the elements of a page of the book, given as its bytes:
// read in the character set the page declares, as the toolkit reads it.
int HtmlNestingDepth(const char* text, size_t size);

// Whether the toolkit's parsers may be given the page: it nests no deeper than MaxHelpPageNesting,
// holds no more than MaxHelpPageTags tags, takes no more than MaxHelpPageSteps and leaves the
// help window's laid-out page whole.
bool IsSoundHelpPage(const char* text, size_t size);

// Whether the book at path is a zip whose members all stay within the bounds above, whose pages
// (HTML members, contents and index files, those its projects name among them) are sound, and
// that holds no cached contents, which the toolkit would read without any check.
bool IsSoundHelpBook(const wxString& path);
