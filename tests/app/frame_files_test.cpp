#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/single_instance.h"
#include "app/status_bar.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "base/prompts.h"
#include "canvas/document_window.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "hang_guard.h"
#include "keyboard.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "popup_script.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "units/unit.h"
#include "window_preferences_guard.h"

namespace {

// The real frame with its notebook; the file chooser answers what the test says and counts its calls.
class FrameFilesTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterAllFactories();
        CreateAppPictures();
        for (auto& entry : PrefRecentFiles)
            entry.clear();
        frame = new MyFrame("Drevon2", wxPoint(10, 10), wxSize(900, 600));
        frame->Show();
        YieldEvents();
    }
    void TearDown() override
    {
        SetFileChooser(nullptr);
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
        DeleteAppPictures();
        for (auto& entry : PrefRecentFiles)
            entry.clear();
        DrawingResourcesTest::TearDown();
    }
    // The chooser answers the paths in turn; an empty one cancels.
    void ChooseFiles(std::vector<wxString> paths)
    {
        SetFileChooser([this, paths](const TFileChooserRequest&, wxString& chosen) mutable {
            ++chooserCalls;
            if (paths.empty()) {
                ADD_FAILURE() << "an unexpected file chooser";
                return false;
            }
            chosen = paths.front();
            paths.erase(paths.begin());
            return !chosen.empty();
        });
    }
    void Command(int id, const wxString& text = wxString())
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetString(text);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    size_t Tabs() const { return frame->GetNotebook()->GetPageCount(); }
    MyClient* Tab(size_t i) const { return dynamic_cast<MyClient*>(frame->GetNotebook()->GetPage(i)); }
    wxString Title(size_t i) const { return frame->GetNotebook()->GetPageText(i); }
    // An unsaved document of `count` rectangles in a new tab.
    MyClient* AddDocument(const wxString& title, int count)
    {
        auto* client = new MyClient(frame->GetNotebook(), 800, 1000, frame);
        frame->AddDocumentTab(client, title);
        for (int i = 0; i < count; ++i)
            client->GetDocument()->AddObject(new TDataRectangle(20 + 30 * i, 20, 25, 15), NOTIFY_ADDED, true,
                                             true);
        return client;
    }
    // A document file of `count` rectangles written through File > Save as, its tab then closed.
    void WriteDocument(const wxString& path, int count)
    {
        AddDocument("Document", count);
        ChooseFiles({path});
        Command(ID_SAVE_AS);
        SetFileChooser(nullptr);
        ModalScript none;
        Command(ID_CLOSE);
    }
    wxString RecentLabel(int n) const
    {
        return frame->GetMenuBar()->FindItem(ID_RECENT_FILE_1 + n - 1)->GetItemLabelText();
    }

    WindowPreferencesGuard preferences;
    MyFrame* frame = nullptr;
    int chooserCalls = 0;
    TempFile folder{"unused"};
    wxString Path(const wxString& name) const { return wxFileName(folder.Path()).GetPath() + "/" + name; }
};

} // namespace

TEST_F(FrameFilesTest, ADocumentSavedAsANameWithoutExtensionIsOfferedByFileOpen)
{
    AddDocument("Document", 3);
    ChooseFiles({Path("plan")});
    {
        ModalScript none;
        Command(ID_SAVE_AS);
    }
    EXPECT_EQ(Title(0), "plan.dv1");
    EXPECT_FALSE(wxFileExists(Path("plan")));
    {
        ModalScript none;
        Command(ID_CLOSE);
    }
    ASSERT_EQ(Tabs(), 0u);

    // File > Open shows what its filter lets through: the user picks the one file it offers.
    wxString offered, filter;
    SetFileChooser([&](const TFileChooserRequest& request, wxString& chosen) {
        filter = request.wildcard;
        wxDir dir(wxFileName(folder.Path()).GetPath());
        wxString name;
        if (!dir.IsOpened() || !dir.GetFirst(&name, request.wildcard.AfterLast('|'), wxDIR_FILES))
            return false;
        offered = name;
        chosen = dir.GetNameWithSep() + name;
        return true;
    });
    {
        ModalScript none;
        Command(ID_OPEN);
    }
    EXPECT_EQ(filter, "Drevon2 Documents (*.dv1)|*.dv1");
    EXPECT_EQ(offered, "plan.dv1");
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "plan.dv1");
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3);
}

