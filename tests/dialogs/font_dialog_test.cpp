#include <gtest/gtest.h>

#include <wx/fontdlg.h>
#include <wx/modalhook.h>

#include "model/font.h"

namespace {

// Answers the font dialog as a user would: picks a font (or none) and presses a button.
class FontDialogAnswer : public wxModalDialogHook
{
public:
    FontDialogAnswer(int answer, const wxFont& choice) : m_answer(answer), m_choice(choice) { Register(); }
    ~FontDialogAnswer() override { Unregister(); }

    wxFont initialFont;
    bool effectsEnabled = true;
    bool seen = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* fontDialog = dynamic_cast<wxFontDialog*>(dialog);
        if (!fontDialog) return wxID_CANCEL;
        seen = true;
        wxFontData& data = fontDialog->GetFontData();
        initialFont = data.GetInitialFont();
        effectsEnabled = data.GetEnableEffects();
        if (m_choice.IsOk()) data.SetChosenFont(m_choice);
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    wxFont m_choice;
};

TEST(FontDialog, OkTakesTheChosenFont)
{
    TFont font;
    const wxFont chosen(wxFontInfo(20).Family(wxFONTFAMILY_ROMAN).Bold().FaceName("Serif"));
    FontDialogAnswer answer(wxID_OK, chosen);
    EXPECT_TRUE(font.RunDialog(nullptr));
    EXPECT_TRUE(answer.seen);
    EXPECT_FALSE(answer.effectsEnabled) << "colour, underline and strike-out are not offered";
    EXPECT_EQ(answer.initialFont.GetFaceName(), TFont().GetFaceName()) << "starts with the font";
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetFaceName(), "Serif");
}

TEST(FontDialog, CancelOrNoChoiceKeepsTheFont)
{
    const wxFont chosen(wxFontInfo(20).Bold().FaceName("Serif"));
    struct Case
    {
        int answer;
        wxFont choice;
    };
    for (const Case& c : {Case{wxID_CANCEL, chosen}, Case{wxID_OK, wxNullFont}}) {
        TFont font;
        const wxString face = font.GetFaceName();
        FontDialogAnswer answer(c.answer, c.choice);
        EXPECT_FALSE(font.RunDialog(nullptr));
        EXPECT_EQ(font.GetFaceName(), face);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    }
}

} // namespace
