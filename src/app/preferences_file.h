// What the program takes from a preferences file: group headers and "name=value" entries, as far as
// they make sense, within bounds that keep a huge or hostile file from slowing every start.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// Bytes read from a preferences file; what follows is dropped (a cut line with it).
constexpr size_t MaxPreferencesFileBytes = 1024 * 1024;
// The groups of the program's own preferences, always kept.
constexpr const char* ProgramPreferenceGroups[] = {"DPrefs", "DPrefs/recent_files", "DPrefs/custom_colors",
                                                   "DPrefs/app_strings", "DPrefs/app_ints"};
// Groups kept besides the program's own; later ones are dropped.
constexpr size_t MaxPreferenceGroups = 64;
// Entries kept per group; later new names are dropped.
constexpr size_t MaxPreferenceEntries = 256;
// Longest value kept (a path at most); a longer entry is dropped.
constexpr size_t MaxPreferenceValueLength = 4096;

// The entries of an INI-style file, in the order of the file, by group path ("" for the top).
struct TIniGroup
{
    wxString path;
    std::vector<std::pair<wxString, wxString>> entries;
};

class TIniEntries
{
public:
    // Adds or replaces the entry; false when the bounds drop it.
    bool Set(const wxString& group, const wxString& key, const wxString& value);
    const std::vector<TIniGroup>& Groups() const { return m_groups; }
    // The entries as INI text that the toolkit's file configuration reads back as they are.
    wxString Text() const;

private:
    std::vector<TIniGroup> m_groups;
    std::map<wxString, size_t> m_groupIndex;
    std::vector<std::map<wxString, size_t>> m_entryIndex;
    size_t m_otherGroups = 0;
};

// Reads what makes sense of the file's bytes into entries and drops the rest: lines that are
// neither a group header nor an entry, names the configuration cannot hold, control characters,
// what lies beyond the bounds. The encoding is detected (UTF-8, a byte-order mark, or else
// Latin-1). With onlyGroup set, only that group and the groups below it are taken.
void ReadIniBytes(const std::string& bytes, TIniEntries& entries, const wxString& onlyGroup = wxString());
// The same for the file at path (at most MaxPreferencesFileBytes of it); nothing when it cannot be read.
void ReadIniFile(const wxString& path, TIniEntries& entries, const wxString& onlyGroup = wxString());
