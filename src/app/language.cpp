#include "app/language.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <set>
#include <string>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "app/help.h"
#include "base/preferences.h"

const wxString ProgramCatalog = L"drevon2";
const wxString ToolkitCatalog = L"wxstd-3.2";

void AddCatalogLookupPrefix(const wxString& executableDir)
{
    // The toolkit keeps every prefix it is given, so each is added once.
    static std::set<wxString> added;
    wxString prefix = executableDir + "/locale";
    if (!wxFileName::DirExists(prefix)) prefix = wxStandardPaths::Get().GetInstallPrefix() + "/share/locale";
    if (added.insert(prefix).second) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(prefix);
}

namespace {
bool IsFrench(wxLanguage language)
{
    return wxUILocale::GetLanguageCanonicalName(language).StartsWith("fr");
}

bool CharacterTypeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
}

// Libraries hand their translated texts (the print system's and the C library's error messages, which
// GLib passes on) in the character type's codeset, and the toolkit keeps the C locale, ASCII, whose
// accents become '?'. The character type is the session's where that is UTF-8, else C.UTF-8, whatever the
// display language: only the messages follow the language.
void KeepUtf8CharacterType()
{
    if (CharacterTypeIsUtf8()) return;
    const std::string before = setlocale(LC_CTYPE, nullptr);
    for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (setlocale(LC_CTYPE, name) && CharacterTypeIsUtf8()) return;
    setlocale(LC_CTYPE, before.c_str());
}

// GTK translates its own texts (the buttons of message boxes, the file and print dialogs) through
// the process's message locale, so that one follows the display language. Only the messages:
// numbers keep the C locale.
void SetToolkitMessageLocale(long language)
{
    const bool french = language == DISPLAY_LANGUAGE_FRENCH;
    KeepUtf8CharacterType();
    if (french) {
        for (const char* name :
             {"fr_FR.UTF-8", "fr_FR.utf8", "fr_CA.UTF-8", "fr_BE.UTF-8", "fr_CH.UTF-8", "fr_FR"})
            if (setlocale(LC_MESSAGES, name)) break;
    } else {
        setlocale(LC_MESSAGES, "C");
    }
    // A language list in the environment would come before the message locale.
    if (wxGetEnv("LANGUAGE", nullptr)) wxSetEnv("LANGUAGE", french ? "fr" : "en");
}
} // namespace

long NormaliseLanguage(long language)
{
    if (language == DISPLAY_LANGUAGE_SYSTEM)
        return IsFrench(static_cast<wxLanguage>(wxUILocale::GetSystemLanguage())) ? DISPLAY_LANGUAGE_FRENCH
                                                                                  : DISPLAY_LANGUAGE_ENGLISH;
    if (language >= DISPLAY_LANGUAGE_FRENCH && language <= DISPLAY_LANGUAGE_FRENCH_LAST_VARIANT)
        return DISPLAY_LANGUAGE_FRENCH;
    return DISPLAY_LANGUAGE_ENGLISH;
}

wxLanguage ToolkitLanguage(long language)
{
    return NormaliseLanguage(language) == DISPLAY_LANGUAGE_FRENCH ? wxLANGUAGE_FRENCH : wxLANGUAGE_ENGLISH_US;
}

bool SetupLanguage(long language)
{
    PrefDisplayLanguage = NormaliseLanguage(language);
    auto* translations = new wxTranslations;
    translations->SetLanguage(ToolkitLanguage(PrefDisplayLanguage));
    bool result = true;
    if (PrefDisplayLanguage == DISPLAY_LANGUAGE_FRENCH) {
        // The source texts are English, so nothing is loaded for English.
        translations->AddCatalog(ToolkitCatalog, wxLANGUAGE_ENGLISH_US);
        result = translations->AddCatalog(ProgramCatalog, wxLANGUAGE_ENGLISH_US);
    }
    // The toolkit deletes the object it replaces; texts already shown keep their language.
    wxTranslations::Set(translations);
    SetToolkitMessageLocale(PrefDisplayLanguage);
    // The help follows the language; a missing book is found out when the help is asked for.
    if (FileSystemReady && !IsHelpBookLeftForFirstUse()) CreateHelpControllerOfLanguage(PrefDisplayLanguage);
    return result;
}
