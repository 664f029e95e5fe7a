/*
 * Loads and saves the preferences through the toolkit's global configuration object. LoadSettings
 * merges the all-users and user files through TIniEntries into a fresh wxFileConfig, installs it
 * as the global configuration, and copies each key into its global with ReadPreferences; the
 * display language and the default drawing parameters follow. SaveSettings detaches that
 * configuration, reinstalls it only while WritePreferences fills it, and writes it through a
 * temporary file. The defaults file is written separately, and the reasons for both failures are
 * joined into one text.
 */
#include "app/settings.h"

#include <memory>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include "app/language.h"
#include "app/paths.h"
#include "app/preferences_file.h"
#include "base/atomic_file.h"
#include "base/file_messages.h"
#include "base/preferences.h"
#include "canvas/default_parameters.h"

namespace {
// For example, group "recent_files" and index 3 give "DPrefs/recent_files/3", one of the
// sub-groups that ProgramPreferenceGroups always keeps.
wxString IndexedKey(const char* group, int index)
{
    return wxString::Format(L"DPrefs/%s/%d", group, index);
}

void ReadSeparator(wxConfigBase& config, const wxString& key, const wxString& fallback, wchar_t& separator)
{
    // Only the first character counts. An absent key gives the fallback, while a stored empty
    // value leaves separator as it was.
    const wxString text = config.Read(key, fallback);
    if (!text.empty()) separator = text[0];
}

// The configuration into the file, replaced only once the new contents are complete.
bool SaveConfiguration(wxFileConfig& config, const wxString& path, wxString* error)
{
    // The whole file is built in memory first, so a failure here leaves the existing file
    // untouched.
    wxMemoryOutputStream bytes;
    if (!config.Save(bytes, wxConvUTF8)) {
        if (error) *error = wxString::Format(_("Cannot write the file \"%s\"."), PathInMessage(path));
        return false;
    }
    const wxStreamBuffer* buffer = bytes.GetOutputStreamBuffer();
    const size_t size = bytes.GetSize();
    return WriteFileAtomically(
        path,
        [&](const wxString& temp) {
            wxFFile file(temp, "wb");
            // The write succeeds only when every byte was written and the close succeeded, since a
            // failed close can still lose data.
            return file.IsOpened() && file.Write(buffer->GetBufferStart(), size) == size && file.Close();
        },
        error);
}
} // namespace

bool ReadPreferences()
{
    // Passing false creates no configuration, so before LoadSettings or after SaveSettings this is
    // null and nothing is read.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return false;
    config->Read("DPrefs/systeme_unites", &PrefUnitSystem, PrefUnitSystem);
    ReadSeparator(*config, "DPrefs/decimal_separator", ",", PrefDecimalSeparator);
    ReadSeparator(*config, "DPrefs/date_separator", "-", PrefDateSeparator);
    config->Read("DPrefs/frame_x", &PrefFrameX, PrefFrameX);
    config->Read("DPrefs/frame_y", &PrefFrameY, PrefFrameY);
    config->Read("DPrefs/frame_width", &PrefFrameWidth, PrefFrameWidth);
    config->Read("DPrefs/frame_height", &PrefFrameHeight, PrefFrameHeight);
    config->Read("DPrefs/frame_maximized", &PrefFrameMaximized, PrefFrameMaximized);
    // The default is the system's language, not the current global: a file without this key always
    // resets it.
    config->Read("DPrefs/lang_affichage", &PrefDisplayLanguage, long(DISPLAY_LANGUAGE_SYSTEM));
    config->Read("DPrefs/confirm_close", &PrefConfirmClose, true);
    config->Read("DPrefs/objets_serie", &PrefRepeatAddObject, false);
    config->Read("DPrefs/auto_update", &PrefAutoUpdate, false);
    // A missing recent file becomes empty, whereas colours and integers keep their current values.
    for (int i = 0; i < RecentFileCount; ++i)
        PrefRecentFiles[i] = config->Read(IndexedKey("recent_files", i), "");
    for (int i = 0; i < CustomColorCount; ++i)
        config->Read(IndexedKey("custom_colors", i), &PrefCustomColors[i], PrefCustomColors[i]);
    for (int i = 0; i < ReservedPreferenceCount; ++i)
        PrefAppStrings[i] = config->Read(IndexedKey("app_strings", i), "");
    for (int i = 0; i < ReservedPreferenceCount; ++i)
        config->Read(IndexedKey("app_ints", i), &PrefAppInts[i], PrefAppInts[i]);
    return true;
}

