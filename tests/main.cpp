// Test entry: starts the toolkit, so tests may create windows and other GUI objects, then runs
// the tests inside it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "base/toolkit_start.h"

// Outside an unnamed namespace: the toolkit's macro below gives it an accessor of its own, which
// would otherwise go unused.
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

namespace {
// A failed toolkit assertion fails the running test instead of opening a modal dialog.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion " << cond.utf8_str().data() << " in " << func.utf8_str().data() << ": "
        << msg.utf8_str().data();
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "The toolkit did not start (is a display set?)\n");
        return 1;
    }
    // The display is open: as the program's start does.
    FinishToolkitStart();
    wxSetAssertHandler(FailOnAssert);
    // Log messages go to the terminal, never into a message box that waits for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
