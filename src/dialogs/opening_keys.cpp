#include "dialogs/opening_keys.h"

#include <memory>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/textentry.h>

void ReturnToField(wxWindow* field)
{
    if (!field) return;
    field->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(field)) entry->SelectAll();
}

void GiveKeysOnOpening(wxWindow* field)
{
    auto* dialog = field ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(field)) : nullptr;
    if (!dialog) return;
    // A dialog shown again does not give the keys back to the field they were in (the window manager
    // gives them to its first control, or nothing has them); and the opening puts the entries back into
    // the fields, which would undo the selection: the field takes the keys after that.
    auto pending = std::make_shared<bool>(true);
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog, field, pending](wxInitDialogEvent& event) {
        event.Skip();
        if (!*pending) return;
        *pending = false;
        dialog->CallAfter([dialog, field] {
            if (dialog->IsShown()) ReturnToField(field);
        });
    });
}

wxWindow* FirstControl(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
        // Framed groups and panels hold their controls as their children.
        if (dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxPanel*>(child)) {
            if (wxWindow* inner = FirstControl(child)) return inner;
            continue;
        }
        // A list of choices with none to offer (no printer installed) has nothing to take a key for.
        if (auto* choice = dynamic_cast<wxChoice*>(child); choice && choice->IsEmpty()) continue;
        if (child->AcceptsFocusFromKeyboard()) return child;
    }
    return nullptr;
}

void GiveKeysToFirstControl(wxDialog* dialog)
{
    // A dialog whose opening gave the keys to a control of its choice keeps that choice.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && focus != dialog && wxGetTopLevelParent(focus) == dialog) return;
    // GTK gives the keys to the control it finds first from the dialog's top left when it shows the
    // dialog, before the toolkit has told it the dialog's own order (a button beside a list of
    // choices, when it stands higher than the first choice); and the entries the opening puts in the
    // fields leave the caret before the text.
    ReturnToField(FirstControl(dialog));
}
