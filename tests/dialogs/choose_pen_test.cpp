/*
 * Drives the Line Properties pen dialog for real. PenDialogScript hooks every modal dialog: it
 * lets the pen dialog open and, once its modal loop runs, finds the controls by caption through
 * PenControls and runs the test's script. Any other modal dialog, such as a validator's message
 * box, is answered with OK without being shown, and counted. The tests check what the dialog shows
 * for a pen, what it stores back, the width limits and digit filter, Escape and Cancel, and its
 * labels on a canvas.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <wx/frame.h>

#include "base/preferences.h"
#include "canvas/client.h"
#include "dialogs/choose_pen.h"
#include "keyboard.h"
#include "model/pen.h"
#include "units/unit.h"
#include "modal_script.h"

namespace {

// The controls of a running "Line Properties" dialog, found as a user finds them: by their captions.
struct PenControls
{
    explicit PenControls(wxDialog* dialog) : dialog(dialog)
    {
        // Radio boxes are told apart by their caption, and the width is taken to be the first text
        // field found.
        auto radio = [dialog](const char* caption) {
            return FindChild<wxRadioBox>(dialog,
                                         [caption](wxRadioBox* box) { return box->GetLabel() == caption; });
        };
        lineStyle = radio("Line style");
        endStyle = radio("End Style");
        joinStyle = radio("Join Style");
        width = FindChild<wxTextCtrl>(dialog, [](wxTextCtrl*) { return true; });
    }
    // False when any control was not found, so a script never uses a null control.
    bool Complete() const { return lineStyle && endStyle && joinStyle && width; }
    // Presses the button as a click would: OK runs the validators first.
    void Press(wxWindowID id) const
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        // Sent through the button's own handler chain, so the dialog's OK handling, validation
        // included, runs as for a real click; a refused OK leaves the dialog modal.
        button->GetEventHandler()->ProcessEvent(click);
    }

    wxDialog* dialog;
    wxRadioBox* lineStyle = nullptr;
    wxRadioBox* endStyle = nullptr;
    wxRadioBox* joinStyle = nullptr;
    wxTextCtrl* width = nullptr;
};

// Lets the pen dialog really open and runs the script inside its modal loop; answers the
// validators' message boxes with OK and counts them.
class PenDialogScript : public wxModalDialogHook
{
public:
    explicit PenDialogScript(std::function<void(PenControls&)> script) : m_script(std::move(script))
    {
        Register();
    }
    ~PenDialogScript() override { Unregister(); }

    int messages = 0;
    bool ran = false;

protected:
    // Called before any modal dialog shows: returning wxID_NONE lets it show, and any other id is
    // returned from ShowModal without the dialog being shown.
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<TDialogChoosePen*>(dialog)) {
            // CallAfter holds the script back until the dialog's modal loop is processing events,
            // when EndModal can close it.
            dialog->CallAfter([this, dialog] {
                PenControls controls(dialog);
                ran = true;
                if (!controls.Complete()) {
                    ADD_FAILURE() << "a control of the dialog is missing";
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                m_script(controls);
                // Closing a dialog the script left open keeps RunDialog from waiting forever.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the script left the dialog open";
                    dialog->EndModal(wxID_CANCEL);
                }
            });
            return wxID_NONE;
        }
        ++messages;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(PenControls&)> m_script;
};

// Alpha 128 checks that the colour, transparency included, comes back untouched.
const wxColour kRed(200, 10, 20, 128);

TEST(ChoosePenDialog, LoadsAndStoresStyleWidthCapAndJoin)
{
    struct Case
    {
        wxPenStyle style;
        wxPenCap cap;
        wxPenJoin join;
        int styleItem, capItem, joinItem; // what the dialog shows
        int newStyleItem, newCapItem, newJoinItem;
        wxPenStyle storedStyle;
        wxPenCap storedCap;
        wxPenJoin storedJoin;
    };
    // Items map as follows: style 0 solid, 1 dots, 2 short dash, 3 dot dash; cap 0 round, 1
    // projecting, 2 butt; join 0 round, 1 bevel, 2 miter. In the first row, a solid round pen
    // shows 0/0/0, the user picks 3/2/2, and the pen stores dot dash, butt and miter.
    const Case cases[] = {
        {wxPENSTYLE_SOLID, wxCAP_ROUND, wxJOIN_ROUND, 0, 0, 0, 3, 2, 2, wxPENSTYLE_DOT_DASH, wxCAP_BUTT,
         wxJOIN_MITER},
        {wxPENSTYLE_DOT, wxCAP_PROJECTING, wxJOIN_BEVEL, 1, 1, 1, 2, 0, 0, wxPENSTYLE_SHORT_DASH, wxCAP_ROUND,
         wxJOIN_ROUND},
        {wxPENSTYLE_SHORT_DASH, wxCAP_BUTT, wxJOIN_MITER, 2, 2, 2, 1, 1, 1, wxPENSTYLE_DOT, wxCAP_PROJECTING,
         wxJOIN_BEVEL},
        {wxPENSTYLE_DOT_DASH, wxCAP_ROUND, wxJOIN_ROUND, 3, 0, 0, 0, 0, 0, wxPENSTYLE_SOLID, wxCAP_ROUND,
         wxJOIN_ROUND},
        // Styles the dialog does not offer show as, and become, solid.
        {wxPENSTYLE_LONG_DASH, wxCAP_ROUND, wxJOIN_ROUND, 0, 0, 0, 0, 0, 0, wxPENSTYLE_SOLID, wxCAP_ROUND,
         wxJOIN_ROUND},
        {wxPENSTYLE_TRANSPARENT, wxCAP_ROUND, wxJOIN_ROUND, 0, 0, 0, 0, 0, 0, wxPENSTYLE_SOLID, wxCAP_ROUND,
         wxJOIN_ROUND},
    };
    for (const Case& c : cases) {
        TPen pen(kRed, 7, c.style);
        pen.SetCap(c.cap);
        pen.SetJoin(c.join);
        PenDialogScript script([&c](PenControls& d) {
            EXPECT_EQ(d.lineStyle->GetSelection(), c.styleItem);
            EXPECT_EQ(d.endStyle->GetSelection(), c.capItem);
            EXPECT_EQ(d.joinStyle->GetSelection(), c.joinItem);
            EXPECT_EQ(d.width->GetValue(), "7");
            d.lineStyle->SetSelection(c.newStyleItem);
            d.endStyle->SetSelection(c.newCapItem);
            d.joinStyle->SetSelection(c.newJoinItem);
            d.width->SetValue("12");
            d.Press(wxID_OK);
        });
        // Width 12 lies in the range, so OK is accepted with no message box.
        EXPECT_TRUE(pen.RunDialog(nullptr));
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(script.messages, 0);
        EXPECT_EQ(pen.GetStyle(), c.storedStyle);
        EXPECT_EQ(pen.GetCap(), c.storedCap);
        EXPECT_EQ(pen.GetJoin(), c.storedJoin);
        EXPECT_EQ(pen.GetWidth(), 12);
        EXPECT_EQ(pen.GetColour(), kRed) << "the dialog never touches the colour";
        EXPECT_EQ(pen.GetColour().Alpha(), 128);
    }
}

TEST(ChoosePenDialog, RefusesWidthsOutsideOneToHundred)
{
    TPen pen(*wxBLACK, 3, wxPENSTYLE_SOLID);
    {
        std::vector<bool> stayedOpen;
        // The script reads the message count through hook, which is set right after the script is
        // built; the script runs only inside RunDialog, by which time hook is set.
        PenDialogScript* hook = nullptr;
        std::vector<int> messagesAfter;
        PenDialogScript script([&](PenControls& d) {
            // Each value fails validation: below 1, above 100, empty and far above. Each raises
            // one message and keeps the dialog open, so the count grows by one per try.
            for (const char* refused : {"0", "101", "", "1000"}) {
                d.width->SetValue(refused);
                d.Press(wxID_OK);
                stayedOpen.push_back(d.dialog->IsModal());
                messagesAfter.push_back(hook->messages);
            }
            d.width->SetValue("1");
            d.Press(wxID_OK);
        });
        hook = &script;
        EXPECT_TRUE(pen.RunDialog(nullptr));
        EXPECT_EQ(stayedOpen, std::vector<bool>(4, true));
        EXPECT_EQ(messagesAfter, (std::vector<int>{1, 2, 3, 4})) << "each refusal tells the user why";
        EXPECT_EQ(pen.GetWidth(), 1);
    }

    // 100, the top of the range, passes with no message.
    PenDialogScript widest([](PenControls& d) {
        d.width->SetValue("100");
        d.Press(wxID_OK);
    });
    EXPECT_TRUE(pen.RunDialog(nullptr));
    EXPECT_EQ(widest.messages, 0);
    EXPECT_EQ(pen.GetWidth(), 100);
}

// Typed through the X server: the width takes digits only, whatever else the keys give.
TEST(ChoosePenDialog, WidthTakesDigitsOnly)
{
    const struct
    {
        const char* keys;
        const char* shown;
        int width;
    } cases[] = {{"a5b0", "50", 50}, {"-7x", "7", 7}, {"1.5", "15", 15}, {"e+9,", "9", 9}};
    for (const auto& c : cases) {
        TPen pen(*wxBLACK, 3, wxPENSTYLE_SOLID);
        wxString shown;
        PenDialogScript script([&](PenControls& d) {
            ASSERT_TRUE(FocusField(d.width)) << "the width never got the keyboard focus";
            d.width->SelectAll();
            TypeText(c.keys);
            // Typed keys reach the control through the event loop, so the value is waited for
            // rather than read at once.
            WaitUntil([&] { return d.width->GetValue() == c.shown; });
            shown = d.width->GetValue();
            d.Press(wxID_OK);
            // Cancels when OK was refused, so the loop ends and the failure shows in the checks
            // below.
            if (d.dialog->IsModal()) d.Press(wxID_CANCEL);
        });
        EXPECT_TRUE(pen.RunDialog(nullptr)) << c.keys;
        EXPECT_EQ(shown, c.shown) << c.keys;
        EXPECT_EQ(pen.GetWidth(), c.width) << c.keys;
        EXPECT_EQ(script.messages, 0) << c.keys;
    }
}

// The width is bound to no value, so there is nothing for Escape to put back: typed in the width, the
// first Escape closes the dialog, as it does from any other control.
TEST(ChoosePenDialog, OneEscapeInTheWidthClosesTheDialog)
{
    TPen pen(*wxBLACK, 3, wxPENSTYLE_SOLID);
    bool closedByOneEscape = false;
    PenDialogScript script([&](PenControls& d) {
        ASSERT_TRUE(FocusField(d.width)) << "the width never got the keyboard focus";
        d.width->SelectAll();
        TypeText("8");
        ASSERT_TRUE(WaitUntil([&] { return d.width->GetValue() == "8"; }));
        PressKey(WXK_ESCAPE);
        // No second Escape is ever sent; if the dialog is still open, the script cancels it, and
        // the flag stays false.
        closedByOneEscape = bool(WaitUntil([&] { return !d.dialog->IsModal(); }));
        if (d.dialog->IsModal()) d.Press(wxID_CANCEL);
    });
    EXPECT_FALSE(pen.RunDialog(nullptr));
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(closedByOneEscape) << "the first Escape did nothing";
    EXPECT_EQ(pen.GetWidth(), 3);
}

TEST(ChoosePenDialog, CancelChangesNothing)
{
    TPen pen(kRed, 5, wxPENSTYLE_SHORT_DASH);
    pen.SetCap(wxCAP_BUTT);
    pen.SetJoin(wxJOIN_BEVEL);
    const TPen before(pen);
    // First Cancel after a valid width of 40, then a refused OK with width 0 followed by Cancel:
    // both leave every field, and the whole pen, as they were.
    for (wxWindowID answer : {wxID_CANCEL, wxID_OK}) {
        PenDialogScript script([answer](PenControls& d) {
            d.lineStyle->SetSelection(0);
            d.endStyle->SetSelection(0);
            d.joinStyle->SetSelection(2);
            d.width->SetValue(answer == wxID_OK ? "0" : "40");
            d.Press(answer);
            // A refused OK leaves the dialog open; the user then gives up.
            if (d.dialog->IsModal()) d.Press(wxID_CANCEL);
        });
        EXPECT_FALSE(pen.RunDialog(nullptr));
        EXPECT_EQ(pen.GetWidth(), 5);
        EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_SHORT_DASH);
        EXPECT_EQ(pen.GetCap(), wxCAP_BUTT);
        EXPECT_EQ(pen.GetJoin(), wxJOIN_BEVEL);
        EXPECT_EQ(pen.GetColour(), kRed);
        EXPECT_TRUE(pen == before);
    }
}

TEST(ChoosePenDialog, ShowsItsLabels)
{
    TPen pen;
    TDialogChoosePen dialog(nullptr, &pen);
    EXPECT_EQ(dialog.GetTitle(), "Line Properties");
    PenControls controls(&dialog);
    ASSERT_TRUE(controls.Complete());
    EXPECT_EQ(controls.lineStyle->GetString(1), ". . . . . . . . . . .");
    EXPECT_EQ(controls.endStyle->GetString(2), "Even");
    EXPECT_EQ(controls.joinStyle->GetString(2), "Miter");
    EXPECT_NE(FindChild<wxWindow>(&dialog, [](wxWindow* w) { return w->GetLabel() == "in pixels"; }),
              nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
}

TEST(ChoosePenDialog, OnACanvasShowsWhatOnePixelStandsFor)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pen");
    auto* canvas = new TClient(frame, 200, 100);
    frame->Show();
    TPage* page = canvas->GetPage();
    // The "Centimeters" unit system: 254 DPI, 0.01 cm per pixel.
    page->SetResolution(254);
    page->SetRatio(0.01);
    page->SetDecimals(2);
    page->SetUnitType(UNIT_CENTIMETER);
    const wchar_t separator = PrefDecimalSeparator;
    // The separator is a global preference, restored at the end so that other tests see the old
    // one.
    PrefDecimalSeparator = L',';
    TPen pen;
    {
        TDialogChoosePen dialog(canvas, &pen);
        EXPECT_NE(dialog.FindWindowByLabel("(x 0,1 millimeter)"), nullptr);
        // On a canvas, the unit label takes the place of "in pixels".
        EXPECT_EQ(dialog.FindWindowByLabel("in pixels"), nullptr);
    }
    // A page whose units match no preset speaks of the first one.
    page->SetRatio(0.0123);
    {
        TDialogChoosePen dialog(canvas, &pen);
        EXPECT_NE(dialog.FindWindowByLabel("(x 1 pixel)"), nullptr);
    }
    PrefDecimalSeparator = separator;
    // Destroying the frame also destroys the canvas it owns.
    frame->Destroy();
}

TEST(ChoosePenDialog, RunsOnlyWithAPen)
{
    // No hook is set here, so Run must return without opening the dialog when there is no pen.
    TDialogChoosePen dialog(nullptr, nullptr);
    EXPECT_FALSE(dialog.LoadPen());
    EXPECT_FALSE(dialog.StorePen());
    EXPECT_FALSE(dialog.Run());
}

} // namespace
