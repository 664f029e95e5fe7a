#include "app/help_book_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {
const char* const EmptyElements[] = {"area", "base", "br",    "col",    "embed", "hr",    "img",     "input",
                                     "link", "meta", "param", "source", "wbr",   "frame", "basefont"};
// Closed by the next element of the same name.
const char* const SelfClosingSiblings[] = {"li", "p", "dt", "dd", "option", "tr", "td", "th"};

bool IsOneOf(const std::string& name, const char* const* names, size_t count)
{
    return std::any_of(names, names + count, [&](const char* n) { return name == n; });
}

const char* Find(const char* p, const char* end, const char* text)
{
    const size_t length = strlen(text);
    while (size_t(end - p) >= length) {
        p = static_cast<const char*>(memchr(p, text[0], end - p));
        if (!p || size_t(end - p) < length) return nullptr;
        if (memcmp(p, text, length) == 0) return p;
        ++p;
    }
    return nullptr;
}

bool IsPageMember(const wxString& name)
{
    const wxString lower = name.Lower();
    return lower.EndsWith(".htm") || lower.EndsWith(".html") || lower.EndsWith(".hhc") ||
           lower.EndsWith(".hhk");
}
} // namespace

int HtmlNestingDepth(const char* text, size_t size)
{
    const char* p = text;
    const char* const end = text + size;
    std::vector<std::string> open;
    int deepest = 0;
    while ((p = static_cast<const char*>(memchr(p, '<', end - p))) != nullptr) {
        ++p;
        if (end - p >= 3 && memcmp(p, "!--", 3) == 0) {
            const char* close = Find(p + 3, end, "-->");
            if (!close) break;
            p = close + 3;
            continue;
        }
        const bool closing = p < end && *p == '/';
        if (closing) ++p;
        std::string name;
        while (p < end && (isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == ':'))
            name += static_cast<char>(tolower(static_cast<unsigned char>(*p++)));
        // To the end of the tag, past quoted values.
        char quote = 0;
        const char* last = p;
        for (; p < end; ++p) {
            if (quote) {
                if (*p == quote) quote = 0;
            } else if (*p == '"' || *p == '\'') {
                quote = *p;
            } else if (*p == '>') {
                break;
            } else if (!isspace(static_cast<unsigned char>(*p))) {
                last = p;
            }
        }
        if (name.empty()) continue;
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) open.erase(std::next(match).base(), open.end());
            continue;
        }
        if ((last < end && *last == '/') || IsOneOf(name, EmptyElements, std::size(EmptyElements))) continue;
        if (!open.empty() && open.back() == name &&
            IsOneOf(name, SelfClosingSiblings, std::size(SelfClosingSiblings)))
            open.pop_back();
        open.push_back(name);
        deepest = std::max(deepest, static_cast<int>(open.size()));
        // Far beyond the bound there is nothing more to learn.
        if (deepest > 2 * MaxHelpPageNesting) break;
    }
    return deepest;
}

bool IsSoundHelpBook(const wxString& path)
{
    wxLogNull quiet;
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
        // The bytes the member really inflates to, whatever its header says.
        const bool page = IsPageMember(entry->GetName());
        std::string text;
        uint64_t bytes = 0;
        while (!zip.Eof()) {
            zip.Read(buffer.data(), buffer.size());
            const size_t got = zip.LastRead();
            if (got == 0) break;
            bytes += got;
            total += got;
            if (bytes > MaxHelpMemberBytes || total > MaxHelpBookBytes) return false;
            if (page) text.append(buffer.data(), got);
        }
        if (zip.GetLastError() == wxSTREAM_READ_ERROR) return false;
        if (page && HtmlNestingDepth(text.data(), text.size()) > MaxHelpPageNesting) return false;
    }
    return members > 0 && zip.GetLastError() != wxSTREAM_READ_ERROR;
}