TEST_F(FrameFilesTest, SaveAsOpenAndReopenGoThroughTheTabsAndTheRecentFiles)
{
    const wxString a = Path("a.dv1");
    WriteDocument(a, 2);
    ASSERT_TRUE(wxFileExists(a));
    EXPECT_EQ(Tabs(), 0u) << "File > Close of a saved document asks nothing";
    EXPECT_EQ(frame->GetRecentFiles()[0], a);
    EXPECT_EQ(RecentLabel(1), "1. " + a);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_SAVE)) << "no tab, no document commands";

    {
        ModalScript none;
        Command(ID_OPEN, a);
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "a.dv1");
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 2);
    EXPECT_FALSE(Tab(0)->IsModified());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(ID_SAVE));

    // The same file by another spelling finds its tab and asks about reloading: No keeps the change.
    Tab(0)->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    const size_t recentBefore = frame->GetRecentFiles().size();
    const wxString working = wxGetCwd();
    wxSetWorkingDirectory(wxFileName(a).GetPath());
    {
        ModalScript script;
        script.Answer(wxID_NO, ModalScript::TitleIs("Open document"));
        Command(ID_OPEN, "./a.dv1");
        EXPECT_EQ(script.seen,
                  (std::vector<wxString>{"Open document",
                                         "This file is already being edited,\nreload from disk ?"}));
    }
    wxSetWorkingDirectory(working);
    EXPECT_EQ(Tabs(), 1u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3);
    EXPECT_EQ(frame->GetRecentFiles().size(), recentBefore);
    {
        ModalScript script;
        script.Answer(wxID_YES, ModalScript::TitleIs("Open document"));
        Command(ID_RECENT_FILE_1);
        EXPECT_EQ(script.Count(), 2);
    }
    EXPECT_EQ(Tabs(), 1u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 2) << "Yes reloads from disk";
    EXPECT_EQ(chooserCalls, 1) << "only the Save as asked for a name";
}

TEST_F(FrameFilesTest, MissingOrDamagedFilesGiveAMessageAndLeaveNoTab)
{
    const wxString damaged = Path("damaged.dv1");
    {
        wxFile file(damaged, wxFile::write);
        file.Write("\x01\x02 not a drawing\n");
    }
    struct Case
    {
        wxString path;
        int answer;
        std::vector<wxString> seen;
    };
    const Case cases[] = {
        {Path("gone.dv1"),
         wxID_OK,
         {"Open document", "The file \"" + Path("gone.dv1") + "\" does not exist."}},
        {damaged,
         wxID_NO,
         {"Open document", "Drevon2 does not recognize this file\nYou could loose data !\n\nContinue ?"}},
    };
    for (const Case& c : cases) {
        ModalScript script;
        script.Answer(c.answer, ModalScript::TitleIs("Open document"));
        Command(ID_OPEN, c.path);
        EXPECT_EQ(script.seen, c.seen) << c.path;
        EXPECT_EQ(Tabs(), 0u) << c.path;
        EXPECT_TRUE(frame->GetRecentFiles()[0].empty()) << c.path;
    }
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_CLOSE));

    // The same from the command line: the message, then the empty frame.
    {
        ModalScript script;
        script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
        PostCommandLineFile(frame, Path("gone.dv1"));
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(script.Count(), 2);
    }
    EXPECT_EQ(Tabs(), 0u);
}

