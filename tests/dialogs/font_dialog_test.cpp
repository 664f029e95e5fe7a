#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/fontdlg.h>
#include <wx/fontutil.h>
#include <wx/modalhook.h>

#include "model/font.h"
#include "modal_script.h"
#include "wait_until.h"

// Last: the X11 headers define names such as None and Status.
#include <gtk/gtk.h>

namespace {
// How a text set in the font measures: two fonts that measure alike on every text are the same face, style
// and size to the reader.
wxSize Measured(const wxFont& font, const wxString& text)
{
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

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
    // Starts with the font, named as the face it is drawn with.
    EXPECT_EQ(answer.initialFont.GetPointSize(), TFont().GetPointSize()) << "starts with the font";
    EXPECT_EQ(Measured(answer.initialFont, "Drevon2 Wg"), Measured(TFont(), "Drevon2 Wg"))
        << "starts with the font";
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

// The chooser the user sees opens with the object's font selected in its lists: its face, its style and
// its size, ready to be changed or confirmed as it is.
TEST(FontDialog, TheShownChooserOpensOnTheObjectsFont)
{
    const struct
    {
        const char* name;
        wxFont font;
    } cases[] = {
        {"the default font", TFont()},
        {"a bold serif of 14 points", wxFont(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN).Bold())},
        {"an italic fixed-width font of 11 points",
         wxFont(wxFontInfo(11).Family(wxFONTFAMILY_TELETYPE).Italic())},
        {"a face named by its family, \"Sans\", of 20 points", wxFont(wxFontInfo(20).FaceName("Sans"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        font.SetFont(c.font);
        wxString selected;
        bool shown = false;
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                auto* widget = static_cast<GtkWidget*>(dialog->GetHandle());
                shown = WaitUntilShown(dialog) && GTK_IS_FONT_CHOOSER(widget);
                if (shown) {
                    gchar* name = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(widget));
                    selected = name ? wxString::FromUTF8(name) : wxString();
                    g_free(name);
                }
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
            },
            ModalScript::Is<wxFontDialog>(), 1);
        EXPECT_FALSE(font.RunDialog(nullptr));
        EXPECT_EQ(script.Count(), 1);
        ASSERT_TRUE(shown) << "the chooser was not shown";
        ASSERT_FALSE(selected.empty()) << "no font is selected";
        wxNativeFontInfo info;
        ASSERT_TRUE(info.FromString(selected)) << selected;
        const wxFont chosen(info);
        EXPECT_EQ(chosen.GetPointSize(), font.GetPointSize()) << selected;
        EXPECT_EQ(chosen.GetWeight(), font.GetWeight()) << selected;
        for (const char* text : {"Drevon2 Wg", "iiiiiiiiii", "MMMMMMMMMM"})
            EXPECT_EQ(Measured(chosen, text), Measured(font, text))
                << selected << " against the object's font";
    }
}
