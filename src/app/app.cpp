#include "app/app.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/frame.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/settings.h"
#include "base/preferences.h"
#include "canvas/default_parameters.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

MyFrame* MainFrame = nullptr;

bool MyApp::OnInit()
{
    if (!wxApp::OnInit()) return false;
    SetAppName(AppName);
    SetVendorName(VendorName);
    SetVendorDisplayName(VendorName);
    InitPaths(AppName, VendorName);

    RegisterAllFactories();
    CreateDrawingResources();
    AddCatalogLookupPrefix(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
    LoadSettings();

    MainFrame =
        new MyFrame(AppName, wxPoint(PrefFrameX, PrefFrameY), wxSize(PrefFrameWidth, PrefFrameHeight));
    if (PrefFrameMaximized) MainFrame->Maximize();
    SetTopWindow(MainFrame);
    MainFrame->Show();
    return true;
}

int MyApp::OnExit()
{
    MainFrame = nullptr;
    wxString error;
    if (!SaveSettings(&error)) wxLogError("%s", error);
    DeleteDrawingResources();
    return wxApp::OnExit();
}
