#include "app/preferences_file.h"

#include <unistd.h>

#include <cstdio>

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include "base/regular_file.h"

namespace {
// A name is as short as a path's parts are; longer lines are not the program's.
constexpr size_t MaxPreferenceLineLength = MaxPreferenceValueLength + 256;

bool IsPrintable(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < 0x20 && c != '\t') return false;
    return true;
}

bool IsValidName(const wxString& name)
{
    return !name.empty() && IsPrintable(name) && name.find_first_of("[]=/") == wxString::npos;
}

bool IsProgramGroup(const wxString& path)
{
    for (const char* group : ProgramPreferenceGroups)
        if (path == group) return true;
    return false;
}
} // namespace

bool TIniEntries::Set(const wxString& group, const wxString& key, const wxString& value)
{
    auto found = m_groupIndex.find(group);
    if (found == m_groupIndex.end()) {
        // The program's own groups are always kept, so a file full of others cannot push them out.
        if (!IsProgramGroup(group)) {
            if (m_otherGroups >= MaxPreferenceGroups) return false;
            ++m_otherGroups;
        }
        found = m_groupIndex.emplace(group, m_groups.size()).first;
        m_groups.push_back(TIniGroup{group, {}});
        m_entryIndex.emplace_back();
    }
    TIniGroup& entries = m_groups[found->second];
    std::map<wxString, size_t>& index = m_entryIndex[found->second];
    if (auto entry = index.find(key); entry != index.end()) {
        entries.entries[entry->second].second = value;
        return true;
    }
    if (entries.entries.size() >= MaxPreferenceEntries) return false;
    index.emplace(key, entries.entries.size());
    entries.entries.emplace_back(key, value);
    return true;
}

wxString TIniEntries::Text() const
{
    wxString text;
    for (const TIniGroup& group : m_groups) {
        if (!group.path.empty()) text << "[" << group.path << "]\n";
        for (const auto& [key, value] : group.entries)
            text << key << "=" << value << "\n";
    }
    return text;
}

void ReadIniBytes(const std::string& bytes, TIniEntries& entries, const wxString& onlyGroup)
{
    size_t size = bytes.size();
    if (size > MaxPreferencesFileBytes) {
        // The line the bound cuts is not read half.
        const size_t end = bytes.rfind('\n', MaxPreferencesFileBytes - 1);
        size = end == std::string::npos ? 0 : end + 1;
    }
    const wxString text(bytes.data(), wxConvAuto(wxFONTENCODING_ISO8859_1), size);
    wxString group;
    bool groupValid = true;
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        if (line.length() > MaxPreferenceLineLength) continue;
        line.Trim(true).Trim(false);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (!IsPrintable(line)) continue;
        if (line[0] == '[') {
            // A header that cannot be read hides the entries under it rather than filing them elsewhere.
            group = line.Mid(1).BeforeLast(']');
            groupValid = line.Last() == ']';
            for (const wxString& part : wxSplit(group, '/', 0))
                if (!IsValidName(part)) groupValid = false;
            continue;
        }
        if (!groupValid) continue;
        const int equals = line.Find('=');
        if (equals == wxNOT_FOUND) continue;
        wxString key = line.Left(equals), value = line.Mid(equals + 1);
        key.Trim(true);
        value.Trim(false);
        if (!IsValidName(key) || value.length() > MaxPreferenceValueLength) continue;
        if (!onlyGroup.empty() && group != onlyGroup && !group.StartsWith(onlyGroup + "/")) continue;
        entries.Set(group, key, value);
    }
}

void ReadIniFile(const wxString& path, TIniEntries& entries, const wxString& onlyGroup)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) return;
    FILE* fp = fdopen(fd, "rb");
    if (!fp) {
        close(fd);
        return;
    }
    wxFFile file(fp); // closes it
    // One byte more than the bound tells a file that goes on from one that ends there.
    std::string bytes(MaxPreferencesFileBytes + 1, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (file.Error()) return;
    ReadIniBytes(bytes, entries, onlyGroup);
}
