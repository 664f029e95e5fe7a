/*
 * Routes each file-name question to the asker the program installed, or to the toolkit's file
 * dialog. The two askers live in file-level pointers, and a null one falls back on the dialog.
 */
#include "canvas/file_choice.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

TAskFileName g_askOpen = nullptr;
TAskFileName g_askSave = nullptr;

bool AskWithToolkit(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard,
                    long style)
{
    const wxFileName name(path);
    // The dialog opens in path's folder with its name filled in; an empty wildcard offers all
    // files.
    wxFileDialog dialog(parent, message, name.GetPath(), name.GetFullName(),
                        wildcard.empty() ? wxString(_("All Files (*.*)|*.*")) : wildcard, style);
    // On cancel, path keeps its value.
    if (dialog.ShowModal() == wxID_CANCEL) return false;
    path = dialog.GetPath();
    return true;
}

} // namespace

void SetFileNameAskers(TAskFileName askOpen, TAskFileName askSave)
{
    g_askOpen = askOpen;
    g_askSave = askSave;
}

bool AskFileToOpen(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard)
{
    if (g_askOpen) return g_askOpen(parent, path, message, wildcard);
    return AskWithToolkit(parent, path, message, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

bool AskFileToSave(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard)
{
    if (g_askSave) return g_askSave(parent, path, message, wildcard);
    return AskWithToolkit(parent, path, message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}
