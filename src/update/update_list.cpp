/*
 * Reads the update server's XML list into the newer versions, their notes in one language, and the
 * newest installer's digest. Before tinyxml2 parses the bytes, a scan that does not parse counts
 * start tags and their quoted attributes. The parse runs only if both counts stay within their
 * bounds. Entries are taken in file order and only while each is newer than the running version.
 */
#include "update/update_list.h"

#include <cstring>

#include <tinyxml2.h>

#include "update/update.h"

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool StartsWith(const char* p, const char* end, const char* prefix)
{
    const size_t length = strlen(prefix);
    return size_t(end - p) >= length && memcmp(p, prefix, length) == 0;
}

// The first byte after the first terminator at or after p; null when there is none.
const char* After(const char* p, const char* end, const char* terminator)
{
    const size_t length = strlen(terminator);
    // memchr finds the next place the terminator's first byte occurs, and memcmp then checks the
    // rest; for "x-->" from offset 0 it finds '-' at 1 and returns offset 4.
    for (; size_t(end - p) >= length; ++p) {
        p = static_cast<const char*>(memchr(p, terminator[0], end - p));
        if (!p || size_t(end - p) < length) return nullptr;
        if (memcmp(p, terminator, length) == 0) return p + length;
    }
    return nullptr;
}

wxString FromUtf8(const char* text)
{
    // A missing attribute or text, which tinyxml2 gives as null, becomes an empty string.
    return text ? wxString::FromUTF8(text) : wxString();
}
} // namespace

bool UpdateListWithinBounds(const char* text, size_t size)
{
    const char* p = text;
    const char* const end = text + size;
    size_t elements = 0;
    while (p < end) {
        p = static_cast<const char*>(memchr(p, '<', end - p));
        // When a scan meets the end inside a tag or a comment, it returns true and leaves the
        // verdict to the parser.
        if (!p) return true;
        ++p;
        const char* next = nullptr;
        // Comments and CDATA are skipped whole, so any '<' inside them is not counted;
        // declarations, processing instructions and end tags are skipped to the next '>'.
        if (StartsWith(p, end, "!--"))
            next = After(p + 3, end, "-->");
        else if (StartsWith(p, end, "![CDATA["))
            next = After(p + 8, end, "]]>");
        else if (p < end && (*p == '!' || *p == '?' || *p == '/'))
            next = After(p, end, ">");
        else {
            // A start tag: its name, then name="value" pairs up to '>'.
            if (++elements > MaxUpdateListElements) return false;
            size_t attributes = 0;
            while (p < end && !IsBlank(*p) && *p != '>' && *p != '/')
                ++p;
            for (;;) {
                while (p < end && IsBlank(*p))
                    ++p;
                if (p >= end) return true;
                if (*p == '>') {
                    ++p;
                    break;
                }
                // The slash of an empty-element tag is skipped, and the scan goes on to the '>'
                // that follows it.
                if (*p == '/') {
                    ++p;
                    continue;
                }
                while (p < end && *p != '=' && !IsBlank(*p) && *p != '>' && *p != '/')
                    ++p;
                while (p < end && IsBlank(*p))
                    ++p;
                // A name without '=' adds no attribute; the loop scans again from the byte it
                // stopped at.
                if (p >= end || *p != '=') continue;
                ++p;
                while (p < end && IsBlank(*p))
                    ++p;
                if (p >= end) return true;
                // An unquoted value is not counted here; the next pass reads it as a name.
                if (*p != '"' && *p != '\'') continue;
                const char quote[2] = {*p, '\0'};
                p = After(p + 1, end, quote);
                if (!p) return true;
                if (++attributes > MaxUpdateListAttributes) return false;
            }
            continue;
        }
        if (!next) return true;
        p = next;
    }
    return true;
}

int ReadUpdateList(const char* text, size_t size, const wxString& languageCode,
                   const wxString& currentVersion, TUpdateList& list)
{
    // Cleared first, so a list that fails to read leaves it empty.
    list = TUpdateList();
    // The reader checks each attribute against those before it: thousands on one element would hold
    // the program for minutes.
    if (!UpdateListWithinBounds(text, size)) return -1;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) return -1;
    const tinyxml2::XMLElement* root = document.FirstChildElement("root");
    if (!root) return -1;
    const tinyxml2::XMLElement* update = root->FirstChildElement("update");
    if (!update) return -1;
    const wxScopedCharBuffer language = languageCode.utf8_str();
    // The loop stops at the first entry with no version or none newer, so the list must be newest
    // first: with 2.0 running, entries 2.2, 2.1, 2.0 and 1.9 give 2.2 and 2.1.
    for (; update; update = update->NextSiblingElement("update")) {
        const char* version = update->Attribute("version");
        if (!version) break;
        const tinyxml2::XMLElement* notes = update->FirstChildElement(language.data());
        const wxString versionText = FromUtf8(version);
        if (DUpdate::CompareVersions(versionText, currentVersion) != 1) break;
        // Only the first entry taken, the newest, supplies the digest; a missing sha256 leaves it
        // empty.
        if (list.versions.empty()) list.setupDigest = FromUtf8(update->Attribute("sha256"));
        list.versions.push_back(versionText);
        list.notes.push_back(notes ? FromUtf8(notes->GetText()) : wxString());
    }
    // 0 also when the very first entry is not newer.
    return list.versions.empty() ? 0 : 1;
}
