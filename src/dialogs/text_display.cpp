/*
 * Fills the text display's field with the given lines and shows it modally. The Copy button puts
 * the field's text, with any edits, on the clipboard.
 */
#include "dialogs/text_display.h"

#include "base/dialog_runners.h"
#include "dialogs/dialog_layout.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

TDialogTexteDisplay::TDialogTexteDisplay(wxWindow* parent)
    : BDialogTexteDisplay(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(519, 287),
                          wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
}

TDialogTexteDisplay::~TDialogTexteDisplay() = default;

int TDialogTexteDisplay::Run(const wxArrayString& lines)
{
    if (lines.empty() || !m_text) return 0;
    // Each line gets its own newline, so the text ends with a line feed.
    for (const wxString& line : lines)
        m_text->AppendText(line + "\n");
    return ShowModal();
}

// The button says what it does: the field's text, as it is now, goes to the clipboard.
void TDialogTexteDisplay::OnCopyClick(wxCommandEvent&)
{
    wxClipboardLocker locker;
    // If the clipboard cannot be opened, the copy does nothing; the clipboard owns the data object
    // once it is set.
    if (!locker) return;
    wxTheClipboard->SetData(new wxTextDataObject(m_text->GetValue()));
}

int RunTextDisplayDialog(wxWindow* parent, const wxArrayString& lines)
{
    TDialogTexteDisplay dialog(parent);
    return dialog.Run(lines);
}
