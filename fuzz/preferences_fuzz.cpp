// Feeds arbitrary bytes to the preferences reader as a start reads the user's file: the entries
// that make sense, the toolkit's configuration built from them, every preference read and written
// back, and the file that the next start would read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include "app/preferences_file.h"
#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static wxLogNull quiet;
    TIniEntries entries;
    ReadIniBytes(std::string(reinterpret_cast<const char*>(data), size), entries);
    if (entries.Groups().size() > MaxPreferenceGroups + std::size(ProgramPreferenceGroups)) abort();
    wxStringInputStream text(entries.Text());
    auto* config = new wxFileConfig(text, wxConvUTF8);
    config->SetExpandEnvVars(false);
    delete wxConfigBase::Set(config);
    ReadPreferences();
    WritePreferences();
    wxMemoryOutputStream written;
    config->Save(written, wxConvUTF8);
    delete wxConfigBase::Set(nullptr);

    // What was written reads back within the same bounds.
    std::string again(written.GetSize(), '\0');
    written.CopyTo(again.data(), again.size());
    TIniEntries reread;
    ReadIniBytes(again, reread);
    for (const TIniGroup& group : reread.Groups())
        if (group.entries.size() > MaxPreferenceEntries) abort();
    return 0;
}
