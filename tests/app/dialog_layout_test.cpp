// Every dialog opens fitted to its content, at least as wide as its title, and centred on its parent (the
// Page Size and the printer and paper dialogs at the pointer), in English and in French: no control lies
// outside it and its buttons have their full size. Pictures of some are kept in the build's Testing folder
// for people to look at.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stockitem.h>
#include <wx/uiaction.h>

#include "base/preferences.h"
#include "canvas/client.h"
#include "dialogs/angle.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/choose_pen.h"
#include "dialogs/color.h"
#include "dialogs/default_data.h"
#include "dialogs/grid_snap.h"
#include "dialogs/layer.h"
#include "dialogs/layers.h"
#include "dialogs/options.h"
#include "dialogs/printer_paper.h"
#include "dialogs/text_display.h"
#include "dialogs/text_entry.h"
#include "dialogs/units.h"
#include "dialogs/value_entry.h"
#include "model/font.h"
#include "base/prompts.h"
#include "drawing_fixture.h"
#include "keyboard.h"
#include "language_guard.h"
#include "modal_script.h"
#include "model/pen.h"
#include "test_util.h"
#include "update/update_dialog.h"
#include "wait_until.h"

// Last: the X11 headers define names such as None and Status.
#include <gtk/gtk.h>

namespace {

struct DialogCase
{
    const char* name;
    std::function<wxDialog*(wxFrame* frame, TClient* canvas)> make;
    bool picture; // kept and looked at on the screen
    // Centred on the screen rather than on its parent: the update dialog, from the menu as at start-up.
    bool onScreen = false;
};

// The windows inside the dialog, each with its rectangle in the dialog's client coordinates.
void CollectControls(wxWindow* dialog, wxWindow* window, std::vector<std::pair<wxWindow*, wxRect>>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        const wxRect onScreen(child->GetScreenPosition(), child->GetSize());
        found.emplace_back(child, wxRect(dialog->ScreenToClient(onScreen.GetPosition()), onScreen.GetSize()));
        CollectControls(dialog, child, found);
    }
}

int Difference(const wxImage& image, int x, int y, const wxColour& colour)
{
    return std::abs(image.GetRed(x, y) - colour.Red()) + std::abs(image.GetGreen(x, y) - colour.Green()) +
           std::abs(image.GetBlue(x, y) - colour.Blue());
}

// Where the program places a dialog as it opens it, taken right after the dialog's own handling of its
// opening (where it is fitted and placed): the dialog's frame and client area as the toolkit counts them,
// and its parent's rectangle on the screen at that moment. A window manager may place the dialog
// elsewhere afterwards; this is what the program decided.
class AskedPlacement
{
public:
    explicit AskedPlacement(wxDialog* dialog) : m_dialog(dialog)
    {
        dialog->Bind(wxEVT_INIT_DIALOG, &AskedPlacement::OnOpening, this);
    }
    ~AskedPlacement() { m_dialog->Unbind(wxEVT_INIT_DIALOG, &AskedPlacement::OnOpening, this); }
    bool taken = false;
    wxRect frame;
    wxSize client;
    wxRect around;

private:
    // Bound last, this runs first: it hands the opening to the dialog's own handlers, then takes what
    // they decided.
    void OnOpening(wxInitDialogEvent& event)
    {
        if (m_inside) {
            event.Skip();
            return;
        }
        m_inside = true;
        wxInitDialogEvent opening(event.GetId());
        opening.SetEventObject(m_dialog);
        m_dialog->GetEventHandler()->ProcessEvent(opening);
        m_inside = false;
        taken = true;
        frame = m_dialog->GetRect();
        client = m_dialog->GetClientSize();
        // A dialog made without a parent belongs to the window it is modal for, as a message box does.
        wxWindow* parent =
            m_dialog->GetParent() ? m_dialog->GetParent() : m_dialog->GetParentForModalDialog();
        around = parent ? parent->GetScreenRect() : wxGetClientDisplayRect();
    }
    wxDialog* m_dialog;
    bool m_inside = false;
};

