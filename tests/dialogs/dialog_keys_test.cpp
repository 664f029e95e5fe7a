// Enter and Escape in the dialogs, typed through the X server into the shown dialog as a user types
// them: Enter presses OK (after a field that checks itself on Enter has passed its check), Escape
// cancels.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "dialogs/choose_pen.h"
#include "dialogs/color.h"
#include "dialogs/layer.h"
#include "dialogs/options.h"
#include "dialogs/value_entry.h"
#include "keyboard.h"
#include "model/pen.h"
#include "modal_script.h"

namespace {

// FindChild's predicate returns false for every text, so it serves only to visit them. The
// enabled, editable texts are collected in the order visited, which is the order TypeEntry pairs
// with an entry's texts.
std::vector<wxTextCtrl*> EnabledTexts(wxWindow* root)
{
    std::vector<wxTextCtrl*> texts;
    FindChild<wxTextCtrl>(root, [&](wxTextCtrl* text) {
        if (text->IsEnabled() && text->IsEditable()) texts.push_back(text);
        return false;
    });
    return texts;
}

// The control that has the keys in a dialog without text fields: its first radio box or check box.
wxWindow* FirstChoiceControl(wxWindow* dialog)
{
    // A radio box is preferred to a check box. With neither, null comes back and the FocusField
    // assertion in TypeEntry stops the script.
    if (auto* radio = FindChild<wxRadioBox>(dialog)) return radio;
    return FindChild<wxCheckBox>(dialog);
}

// One run of a dialog: for each press of the last key, the texts typed into its enabled text fields in
// order (a field without a text is left as it is; a dialog without text fields gets the keys on its first
// radio box or check box, where the text is typed too). The last key of the last entry is Escape when
// cancel is set, Enter otherwise.
struct KeyCase
{
    const char* name;
    // Opens the dialog and writes its outcome into result whether or not it was accepted, so a
    // cancelled case can check that the start value survived.
    std::function<bool(wxString& result)> run;
    // One entry per press of Enter or Escape. An entry with no texts presses the key alone and
    // leaves the dialog's start values.
    std::vector<std::vector<wxString>> typed;
    bool cancel;
    bool accepted;
    wxString result;
    // Titles and messages of every dialog shown, in order.
    std::vector<wxString> seen;
};

class DialogKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A shown frame holding a 2000 by 1000 canvas. Ratio 0.01 makes a typed 3 a length of 300,
        // as the length cases expect.
        frame = new wxFrame(nullptr, wxID_ANY, "keys", wxDefaultPosition, wxSize(300, 200));
        canvas = new TClient(frame, 2000, 1000);
        canvas->GetPage()->SetRatio(0.01);
        frame->Show();
    }
    // Destroying the frame also destroys the canvas, which is its child.
    void TearDown() override { frame->Destroy(); }

    static void TypeEntry(wxDialog* dialog, const std::vector<wxString>& entry)
    {
        // Each text is selected before it is typed over, so the keys replace it. The final
        // ASSERT_EQ catches a field whose filter dropped or changed a key.
        const std::vector<wxTextCtrl*> texts = EnabledTexts(dialog);
        if (texts.empty()) {
            wxWindow* control = FirstChoiceControl(dialog);
            ASSERT_TRUE(FocusField(control)) << "the dialog's control never got the keyboard focus";
            if (!entry.empty()) TypeText(entry[0]);
            return;
        }
        // An entry with more texts than there are fields stops the script.
        ASSERT_LE(entry.size(), texts.size());
        for (size_t i = 0; i < entry.size(); ++i) {
            if (entry[i].empty()) continue;
            ASSERT_TRUE(FocusField(texts[i])) << "field " << i << " never got the keyboard focus";
            texts[i]->SelectAll();
            TypeText(entry[i]);
            ASSERT_EQ(texts[i]->GetValue(), entry[i]);
        }
    }

    void Check(const KeyCase& c)
    {
        SCOPED_TRACE(c.name);
        ModalScript script;
        // Message dialogs, such as a refusal, are answered OK here; the main script below is kept
        // to the other dialogs.
        script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
        // Shared by every call of the script. A dialog closed by a refusal and shown again carries
        // on with the next entry instead of the first.
        size_t next = 0;
        script.Script(
            [&](wxDialog* dialog) {
                while (next < c.typed.size() && dialog->IsModal()) {
                    // last is decided before typing, so only the last entry of a cancel case ends
                    // with Escape.
                    const bool last = ++next == c.typed.size();
                    TypeEntry(dialog, c.typed[next - 1]);
                    PressKey(c.cancel && last ? WXK_ESCAPE : WXK_RETURN);
                }
                // If the dialog is still open after every entry, the last key did not end it;
                // Cancel closes it so the test can go on.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the last key left the dialog open";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
        wxString result;
        // run returns only after the dialog has ended for good, by which time the script has run
        // for each showing.
        EXPECT_EQ(c.run(result), c.accepted);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(next, c.typed.size()) << "every entry was typed";
        // seen holds the titles and messages ModalScript recorded. It is compared whole, so an
        // extra or a missing refusal shows up.
        EXPECT_EQ(script.seen, c.seen);
    }

    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

TEST_F(DialogKeysTest, EnterPressesOkAndEscapeCancels)
{
    const wxString pleaseEnter = "Please enter a number.";
    auto length = [this](int start) {
        return [this, start](wxString& result) {
            int value = start;
            const bool ok = canvas->RunValueDialog(value, "Corner", "Radius :");
            result = wxString::Format("%d", value);
            return ok;
        };
    };
    auto point = [this](const wxString& title) {
        return [this, title](wxString& result) {
            wxPoint value(250, -100);
            const bool ok = canvas->RunXYDialog(value, title, "X :", "Y :");
            result = wxString::Format("%d %d", value.x, value.y);
            return ok;
        };
    };
    auto pageSize = [this](wxString& result) {
        const bool ok = canvas->SetPageSizeInPixels();
        const TPage* page = canvas->GetPage();
        result = wxString::Format("%d x %d", page->x2 - page->x1, page->y2 - page->y1);
        return ok;
    };
    auto angle = [this](wxString& result) {
        int value = 10;
        const bool ok = RunAngleDialog(canvas, value);
        result = wxString::Format("%d", value);
        return ok;
    };
    auto penWidth = [this](wxString& result) {
        TPen pen;
        TDialogChoosePen dialog(canvas, &pen);
        const bool ok = dialog.Run();
        result = wxString::Format("%d", pen.GetWidth());
        return ok;
    };
    auto colour = [this](wxString& result) {
        // Opaque black, so typing 25 into the first field, the red one, gives rgb(25, 0, 0).
        wxColour value(0, 0, 0, 255);
        const bool ok = RunColorDialog(canvas, value, false);
        result = value.GetAsString(wxC2S_CSS_SYNTAX);
        return ok;
    };
    auto gridStep = [this](wxString& result) {
        const bool ok = RunGridSnapDialog(canvas);
        result = wxString::Format("%d", canvas->GetPage()->GetGridSize().x);
        return ok;
    };
    auto layerName = [this](wxString& result) {
        const bool ok = RunLayersDialog(canvas);
        result = canvas->GetPage()->GetLayerName(0);
        return ok;
    };
    auto resolution = [this](wxString& result) {
        // Units that match no preset: the custom fields are the ones to type in.
        TPage* page = canvas->GetPage();
        page->SetResolution(150);
        page->SetRatio(0.5);
        page->SetDecimals(1);
        page->SetUnitType(1);
        const bool ok = RunUnitsDialog(canvas);
        result = wxString::Format("%d", page->GetResolution());
        return ok;
    };
    auto layer = [this](wxString& result) {
        // The mask starts at 0x4, and Space on the first check box adds 0x1, giving 5.
        uint16_t mask = 0x4;
        TDialog1Layer dialog(canvas);
        const bool ok = dialog.Run(mask);
        result = wxString::Format("%d", mask);
        return ok;
    };
    auto sizingMode = [this](wxString& result) {
        uint16_t mode = 2;
        const bool ok = RunSizingModeDialog(canvas, mode);
        result = wxString::Format("%d", mode);
        return ok;
    };
    auto circleFormat = [this](wxString& result) {
        int format = 3, type = 1;
        const bool ok = RunCircleFormatDialog(canvas, format, type);
        result = wxString::Format("%d %d", format, type);
        return ok;
    };
    auto textAlign = [this](wxString& result) {
        uint16_t alignment = 2;
        const bool ok = RunTextAlignDialog(canvas, alignment);
        result = wxString::Format("%d", alignment);
        return ok;
    };
    auto options = [this](wxString& result) {
        DDialogOptions dialog(canvas);
        const bool ok = dialog.Run() == wxID_OK;
        result = wxString::Format("%d", dialog.GetChanges());
        return ok;
    };

    // Point cases start at 250,-100: typing 1 and 2 gives 100 200, while an empty x keeps 250 and
    // y 0.5 gives 50. A grid step of 0.25 at ratio 0.01 is 25. A refused length brings a message
    // and the dialog opens again, so Corner is seen twice. A refused pen width or resolution is
    // held by the field's own check, so its dialog is seen once. Entries with no texts press Enter
    // alone, and the choice dialogs return their start values.
    const KeyCase cases[] = {
        {"length", length(250), {{"3"}}, false, true, "300", {"Corner"}},
        {"length: no number, then one",
         length(250),
         {{"2,5,0"}, {"3"}},
         false,
         true,
         "300",
         {"Corner", "Error", pleaseEnter, "Corner"}},
        {"length: escape", length(250), {{"3"}}, true, false, "250", {"Corner"}},
        {"Position", point("Position"), {{"1", "2"}}, false, true, "100 200", {"Position"}},
        {"Set Size", point("Set Size"), {{"", "0.5"}}, false, true, "250 50", {"Set Size"}},
        {"page size", pageSize, {{"500", "600"}}, false, true, "500 x 600", {"Page Size"}},
        {"angle", angle, {{"90"}}, false, true, "90", {"Get Angle"}},
        {"angle: escape", angle, {{"90"}}, true, false, "10", {"Get Angle"}},
        {"line width, refused while out of range",
         penWidth,
         {{"0"}, {"7"}},
         false,
         true,
         "7",
         {"Line Properties", "Validation conflict", "Please enter a whole number from 1 to 100."}},
        {"colour: the red value", colour, {{"25"}}, false, true, "rgb(25, 0, 0)", {"Color"}},
        {"colour: escape", colour, {{"25"}}, true, false, "rgb(0, 0, 0)", {"Color"}},
        {"grid step", gridStep, {{"0.25"}}, false, true, "25", {"Grid and Snap"}},
        {"layer name", layerName, {{"walls"}}, false, true, "walls", {"Layers"}},
        // The field checks itself on Enter: a refused entry shows its message once and the dialog stays.
        {"units: resolution checked on Enter",
         resolution,
         {{"700"}, {"300"}},
         false,
         true,
         "300",
         {"Units", "Validation conflict", "Value is greater than: 600"}},
        {"layer: space ticks the first box", layer, {{" "}}, false, true, "5", {"Layer"}},
        {"sizing mode", sizingMode, {{}}, false, true, "2", {"Sizing Mode"}},
        {"circle format", circleFormat, {{}}, false, true, "3 1", {"Circle / Ellipse Format"}},
        {"text alignment", textAlign, {{}}, false, true, "2", {"Text Alignment"}},
        {"options", options, {{}}, false, true, "0", {"Options"}},
    };
    // Each case gets its own ModalScript inside Check.
    for (const KeyCase& c : cases)
        Check(c);
}

} // namespace
