/*
 * Tests the options dialog against the preference globals. Each test sets the preferences and lets
 * a script read and change the dialog's choices and check boxes from inside its modal loop. The
 * script then presses a button, and the test checks Run's result, GetChanges and the preferences
 * left behind. Choices and Checks collect the controls in the order FindChild meets them, and the
 * tests index them that way: language, units, decimal and date separators, then the close, update
 * and repeat boxes.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include "app/environment.h"
#include "app/language_guard.h"
#include "base/preferences.h"
#include "dialogs/options.h"
#include "modal_script.h"

namespace {
std::vector<wxChoice*> Choices(wxDialog* dialog)
{
    std::vector<wxChoice*> found;
    // The callback returns false so that the search goes on and every choice is collected.
    FindChild<wxChoice>(dialog, [&](wxChoice* c) {
        found.push_back(c);
        return false;
    });
    return found;
}

std::vector<wxCheckBox*> Checks(wxDialog* dialog)
{
    std::vector<wxCheckBox*> found;
    FindChild<wxCheckBox>(dialog, [&](wxCheckBox* c) {
        found.push_back(c);
        return false;
    });
    return found;
}

void SetPreferences(long language, long units, wchar_t decimal, wchar_t date, bool confirm, bool update,
                    bool repeat)
{
    PrefDisplayLanguage = language;
    PrefUnitSystem = units;
    PrefDecimalSeparator = decimal;
    PrefDateSeparator = date;
    PrefConfirmClose = confirm;
    PrefAutoUpdate = update;
    PrefRepeatAddObject = repeat;
}
} // namespace

TEST(OptionsDialog, OpensOnThePreferencesAndCancelChangesNothing)
{
    PreferencesGuard preferences;
    SetPreferences(DISPLAY_LANGUAGE_FRENCH, 0, L';', L'-', false, true, false);
    ModalScript script;
    script.Script([](wxDialog* dialog) {
        const auto choices = Choices(dialog);
        ASSERT_EQ(choices.size(), 4u);
        EXPECT_EQ(choices[0]->GetSelection(), 1); // French
        EXPECT_EQ(choices[1]->GetSelection(), 0); // US/English
        EXPECT_EQ(choices[2]->GetSelection(), 0); // ';' shows as the dot
        EXPECT_EQ(choices[3]->GetSelection(), 1); // dash
        EXPECT_EQ(choices[2]->GetString(0), " . (dot)");
        const auto checks = Checks(dialog);
        ASSERT_EQ(checks.size(), 3u);
        EXPECT_FALSE(checks[0]->GetValue());
        EXPECT_TRUE(checks[1]->GetValue());
        EXPECT_FALSE(checks[2]->GetValue());
        // Every control is moved to the other of its first two items before Cancel, so anything
        // Cancel stored would show in the checks below.
        for (wxChoice* choice : choices)
            choice->SetSelection(1 - choice->GetSelection());
        for (wxCheckBox* check : checks)
            check->SetValue(!check->GetValue());
        EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
    });
    DDialogOptions dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Options");
    // Cancel makes Run return 0, while OK returns wxID_OK.
    EXPECT_EQ(dialog.Run(), 0);
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_FRENCH);
    EXPECT_EQ(PrefUnitSystem, 0);
    EXPECT_EQ(PrefDecimalSeparator, L';');
    EXPECT_EQ(PrefDateSeparator, L'-');
    EXPECT_FALSE(PrefConfirmClose);
    EXPECT_TRUE(PrefAutoUpdate);
    EXPECT_FALSE(PrefRepeatAddObject);
}

TEST(OptionsDialog, AcceptingStoresThePreferencesAndReportsWhatChanged)
{
    PreferencesGuard preferences;
    const struct
    {
        const char* name;
        std::function<void(wxDialog*)> edit;
        // changes is the bit set that GetChanges should report. 0x7f is seven set bits, as many as
        // the dialog's four choices and three boxes.
        int changes;
    } cases[] = {
        {"untouched", [](wxDialog*) {}, 0},
        {"switched and back",
         [](wxDialog* d) {
             // Each control ends where it started, so no change is reported.
             for (wxChoice* c : Choices(d)) {
                 c->SetSelection(1 - c->GetSelection());
                 c->SetSelection(1 - c->GetSelection());
             }
             for (wxCheckBox* c : Checks(d)) {
                 c->SetValue(!c->GetValue());
                 c->SetValue(!c->GetValue());
             }
         },
         0},
        {"decimal separator", [](wxDialog* d) { Choices(d)[2]->SetSelection(1); },
         OPTION_DECIMAL_SEPARATOR_CHANGED},
        {"everything",
         [](wxDialog* d) {
             for (wxChoice* c : Choices(d))
                 c->SetSelection(1 - c->GetSelection());
             for (wxCheckBox* c : Checks(d))
                 c->SetValue(!c->GetValue());
         },
         0x7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An edited file's separators ('%', ';') are not offered: accepting stores the first items.
        SetPreferences(DISPLAY_LANGUAGE_ENGLISH, 1, L';', L'%', true, false, false);
        ModalScript script;
        script.Script([&](wxDialog* dialog) {
            c.edit(dialog);
            EXPECT_TRUE(PressButton(dialog, wxID_OK));
        });
        DDialogOptions dialog(nullptr);
        EXPECT_EQ(dialog.Run(), wxID_OK);
        // The report follows edits in the dialog only. The untouched case reports 0 although the
        // stored separators go from ';' and '%' to '.' and '/'.
        EXPECT_EQ(dialog.GetChanges(), c.changes);
        const bool all = c.changes == 0x7f;
        EXPECT_EQ(PrefDisplayLanguage, all ? DISPLAY_LANGUAGE_FRENCH : DISPLAY_LANGUAGE_ENGLISH);
        EXPECT_EQ(PrefUnitSystem, all ? 0 : 1);
        // Only the cases carrying OPTION_DECIMAL_SEPARATOR_CHANGED store the comma; the others
        // store the first item, the dot.
        EXPECT_EQ(PrefDecimalSeparator, c.changes & OPTION_DECIMAL_SEPARATOR_CHANGED ? L',' : L'.');
        EXPECT_EQ(PrefDateSeparator, all ? L'-' : L'/');
        EXPECT_EQ(PrefConfirmClose, !all);
        EXPECT_EQ(PrefAutoUpdate, all);
        EXPECT_EQ(PrefRepeatAddObject, all);
    }
}

TEST(OptionsDialog, ShowsItsTextsAndTheToolkitsButtonsInFrench)
{
    PreferencesGuard preferences;
    LanguageGuard french(DISPLAY_LANGUAGE_FRENCH);
    ModalScript script;
    script.Script([](wxDialog* dialog) {
        EXPECT_NE(
            FindChild<wxStaticText>(dialog, [](wxStaticText* t) { return t->GetLabel() == "Langue :"; }),
            nullptr);
        EXPECT_EQ(Choices(dialog)[0]->GetString(1), wxString::FromUTF8("Français"));
        EXPECT_EQ(Checks(dialog)[2]->GetLabel(), wxString::FromUTF8("Ajouter un objet en série"));
        auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(ok, nullptr);
        // wxStripMenuCodes removes the mnemonic marker, so the comparison holds whichever letter
        // the toolkit underlines.
        EXPECT_EQ(wxStripMenuCodes(cancel->GetLabel()), "Annuler");
        EXPECT_EQ(wxStripMenuCodes(ok->GetLabel()), "Accepter");
        EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
    });
    DDialogOptions dialog(nullptr);
    EXPECT_EQ(dialog.Run(), 0);
}
