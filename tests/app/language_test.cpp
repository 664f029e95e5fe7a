#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <wx/intl.h>
#include <wx/stockitem.h>

#include "app/language.h"
#include "base/preferences.h"
#include "dialogs/choose_pen.h"
#include "model/pen.h"
#include "model/registry.h"
#include "print/cups_printers.h"
#include "environment.h"
#include "language_guard.h"

TEST(LanguageTest, StoredNumbersGiveEnglishOrFrench)
{
    const struct
    {
        long stored;
        long shown;
    } cases[] = {{79, 79}, {80, 79}, {82, 79}, {84, 79}, {85, 57},
                 {78, 57}, {57, 57}, {58, 57}, {1, 57},  {-3, 57}};
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseLanguage(c.stored), c.shown) << "stored " << c.stored;
    EXPECT_EQ(ToolkitLanguage(83), wxLANGUAGE_FRENCH);
    EXPECT_EQ(ToolkitLanguage(57), wxLANGUAGE_ENGLISH_US);
}

TEST(LanguageTest, SystemLanguageIsTakenFromTheUsersLocale)
{
    {
        LocaleEnvironment canadian("fr_CA.UTF-8");
        EXPECT_EQ(NormaliseLanguage(DISPLAY_LANGUAGE_SYSTEM), DISPLAY_LANGUAGE_FRENCH);
    }
    {
        LocaleEnvironment german("de_DE.UTF-8");
        EXPECT_EQ(NormaliseLanguage(DISPLAY_LANGUAGE_SYSTEM), DISPLAY_LANGUAGE_ENGLISH);
    }
    LocaleEnvironment canadian("fr_CA.UTF-8");
    LanguageGuard language(DISPLAY_LANGUAGE_SYSTEM);
    EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_FRENCH);
}

TEST(LanguageTest, FrenchShowsTheProgramsAndTheToolkitsTexts)
{
    LanguageGuard language(81);
    {
        EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_FRENCH);
        EXPECT_EQ(_("Cancel"), wxString::FromUTF8("Annuler"));
        EXPECT_EQ(GetKindDisplayName(KIND_DATA_LINE), "Ligne");
        EXPECT_EQ(wxGetTranslation(DocumentFilter), "Documents Drevon2 (*.dv1)|*.dv1");
        // The toolkit's own messages come from its French catalog.
        EXPECT_EQ(wxGetStockLabel(wxID_CANCEL), "&Annuler");

        TPen pen;
        TDialogChoosePen dialog(nullptr, &pen);
        EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("Propriétés du trait"));
    }
    // Back in English every text falls back to its source, the toolkit's included.
    EXPECT_TRUE(SetupLanguage(DISPLAY_LANGUAGE_ENGLISH));
    EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_ENGLISH);
    EXPECT_EQ(_("Cancel"), "Cancel");
    EXPECT_EQ(GetKindDisplayName(KIND_DATA_LINE), "Line");
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL), "&Cancel");
}

// French chosen on a session whose locale is C.UTF-8: the messages of the libraries keep their accents,
// the C library's, GLib's that pass them on, and the print system's. Only the messages follow the
// language; the character type stays UTF-8 in either language, and numbers keep the C locale.
TEST(LanguageTest, LibraryMessagesKeepTheirAccentsInFrenchOnACUtf8Session)
{
    const std::string ctype = setlocale(LC_CTYPE, nullptr);
    LocaleEnvironment session("C.UTF-8");
    // As the toolkit leaves the process: every category in the C locale.
    setlocale(LC_ALL, "C");
    const wxString hostDown = wxString::FromUTF8("L'h\u00f4te cible est arr\u00eat\u00e9 ou en panne");
    {
        LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
        EXPECT_EQ(wxString(std::strerror(EHOSTDOWN)), hostDown);
        EXPECT_EQ(wxString::FromUTF8(g_strerror(EHOSTDOWN)), hostDown);
        // A print server that is not there.
        cupsSetServer("127.0.0.1:1");
        std::vector<TCupsPrinterDescription> printers;
        wxString error;
        EXPECT_FALSE(ReadCupsPrinters(printers, error, 2000));
        cupsSetServer(nullptr);
        EXPECT_EQ(error.Find('?'), wxNOT_FOUND) << error;
        EXPECT_NE(error.Find(wxString::FromUTF8("\u00e9")), wxNOT_FOUND) << error;
        EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    }
    EXPECT_EQ(wxString(std::strerror(EHOSTDOWN)), "Host is down");
    EXPECT_NE(std::string(setlocale(LC_CTYPE, nullptr)).find("UTF-8"), std::string::npos);
    setlocale(LC_CTYPE, ctype.c_str());
}
