#include "app/app.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/app_pictures.h"
#include "app/frame.h"
#include "base/command_ids.h"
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

    CreateAppPictures();

    auto* frame =
        new MyFrame(GetAppName(), wxPoint(PrefFrameX, PrefFrameY), wxSize(PrefFrameWidth, PrefFrameHeight));
    if (PrefFrameMaximized) frame->Maximize();
    frame->Show();
    SetTopWindow(frame);
    MainFrame = frame;
    frame->Raise();
    // The file named on the command line goes the File > Open road once the event loop runs.
    if (argc > 1 && !argv[1].empty()) {
        wxCommandEvent open(wxEVT_MENU, ID_OPEN);
        open.SetString(argv[1]);
        frame->GetEventHandler()->AddPendingEvent(open);
    }
    return true;
}

int MyApp::OnExit()
{
    MainFrame = nullptr;
    wxString error;
    if (!SaveSettings(&error)) wxLogError("%s", error);
    DeleteAppPictures();
    DeleteDrawingResources();
    return wxApp::OnExit();
}