wxPoint CentreOf(const wxRect& rect)
{
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Every window of the type inside the root, depth first.
template <typename T> std::vector<T*> ChildrenOfType(wxWindow* root)
{
    std::vector<T*> found;
    FindChild<T>(root, [&found](T* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

// Every text GTK shows inside the widget, the labels of check boxes, buttons, radio items and frames among
// them, with the widget each belongs to.
void CollectLabels(GtkWidget* widget, std::vector<GtkLabel*>& labels)
{
    if (!gtk_widget_get_mapped(widget)) return;
    if (GTK_IS_LABEL(widget)) labels.push_back(GTK_LABEL(widget));
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer found) {
                CollectLabels(child, *static_cast<std::vector<GtkLabel*>*>(found));
            },
            &labels);
}

// How wide the label's whole text is in its own font, whatever room it was given.
int WholeTextWidth(GtkLabel* label)
{
    PangoLayout* whole = pango_layout_copy(gtk_label_get_layout(label));
    pango_layout_set_width(whole, -1);
    pango_layout_set_ellipsize(whole, PANGO_ELLIPSIZE_NONE);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(whole, nullptr, &logical);
    g_object_unref(whole);
    return logical.width;
}

// The text of the label as shown, without its mnemonic mark.
wxString ShownText(GtkLabel* label)
{
    return wxString::FromUTF8(gtk_label_get_text(label));
}

// The word GTK writes on the OK button of its own dialogs (message boxes, file and print dialogs) in
// the display language.
wxString ToolkitOkWord()
{
    wxString word = wxString::FromUTF8(g_dgettext("gtk30", "_OK"));
    word.Replace("_", "");
    return word;
}

// What the user sees of the dialog: its size, where it lies, and its controls.
void CheckLayout(wxDialog* dialog, const AskedPlacement& asked, const DialogCase& c, const char* language)
{
    ASSERT_TRUE(asked.taken) << "the dialog was not opened";
    wxSizer* sizer = dialog->GetSizer();
    ASSERT_NE(sizer, nullptr);
    const wxSize needed = sizer->GetMinSize();
    // The program gives the dialog room for its content and centres it on its parent.
    EXPECT_GE(asked.client.x, needed.x) << "narrower than its content";
    EXPECT_GE(asked.client.y, needed.y) << "lower than its content";
    const wxRect display = wxGetClientDisplayRect();
    const bool fits = asked.frame.width < display.width && asked.frame.height < display.height;
    const wxRect around = c.onScreen ? display : asked.around;
    if (fits) {
        EXPECT_NEAR(CentreOf(asked.frame).x, CentreOf(around).x, 2) << "centred on its parent";
        EXPECT_NEAR(CentreOf(asked.frame).y, CentreOf(around).y, 2) << "centred on its parent";
    }

    // Shown by the X server with the size asked for (a window manager frames the dialog and may place
    // it where it likes), laid out for it, and on the screen as a whole.
    ASSERT_TRUE(WaitUntilShown(dialog));
    ASSERT_TRUE(WaitUntilSized(dialog, asked.client));
    ASSERT_TRUE(WaitUntilPainted(dialog));
    const wxSize client = dialog->GetClientSize();
    if (fits && !WindowManagerRuns()) {
        // Without a window manager the dialog shows where the program put it.
        const wxPoint shown = CentreOf(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), client));
        EXPECT_NEAR(shown.x, CentreOf(around).x, 2) << "shown centred on its parent";
        EXPECT_NEAR(shown.y, CentreOf(around).y, 2) << "shown centred on its parent";
    }

    std::vector<std::pair<wxWindow*, wxRect>> controls;
    CollectControls(dialog, dialog, controls);
    const wxRect inside(client);
    for (const auto& [control, rect] : controls) {
        SCOPED_TRACE(control->GetClassInfo()->GetClassName());
        EXPECT_TRUE(inside.Contains(rect))
            << "a control outside the dialog: " << control->GetLabel() << " at " << rect.x << "," << rect.y
            << " " << rect.width << "x" << rect.height << " of " << client.x << "x" << client.y;
        if (auto* button = dynamic_cast<wxButton*>(control)) {
            const wxSize best = button->GetBestSize();
            EXPECT_GE(rect.height, best.y) << "button " << button->GetLabel() << " squashed";
            EXPECT_GE(rect.width, best.x) << "button " << button->GetLabel() << " cut";
        }
    }
    // Each text shows whole: every label (of a check box, a button, a radio item, a frame, a static text)
    // is given at least the width of its text in its font.
    std::vector<GtkLabel*> labels;
    CollectLabels(static_cast<GtkWidget*>(dialog->GetHandle()), labels);
    EXPECT_FALSE(labels.empty());
    for (GtkLabel* label : labels) {
        const wxString text = ShownText(label);
        if (text.empty()) continue;
        SCOPED_TRACE(text.utf8_string());
        const int room = gtk_widget_get_allocated_width(GTK_WIDGET(label));
        const int whole = WholeTextWidth(label);
        EXPECT_GE(room, whole) << "the text is cut";
        // Drawn where its label lies, the text ends inside the control that holds it (a check box's
        // text past its box is cut off) and inside every widget around it.
        const int start = room > whole ? static_cast<int>((room - whole) * gtk_label_get_xalign(label)) : 0;
        for (GtkWidget* around = gtk_widget_get_parent(GTK_WIDGET(label)); around;
             around = gtk_widget_get_parent(around)) {
            int x = 0, y = 0;
            if (!gtk_widget_translate_coordinates(GTK_WIDGET(label), around, start, 0, &x, &y)) continue;
            EXPECT_LE(x + whole, gtk_widget_get_allocated_width(around))
                << "the text runs out of its " << G_OBJECT_TYPE_NAME(around);
        }
    }
    // In French the OK button says what the toolkit's own dialogs (message boxes among them) say.
    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    if (std::string(language) == "fr" && ok &&
        (ok->GetLabel() == _("Ok") || wxIsStockLabel(wxID_OK, ok->GetLabel()))) {
        std::vector<GtkLabel*> okLabels;
        CollectLabels(static_cast<GtkWidget*>(ok->GetHandle()), okLabels);
        ASSERT_EQ(okLabels.size(), 1u);
        EXPECT_EQ(ShownText(okLabels[0]), ToolkitOkWord()) << "the OK button";
    }
    if (!c.picture) return;

    // On the screen: each button drawn whole inside the dialog, its label and its lower edge visible.
    const wxImage picture = ScreenPictureOf(dialog);
    ASSERT_TRUE(picture.IsOk());
    wxFileName::Mkdir(wxString(DREVON_BUILD_DIR) + "/Testing", 0755, wxPATH_MKDIR_FULL);
    picture.SaveFile(wxString(DREVON_BUILD_DIR) + "/Testing/dialog-" + c.name + "-" + language + ".png",
                     wxBITMAP_TYPE_PNG);
    const wxColour background = dialog->GetBackgroundColour();
    for (const auto& [control, rect] : controls) {
        auto* button = dynamic_cast<wxButton*>(control);
        if (!button || button->GetLabel().empty()) continue;
        SCOPED_TRACE(button->GetLabel().ToStdString());
        ASSERT_TRUE(wxRect(picture.GetSize()).Contains(rect)) << "the button lies outside the picture";
        int label = 0;
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x)
                if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 110) ++label;
        EXPECT_GT(label, 10) << "the label shows";
        int edge = 0;
        for (int y = rect.GetBottom() - 2; y <= rect.GetBottom(); ++y)
            for (int x = rect.x + rect.width / 4; x < rect.x + 3 * rect.width / 4; ++x)
                if (Difference(picture, x, y, background) > 24) ++edge;
        EXPECT_GT(edge, rect.width / 4) << "the button's lower edge shows";
    }
}

class DialogLayoutTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        frame = new wxFrame(nullptr, wxID_ANY, "Dialogs", wxPoint(150, 120), wxSize(900, 700));
        canvas = new TClient(frame, 800, 1000);
        frame->Show();
        // Shown, laid out and drawn: the dialogs are placed against the canvas as the user sees it.
        ASSERT_TRUE(WaitUntilPainted(frame));
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        DrawingResourcesTest::TearDown();
    }
    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

// The pen the pen dialog edits; made once the toolkit runs, kept to the end.
TPen* SamplePen()
{
    static TPen* pen = new TPen(*wxBLACK, 1, wxPENSTYLE_SOLID);
    return pen;
}

const DialogCase kDialogs[] = {
    {"layers", [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialogLayers(canvas); }, true},
    {"one-layer", [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialog1Layer(canvas); }, true},
    {"options", [](wxFrame* frame, TClient*) -> wxDialog* { return new DDialogOptions(frame); }, true},
    {"printer", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogPrinterPaper(frame, nullptr); },
     true},
    {"circle-format", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogFormatCercle(frame); },
     true},
    {"colour", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogColor(frame); }, false},
    {"grid-snap", [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialogGridSnap(canvas); }, false},
    {"units", [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialogUnites(canvas); }, false},
    {"angle", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogAngle(frame); }, false},
    {"sizing-mode", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogModeDim(frame); }, false},
    {"text-align", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogTextAlign(frame); }, false},
    {"pen", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogChoosePen(frame, SamplePen()); },
     false},
    {"default-objects", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogDefaultData(frame); },
     false},
    {"text", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogTexte(frame); }, false},
    {"text-display", [](wxFrame* frame, TClient*) -> wxDialog* { return new TDialogTexteDisplay(frame); },
     false},
    {"value",
     [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialogScaledVal(canvas, "Value", "Length :"); },
     false},
    {"point",
     [](wxFrame*, TClient* canvas) -> wxDialog* {
         return new TDialogScaledXY(canvas, "Point", "X :", "Y :");
     },
     false},
    {"size", [](wxFrame*, TClient* canvas) -> wxDialog* { return new TDialogSizeInt(canvas, "Size"); },
     false},
    {"update",
     [](wxFrame*, TClient*) -> wxDialog* {
         return new DUpdateDialog("A new version of Drevon2 is available!", "Drevon2 version 9.0.0",
                                  "<p>Notes</p>");
     },
     false, true},
};

} // namespace

