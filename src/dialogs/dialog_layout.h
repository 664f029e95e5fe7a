// Building blocks shared by the dialog layouts.
//
// Every dialog with controls of its own is two classes: a layout class B<Name>
// (base wxDialog) that only creates the controls and sizers and declares one
// virtual handler per handled event, whose own body only skips the event; and a
// behaviour class T<Name> derived from it that loads the data, runs the dialog
// modally and stores the result, overriding only the handlers it needs.
// Validation, data transfer and ShowModal stay the toolkit's own.
#pragma once

#include <algorithm>
#include <initializer_list>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dialogs/opening_keys.h"
#include "dialogs/radio_box_keys.h"
#include "dialogs/radio_item_margin.h"

// First step of a layout constructor.
inline void BeginDialogLayout(wxDialog* dialog)
{
    dialog->SetSizeHints(wxDefaultSize, wxDefaultSize);
    // Controls inside framed groups are children of the group's box: validate and transfer them too.
    dialog->SetExtraStyle(dialog->GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// Set on a dialog that opens at the mouse pointer: where the pointer was when its opener asked for it.
class TDialogAtPointer : public wxClientData
{
public:
    explicit TDialogAtPointer(const wxPoint& at) : pointer(at) {}
    const wxPoint pointer;
};

// The dialog's top-left corner at the pointer, moved inside the work area of the pointer's screen where
// the dialog would leave it (to its left and top edges when the dialog is larger).
inline wxPoint PlaceInsideWorkArea(const wxPoint& pointer, const wxSize& size)
{
    const int index = wxDisplay::GetFromPoint(pointer);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxPoint at = pointer;
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
    return at;
}

// Centred on its parent; a dialog made without one (a top-level dialog, a prompt opened from code that
// has no window at hand) is centred on the window it is modal for, as a message box is: the active
// window, else the main window. On the screen only when there is none.
inline void CentreOnOwner(wxDialog* dialog)
{
    if (dialog->GetParent()) {
        dialog->CentreOnParent(wxBOTH);
        return;
    }
    wxWindow* owner = dialog->GetParentForModalDialog();
    if (!owner || owner == dialog) {
        dialog->CentreOnScreen(wxBOTH);
        return;
    }
    const wxRect around = owner->GetScreenRect();
    const wxSize size = dialog->GetSize();
    const wxPoint centre(around.x + around.width / 2, around.y + around.height / 2);
    dialog->Move(PlaceInsideWorkArea(centre - wxPoint(size.x / 2, size.y / 2), size));
}

// Set on a dialog that belongs to no window and opens centred on the screen, wherever the main window is.
class TDialogOnScreen : public wxClientData
{
};

// Centred on its parent (CentreOnOwner), at the pointer for a dialog that opens there, or on the screen.
inline void PlaceDialog(wxDialog* dialog)
{
    wxClientData* placement = dialog->GetClientObject();
    if (const auto* atPointer = dynamic_cast<const TDialogAtPointer*>(placement))
        dialog->Move(PlaceInsideWorkArea(atPointer->pointer, dialog->GetSize()));
    else if (dynamic_cast<const TDialogOnScreen*>(placement))
        dialog->CentreOnScreen(wxBOTH);
    else
        CentreOnOwner(dialog);
}

// The face a title is measured in: title bars are drawn in bold, and a window manager's title font is
// often larger than the dialogs' own (one or two points above it in the usual desktops' themes): a title
// measured a fifth larger fits those too.
inline wxFont TitleBarFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold().Scaled(1.2f);
}

// The width the title bar needs to show a whole title that measures titleWidth by titleHeight in
// TitleBarFont(): the title beside the window manager's buttons (a window menu, minimise, maximise and
// close, as many window managers show them), each about as wide as the bar is high, twice the text's
// height.
inline int TitleBarWidth(int titleWidth, int titleHeight)
{
    return titleWidth + 4 * 2 * titleHeight;
}

inline int TitleBarWidth(const wxDialog* dialog)
{
    const wxString title = dialog->GetTitle();
    if (title.empty()) return 0;
    const wxFont font = TitleBarFont();
    int width = 0, height = 0;
    dialog->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
    return TitleBarWidth(width, height);
}

// A dialog narrower than its title bar needs (TitleBarWidth) takes that width, and keeps it as its least
// width; the caller lays it out again.
inline void WidenForTitle(wxDialog* dialog)
{
    const int titleWidth = TitleBarWidth(dialog);
    if (dialog->GetSize().x >= titleWidth) return;
    dialog->SetMinSize(wxSize(titleWidth, dialog->GetMinSize().y));
    dialog->SetSize(wxSize(titleWidth, dialog->GetSize().y));
}

// Holds a dialog's own sizer in the middle of the dialog's width: a dialog widened for its title shows
// its content centred, not against its left edge.
class TCentredContent : public wxBoxSizer
{
public:
    explicit TCentredContent(wxSizer* content) : wxBoxSizer(wxHORIZONTAL)
    {
        AddStretchSpacer();
        Add(content, 0, wxEXPAND);
        AddStretchSpacer();
    }
};

inline void CentreContent(wxDialog* dialog)
{
    wxSizer* content = dialog->GetSizer();
    if (!content || dynamic_cast<TCentredContent*>(content)) return;
    dialog->SetSizer(nullptr, false);
    dialog->SetSizer(new TCentredContent(content));
}

// Gives the dialog the size its content needs, and no less (GTK squashes the controls of a window smaller
// than their sum), and at least the width of its title, then places it (PlaceDialog). Run whenever the
// content changed size, before the dialog is shown.
inline void FitToContent(wxDialog* dialog)
{
    CentreContent(dialog);
    if (wxSizer* sizer = dialog->GetSizer()) {
        dialog->SetMinSize(wxDefaultSize);
        sizer->SetSizeHints(dialog);
    } else {
        dialog->Fit();
    }
    WidenForTitle(dialog);
    dialog->Layout();
    PlaceDialog(dialog);
}

// Opens the dialog at the mouse pointer instead of centred on its parent; its opener calls this before
// showing it.
inline void OpenAtPointer(wxDialog* dialog)
{
    dialog->SetClientObject(new TDialogAtPointer(wxGetMousePosition()));
    PlaceDialog(dialog);
}

// Opens the dialog centred on the screen instead of on its parent; before it is fitted and shown.
inline void OpenOnScreen(wxDialog* dialog)
{
    dialog->SetClientObject(new TDialogOnScreen);
    PlaceDialog(dialog);
}

// The sizes the controls ask for once GTK has shown them, in place of those measured before.
inline void ForgetBestSizes(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        child->InvalidateBestSize();
        ForgetBestSizes(child);
    }
    window->InvalidateBestSize();
}

