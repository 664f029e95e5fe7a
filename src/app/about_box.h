// Help > About: the program's name, version, description, web site and credits.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>

// The toolkit's generic about box; following its web link opens the browser and closes the box.
class DAboutBox : public wxGenericAboutDialog
{
public:
    explicit DAboutBox(const wxAboutDialogInfo& info, wxWindow* parent = nullptr);

private:
    void OnHyperlink(wxHyperlinkEvent& event);
};

extern const wxString WebSiteAddress;

// The description of the program for the about box, in the display language.
wxAboutDialogInfo MakeAboutInfo();
// Shows the about box modally, without a parent.
void ShowAboutBox();