namespace {

// Puts the pointer at the point and waits until the X server has it there.
bool MovePointerTo(const wxPoint& at)
{
    wxUIActionSimulator().MouseMove(at);
    return bool(WaitUntil([&at] { return wxGetMousePosition() == at; }));
}

} // namespace

// The Page Size and the printer and paper dialogs open at the pointer, moved inside the screen's work
// area where they would leave it: opened by their commands with the pointer at two places, one near the
// screen's corner, each lies where it was asked to, fitted to its content.
TEST_F(DialogLayoutTest, ThePageSizeAndPrinterDialogsOpenAtThePointerInsideTheWorkArea)
{
    const wxRect area = wxGetClientDisplayRect();
    const int slack = WindowManagerRuns() ? 64 : 2;
    const struct
    {
        const char* name;
        std::function<void(TClient*)> open;
    } openers[] = {
        {"page size", [](TClient* view) { view->SetPageSizeInPixels(); }},
        {"printer and paper", [](TClient* view) { view->GetPage()->RunPrinterPaperDialog(view); }},
    };
    const wxPoint places[] = {area.GetPosition() + wxPoint(300, 240), area.GetBottomRight() - wxPoint(8, 6)};
    for (const auto& opener : openers) {
        for (const wxPoint& pointer : places) {
            SCOPED_TRACE(std::string(opener.name) + " with the pointer at " + std::to_string(pointer.x) +
                         "," + std::to_string(pointer.y));
            ASSERT_TRUE(MovePointerTo(pointer)) << "the pointer did not move";
            wxRect opened;
            wxSize needed, client;
            bool placed = false;
            ModalScript script;
            script.Script(
                [&](wxDialog* shown) {
                    // Where it lies, and how large it is, once the X server has shown and placed it (a window
                    // manager may give it its frame only then, and the dialog its size again).
                    placed = bool(WaitUntil([&] {
                        opened = shown->GetScreenRect();
                        needed = shown->GetSizer()->GetMinSize();
                        client = shown->GetClientSize();
                        const wxPoint expected(std::min(pointer.x, area.GetRight() + 1 - opened.width),
                                               std::min(pointer.y, area.GetBottom() + 1 - opened.height));
                        return shown->IsShownOnScreen() && std::abs(opened.x - expected.x) <= slack &&
                               std::abs(opened.y - expected.y) <= slack && client.x >= needed.x &&
                               client.y >= needed.y;
                    }));
                    shown->EndModal(wxID_CANCEL);
                },
                [](wxDialog* shown) { return !dynamic_cast<wxMessageDialog*>(shown); }, 1);
            opener.open(canvas);
            EXPECT_EQ(script.Count(), 1);
            EXPECT_TRUE(placed) << "opened at " << opened.x << "," << opened.y << " " << opened.width << "x"
                                << opened.height;
            // A window manager's frame may stand out of the window's own rectangle by the slack.
            EXPECT_TRUE(wxRect(area).Inflate(slack - 2).Contains(opened))
                << "inside the work area " << area.x << "," << area.y << " " << area.width << "x"
                << area.height;
            if (pointer == places[0]) {
                EXPECT_NEAR(opened.x, pointer.x, slack) << "its corner at the pointer";
                EXPECT_NEAR(opened.y, pointer.y, slack) << "its corner at the pointer";
            } else {
                EXPECT_NEAR(opened.GetRight(), area.GetRight(), slack) << "moved in just as far as needed";
                EXPECT_NEAR(opened.GetBottom(), area.GetBottom(), slack) << "moved in just as far as needed";
            }
            EXPECT_GE(client.x, needed.x) << "fitted to its content";
            EXPECT_GE(client.y, needed.y) << "fitted to its content";
        }
    }
}

