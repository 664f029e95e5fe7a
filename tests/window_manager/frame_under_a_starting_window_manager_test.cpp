// The program's windows shown while the window manager is still starting: it has taken the display but
// handles nothing yet. A window manager answered the toolkit before, which then waits for the answer.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/html/helpfrm.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/help.h"
#include "base/dialog_runners.h"
#include "base/preferences.h"
#include "canvas/document_window.h"
#include "model/drawing_resources.h"
#include "modal_script.h"
#include "starting_window_manager.h"
#include "test_util.h"
#include "wait_until.h"
#include "app/window_preferences_guard.h"

TEST(WindowsUnderAStartingWindowManager, AskToBeMappedAtOnceAndTheMainWindowClosedSoKeepsItsPlace)
{
    WindowPreferencesGuard preferences;
    {
        // A window shown under a window manager that runs: the toolkit asks the size of the frame around
        // it, and has the answer.
        TStartingWindowManager running;
        ASSERT_TRUE(running.Start());
        auto* earlier = new wxFrame(nullptr, wxID_ANY, "earlier", wxPoint(10, 10), wxSize(200, 100));
        earlier->Show();
        ASSERT_TRUE(running.RunUntilShown(earlier));
        earlier->Destroy();
        wxTheApp->ProcessIdle();
    }
    // The window manager starts again, and the program's windows come while it starts.
    TStartingWindowManager starting;
    ASSERT_TRUE(starting.Start());
    preferences.Place({100, 80, 700, 500}, false);
    CreateDrawingResources();
    CreateAppPictures();
    MyFrame* frame = CreateMainFrame("Drevon2");
    wxTheApp->SetTopWindow(frame);
    EXPECT_TRUE(starting.WaitForMapRequest(frame)) << "the main window";

    auto* client = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(client, "Document 1");
    if (wxFrame* preview = client->PrintPreview()) {
        EXPECT_TRUE(starting.WaitForMapRequest(preview)) << "the print preview";
        preview->Close(true);
        wxTheApp->ProcessIdle();
    } else {
        ADD_FAILURE() << "no print preview";
    }

    {
        // A dialog, through its own modal run; the wait inside it fails first.
        ModalScript script(2 * kWaitGuardSeconds * 1000);
        script.Script([&starting](wxDialog* dialog) {
            EXPECT_TRUE(starting.WaitForMapRequest(dialog)) << "the angle dialog";
            dialog->EndModal(wxID_CANCEL);
        });
        int angle = 30;
        EXPECT_FALSE(RunAngleDialog(frame, angle));
        EXPECT_EQ(script.Count(), 1);
    }

    RegisterHelpFileSystem();
    ASSERT_TRUE(CreateHelpController(wxString(DREVON_BUILD_DIR) + "/drevon2Help_en.htb"));
    EXPECT_TRUE(ShowHelpContents());
    if (wxHtmlHelpFrame* help = AppHelpController->GetFrame())
        EXPECT_TRUE(starting.WaitForMapRequest(help)) << "the help window";
    else
        ADD_FAILURE() << "no help window";
    DeleteHelpController();
    wxTheApp->ProcessIdle();

    // File > Exit before the window manager has shown the main window.
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    frame->GetEventHandler()->ProcessEvent(exit);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxRect(PrefFrameX, PrefFrameY, PrefFrameWidth, PrefFrameHeight), wxRect(100, 80, 700, 500));
    EXPECT_FALSE(PrefFrameMaximized);
    DeleteAppPictures();
    DeleteDrawingResources();
}