TEST_F(FrameFilesTest, APathThatCannotBeOpenedIsReportedOnEveryRoad)
{
    const wxString directory = Path("folder.dv1");
    const wxString fifo = Path("pipe.dv1");
    ASSERT_TRUE(wxFileName::Mkdir(directory, 0700));
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString address = SingleInstanceAddress("drevon2-files-test");
    ASSERT_FALSE(address.empty());
    DIpcServer server;
    ASSERT_TRUE(server.Create(address));
    server.SetTarget(frame);
    struct Case
    {
        wxString path;
        const char* message;
    };
    const Case cases[] = {{Path("gone.dv1"), "The file \"%s\" does not exist."},
                          {directory, "The file \"%s\" cannot be read."},
                          {fifo, "The file \"%s\" cannot be read."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.ToStdString());
        const std::vector<wxString> told{"Open document", wxString::Format(c.message, c.path)};
        {
            // A second start hands the path over; the running program says why it cannot open it.
            ModalScript script;
            script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
            std::atomic<bool> sent{false}, done{false};
            std::thread second([&] {
                sent = SendToRunningInstance(address, "open", HandOverText(c.path));
                done = true;
            });
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while ((!done || script.Count() < 2) && std::chrono::steady_clock::now() < end) {
                wxTheApp->Yield(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            second.join();
            EXPECT_TRUE(sent);
            EXPECT_EQ(script.seen, told);
        }
        {
            // As a first start does with it.
            ModalScript script;
            script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
            PostCommandLineFile(frame, c.path);
            wxTheApp->ProcessPendingEvents();
            EXPECT_EQ(script.seen, told);
        }
        EXPECT_EQ(Tabs(), 0u);
        EXPECT_TRUE(frame->GetRecentFiles()[0].empty());
    }
    server.SetTarget(nullptr);
    wxRemoveFile(fifo);
    wxFileName::Rmdir(directory);
}

// A device or a pipe named anywhere a document is opened from is refused at once with the
// message of a file that cannot be read; the unsaved work in the other tab stays.
TEST_F(FrameFilesTest, DevicesAndPipesAreRefusedOnEveryRoadAndTheOtherTabStays)
{
    const wxString pipe = Path("pipe.dv1");
    ASSERT_EQ(0, mkfifo(pipe.fn_str(), 0600));
    MyClient* work = AddDocument("Work", 3);
    struct Road
    {
        const char* what;
        std::function<void(const wxString&)> open;
    };
    const Road roads[] = {
        {"File > Open",
         [&](const wxString& path) {
             ChooseFiles({path});
             Command(ID_OPEN);
         }},
        {"the command line",
         [&](const wxString& path) {
             PostCommandLineFile(frame, path);
             wxTheApp->ProcessPendingEvents();
         }},
        {"the recent files",
         [&](const wxString& path) {
             frame->AddRecentFile(path);
             frame->UpdateMenus();
             Command(ID_RECENT_FILE_1);
         }},
        {"a second start",
         [&](const wxString& path) {
             wxCommandEvent handed(EVT_IPC_OPEN, wxID_OPEN);
             handed.SetString(path);
             frame->GetEventHandler()->ProcessEvent(handed);
         }},
    };
    for (const wxString& path : {wxString("/dev/zero"), wxString("/dev/urandom"), pipe}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.what) + ": " + path.ToStdString());
            HangGuard guard(20, std::string(road.what) + " with " + path.ToStdString());
            ModalScript script;
            script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
            road.open(path);
            EXPECT_EQ(script.seen,
                      std::vector<wxString>({"Open document", "The file \"" + path + "\" cannot be read."}));
            ASSERT_EQ(Tabs(), 1u);
            EXPECT_EQ(Tab(0), work);
            EXPECT_EQ(work->GetDocument()->GetCount(), 3);
            EXPECT_TRUE(work->IsModified());
        }
    }
}

TEST_F(FrameFilesTest, ARelativeFileOnTheCommandLineOpensInATab)
{
    const wxString a = Path("a.dv1");
    WriteDocument(a, 3);
    const wxString working = wxGetCwd();
    wxSetWorkingDirectory(wxFileName(a).GetPath());
    PostCommandLineFile(frame, "a.dv1");
    wxSetWorkingDirectory("/");
    {
        ModalScript none;
        wxTheApp->ProcessPendingEvents();
    }
    wxSetWorkingDirectory(working);
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "a.dv1");
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3);
    EXPECT_EQ(frame->GetRecentFiles()[0], a) << "kept with its folder";
}