namespace {

// The box that holds every control the dialog shows, in its client coordinates.
wxRect ContentBox(wxDialog* dialog)
{
    std::vector<std::pair<wxWindow*, wxRect>> controls;
    CollectControls(dialog, dialog, controls);
    wxRect box;
    for (const auto& [control, rect] : controls)
        box = box.IsEmpty() ? rect : box.Union(rect);
    return box;
}

} // namespace

namespace {

// How OK and Cancel are placed in a dialog.
enum class ButtonOrder
{
    Platform,      // a row in the toolkit's order on this desktop, as its standard button sizer gives it
    OkLeftInARow,  // "Ok" left of "Cancel", in one row
    OkAboveCancel, // "Ok" above "Cancel", in one column
};

// True when the toolkit's standard buttons put OK left of Cancel on this desktop.
bool PlatformPutsOkFirst(wxWindow* parent)
{
    wxDialog reference(parent, wxID_ANY, "Buttons");
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(&reference, wxID_OK);
    auto* cancel = new wxButton(&reference, wxID_CANCEL);
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    reference.SetSizerAndFit(buttons);
    return ok->GetPosition().x < cancel->GetPosition().x;
}

} // namespace

// What the focus of an opening dialog is: the keys with its first control in its own order (the unit
// system in use in the units dialog; a list of choices without any, as the printers are without a print
// server, passed by), a field's whole text selected, so that what the user types goes there and replaces
// it.
void CheckOpeningKeys(wxDialog* dialog, const DialogCase& c)
{
    wxWindow* expected = nullptr;
    if (auto* units = dynamic_cast<TDialogUnites*>(dialog)) {
        expected = FindChild<wxRadioButton>(units, [](wxRadioButton* button) { return button->GetValue(); });
    } else {
        // Depth first through framed groups and panels, as the controls were made.
        std::function<wxWindow*(wxWindow*)> first = [&first](wxWindow* root) -> wxWindow* {
            for (wxWindow* child : root->GetChildren()) {
                if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
                auto* choice = dynamic_cast<wxChoice*>(child);
                if (dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxPanel*>(child)) {
                    if (wxWindow* inner = first(child)) return inner;
                } else if (child->AcceptsFocusFromKeyboard() && !(choice && choice->IsEmpty())) {
                    return child;
                }
            }
            return nullptr;
        };
        expected = first(dialog);
    }
    ASSERT_NE(expected, nullptr) << "no control takes the keys";
    // The keyboard given to the dialog, as a window manager gives it to a window it maps; without one the
    // X server gives it to the window under the pointer.
    dialog->Raise();
    const bool keys = bool(WaitUntil([&] { return wxWindow::FindFocus() == expected; }));
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(keys) << "the keys are with " << (focus ? focus->GetClassInfo()->GetClassName() : L"nothing")
                      << " \"" << (focus ? focus->GetLabel() : wxString())
                      << "\", not with its first control " << expected->GetClassInfo()->GetClassName();
    if (auto* field = dynamic_cast<wxTextCtrl*>(expected); keys && field) {
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        EXPECT_EQ(from, 0) << c.name << ": the whole text selected";
        EXPECT_EQ(to, field->GetLastPosition()) << c.name << ": the whole text selected";
    }
}

