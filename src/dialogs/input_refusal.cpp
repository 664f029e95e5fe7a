/*
 * Refusals are shown as parentless exclamation boxes; RefuseEntry then hands the keys to the
 * refused field.
 */
#include "dialogs/input_refusal.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void ShowInputRefusal(const wxString& message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_EXCLAMATION, nullptr);
}

void RefuseEntry(wxWindow* field, const wxString& message)
{
    ShowInputRefusal(message);
    GiveKeysOnOpening(field);
}
