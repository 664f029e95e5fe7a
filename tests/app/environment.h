// Scoped environment for the shell tests: a variable set for one test, the locale of a session,
// a clean home with its own configuration folder, and the preference values put back afterwards.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "app/paths.h"
#include "base/preferences.h"
#include "test_util.h"

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const char* name, const wxString& value) { Set(name, value); }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->present)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    void Set(const char* name, const wxString& value)
    {
        const char* old = getenv(name);
        m_saved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        setenv(name, value.fn_str(), 1);
    }

private:
    struct Saved
    {
        std::string name;
        std::string value;
        bool present;
    };
    std::vector<Saved> m_saved;
};

// The locale variables of a user's session.
class LocaleEnvironment : public ScopedEnvironment
{
public:
    explicit LocaleEnvironment(const char* locale)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            Set(name, locale);
    }
};

// Every preference global, put back as it was at the end of the test.
class PreferencesGuard
{
public:
    PreferencesGuard()
        : m_unit(PrefUnitSystem), m_decimal(PrefDecimalSeparator), m_date(PrefDateSeparator), m_x(PrefFrameX),
          m_y(PrefFrameY), m_width(PrefFrameWidth), m_height(PrefFrameHeight),
          m_maximized(PrefFrameMaximized), m_language(PrefDisplayLanguage), m_confirm(PrefConfirmClose),
          m_repeat(PrefRepeatAddObject), m_update(PrefAutoUpdate)
    {
        for (int i = 0; i < RecentFileCount; ++i)
            m_recent[i] = PrefRecentFiles[i];
        for (int i = 0; i < CustomColorCount; ++i)
            m_colors[i] = PrefCustomColors[i];
        for (int i = 0; i < ReservedPreferenceCount; ++i)
            m_strings[i] = PrefAppStrings[i];
        for (int i = 0; i < ReservedPreferenceCount; ++i)
            m_ints[i] = PrefAppInts[i];
    }
    ~PreferencesGuard()
    {
        PrefUnitSystem = m_unit;
        PrefDecimalSeparator = m_decimal;
        PrefDateSeparator = m_date;
        PrefFrameX = m_x;
        PrefFrameY = m_y;
        PrefFrameWidth = m_width;
        PrefFrameHeight = m_height;
        PrefFrameMaximized = m_maximized;
        PrefDisplayLanguage = m_language;
        PrefConfirmClose = m_confirm;
        PrefRepeatAddObject = m_repeat;
        PrefAutoUpdate = m_update;
        for (int i = 0; i < RecentFileCount; ++i)
            PrefRecentFiles[i] = m_recent[i];
        for (int i = 0; i < CustomColorCount; ++i)
            PrefCustomColors[i] = m_colors[i];
        for (int i = 0; i < ReservedPreferenceCount; ++i)
            PrefAppStrings[i] = m_strings[i];
        for (int i = 0; i < ReservedPreferenceCount; ++i)
            PrefAppInts[i] = m_ints[i];
    }

private:
    long m_unit;
    wchar_t m_decimal, m_date;
    long m_x, m_y, m_width, m_height;
    bool m_maximized;
    long m_language;
    bool m_confirm, m_repeat, m_update;
    wxString m_recent[RecentFileCount];
    long m_colors[CustomColorCount];
    wxString m_strings[ReservedPreferenceCount];
    long m_ints[ReservedPreferenceCount];
};

// A home of its own: the configuration and runtime folders in a temporary folder, an English
// session, the paths fixed over it; the preferences and the paths are put back afterwards.
class CleanHome
{
public:
    CleanHome()
        : m_locale("en_US.UTF-8"), m_temp("home"), m_paths{UserConfigDir, ConfigDir, DefaultsFilePath,
                                                           LocalConfigFilePath, GlobalConfigFilePath}
    {
        m_home = m_temp.Path();
        wxFileName::Mkdir(m_home, 0700, wxPATH_MKDIR_FULL);
        m_environment.Set("HOME", m_home);
        m_environment.Set("XDG_CONFIG_HOME", m_home + "/.config");
        m_environment.Set("XDG_RUNTIME_DIR", m_home + "/run");
        wxFileName::Mkdir(m_home + "/run", 0700);
        InitPaths(AppName, VendorName);
        // The all-users file of the machine is not the test's: one of its own stands in.
        GlobalConfigFilePath = m_home + "/global.ini";
    }
    ~CleanHome()
    {
        UserConfigDir = m_paths[0];
        ConfigDir = m_paths[1];
        DefaultsFilePath = m_paths[2];
        LocalConfigFilePath = m_paths[3];
        GlobalConfigFilePath = m_paths[4];
    }
    const wxString& Path() const { return m_home; }

private:
    PreferencesGuard m_preferences;
    LocaleEnvironment m_locale;
    ScopedEnvironment m_environment;
    TempFile m_temp;
    wxString m_home;
    wxString m_paths[5];
};