// Every dialog, opened once in English and once in French, as the user finds it:
// - fitted to its content and centred on its parent (the update dialog on the screen), no control outside
//   it, its buttons at their full size, every text whole (CheckLayout); pictures of some are kept;
// - at least as wide as its title, which the window manager writes in bold between its buttons;
// - a dialog wider than its content (widened for a long title, as "Circle / Ellipse Format" is in French)
//   shows the content in the middle of its width, half the room beyond it on each side;
// - OK and Cancel in one order: the desktop's, as the toolkit's standard buttons give it, except where a
//   dialog's own layout stacks "Ok" above "Cancel" or puts "Ok" first in its row (Units);
// - the keys with its first control, a field's text selected (CheckOpeningKeys).
TEST_F(DialogLayoutTest, EveryDialogOpensFittedCentredWholeWithItsButtonsInOrderAndTheKeysOnItsFirstControl)
{
    const struct
    {
        long language;
        const char* name;
    } languages[] = {{DISPLAY_LANGUAGE_ENGLISH, "en"}, {DISPLAY_LANGUAGE_FRENCH, "fr"}};
    const wxFont titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    const bool okFirst = PlatformPutsOkFirst(frame);
    const std::map<std::string, ButtonOrder> own = {
        {"layers", ButtonOrder::OkAboveCancel},        {"one-layer", ButtonOrder::OkAboveCancel},
        {"circle-format", ButtonOrder::OkAboveCancel}, {"units", ButtonOrder::OkLeftInARow},
        {"sizing-mode", ButtonOrder::OkAboveCancel},   {"text-align", ButtonOrder::OkAboveCancel},
        {"pen", ButtonOrder::OkAboveCancel},
    };
    int widened = 0, rows = 0;
    for (const auto& language : languages) {
        LanguageGuard guard(language.language);
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(std::string(c.name) + " in " + language.name);
            std::unique_ptr<wxDialog> dialog(c.make(frame, canvas));
            const AskedPlacement asked(dialog.get());
            int width = 0, titleWidth = 0, titleHeight = 0;
            wxRect box, ok, cancel;
            wxSize client, needed;
            ModalScript script;
            script.Script(
                [&](wxDialog* shown) {
                    width = shown->GetSize().x;
                    shown->GetTextExtent(shown->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr,
                                         &titleFont);
                    CheckLayout(shown, asked, c, language.name);
                    if (WaitUntilShown(shown) && WaitUntilPainted(shown)) {
                        client = shown->GetClientSize();
                        needed = shown->GetSizer()->GetMinSize();
                        box = ContentBox(shown);
                        wxWindow* okButton = shown->FindWindow(wxID_OK);
                        wxWindow* cancelButton = shown->FindWindow(wxID_CANCEL);
                        if (okButton && okButton->IsShown()) ok = okButton->GetScreenRect();
                        if (cancelButton && cancelButton->IsShown()) cancel = cancelButton->GetScreenRect();
                    }
                    // The update dialog is not one of the program's own layouts.
                    if (!dynamic_cast<DUpdateDialog*>(shown)) CheckOpeningKeys(shown, c);
                    shown->EndModal(wxID_CANCEL);
                },
                [&](wxDialog* shown) { return shown == dialog.get(); });
            EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
            EXPECT_EQ(script.Count(), 1);

            if (!dialog->GetTitle().empty()) {
                // A close button on each side, about as wide as the bar is high, twice the text's height.
                EXPECT_GE(width, titleWidth + 4 * titleHeight)
                    << "\"" << dialog->GetTitle().utf8_string() << "\" needs " << titleWidth << " pixels";
            }

            ASSERT_FALSE(box.IsEmpty()) << "no control shown";
            if (client.x > needed.x + 10) ++widened;
            const int left = box.x;
            const int right = client.x - box.GetRight() - 1;
            // The room the dialog has beyond its content goes half to each side of it.
            const int half = (client.x - needed.x) / 2;
            EXPECT_GE(left, half) << "the controls lie " << left << " pixels from the left edge and " << right
                                  << " from the right edge of a dialog " << client.x << " wide, its content "
                                  << needed.x;
            EXPECT_GE(right, half) << "the controls lie " << left << " pixels from the left edge and "
                                   << right << " from the right edge of a dialog " << client.x
                                   << " wide, its content " << needed.x;

            if (ok.IsEmpty() || cancel.IsEmpty()) {
                EXPECT_EQ(std::string(c.name), "text-display") << "only the list of files has OK alone";
                continue;
            }
            const auto found = own.find(c.name);
            const ButtonOrder order = found == own.end() ? ButtonOrder::Platform : found->second;
            if (order == ButtonOrder::OkAboveCancel) {
                EXPECT_LE(ok.GetBottom(), cancel.y) << "\"Ok\" above \"Cancel\"";
                continue;
            }
            ++rows;
            EXPECT_EQ(CentreOf(ok).y, CentreOf(cancel).y) << "OK and Cancel in one row";
            const bool okLeft = ok.GetRight() < cancel.x;
            const bool cancelLeft = cancel.GetRight() < ok.x;
            if (order == ButtonOrder::OkLeftInARow || okFirst)
                EXPECT_TRUE(okLeft) << "OK left of Cancel";
            else
                EXPECT_TRUE(cancelLeft)
                    << "Cancel left of OK, as the toolkit's standard buttons on this desktop";
        }
    }
    EXPECT_GT(widened, 0) << "some dialogs are wider than their content (their titles are longer)";
    EXPECT_GT(rows, 0);
}

