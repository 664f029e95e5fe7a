/*
 * Scans release-note markup as text, without a parser. It counts tags, keeps a stack of open
 * element names to find the deepest nesting, and notes any element outside a fixed set.
 * MeasureReleaseNotes stops as soon as a count passes its bound, so past that point its numbers
 * only show that the bound was exceeded and are not exact. IsWithinReleaseNotesBounds rejects text
 * that is too long before scanning it.
 */
#include "update/release_notes_bounds.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Elements whose handlers take their content inline or as rows of a list: none opens a box the markup
// around it could close.
const std::set<wxString>& PlainElements()
{
    static const std::set<wxString> names = {
        "A",    "ADDRESS", "B",    "BIG",    "BODY",   "BR",  "CENTER", "CITE", "CODE", "DD", "DEL",
        "DFN",  "DL",      "DT",   "EM",     "FONT",   "H1",  "H2",     "H3",   "H4",   "H5", "H6",
        "HEAD", "HR",      "HTML", "I",      "IMG",    "INS", "KBD",    "LI",   "OL",   "P",  "S",
        "SAMP", "SMALL",   "SPAN", "STRIKE", "STRONG", "SUB", "SUP",    "TT",   "U",    "UL", "VAR",
    };
    return names;
}

// Elements that never have content.
bool IsEmptyElement(const wxString& name)
{
    return name == "BR" || name == "HR" || name == "IMG";
}

bool IsNameCharacter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

TReleaseNotesMeasure MeasureReleaseNotes(const wxString& page)
{
    TReleaseNotesMeasure measure;
    std::vector<wxString> open;
    const size_t n = page.length();
    for (size_t at = page.find('<'); at != wxString::npos && at < n; at = page.find('<', at)) {
        ++measure.tags;
        // A comment counts as one tag and is skipped to its "-->", or to the end when it is never
        // closed, so tags inside it are not counted.
        if (page.compare(at, 4, "<!--") == 0) {
            const size_t end = page.find("-->", at + 4);
            at = end == wxString::npos ? n : end + 3;
            continue;
        }
        size_t p = at + 1;
        const bool ending = p < n && page[p] == '/';
        if (ending) ++p;
        const size_t nameStart = p;
        while (p < n && IsNameCharacter(page[p]))
            ++p;
        const wxString name = page.substr(nameStart, p - nameStart).Upper();
        // The tag runs to its '>', past any quoted value.
        for (wxUniChar quote = 0; p < n && (quote || page[p] != '>'); ++p) {
            if (quote && page[p] == quote)
                quote = 0;
            else if (!quote && (page[p] == '"' || page[p] == '\''))
                quote = page[p];
        }
        at = p + 1;
        if (name.empty()) {
            // A declaration, a processing instruction or a lone '<': no element, but a plain page holds none.
            measure.plainElements = false;
            continue;
        }
        if (!PlainElements().count(name)) measure.plainElements = false;
        if (ending) {
            // An end tag closes the nearest open element of its name and every element opened
            // after it; an end tag with no open match changes nothing. For open P, B, I, a </B>
            // leaves only P.
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) open.erase(std::next(match).base(), open.end());
        } else if (!IsEmptyElement(name)) {
            open.push_back(name);
            measure.nesting = std::max(measure.nesting, static_cast<int>(open.size()));
        }
        if (measure.tags > MaxReleaseNotesTags || measure.nesting > MaxReleaseNotesNesting) break;
    }
    return measure;
}

bool IsWithinReleaseNotesBounds(const wxString& page)
{
    if (page.length() > MaxReleaseNotesCharacters) return false;
    const TReleaseNotesMeasure measure = MeasureReleaseNotes(page);
    return measure.plainElements && measure.tags <= MaxReleaseNotesTags &&
           measure.nesting <= MaxReleaseNotesNesting;
}
