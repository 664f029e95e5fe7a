#include "app/command_line.h"

#include <glib.h>

#include <vector>

#include <wx/strconv.h>

namespace {
std::vector<std::string>& KeptArguments()
{
    static std::vector<std::string> kept;
    return kept;
}

wxString FileNameOf(const std::string& bytes)
{
    return bytes.empty() ? wxString() : wxString(bytes.data(), *wxConvFileName, bytes.size());
}

TFileArgument ToolkitFileArgument(const wxString& argument)
{
    TFileArgument first;
    first.given = true;
    const wxCharBuffer bytes = argument.fn_str();
    if (bytes.data()) first.bytes = bytes.data();
    first.name = argument;
    return first;
}
} // namespace

void KeepCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string>& kept = KeptArguments();
    kept.clear();
    for (int i = 0; i < argc && argv[i]; ++i)
        kept.emplace_back(argv[i]);
}

TFileArgument FirstFileArgument(const wxArrayString& toolkitArguments)
{
    TFileArgument first;
    const std::vector<std::string>& kept = KeptArguments();
    const bool toolkitHasOne = toolkitArguments.size() > 1;
    if (kept.empty()) return toolkitHasOne ? ToolkitFileArgument(toolkitArguments[1]) : first;
    for (size_t i = 1; i < kept.size(); ++i) {
        // As the toolkit converted it: an argument it could not convert is left out of its list, and
        // came first all the same; one it converted is its first, unless GTK took it as an option.
        const wxWCharBuffer asToolkit = wxConvLocal.cMB2WC(kept[i].c_str());
        if (asToolkit.data() && !(toolkitHasOne && wxString(asToolkit) == toolkitArguments[1])) continue;
        first.given = true;
        first.bytes = kept[i];
        first.name = FileNameOf(kept[i]);
        return first;
    }
    // Arguments that are not those the toolkit was given: its own then.
    return toolkitHasOne ? ToolkitFileArgument(toolkitArguments[1]) : first;
}

wxString FileNameForDisplay(const std::string& bytes)
{
    gchar* shown = g_filename_display_name(bytes.c_str());
    const wxString text = wxString::FromUTF8(shown);
    g_free(shown);
    return text;
}
