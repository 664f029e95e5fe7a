/*
 * Open stores the window's place, makes the start's resources, shows and raises the main frame,
 * waits until the server shows it, then adds a document tab and waits until it is painted; the
 * destructor frees those resources only if Open got that far.
 */
#include "main_window_with_document.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "canvas/document_window.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"
#include "wait_until.h"

testing::AssertionResult TMainWindowWithDocument::Open()
{
    m_preferences.Place({40, 30, 900, 700}, false);
    CreateDrawingResources();
    RegisterAllFactories();
    CreateAppPictures();
    m_made = true;
    // Made, shown and raised as the start does, with a new document.
    frame = CreateMainFrame("Drevon2");
    wxTheApp->SetTopWindow(frame);
    frame->Raise();
    if (testing::AssertionResult shown = WaitUntilShown(frame); !shown) return shown;
    client = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(client, "Document 1");
    frame->SendSizeEvent();
    return WaitUntilPainted(client);
}

TMainWindowWithDocument::~TMainWindowWithDocument()
{
    if (frame) frame->Destroy();
    // The idle pass carries out the frame's deferred destruction before the resources it uses are
    // freed.
    wxTheApp->ProcessIdle();
    if (!m_made) return;
    DeleteAppPictures();
    RegisterAllFactories();
    DeleteDrawingResources();
}
