#include "app/about_box.h"

#include <wx/hyperlink.h>
#include <wx/intl.h>

#include "app/app_pictures.h"
#include "app/help.h"
#include "base/browser.h"
#include "base/preferences.h"

const wxString WebSiteAddress = L"http://www.osterlin.example/drevon2/";

namespace {
// The toolkit joins the developer entries with commas; the entries begin with their own line breaks, so
// they are shown as one text, a line each.
wxAboutDialogInfo WithDevelopersOnePerLine(wxAboutDialogInfo info)
{
    if (info.GetDevelopers().size() > 1) {
        wxString lines;
        for (const wxString& developer : info.GetDevelopers())
            lines += developer;
        info.SetDevelopers(wxArrayString(1, &lines));
    }
    return info;
}
} // namespace

DAboutBox::DAboutBox(const wxAboutDialogInfo& info, wxWindow* parent)
    : wxGenericAboutDialog(WithDevelopersOnePerLine(info), parent)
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
    // The frame's logo at the size of the update picture; the frame's own icon may be gone already.
    wxIcon icon;
    icon.CopyFromBitmap(GetUpdateBitmap());
    info.SetIcon(icon);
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
