// Feeds arbitrary bytes to the help book check as a page of a book, then hands what it lets
// through to the toolkit's own parsers, the help window's and the contents file's: they must
// take it without crashing, no deeper than the bound and no deeper than the check worked out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <wx/html/htmlpars.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "app/help_book_check.h"

#include "../tests/html_depth_probe.h"
#include "fuzz_toolkit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    if (!IsSoundHelpPage(text, size)) return 0;
    const int measured = HtmlNestingDepth(text, size);
    if (measured > MaxHelpPageNesting) abort();
    wxLogNull quiet;
    // As the toolkit reads a page: each byte a character, then in the character set it declares.
    const wxString bytes(text, wxConvISO8859_1, size);
    if (ToolkitHtmlNestingDepth(bytes) > measured) abort();
    const wxString charset = wxHtmlParser::ExtractCharsetInformation(bytes);
    if (!charset.empty()) {
        wxCSConv conversion(charset);
        if (ToolkitHtmlNestingDepth(wxString(text, conversion, size)) > measured) abort();
    }
    return 0;
}
