// A help book is a zip file from beside the program or the installed folder. The toolkit reads
// its pages with a parser that recurses once per nested element and holds each member whole in
// memory, so a damaged book could end the program at every start: it is checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

// Members a book may hold, bytes each member may hold and bytes of all members together.
constexpr size_t MaxHelpBookMembers = 4096;
constexpr uint64_t MaxHelpMemberBytes = 16 * 1024 * 1024;
constexpr uint64_t MaxHelpBookBytes = 128 * 1024 * 1024;
// Elements a page may nest.
constexpr int MaxHelpPageNesting = 256;

// How deeply the elements of an HTML page nest, as the toolkit's parser pairs them: an end tag
// closes the nearest open element of its name and those opened inside it; elements without
// content (br, img, param...) and list items or paragraphs that the next one closes add nothing.
int HtmlNestingDepth(const char* text, size_t size);

// Whether the book at path is a zip whose members all stay within the bounds above and whose
// pages, contents and index nest no deeper than MaxHelpPageNesting.
bool IsSoundHelpBook(const wxString& path);
