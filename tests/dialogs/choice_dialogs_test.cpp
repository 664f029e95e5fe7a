/*
 * Drives three radio-box choice dialogs and the text display dialog through their modal loops. A
 * ModalScript is given a function that receives the opened dialog: it checks the radio boxes that
 * RadiosOf finds, picks new items and presses a button. The test then compares what the dialog
 * returns and the values it leaves. Other tests only build the dialogs to check their titles and
 * item labels.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "dialogs/choice_dialogs.h"
#include "dialogs/text_display.h"
#include "modal_script.h"

namespace {

// Depth first in child order, with each box listed before any box inside it, so index 0 is the
// first box of the window tree.
std::vector<wxRadioBox*> RadiosOf(wxWindow* root)
{
    std::vector<wxRadioBox*> boxes;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* box = dynamic_cast<wxRadioBox*>(child)) boxes.push_back(box);
        for (wxRadioBox* inner : RadiosOf(child))
            boxes.push_back(inner);
    }
    return boxes;
}

// A choice dialog opened on values: the items it selects, the items the user picks, the button,
// and the values the caller ends with.
struct ChoiceCase
{
    const char* name;
    // Opens the dialog on the values, writes the outcome back into them and returns whether the
    // user accepted.
    std::function<bool(std::vector<int>& values)> run;
    std::vector<int> start;
    // One entry per radio box in RadiosOf order: selected is the item each box shows on opening,
    // picked the item the script then sets.
    std::vector<int> selected;
    std::vector<int> picked;
    wxWindowID press;
    bool accepted;
    // The values after the run; after Cancel they equal start.
    std::vector<int> result;
};

TEST(ChoiceDialogs, LoadPickStoreAndCancel)
{
    auto sizingMode = [](std::vector<int>& v) {
        TDialogModeDim dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Sizing Mode");
        dialog.SetMode(static_cast<uint16_t>(v[0]));
        if (dialog.ShowModal() != wxID_OK) return false;
        v[0] = dialog.GetMode();
        return true;
    };
    auto circle = [](std::vector<int>& v) {
        TDialogFormatCercle dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Circle / Ellipse Format");
        return dialog.Run(v[0], v[1]);
    };
    auto align = [](std::vector<int>& v) {
        TDialogTextAlign dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Text Alignment");
        uint16_t alignment = static_cast<uint16_t>(v[0]);
        const bool ok = dialog.Run(alignment);
        v[0] = alignment;
        return ok;
    };
    // Values outside a dialog's items open on a fallback: sizing mode 3 and alignment 3 both show
    // item 0, and the item picked is what comes back.
    const ChoiceCase cases[] = {
        {"proportional accepted unchanged", sizingMode, {2}, {2}, {2}, wxID_OK, true, {2}},
        {"mode changed", sizingMode, {0}, {0}, {1}, wxID_OK, true, {1}},
        {"mode 3 opens on normal size", sizingMode, {3}, {0}, {0}, wxID_OK, true, {0}},
        {"mode cancel", sizingMode, {2}, {2}, {0}, wxID_CANCEL, false, {2}},
        {"arc becomes pie", circle, {3, 1}, {3, 1}, {1, 1}, wxID_OK, true, {1, 1}},
        {"ellipse becomes circle", circle, {0, 1}, {0, 1}, {0, 0}, wxID_OK, true, {0, 0}},
        {"circle cancel", circle, {2, 0}, {2, 0}, {3, 1}, wxID_CANCEL, false, {2, 0}},
        {"right stays right on cancel", align, {2}, {2}, {0}, wxID_CANCEL, false, {2}},
        {"centred", align, {0}, {0}, {1}, wxID_OK, true, {1}},
        {"alignment 3 opens on left", align, {3}, {0}, {2}, wxID_OK, true, {2}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Script([&c](wxDialog* dialog) {
            const std::vector<wxRadioBox*> boxes = RadiosOf(dialog);
            // A wrong count of boxes returns from the script before selected and picked are
            // indexed.
            ASSERT_EQ(boxes.size(), c.selected.size());
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_EQ(boxes[i]->GetSelection(), c.selected[i]);
                boxes[i]->SetSelection(c.picked[i]);
            }
            PressButton(dialog, c.press);
        });
        // Works on a copy, so the table stays unchanged from case to case.
        std::vector<int> values = c.start;
        EXPECT_EQ(c.run(values), c.accepted);
        EXPECT_EQ(values, c.result);
    }
}

TEST(ChoiceDialogs, ShowTheirItems)
{
    TDialogFormatCercle circle(nullptr);
    const std::vector<wxRadioBox*> boxes = RadiosOf(&circle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->GetLabel(), "Format");
    EXPECT_EQ(boxes[0]->GetString(2), "Chord");
    EXPECT_EQ(boxes[1]->GetString(1), "Ellipse");
    TDialogModeDim mode(nullptr);
    EXPECT_EQ(RadiosOf(&mode).at(0)->GetString(0), "Normal Size");
    TDialogTextAlign align(nullptr);
    EXPECT_EQ(RadiosOf(&align).at(0)->GetString(1), "Center");
}

TEST(TextDisplayDialog, ShowsOneLinePerString)
{
    ModalScript script;
    wxString shown;
    script.Script([&shown](wxDialog* dialog) {
        shown = FindChild<wxTextCtrl>(dialog)->GetValue();
        EXPECT_NE(dialog->FindWindowByLabel("Copy to clipboard"), nullptr);
        PressButton(dialog, wxID_OK);
    });
    wxArrayString files;
    files.Add("/pictures/roof.png");
    files.Add("/pictures/door.jpg");
    files.Add("/pictures/wall.bmp");
    TDialogTexteDisplay dialog(nullptr);
    EXPECT_EQ(dialog.Run(files), wxID_OK);
    EXPECT_EQ(shown, "/pictures/roof.png\n/pictures/door.jpg\n/pictures/wall.bmp\n");

    TDialogTexteDisplay empty(nullptr);
    // An empty list returns 0 without opening a dialog, so the script has still run only once.
    EXPECT_EQ(empty.Run(wxArrayString()), 0);
    EXPECT_EQ(script.Count(), 1) << "an empty list shows nothing";
}

} // namespace
