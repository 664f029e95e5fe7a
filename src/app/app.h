// The application object: start-up and shutdown of the program.
#pragma once

#include <wx/app.h>

#include "app/single_instance.h"

class MyFrame;

class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
    // One optional argument: the document or model to open.
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    // One check of the update server. 1: the installer was started (documents closed first when the main
    // frame exists); 0 nothing to do, cancelled or refused; 2 web site opened; 3 automatic checks switched
    // off; -1 failed.
    int CheckForUpdate(bool atStart);
    // The session ends (a logout, a shutdown, the terminal gone): a close that cannot be refused. No
    // question is asked and no document is saved; the window's place and size, the recent files, the
    // preferences and the default parameters are written.
    void EndSession();

    // The running copy's end of the single-instance service; the main frame takes its requests.
    DIpcServer server;

private:
    // Set once the session's end is being taken.
    bool m_sessionEnding = false;
};

// The main frame at the saved place and size, fitted to the screen, maximised when saved so, shown.
MyFrame* CreateMainFrame(const wxString& title);

// Start-up's removal of the temporaries that killed saves left in the user's configuration folder
// and beside the recent files.
void RemoveStaleSaveTemporaries();

// The file named on the command line goes the File > Open road once the event loop runs.
void PostCommandLineFile(wxEvtHandler* frame, const wxString& argument);

// Set when this start handed its command line to a running copy and ended (it then exits with 0).
extern bool HandedOverToRunningInstance;
// Set when the start-up check started the installer of a newer version and start-up ended there.
extern bool InstallerStartedAtStartUp;
// The program's exit status: 0 for a start that ended on purpose before its window, else the toolkit's.
int ProgramExitStatus(int toolkitResult);

wxDECLARE_APP(MyApp);

// The application's main frame; null before start-up has created it.
extern MyFrame* MainFrame;
