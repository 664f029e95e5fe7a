// Building blocks shared by the dialog layouts.
//
// Every dialog with controls of its own is two classes: a layout class B<Name>
// (base wxDialog) that only creates the controls and sizers and declares one
// virtual handler per handled event, whose own body only skips the event; and a
// behaviour class T<Name> derived from it that loads the data, runs the dialog
// modally and stores the result, overriding only the handlers it needs.
// Validation, data transfer and ShowModal stay the toolkit's own.
#pragma once

#include <initializer_list>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// First step of a layout constructor.
inline void BeginDialogLayout(wxDialog* dialog)
{
    dialog->SetSizeHints(wxDefaultSize, wxDefaultSize);
    // Controls inside framed groups are children of the group's box: validate and transfer them too.
    dialog->SetExtraStyle(dialog->GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// Gives the dialog the size its content needs, and no less (GTK squashes the controls of a window smaller
// than their sum), then centres it on its parent, or on the screen without one. Run whenever the content
// changed size, before the dialog is shown.
inline void FitToContent(wxDialog* dialog)
{
    if (wxSizer* sizer = dialog->GetSizer()) {
        dialog->SetMinSize(wxDefaultSize);
        sizer->SetSizeHints(dialog);
    } else {
        dialog->Fit();
    }
    dialog->Layout();
    dialog->CentreOnParent(wxBOTH);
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

// Last steps of a layout constructor, before the events are connected.
inline void EndDialogLayout(wxDialog* dialog, wxSizer* topSizer)
{
    dialog->SetSizer(topSizer);
    FitToContent(dialog);
    // Shown, GTK's controls may ask for more room than they did before (text fields, check boxes), and the
    // data put in may change their texts: the dialog is fitted and centred again as it opens.
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog](wxInitDialogEvent&) {
        dialog->TransferDataToWindow();
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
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

// A static text that never wraps. Labels and items come translated (_()) from
// the caller.
inline wxStaticText* MakeLabel(wxWindow* parent, const wxString& label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->Wrap(-1);
    return text;
}

// A one-column radio box, item 0 selected.
inline wxRadioBox* MakeRadioBox(wxWindow* parent, const wxString& caption,
                                std::initializer_list<wxString> items)
{
    wxArrayString choices;
    for (const wxString& item : items)
        choices.Add(item);
    auto* box = new wxRadioBox(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, choices, 1,
                               wxRA_SPECIFY_COLS);
    box->SetSelection(0);
    return box;
}
