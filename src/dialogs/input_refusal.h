// How a dialog refuses what the user typed: a message without parent window, after which the
// dialog is shown again with the refused entry.
#pragma once

#include <wx/intl.h>
#include <wx/msgdlg.h>

inline void ShowInputRefusal(const wxString& message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_EXCLAMATION, nullptr);
}
