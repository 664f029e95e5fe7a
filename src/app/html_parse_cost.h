// What the toolkit's HTML parser (wxWidgets 3.2) does with a page, worked out without running it.
// The parser first matches end tags to start tags by name, then builds a tree of the tags, then
// hands them to its tag handlers; each of the three steps recurses once per nested element, and
// a handler that parses its content runs on to the end of the enclosing element when its own end
// tag is missing. The pages of a help book are checked with it before the help window reads them: the
// help window and the toolkit's reading of the book's contents and index files go through the same
// parser with different handlers, and the figures here are the larger of the two.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

struct THtmlParseCost
{
    // The deepest the parser recurses, counted in elements.
    int depth = 0;
    // The steps its tag matching, its tree building and its walks along the tags take beyond one
    // pass over the page: an end tag searched for among all tags before it, a script section left
    // open, each element at the top of the page appended after all the others.
    uint64_t steps = 0;
    // Tags the parser holds in memory at once.
    uint64_t tags = 0;
    // Whether the help window's parser would close the outermost box of its laid-out page, after
    // which it ends the program.
    bool closesItsPage = false;
};

// Counting stops once the depth passes depthLimit, the steps pass stepLimit, the tags pass
// tagLimit (the figure that passed is then just above its limit) or the page would be closed.
THtmlParseCost MeasureHtmlParse(const wxString& page, int depthLimit, uint64_t stepLimit, uint64_t tagLimit);

// Bounds within which a page may be given to the toolkit's parsers: elements nested, tags held, and
// steps beyond one pass over a page of that many characters (a few dozen a character, as sound pages
// take).
constexpr int MaxHtmlPageNesting = 256;
constexpr uint64_t MaxHtmlPageTags = 1024 * 1024;
uint64_t MaxHtmlPageSteps(size_t characters);

// Whether the page stays within those bounds and leaves the laid-out page whole.
bool IsWithinHtmlParseBounds(const wxString& page);
