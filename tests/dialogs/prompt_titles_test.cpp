// Every prompt opens at least as wide as its title bar needs to show the whole title, in English and in
// French: the toolkit's entry and choice dialogs that the prompts build, opened by the commands that ask
// them, their width read from the screen once they are shown, then cancelled as a user cancels them.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include "app/language_guard.h"
#include "base/command_ids.h"
#include "canvas/client.h"
#include "drawing_fixture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/symbol.h"
#include "shapes/regular_polygon.h"
#include "shapes/sine.h"
#include "shapes/text.h"

// Last: the X11 headers define names such as None and Status.
#include <gtk/gtk.h>

namespace {

// The width of the dialog's window as the X server shows it; 0 if it never does.
int PromptWidthOnScreen(wxDialog* dialog)
{
    if (!WaitUntilShown(dialog)) return 0;
    int x = 0, y = 0, width = 0, height = 0;
    gdk_window_get_geometry(gtk_widget_get_window(static_cast<GtkWidget*>(dialog->GetHandle())), &x, &y,
                            &width, &height);
    return width;
}

class PromptTitlesTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "prompts", wxDefaultPosition, wxSize(400, 300));
        canvas = new TClient(frame, 2000, 1000);
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        DrawingResourcesTest::TearDown();
    }
    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

// A window manager writes the title in bold, often in a font larger than the dialog's own text, between
// its buttons, each about as wide as the bar is high, twice the text's height: measured in a bold font a
// fifth larger than the dialog's, the whole title fits beside one on each side.
TEST_F(PromptTitlesTest, EveryPromptIsAtLeastAsWideAsItsTitle)
{
    TDataManager symbols;
    auto* door = new TDataGroupSymbol();
    door->SetName("Door");
    ASSERT_TRUE(symbols.AddSymbol(door));
    TDataSin sine(0, 0, 40, 20);
    TDataTexte text(10, 10);
    const struct
    {
        const char* name;
        const char* english;
        const char* french;
        // Asks the prompt; true when it came back cancelled, as it was.
        std::function<bool()> ask;
    } prompts[] = {
        {"the symbol chooser", "Choose Symbol", "Choisir un symbole",
         [&] { return symbols.ChooseSymbol() == nullptr; }},
        {"a symbol's name", "Symbol", "Symbole",
         [&] {
             wxString name = "Door";
             return !symbols.AskSymbolName(name) && name == "Door";
         }},
        {"the sides of a regular polygon", "Regular Polygon", "Polygone régulier",
         [] {
             int sides = 5;
             return !AskNumberOfSides(sides) && sides == 5;
         }},
        {"the cycles of a sine", "Cycles Count", "Nombre de cycles",
         [&] { return sine.DoCommand(canvas, ID_NUMBER_OF_CYCLES) == 0; }},
        {"the start of a sine", "Cycle Start", "Début du cycle",
         [&] { return sine.DoCommand(canvas, ID_START_POSITION) == 0; }},
        {"a text's line spacing", "Line Spacing", "Interligne",
         [&] { return !text.RunLineSpacingDialog(canvas); }},
    };
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        const wxFont titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold().Scaled(1.2f);
        for (const auto& prompt : prompts) {
            const wxString title =
                wxString::FromUTF8(language == DISPLAY_LANGUAGE_FRENCH ? prompt.french : prompt.english);
            SCOPED_TRACE(std::string(prompt.name) + ", \"" + title.utf8_string() + "\"");
            int width = 0, titleWidth = 0, titleHeight = 0;
            ModalScript script;
            script.Script(
                [&](wxDialog* dialog) {
                    width = PromptWidthOnScreen(dialog);
                    dialog->GetTextExtent(dialog->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr,
                                          &titleFont);
                    if (!PressButton(dialog, wxID_CANCEL)) dialog->EndModal(wxID_CANCEL);
                },
                nullptr, 1);
            EXPECT_TRUE(prompt.ask());
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.seen[0], title);
            ASSERT_GT(width, 0) << "the prompt is on the screen";
            EXPECT_GE(width, titleWidth + 4 * titleHeight) << "the title needs " << titleWidth << " pixels";
        }
    }
}

} // namespace
