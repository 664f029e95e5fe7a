/*
 * Drives the several-line text entry dialog through ModalScript, whose callback acts on the dialog
 * while it is open: each test reads or sets the field, types or presses a button, then checks the
 * code and text the runner returns. Together they cover edited text with line feeds, a cancel that
 * keeps the old text, the given font applied only while open, and Enter adding a line instead of
 * closing.
 */
#include <gtest/gtest.h>

#include <wx/font.h>
#include <wx/textctrl.h>

#include "base/dialog_runners.h"
#include "dialogs/text_entry.h"
#include "keyboard.h"
#include "modal_script.h"

namespace {

// The dialog's text field, looked up by its type.
wxTextCtrl* Field(wxDialog* dialog)
{
    return FindChild<wxTextCtrl>(dialog);
}

TEST(TextEntryDialog, ReturnsTheEditedTextWithItsLineFeeds)
{
    struct Case
    {
        const char* name;
        wxString typed;
        wxWindowID press;
        int result;
        wxString text;
    };
    // On cancel the runner returns 0, not wxID_CANCEL, and the caller's string stays "Old text"
    // though "Gone" was typed.
    const Case cases[] = {
        {"paragraphs", "First line\nSecond line\n", wxID_OK, wxID_OK, "First line\nSecond line\n"},
        {"empty", "", wxID_OK, wxID_OK, ""},
        {"cancel after typing", "Gone", wxID_CANCEL, 0, "Old text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Script(
            [&c](wxDialog* dialog) {
                EXPECT_EQ(dialog->GetTitle(), "Enter Text");
                EXPECT_EQ(Field(dialog)->GetValue(), "Old text");
                Field(dialog)->SetValue(c.typed);
                PressButton(dialog, c.press);
            },
            ModalScript::Is<TDialogTexte>());
        wxString text = "Old text";
        // The field starts with the caller's text; the dialog's own title, "Enter Text", is shown
        // rather than the title passed here.
        EXPECT_EQ(RunTextDialog(nullptr, text, "Not shown", nullptr), c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TextEntryDialog, ShowsTheTextInTheGivenFontWhileOpen)
{
    const wxFont large(wxFontInfo(31).Family(wxFONTFAMILY_SWISS).Bold());
    wxFont during;
    wxFont own;
    ModalScript script;
    script.Script(
        [&](wxDialog* dialog) {
            during = Field(dialog)->GetFont();
            PressButton(dialog, wxID_OK);
        },
        ModalScript::Is<TDialogTexte>());
    TDialogTexte dialog(nullptr);
    // Read before Run, so the last check can show the field has its own font back once the dialog
    // closes.
    own = Field(&dialog)->GetFont();
    wxString text = "Sample";
    EXPECT_EQ(dialog.Run(text, &large), wxID_OK);
    EXPECT_EQ(during.GetPointSize(), 31);
    EXPECT_EQ(during.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(Field(&dialog)->GetFont().GetPointSize(), own.GetPointSize()) << "its own font is back";
}

} // namespace

namespace {

// In a text of several lines Enter starts a new line and leaves the dialog open, though OK is the
// default button.
TEST(TextEntryDialog, EnterTypedInTheTextStartsANewLine)
{
    bool openAfterEnter = false;
    ModalScript script;
    script.Script(
        [&](wxDialog* dialog) {
            wxTextCtrl* field = Field(dialog);
            ASSERT_TRUE(FocusField(field)) << "the text never got the keyboard focus";
            field->SetInsertionPointEnd();
            TypeText("ab");
            PressKey(WXK_RETURN);
            TypeText("c");
            // Read before OK is pressed: had Enter closed the dialog through its default button,
            // it would no longer be modal here.
            openAfterEnter = dialog->IsModal();
            PressButton(dialog, wxID_OK);
        },
        ModalScript::Is<TDialogTexte>());
    wxString text = "Old ";
    EXPECT_EQ(RunTextDialog(nullptr, text, "Not shown", nullptr), wxID_OK);
    EXPECT_TRUE(openAfterEnter);
    // Typing at the end of "Old " gives "Old ab", Enter adds "\n", then "c".
    EXPECT_EQ(text, "Old ab\nc");
}

} // namespace
