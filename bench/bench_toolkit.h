// Starts the toolkit for a benchmark that measures fonts or draws (included by one file per program).
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "base/toolkit_start.h"

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

// False, with a message, when there is no display to start on.
inline bool StartToolkit(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    // As the program starts it.
    PrepareToolkitStart();
    const bool started = wxEntryStart(argc, argv);
    FinishToolkitStart();
    if (!started) {
        std::fprintf(stderr, "The toolkit did not start (is a display set?)\n");
        return false;
    }
    wxTheApp->CallOnInit();
    // A message box would wait for a click that never comes: messages go to the terminal.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}

// The end of what StartToolkit began.
inline void StopToolkit()
{
    wxTheApp->OnExit();
    wxEntryCleanup();
}