TEST_F(DialogLayoutTest, TheColourDialogsHueSaturationAndLightnessScalesAreEquallyLong)
{
    TDialogColor dialog(frame);
    std::vector<int> widths;
    for (int id : {ID_SLIDER_HUE, ID_SLIDER_SATURATION, ID_SLIDER_LIGHTNESS}) {
        auto* slider = dynamic_cast<wxSlider*>(dialog.FindWindow(id));
        ASSERT_NE(slider, nullptr) << id;
        widths.push_back(slider->GetSize().x);
    }
    EXPECT_EQ(widths[1], widths[0]) << "saturation against hue";
    EXPECT_EQ(widths[2], widths[0]) << "lightness against hue";
}

// The nine buttons of the default objects dialog are one column of equal buttons, each 150 pixels wide,
// or as wide as the widest label where a language needs more.
TEST_F(DialogLayoutTest, TheDefaultObjectsButtonsAreEquallyWideAndAtLeast150)
{
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        SCOPED_TRACE(language == DISPLAY_LANGUAGE_FRENCH ? "in French" : "in English");
        TDialogDefaultData dialog(frame);
        std::vector<std::pair<wxString, int>> widths;
        int widest = 150;
        ModalScript script;
        script.Script(
            [&](wxDialog* shown) {
                if (WaitUntilShown(shown) && WaitUntilPainted(shown))
                    for (wxButton* child : ChildrenOfType<wxButton>(shown)) {
                        if (child->GetId() == wxID_OK || child->GetId() == wxID_CANCEL) continue;
                        widths.emplace_back(child->GetLabel(), child->GetSize().x);
                        widest = std::max(widest, child->GetBestSize().x);
                    }
                shown->EndModal(wxID_CANCEL);
            },
            [&](wxDialog* shown) { return shown == &dialog; });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        ASSERT_EQ(widths.size(), 9u);
        for (const auto& [label, width] : widths)
            EXPECT_EQ(width, widest) << label.utf8_string();
    }
}

// The line properties dialog opens at the same size each time, its line style items inside their frame
// with room to spare.
TEST_F(DialogLayoutTest, TheLinePropertiesDialogOpensAtOneSizeWithItsItemsInsideTheirFrame)
{
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        SCOPED_TRACE(language == DISPLAY_LANGUAGE_FRENCH ? "in French" : "in English");
        std::vector<wxSize> sizes;
        for (int opening = 0; opening < 3; ++opening) {
            TPen pen(*wxBLACK, 1, wxPENSTYLE_DOT);
            TDialogChoosePen dialog(frame, &pen);
            ModalScript script;
            script.Script(
                [&](wxDialog* shown) {
                    if (WaitUntilShown(shown) && WaitUntilPainted(shown)) {
                        sizes.push_back(shown->GetClientSize());
                        EXPECT_GE(sizes.back().x, shown->GetSizer()->GetMinSize().x)
                            << "narrower than its content";
                        EXPECT_GE(sizes.back().y, shown->GetSizer()->GetMinSize().y)
                            << "lower than its content";
                        // Each radio item's text ends inside its box, a margin short of the frame.
                        for (wxRadioBox* box : ChildrenOfType<wxRadioBox>(shown)) {
                            auto* frameWidget = static_cast<GtkWidget*>(box->GetHandle());
                            std::vector<GtkLabel*> labels;
                            CollectLabels(frameWidget, labels);
                            GtkAllocation frameRect;
                            gtk_widget_get_allocation(frameWidget, &frameRect);
                            for (GtkLabel* label : labels) {
                                int x = 0, y = 0;
                                gtk_widget_translate_coordinates(GTK_WIDGET(label), frameWidget, 0, 0, &x,
                                                                 &y);
                                const int end = x + WholeTextWidth(label);
                                EXPECT_LE(end, frameRect.width - 8)
                                    << "\"" << ShownText(label).utf8_string() << "\" ends at " << end
                                    << " of " << frameRect.width;
                            }
                        }
                    }
                    shown->EndModal(wxID_CANCEL);
                },
                [&](wxDialog* shown) { return shown == &dialog; });
            EXPECT_EQ(dialog.Run(), false);
        }
        ASSERT_EQ(sizes.size(), 3u);
        EXPECT_EQ(sizes[1], sizes[0]) << "the second opening against the first";
        EXPECT_EQ(sizes[2], sizes[0]) << "the third opening against the first";
    }
}

