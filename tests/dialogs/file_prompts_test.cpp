/*
 * Tests AskOpenFileName and AskSaveFileName through the replaceable chooser set with
 * SetFileChooser, so no real dialog opens. ChooserScript installs a lambda that records every
 * TFileChooserRequest. It then either writes a fixed answer into the path and accepts, or cancels.
 * The first test checks how a start path is split into folder and file name, what filter an empty
 * wildcard becomes, and which style flags each mode uses. The second checks that a cancel returns
 * false and leaves the path as it was.
 */
#include <vector>

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "base/prompts.h"

namespace {

// Records what each file dialog was asked to show and answers it.
struct ChooserScript
{
    ChooserScript(bool accept, wxString answer)
    {
        // The lambda captures this, so the script must outlive every prompt it answers; the
        // destructor uninstalls it before requests is destroyed.
        SetFileChooser([this, accept, answer](const TFileChooserRequest& request, wxString& path) {
            requests.push_back(request);
            // The path is written only on acceptance, which is what lets CancelLeavesThePath find
            // the caller's path untouched.
            if (accept) path = answer;
            return accept;
        });
    }
    ~ChooserScript() { SetFileChooser(nullptr); }
    std::vector<TFileChooserRequest> requests;
};

TEST(FilePrompts, StartInTheFolderOfThePathWithItsName)
{
    const wxString folder = wxFileName::GetTempDir();
    const wxString start = folder + "/plan.dv1";
    struct Case
    {
        bool save;
        wxString path;
        wxString wildcard;
        wxString directory, fileName, offered;
        long style;
    };
    // An empty path gives an empty folder and file name, and an empty wildcard is offered as "All
    // Files (*.*)|*.*"; saving asks before overwriting instead of requiring the file to exist.
    const Case cases[] = {
        {false, start, "Drevon2 Documents (*.dv1)|*.dv1", folder, "plan.dv1",
         "Drevon2 Documents (*.dv1)|*.dv1", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {false, "", "", "", "", "All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {true, start, "", folder, "plan.dv1", "All Files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
    };
    for (const Case& c : cases) {
        // A fresh script for each case keeps requests to that case's dialog alone, so the size
        // check proves exactly one chooser per call.
        ChooserScript script(true, "/elsewhere/chosen.dv1");
        wxString path = c.path;
        // The path is both the start and the result: it goes in as c.path and must come out as the
        // chooser's answer.
        const bool accepted = c.save ? AskSaveFileName(nullptr, path, "Save document", c.wildcard)
                                     : AskOpenFileName(nullptr, path, "Open document", c.wildcard);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(path, "/elsewhere/chosen.dv1");
        ASSERT_EQ(script.requests.size(), 1u);
        const TFileChooserRequest& shown = script.requests[0];
        EXPECT_EQ(shown.message, c.save ? "Save document" : "Open document");
        EXPECT_EQ(shown.directory, c.directory);
        EXPECT_EQ(shown.fileName, c.fileName);
        EXPECT_EQ(shown.wildcard, c.offered);
        EXPECT_EQ(shown.style, c.style);
    }
}

TEST(FilePrompts, CancelLeavesThePath)
{
    for (bool save : {false, true}) {
        ChooserScript script(false, "/elsewhere/chosen.dv1");
        wxString path = "/home/someone/plan.dv1";
        EXPECT_FALSE(save ? AskSaveFileName(nullptr, path, "Save", "")
                          : AskOpenFileName(nullptr, path, "Open", ""));
        EXPECT_EQ(path, "/home/someone/plan.dv1");
        // Even a cancelled prompt shows the chooser exactly once.
        EXPECT_EQ(script.requests.size(), 1u);
    }
}

} // namespace