TEST_F(FrameFilesTest, SaveAndCloseAskTheirQuestionAndFollowTheAnswer)
{
    const wxString b = Path("b.dv1");
    // Save of a document never saved asks for a name; a cancelled chooser writes nothing.
    MyClient* doc = AddDocument("Document 1", 1);
    ChooseFiles({""});
    Command(ID_SAVE);
    EXPECT_FALSE(wxFileExists(b));
    EXPECT_EQ(Title(0), "Document 1");
    ChooseFiles({b});
    Command(ID_SAVE);
    ASSERT_TRUE(wxFileExists(b));
    EXPECT_EQ(Title(0), "b.dv1");
    EXPECT_EQ(frame->GetRecentFiles()[0], b);
    EXPECT_FALSE(doc->IsModified());

    const wxString question = "Save changes in b.dv1 ?";
    // Cancel: the tab stays, modified. No: the tab goes, the file keeps one object.
    doc->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    {
        ModalScript script;
        script.Answer(wxID_CANCEL, ModalScript::TitleIs("Save document"));
        Command(ID_CLOSE);
        EXPECT_EQ(script.seen, (std::vector<wxString>{"Save document", question}));
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_TRUE(doc->IsModified());
    {
        ModalScript script;
        script.Answer(wxID_NO, ModalScript::TitleIs("Save document"));
        Command(ID_CLOSE);
        EXPECT_EQ(script.Count(), 2);
    }
    EXPECT_EQ(Tabs(), 0u);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_SAVE_ALL));

    // Yes saves, then the tab goes: the file now holds both objects.
    {
        ModalScript none;
        Command(ID_OPEN, b);
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 1) << "No left the file as it was";
    Tab(0)->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    {
        // A tab's close button asks the same question.
        ModalScript script;
        script.Answer(wxID_YES, ModalScript::TitleIs("Save document"));
        wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, frame->GetNotebook()->GetId());
        close.SetSelection(0);
        close.SetEventObject(frame->GetNotebook());
        frame->GetNotebook()->GetEventHandler()->ProcessEvent(close);
        EXPECT_TRUE(close.IsAllowed());
        EXPECT_EQ(script.seen, (std::vector<wxString>{"Save document", question}));
    }
    {
        ModalScript none;
        Command(ID_RECENT_FILE_1);
    }
    ASSERT_EQ(Tabs(), 2u) << "the closed-by-button tab is the notebook's to delete";
    EXPECT_EQ(Tab(1)->GetDocument()->GetCount(), 2);
}

TEST_F(FrameFilesTest, ClosingTwoModifiedDocumentsAsksEachOnceAndCancelKeepsThemOpen)
{
    PrefConfirmClose = false;
    AddDocument("Document 1", 1);
    AddDocument("Document 2", 1);
    {
        ModalScript script;
        script.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);
        script.Answer(wxID_CANCEL, ModalScript::TitleIs("Save document"), 1);
        EXPECT_FALSE(frame->Close());
        EXPECT_EQ(script.seen, (std::vector<wxString>{"Save document", "Save changes in Document 1 ?",
                                                      "Save document", "Save changes in Document 2 ?"}));
    }
    // The first was given up before the second refused; the second stays with its change.
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "Document 2");
    EXPECT_TRUE(Tab(0)->IsModified());
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 1);

    AddDocument("Document 3", 1);
    {
        ModalScript script;
        script.Answer(wxID_CANCEL, ModalScript::TitleIs("Save document"));
        EXPECT_FALSE(frame->Close());
        EXPECT_EQ(script.Count(), 2) << "asked once, the first document only";
    }
    EXPECT_EQ(Tabs(), 2u);
}

TEST_F(FrameFilesTest, AFailedSaveWhileClosingKeepsTheDocumentAndStopsTheClose)
{
    PrefConfirmClose = false;
    wxString target = Path("sub/c.dv1");
    wxFileName::Mkdir(wxFileName(target).GetPath());
    MyClient* doc = AddDocument("Document 1", 1);
    ChooseFiles({target});
    Command(ID_SAVE_AS);
    ASSERT_TRUE(wxFileExists(target));
    doc->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    // The folder goes: the save cannot write there.
    ASSERT_TRUE(wxFileName::Rmdir(wxFileName(target).GetPath(), wxPATH_RMDIR_RECURSIVE));
    {
        ModalScript script;
        script.Answer(wxID_YES, ModalScript::TitleIs("Save document"), 1); // save the changes
        script.Answer(wxID_NO, ModalScript::TitleIs("Save document"), 1);  // not under another name
        EXPECT_FALSE(frame->Close());
        EXPECT_EQ(script.Count(), 4);
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetDocument()->GetCount(), 2);
    EXPECT_NE(frame, nullptr);
}

