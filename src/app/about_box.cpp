#include "app/about_box.h"

#include <wx/hyperlink.h>
#include <wx/intl.h>

#include "app/help.h"
#include "base/browser.h"
#include "base/preferences.h"

const wxString WebSiteAddress = L"http://www.osterlin.example/drevon2/";

DAboutBox::DAboutBox(const wxAboutDialogInfo& info, wxWindow* parent) : wxGenericAboutDialog(info, parent)
{
    Bind(wxEVT_HYPERLINK, &DAboutBox::OnHyperlink, this);
}

void DAboutBox::OnHyperlink(wxHyperlinkEvent& event)
{
    OpenInBrowser(event.GetURL());
    // An ordinary close, which the box may refuse.
    Close();
}

wxAboutDialogInfo MakeAboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName(AppName);
    info.SetVersion(ProgramVersion);
    // Both descriptions are the program's own, shown as they are in either language.
    info.SetDescription(
        PrefDisplayLanguage == DISPLAY_LANGUAGE_FRENCH
            ? wxString::FromUTF8("Un logiciel de dessin puissant, mais simple et fonctionnel.")
            : wxString("A powerful but easy to use drawing program."));
    info.SetCopyright(wxString::FromUTF8("(C) 2026 Osterlin"));
    info.SetWebSite(WebSiteAddress, "www.osterlin.example/drevon2");
    info.AddDeveloper(_("The Drevon2 team at Osterlin"));
    info.AddDeveloper(_("\nBuilt with ") + wxString::Format("wxWidgets %d.%d.%d", wxMAJOR_VERSION,
                                                            wxMINOR_VERSION, wxRELEASE_NUMBER));
    info.AddDeveloper(_("\nUsing the Cairo graphics library"));
    info.AddDeveloper(_("\nUsing code from The Independent JPEG Group."));
    return info;
}

void ShowAboutBox()
{
    DAboutBox box(MakeAboutInfo(), nullptr);
    box.ShowModal();
}
