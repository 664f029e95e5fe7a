// The HTML view of the release notes in the update dialog.
#pragma once

#include <wx/html/htmlwin.h>

// The notes come from the update server: their markup is shown, but nothing they name is fetched (no
// pictures, frames or style sheets, local or remote), and a link goes to the browser only when clicked.
class DReleaseNotesWindow : public wxHtmlWindow
{
public:
    DReleaseNotesWindow(wxWindow* parent, const wxSize& size, long style);

protected:
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;
};
