#include "dialogs/input_refusal.h"

#include <memory>

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>

void ShowInputRefusal(const wxString& message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_EXCLAMATION, nullptr);
}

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

void RefuseEntry(wxWindow* field, const wxString& message)
{
    ShowInputRefusal(message);
    GiveKeysOnOpening(field);
}
