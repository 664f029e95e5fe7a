#include "app/app.h"

#include <unistd.h>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "app/app_pictures.h"
#include "app/app_update.h"
#include "app/command_line.h"
#include "app/frame.h"
#include "app/frame_geometry.h"
#include "app/help.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/session_end.h"
#include "app/settings.h"
#include "base/atomic_file.h"
#include "base/command_ids.h"
#include "base/file_messages.h"
#include "base/preferences.h"
#include "base/session_end_asked.h"
#include "base/toolkit_start.h"
#include "canvas/default_parameters.h"
#include "canvas/input_loop.h"
#include "dialogs/message_box_width.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

MyFrame* MainFrame = nullptr;
bool HandedOverToRunningInstance = false;
bool InstallerStartedAtStartUp = false;

int ProgramExitStatus(int toolkitResult)
{
    // The toolkit reports a start-up that ended before the event loop as a failure.
    return HandedOverToRunningInstance || InstallerStartedAtStartUp ? 0 : toolkitResult;
}

bool MyApp::OnInit()
{
    // The display is open.
    FinishToolkitStart();
    WidenMessageBoxesToTheirTitles();
    if (!wxApp::OnInit()) return false;
    // Built from the executable's name before the program's own names replace it, so that
    // differently named copies do not see each other.
    const wxString address = SingleInstanceAddress(GetAppName());
    SetAppName(AppName);
    SetVendorName(VendorName);
    SetVendorDisplayName(VendorName);
    // Before the probe, so that a start that hands over still makes the missing folders.
    InitPaths(AppName, VendorName);
    RegisterHelpFileSystem();
    const TFileArgument file = FirstFileArgument(argv.GetArguments());
    if (file.Unreadable()) {
        wxMessageDialog box(nullptr,
                            wxString::Format(_("The file \"%s\" cannot be opened: its name cannot be read."),
                                             PathInMessage(FileNameForDisplay(file.bytes))),
                            AppName, wxOK | wxICON_ERROR);
        box.ShowModal();
    }
    // Made absolute once, before anything may change the working folder.
    const wxString handed = HandOverText(file.name);
    while (!address.empty()) {
        const THandOver handOver = SendToRunningInstance(address, "open", handed);
        if (handOver == THandOver::NoCopy) break;
        // The running copy is ending (its user said Yes to its quit question, or its session ends): this
        // start waits for it to go and takes its place.
        if (handOver == THandOver::Ending) {
            WaitForRunningInstanceToEnd(address);
            continue;
        }
        // A copy that runs but took nothing is not replaced by this one: the user tries again.
        if (handOver == THandOver::Busy) {
            wxMessageDialog box(nullptr,
                                _("Drevon2 is already running but does not answer.\nTry again in a moment."),
                                AppName, wxOK | wxICON_EXCLAMATION);
            box.ShowModal();
        } else if (handOver == THandOver::Refused) {
            wxMessageDialog box(
                nullptr,
                wxString::Format(_("Drevon2 is already running but cannot open the file \"%s\"."),
                                 PathInMessage(handed)),
                AppName, wxOK | wxICON_ERROR);
            box.ShowModal();
        } else {
            // A name that could not be read was told, and is not opened: this start did not succeed.
            HandedOverToRunningInstance = !file.Unreadable();
        }
        return false;
    }
    if (!address.empty()) server.Create(address);
    WatchSessionEndSignals([this] { EndSession(); });
    // Where the toolkit hears of the session manager's end, it is the same close.
    Bind(wxEVT_QUERY_END_SESSION, [this](wxCloseEvent&) { EndSession(); });
    Bind(wxEVT_END_SESSION, [this](wxCloseEvent&) { EndSession(); });

    RegisterAllFactories();
    CreateDrawingResources();
    AddCatalogLookupPrefix(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
    // Reading the help book would hold back the first document by a tenth of a second: it is read
    // when the help is first shown.
    LeaveHelpBookForFirstUse();
    LoadSettings();
    RemoveStaleSaveTemporaries();

    CreateAppPictures();
    // A start that started the installer of a newer version ends here, without a window and without writing
    // the settings.
    if (RunStartUpUpdateCheck()) return false;

    MyFrame* frame = CreateMainFrame(GetAppName());
    SetTopWindow(frame);
    MainFrame = frame;
    frame->Raise();
    PostCommandLineFile(frame, file.name);
    frame->SetHandOverService(&server);
    server.SetTarget(frame);
    return true;
}

MyFrame* CreateMainFrame(const wxString& title)
{
    const wxRect rect = SavedFrameRect();
    auto* frame = new MyFrame(title, rect.GetPosition(), rect.GetSize());
    if (PrefFrameMaximized) frame->Maximize();
    frame->Show();
    return frame;
}

void RemoveStaleSaveTemporaries()
{
    // Saves killed before their rename left their temporaries beside the files they replace: the
    // preferences, the default parameters and the documents of the recent files.
    RemoveStaleTemporaries(UserConfigDir);
    for (const wxString& recent : PrefRecentFiles)
        if (!recent.empty()) RemoveStaleTemporaries(wxFileName(recent).GetPath());
}

void PostCommandLineFile(wxEvtHandler* frame, const wxString& argument)
{
    if (!frame || argument.empty()) return;
    // Absolute, so that the recent files still find it from another working folder.
    wxCommandEvent open(wxEVT_MENU, ID_OPEN);
    open.SetString(HandOverText(argument));
    frame->AddPendingEvent(open);
}

void MyApp::EndSession()
{
    // Nothing from here on waits for the user, not even a write error at the exit.
    m_sessionEnding = true;
    MyFrame* frame = MainFrame;
    if (frame && frame->IsBeingDeleted()) return;
    if (frame && !TInputLoop::IsAnyRunning() && !ALoopOverTheMainOneRuns()) {
        // Forced: the frame stores its place and the recent files, the exit writes the files. No
        // input may come to give the loop the idle time in which a closed frame goes: it goes now,
        // and the loop ends.
        frame->Close(true);
        DeletePendingObjects();
        ExitMainLoop();
        return;
    }
    // A dialog, a command waiting for the mouse or one that yields while it works (a download behind its
    // progress dialog, printing) has its handler on the stack, which the frame cannot be taken from
    // under, and the session does not wait for it to end: what it keeps is written now and the program
    // ends here, before the command goes on to anything it would do next (an installer it would start).
    // An export or a save under it leaves no temporary, and its file as it was.
    RemoveTemporariesBeingWritten();
    if (frame) frame->StoreGeometryAndRecentFiles();
    SaveSettingsAtExit();
    _exit(0);
}

void MyApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    // A shell pattern or a file manager may name several files: the first is opened, the others
    // are ignored.
    parser.AddParam(_("file"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

int MyApp::OnExit()
{
    server.SetTarget(nullptr);
    MainFrame = nullptr;
    DeleteHelpController();
    SaveSettingsAtExit(!m_sessionEnding && !IsSessionEndAsked());
    DeleteAppPictures();
    DeleteDrawingResources();
    return wxApp::OnExit();
}