TEST_F(FrameFilesTest, AForcedCloseAsksNothingAndLeavesTheFileAsItWas)
{
    PrefConfirmClose = true;
    const wxString a = Path("a.dv1");
    MyClient* doc = AddDocument("Document 1", 1);
    ChooseFiles({a});
    Command(ID_SAVE_AS);
    SetFileChooser(nullptr);
    wxFile before(a);
    const wxFileOffset size = before.Length();
    before.Close();
    doc->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    {
        ModalScript none;
        EXPECT_TRUE(frame->Close(true));
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
    wxFile after(a);
    EXPECT_EQ(after.Length(), size) << "the document was not saved unasked";
    wxArrayString files;
    wxDir::GetAllFiles(wxFileName(a).GetPath(), &files);
    EXPECT_EQ(files.size(), 1u) << "no temporary file left";
    EXPECT_EQ(PrefRecentFiles[0], a);
}

TEST_F(FrameFilesTest, NewDocumentsTakeTheChosenPageAndNumbersAreNotReused)
{
    int first = 0;
    {
        PopupScript popup = PopupScript::Choose("Default page");
        Command(ID_NEW_DOCUMENT);
        ASSERT_EQ(popup.Count(), 1);
        EXPECT_EQ(popup.shown[0].size(), 4u);
    }
    ASSERT_EQ(Tabs(), 1u);
    ASSERT_TRUE(Title(0).StartsWith("Document ", nullptr));
    ASSERT_TRUE(Title(0).Mid(9).ToInt(&first));
    EXPECT_FALSE(Tab(0)->IsModified());
    EXPECT_GT(Tab(0)->GetPage()->GetWidth(), 10) << "the default page, not the start-up one";
    {
        PopupScript dismiss([](TMenu&) { return 0; });
        Command(ID_NEW_DOCUMENT);
    }
    EXPECT_EQ(Tabs(), 1u) << "a dismissed chooser makes no tab";
    {
        PopupScript popup = PopupScript::Choose("Default page");
        Command(ID_NEW_DOCUMENT);
    }
    ASSERT_EQ(Tabs(), 2u);
    EXPECT_EQ(Title(1), wxString::Format("Document %d", first + 2));
}

TEST_F(FrameFilesTest, SaveAllWritesEveryTabAndACancelledNameStopsOnlyThatOne)
{
    const wxString a = Path("a.dv1"), b = Path("b.dv1");
    MyClient* first = AddDocument("Document 1", 1);
    ChooseFiles({a});
    Command(ID_SAVE_AS);
    AddDocument("Document 2", 2);
    MyClient* third = AddDocument("Document 3", 3);
    ChooseFiles({b});
    Command(ID_SAVE_AS);
    first->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    third->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    chooserCalls = 0;
    ChooseFiles({""});
    {
        ModalScript none;
        Command(ID_SAVE_ALL);
    }
    EXPECT_EQ(chooserCalls, 1) << "only the unnamed document asks for a name";
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(third->IsModified());
    EXPECT_TRUE(Tab(1)->IsModified());
    // What each file holds: the unnamed one is given up, the two files opened again.
    ModalScript script;
    script.Answer(wxID_NO, ModalScript::TitleIs("Save document"));
    frame->CloseAllDocuments();
    EXPECT_EQ(Tabs(), 0u);
    frame->OpenDocument(a);
    frame->OpenDocument(b);
    ASSERT_EQ(Tabs(), 2u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 2);
    EXPECT_EQ(Tab(1)->GetDocument()->GetCount(), 4);
}

TEST_F(FrameFilesTest, RecentFilesKeepTheirOrderAndShowTheFirstEight)
{
    const wxString amp = Path("R&D.dv1");
    WriteDocument(amp, 1);
    for (int i = 0; i < 8; ++i)
        frame->AddRecentFile(wxString::Format("/old/%d.dv1", i));
    frame->AddRecentFile(amp);
    frame->AddRecentFile("");
    frame->UpdateMenus();
    // The earlier entry went; the list runs past eight in memory.
    EXPECT_EQ(frame->GetRecentFiles()[0], amp);
    EXPECT_EQ(frame->GetRecentFiles()[1], "/old/7.dv1");
    EXPECT_EQ(frame->GetRecentFiles().Index(amp), 0);
    EXPECT_EQ(RecentLabel(1), "1. " + amp) << "'&' shown as it is";
    EXPECT_EQ(RecentLabel(8), "8. /old/1.dv1");
    {
        ModalScript none;
        Command(ID_RECENT_FILE_1);
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "R&D.dv1");
    // A second start hands over a path: the frame opens it; one character or nothing opens nothing.
    for (const wxString& text : {wxString(), wxString("x")}) {
        wxCommandEvent handed(EVT_IPC_OPEN, wxID_OPEN);
        handed.SetString(text);
        frame->GetEventHandler()->ProcessEvent(handed);
    }
    EXPECT_EQ(Tabs(), 1u);
    const wxString c = Path("c.dv1");
    WriteDocument(c, 2);
    {
        ModalScript none;
        wxCommandEvent handed(EVT_IPC_OPEN, wxID_OPEN);
        handed.SetString(c);
        frame->GetEventHandler()->ProcessEvent(handed);
    }
    ASSERT_EQ(Tabs(), 2u);
    EXPECT_EQ(Title(1), "c.dv1");
    EXPECT_EQ(frame->GetRecentFiles()[0], c);
}

TEST_F(FrameFilesTest, TheSelectedTabShowsItsDocumentInTheStatusPanes)
{
    MyClient* first = AddDocument("Document 1", 0);
    MyClient* second = AddDocument("Document 2", 0);
    if (first->GetPage()->IsGridShown()) first->ToggleGrid();
    if (!second->GetPage()->IsGridShown()) second->ToggleGrid();
    wxWindow* gridPane = frame->GetPaneBar()->GetPane(3);
    frame->GetNotebook()->SetSelection(0);
    EXPECT_EQ(gridPane->GetLabel(), "Grid: off");
    frame->GetNotebook()->SetSelection(1);
    EXPECT_EQ(gridPane->GetLabel(), "Grid: on");
    // The document windows bring their tab to the front without that event: the panes follow it all the same.
    EXPECT_TRUE(frame->SelectTab(first));
    EXPECT_EQ(frame->GetCurrentDocument(), first);
    EXPECT_EQ(gridPane->GetLabel(), "Grid: off");
}

TEST_F(FrameFilesTest, TheStatusPanesFollowTheTabThatAHandOverOrACloseQuestionBringsToTheFront)
{
    // A document in centimetres with grid and snap on, saved and left open; another one in pixels
    // with both off in front of it.
    MyClient* behind = AddDocument("Document", 1);
    behind->GetPage()->SetUnitType(UNIT_CENTIMETER);
    behind->ToggleGrid();
    behind->ToggleSnap();
    const wxString path = Path("behind.dv1");
    ChooseFiles({path});
    Command(ID_SAVE_AS);
    SetFileChooser(nullptr);
    ASSERT_EQ(behind->GetFileName(), path);
    MyClient* front = AddDocument("Document 2", 0);
    ASSERT_EQ(frame->GetCurrentDocument(), front);
    TStatusBar* bar = frame->GetPaneBar();
    const auto panes = [bar] {
        return (bar->GetPane(1)->GetLabel() + " | " + bar->GetPane(3)->GetLabel() + " | " +
                bar->GetPane(4)->GetLabel())
            .ToStdString();
    };
    const std::string frontPanes = panes();
    EXPECT_EQ(frontPanes, (front->GetPage()->GetUnitName() + " | Grid: off | Snap: off").ToStdString());
    const std::string behindPanes =
        (behind->GetPage()->GetUnitName() + " | Grid: on | Snap: on").ToStdString();

    // A second start of the program asks for the file of the tab behind; No to reloading it.
    DIpcServer server;
    ASSERT_TRUE(server.Create(Path("drevon.socket")));
    server.SetTarget(frame);
    bool answered = false;
    std::string panesWhileAsked;
    ModalScript script;
    script.Script(
        [&](wxDialog* box) {
            ASSERT_TRUE(WaitFor([box] { return MessageBoxIsShown(box); })) << "the question is shown";
            panesWhileAsked = panes();
            answered = PressMessageBoxButton(box, wxID_NO);
        },
        [](wxDialog* d) {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            return box && box->GetMessage() == "This file is already being edited,\nreload from disk ?";
        },
        1);
    std::atomic<bool> handedOver{false};
    std::thread second([&] { handedOver = SendToRunningInstance(Path("drevon.socket"), "open", path); });
    const bool done = WaitFor([&] { return handedOver && answered; }, 10000);
    second.join();
    ASSERT_TRUE(done) << "the running copy took the file and asked about it";
    EXPECT_EQ(frame->GetCurrentDocument(), behind);
    EXPECT_EQ(panesWhileAsked, behindPanes) << "the question is asked over the document it is about";
    EXPECT_EQ(panes(), behindPanes) << "No leaves that tab in front, and the panes describe it";

    // Closing the program asks about each modified document in front of its tab; Cancel stops there.
    front->GetDocument()->AddObject(new TDataRectangle(20, 20, 25, 15), NOTIFY_ADDED, true, true);
    ASSERT_TRUE(frame->SelectTab(front));
    ASSERT_EQ(panes(), frontPanes);
    behind->GetDocument()->AddObject(new TDataRectangle(60, 20, 25, 15), NOTIFY_ADDED, true, true);
    ModalScript close;
    close.Answer(wxID_CANCEL, ModalScript::TitleIs("Save document"), 1);
    EXPECT_FALSE(frame->CloseAllDocuments());
    EXPECT_EQ(frame->GetCurrentDocument(), behind) << "the first document asked about is in front";
    EXPECT_EQ(panes(), behindPanes);
}