bool WritePreferences()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return false;
    config->Write("DPrefs/systeme_unites", PrefUnitSystem);
    // Each separator is stored as a one-character string, which ReadSeparator reads back by its
    // first character.
    config->Write("DPrefs/decimal_separator", wxString(PrefDecimalSeparator));
    config->Write("DPrefs/date_separator", wxString(PrefDateSeparator));
    config->Write("DPrefs/frame_x", PrefFrameX);
    config->Write("DPrefs/frame_y", PrefFrameY);
    config->Write("DPrefs/frame_width", PrefFrameWidth);
    config->Write("DPrefs/frame_height", PrefFrameHeight);
    config->Write("DPrefs/frame_maximized", PrefFrameMaximized);
    config->Write("DPrefs/lang_affichage", PrefDisplayLanguage);
    config->Write("DPrefs/confirm_close", PrefConfirmClose);
    config->Write("DPrefs/objets_serie", PrefRepeatAddObject);
    config->Write("DPrefs/auto_update", PrefAutoUpdate);
    for (int i = 0; i < RecentFileCount; ++i)
        config->Write(IndexedKey("recent_files", i), PrefRecentFiles[i]);
    for (int i = 0; i < CustomColorCount; ++i)
        config->Write(IndexedKey("custom_colors", i), PrefCustomColors[i]);
    for (int i = 0; i < ReservedPreferenceCount; ++i)
        config->Write(IndexedKey("app_strings", i), PrefAppStrings[i]);
    for (int i = 0; i < ReservedPreferenceCount; ++i)
        config->Write(IndexedKey("app_ints", i), PrefAppInts[i]);
    return true;
}

void LoadSettings()
{
    // Nothing may make a configuration of its own behind the program's back (the toolkit would
    // make one in the home folder on first use).
    wxConfigBase::DontCreateOnDemand();
    // An empty path means InitPaths did not fix the paths; no configuration is installed and the
    // globals keep their defaults, but the language is still set up below.
    if (!LocalConfigFilePath.empty()) {
        // The all-users file supplies the preferences that the user's file lacks. Both are read
        // as far as they make sense, so the configuration only ever sees well-formed lines.
        TIniEntries entries;
        ReadIniFile(GlobalConfigFilePath, entries, "DPrefs");
        // This read comes after the all-users file, which only supplied DPrefs, so
        // TIniEntries::Set lets the user's values replace matching keys.
        ReadIniFile(LocalConfigFilePath, entries);
        wxStringInputStream text(entries.Text());
        wxLogNull quiet;
        auto* config = new wxFileConfig(text, wxConvUTF8);
        // Paths in the recent files may hold '$'.
        config->SetExpandEnvVars(false);
        // Set returns the configuration it replaces, which is deleted here.
        delete wxConfigBase::Set(config);
        ReadPreferences();
    }
    SetupLanguage(PrefDisplayLanguage);
    if (!DefaultsFilePath.empty()) ReadDefaultParameters(DefaultsFilePath);
}

bool SaveSettings(wxString* error)
{
    bool ok = true;
    wxString reasons;
    // Detaching hands ownership to config; it is deleted on return, so the configuration is closed
    // whether or not saving succeeds.
    std::unique_ptr<wxConfigBase> config(wxConfigBase::Set(nullptr));
    if (config) {
        // The configuration is reinstalled only because WritePreferences reaches it through the
        // global, and it is detached again before saving.
        wxConfigBase::Set(config.get());
        WritePreferences();
        wxConfigBase::Set(nullptr);
        wxString reason;
        // Only a file configuration is saved to LocalConfigFilePath; any other kind is filled but
        // not written.
        auto* file = dynamic_cast<wxFileConfig*>(config.get());
        if (file && !SaveConfiguration(*file, LocalConfigFilePath, &reason)) {
            ok = false;
            reasons = reason;
        }
    }
    if (!DefaultsFilePath.empty()) {
        wxString reason;
        if (!WriteDefaultParameters(DefaultsFilePath, &reason)) {
            ok = false;
            // Both files lie in one folder: a folder that cannot be written is told once.
            if (reason != reasons) reasons += (reasons.empty() ? "" : "\n") + reason;
        }
    }
    // On success error receives an empty text.
    if (error) *error = reasons;
    return ok;
}

bool SaveSettingsAtExit(bool tellUser)
{
    wxString error;
    if (SaveSettings(&error)) return true;
    // The reasons always reach the standard error first, before any box that would wait for the
    // user.
    wxMessageOutputStderr().Output(error);
    if (tellUser) {
        // No window is left: the box has no parent, as those of the start-up.
        wxMessageDialog box(nullptr, _("The preferences could not be saved.") + "\n\n" + error, AppName,
                            wxOK | wxICON_ERROR);
        box.ShowModal();
    }
    return false;
}