namespace {

// Where the X server shows a dialog GTK builds itself (or any dialog): its rectangle on the screen once
// it is mapped; empty if it never is.
wxRect ShownRectOf(wxDialog* dialog)
{
    auto* widget = static_cast<GtkWidget*>(dialog->GetHandle());
    wxRect shown;
    const bool mapped = bool(WaitUntil([&] {
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        if (!window || !gtk_widget_get_mapped(widget) || !gdk_window_is_viewable(window)) return false;
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        shown = wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
        return shown.width > 1;
    }));
    return mapped ? shown : wxRect();
}

// Ends a dialog GTK built itself, or one of the toolkit's.
void Dismiss(wxDialog* dialog)
{
    auto* widget = static_cast<GtkWidget*>(dialog->GetHandle());
    if (dynamic_cast<wxMessageDialog*>(dialog) || (dialog->IsModal() && GTK_IS_DIALOG(widget)))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    else
        dialog->EndModal(wxID_CANCEL);
}

} // namespace

// Message boxes, entry prompts and the font chooser open centred on the window they belong to, whether
// their opener named a parent window or none: where no window manager moves them, they show there.
TEST_F(DialogLayoutTest, MessageBoxesPromptsAndTheFontChooserOpenCentredOnTheirParent)
{
    if (WindowManagerRuns()) GTEST_SKIP() << "a window manager places the windows it frames";
    const struct
    {
        const char* name;
        std::function<void(TClient*)> open;
    } openers[] = {
        {"a message box without a parent",
         [](TClient*) { wxMessageBox("Nothing to undo !", "Undo", wxOK | wxICON_INFORMATION, nullptr); }},
        {"a message box of the canvas",
         [](TClient* view) { wxMessageBox("Nothing to redo !", "Redo", wxOK | wxICON_INFORMATION, view); }},
        {"a question without a parent",
         [](TClient*) { wxMessageBox("Delete Symbol A ?", "Delete Symbol", wxYES_NO | wxICON_QUESTION); }},
        {"a text prompt without a parent",
         [](TClient*) {
             wxString name = "A";
             AskText(nullptr, name, "Symbol", "Name of the symbol", 40);
         }},
        {"a number prompt of the canvas",
         [](TClient* view) {
             int sides = 5;
             AskInteger(view, sides, 3, 20, "Polygon", "Number of sides", 2);
         }},
        {"the font chooser of the canvas",
         [](TClient* view) {
             TFont font;
             font.RunDialog(view);
         }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.name);
        frame->Raise();
        wxRect shown;
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                shown = ShownRectOf(dialog);
                Dismiss(dialog);
            },
            nullptr, 1);
        opener.open(canvas);
        EXPECT_GE(script.Count(), 1) << "the dialog was not opened";
        ASSERT_FALSE(shown.IsEmpty()) << "the dialog was not shown";
        const wxRect around = frame->GetScreenRect();
        EXPECT_NEAR(CentreOf(shown).x, CentreOf(around).x, 2) << "centred on the main window";
        EXPECT_NEAR(CentreOf(shown).y, CentreOf(around).y, 2) << "centred on the main window";
    }
}
