#include "app/help_book_check.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <wx/filesys.h>
#include <wx/html/htmlpars.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "app/html_parse_cost.h"

namespace {

// A member the help window parses as HTML when it is opened: the contents and index files, and
// what the toolkit takes for HTML by its name.
bool IsPageMember(const wxString& name)
{
    const wxString lower = name.Lower();
    if (lower.EndsWith(".htm") || lower.EndsWith(".html") || lower.EndsWith(".hhc") || lower.EndsWith(".hhk"))
        return true;
    return wxFileSystemHandler::GetMimeTypeFromExt(name).Find("text/html") == 0;
}

bool IsProjectMember(const wxString& name)
{
    return name.Lower().EndsWith(".hhp");
}

// The contents and index files a project names, read as the toolkit reads a project: as plain
// text made safe for display, cut into lines of at most 299 characters, the key before '=' in any
// case, the file relative to the project's folder. False when one lies outside the book.
bool AddNamedPages(const wxString& project, const std::string& text, std::set<wxString>& named)
{
    const wxString folder = project.Contains("/") ? project.BeforeLast('/') + "/" : wxString();
    wxString shown(text.data(), wxConvISO8859_1, text.size());
    shown.Replace("&", "&amp;");
    shown.Replace("<", "&lt;");
    shown.Replace(">", "&gt;");
    shown = "<HTML><BODY><PRE>\n" + shown + "\n</PRE></BODY></HTML>";
    const wchar_t* p = shown.wc_str();
    while (*p) {
        wxString line;
        while (*p && *p != '\r' && *p != '\n' && line.length() < 299)
            line += *p++;
        while (*p == '\r' || *p == '\n')
            ++p;
        const wxString key = line.BeforeFirst('=').Lower() + (line.Contains("=") ? "=" : "");
        wxString file;
        if (key == "contents file=" || key == "index file=") file = line.AfterFirst('=');
        if (file.empty()) continue;
        if (file.StartsWith("/") || file.Contains(":")) return false;
        named.insert(folder + file);
    }
    return true;
}

// The page as the toolkit's HTML reader hands it to the parser: each byte a character, and once
// that is known to be safe to parse, in the character set a tag of the page declares, if any.
template <typename Check> bool CheckAsRead(const char* text, size_t size, Check check)
{
    const wxString bytes(text, wxConvISO8859_1, size);
    if (!check(bytes)) return false;
    const wxString charset = wxHtmlParser::ExtractCharsetInformation(bytes);
    if (charset.empty()) return true;
    wxCSConv conversion(charset);
    return check(wxString(text, conversion, size));
}

// Reads every member of the book, handing the bytes of those that want them to use; false when
// the book breaks a bound or use says no.
template <typename Wants, typename Use> bool ReadBook(const wxString& path, Wants wants, Use use)
{
    wxFFileInputStream file(path);
    if (!file.IsOk()) return false;
    wxZipInputStream zip(file);
    if (!zip.IsOk()) return false;
    size_t members = 0;
    uint64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        if (++members > MaxHelpBookMembers) return false;
        if (entry->IsDir()) continue;
        const wxString name = entry->GetName(wxPATH_UNIX);
        const bool wanted = wants(name);
        // The bytes the member really inflates to, whatever its header says.
        std::string text;
        uint64_t bytes = 0;
        while (!zip.Eof()) {
            zip.Read(buffer.data(), buffer.size());
            const size_t got = zip.LastRead();
            if (got == 0) break;
            bytes += got;
            total += got;
            if (bytes > MaxHelpMemberBytes || total > MaxHelpBookBytes) return false;
            if (wanted) text.append(buffer.data(), got);
        }
        if (zip.GetLastError() == wxSTREAM_READ_ERROR) return false;
        if (wanted && !use(name, text)) return false;
    }
    return members > 0 && zip.GetLastError() != wxSTREAM_READ_ERROR;
}

} // namespace

int HtmlNestingDepth(const char* text, size_t size)
{
    int depth = 0;
    CheckAsRead(text, size, [&depth](const wxString& page) {
        // Far beyond the bound there is nothing more to learn.
        const THtmlParseCost cost = MeasureHtmlParse(page, 2 * MaxHelpPageNesting, UINT64_MAX, UINT64_MAX);
        depth = std::max(depth, cost.depth);
        return !cost.closesItsPage;
    });
    return depth;
}

bool IsSoundHelpPage(const char* text, size_t size)
{
    wxLogNull quiet;
    return CheckAsRead(text, size, [](const wxString& page) { return IsWithinHtmlParseBounds(page); });
}

bool IsSoundHelpBook(const wxString& path)
{
    wxLogNull quiet;
    std::set<wxString> checked, named, members;
    const bool read = ReadBook(
        path,
        [&members](const wxString& name) {
            members.insert(name);
            return IsPageMember(name) || IsProjectMember(name) || name.EndsWith(".cached");
        },
        [&](const wxString& name, const std::string& text) {
            // The toolkit would take a cached copy of the contents beside a project as it is,
            // offsets included.
            if (name.EndsWith(".cached")) return false;
            if (IsProjectMember(name) && !AddNamedPages(name, text, named)) return false;
            if (!IsPageMember(name)) return true;
            checked.insert(name);
            return IsSoundHelpPage(text.data(), text.size());
        });
    if (!read) return false;
    // Contents and index files a project names that do not look like pages by their names.
    std::set<wxString> left;
    for (const wxString& name : named)
        if (!checked.count(name) && members.count(name)) left.insert(name);
    if (left.empty()) return true;
    return ReadBook(
        path, [&left](const wxString& name) { return left.count(name) > 0; },
        [](const wxString&, const std::string& text) { return IsSoundHelpPage(text.data(), text.size()); });
}
