// How the canvas and the document window ask the user for a file name. The dialogs are a layer
// above the canvas: the program installs its file dialogs at start-up. Until it does, the
// toolkit's file dialog is shown directly.
#pragma once

#include <wx/string.h>

class wxWindow;

// Shows the dialog titled message over wildcard, starting from path; true, and the chosen full
// path in path, unless the user cancelled (path unchanged).
using TAskFileName = bool (*)(wxWindow* parent, wxString& path, const wxString& message,
                              const wxString& wildcard);

// Null puts back the toolkit's dialog.
void SetFileNameAskers(TAskFileName askOpen, TAskFileName askSave);
// An open dialog for an existing file.
bool AskFileToOpen(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard);
// A save dialog that asks before an existing file is replaced.
bool AskFileToSave(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard);