// Enter presses the dialog's default button (OK), as on every desktop, from every control but a button,
// which Enter presses itself, and a text of several lines, where Enter starts a new line. A field that
// checks itself on Enter takes the key before when it refuses its text, so the key goes no further.
inline void PressDefaultOnEnter(wxDialog* dialog, wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        PressDefaultOnEnter(dialog, child);
        if (dynamic_cast<wxAnyButton*>(child)) continue;
        if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsMultiLine()) continue;
        child->Bind(wxEVT_CHAR, [dialog](wxKeyEvent& event) {
            auto* button = dynamic_cast<wxButton*>(dialog->GetDefaultItem());
            const int key = event.GetKeyCode();
            if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() || !button ||
                !button->IsEnabled()) {
                event.Skip();
                return;
            }
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
    }
}

// Last steps of a layout constructor, before the events are connected.
inline void EndDialogLayout(wxDialog* dialog, wxSizer* topSizer)
{
    dialog->SetSizer(topSizer);
    if (auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK))) ok->SetDefault();
    PressDefaultOnEnter(dialog, dialog);
    FitToContent(dialog);
    // Shown, GTK's controls may ask for more room than they did before (text fields, check boxes), and the
    // data put in may change their texts: the dialog is fitted and placed again as it first opens. Shown
    // again (after an entry was refused), it keeps the size and place it had: fitted once more, the
    // fields that GTK has shown would ask for a little more each time.
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog, fitted = false](wxInitDialogEvent&) mutable {
        dialog->TransferDataToWindow();
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        GiveOpeningKeys(dialog);
        if (fitted) return;
        fitted = true;
        ForgetBestSizes(dialog);
        FitToContent(dialog);
    });
}

// A grid whose rows and columns all follow their content.
inline wxFlexGridSizer* MakeFlexGrid(int columns, int gap = 0)
{
    auto* grid = new wxFlexGridSizer(0, columns, gap, gap);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}

// The window (or sizer) in a column at least width pixels wide, stretched to the column's width: where
// its content needs more (a longer label, another language), the column takes that. A fixed size would
// cut the label instead.
inline wxSizer* AtLeastWide(int width, wxWindow* window)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(width, 0);
    column->Add(window, 0, wxEXPAND);
    return column;
}

inline wxSizer* AtLeastWide(int width, wxSizer* sizer)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(width, 0);
    column->Add(sizer, 0, wxEXPAND);
    return column;
}

// A static text that never wraps. Labels and items come translated (_()) from
// the caller.
inline wxStaticText* MakeLabel(wxWindow* parent, const wxString& label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->Wrap(-1);
    return text;
}

// A one-column radio box, item 0 selected, whose arrow keys choose.
inline wxRadioBox* MakeRadioBox(wxWindow* parent, const wxString& caption,
                                std::initializer_list<wxString> items)
{
    wxArrayString choices;
    for (const wxString& item : items)
        choices.Add(item);
    auto* box = new wxRadioBox(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, choices, 1,
                               wxRA_SPECIFY_COLS);
    box->SetSelection(0);
    GiveRadioItemsAMargin(box);
    ChooseItemsWithArrowKeys(box);
    return box;
}
