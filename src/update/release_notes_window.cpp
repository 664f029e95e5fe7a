/*
 * Refuses every resource the HTML parser asks to load, whatever its type or address.
 */
#include "update/release_notes_window.h"

DReleaseNotesWindow::DReleaseNotesWindow(wxWindow* parent, const wxSize& size, long style)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, size, style)
{
}

wxHtmlOpeningStatus DReleaseNotesWindow::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const
{
    return wxHTML_BLOCK;
}
