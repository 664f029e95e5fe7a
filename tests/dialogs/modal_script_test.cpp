/*
 * Checks ModalScript, which answers matching message boxes with a given id, runs scripts inside a
 * dialog's modal loop, and records in seen the titles and messages shown, in order. An open dialog
 * left unanswered fails the test and ends cancelled.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "modal_script.h"

namespace {
struct SmallDialog : wxDialog
{
    SmallDialog() : wxDialog(nullptr, wxID_ANY, "Small")
    {
        SetSizer(CreateButtonSizer(wxOK | wxCANCEL));
        Fit();
    }
};
} // namespace

TEST(ModalScript, AnswersMessageBoxesAndRunsScriptsInsideTheDialog)
{
    ModalScript script;
    script.Answer(wxID_YES, ModalScript::TitleIs("Question"), 1)
        .Script([](wxDialog* d) { EXPECT_TRUE(PressButton(d, wxID_OK)); }, ModalScript::Is<SmallDialog>());
    wxMessageDialog question(nullptr, "Go on?", "Question", wxYES_NO);
    EXPECT_EQ(question.ShowModal(), wxID_YES);
    SmallDialog dialog;
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // A message box adds its title and then its message; a plain dialog adds only its title.
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Question", "Go on?", "Small"}));
}

TEST(ModalScript, FailsAndCancelsADialogLeftOpen)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script(200);
            script.Script([](wxDialog*) {});
            SmallDialog dialog;
            EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        },
        "still open after 200 ms");
    // A box that no entry matches is reported as unexpected and cancelled.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            wxMessageDialog box(nullptr, "Nobody answers", "Lonely");
            EXPECT_EQ(box.ShowModal(), wxID_CANCEL);
        },
        "unexpected dialog");
}
