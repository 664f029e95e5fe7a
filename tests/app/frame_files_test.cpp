#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/single_instance.h"
#include "app/status_bar.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "base/main_window.h"
#include "base/prompts.h"
#include "base/work_progress.h"
#include "canvas/document_window.h"
#include "canvas/input_loop.h"
#include "canvas/loop_fixture.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "hang_guard.h"
#include "keyboard.h"
#include "log_capture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "popup_script.h"
#include "shapes/rectangle.h"
#include "shapes/text_file_name.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "units/unit.h"
#include "wait_until.h"
#include "window_preferences_guard.h"

namespace {
// The name the kernel gives a path of the tests: /proc/self is this process's own folder.
wxString KernelName(const wxString& path)
{
    wxString named = path;
    named.Replace("/proc/self/", wxString::Format("/proc/%d/", int(getpid())));
    return named;
}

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

// A name is the user's own: a "$" in it is a letter, never a variable. With DREVONTEST=a set, the
// file "$DREVONTEST.dv1" opens in a tab of its own beside an open a.dv1, which keeps its changes,
// and a name holding "$(" opens without the toolkit's complaint; the open a.dv1 reached through a
// link or through ".." is still found and asked about.
TEST_F(FrameFilesTest, NamesHoldingDollarsAreFilesOfTheirOwnAndOtherSpellingsAreNot)
{
    const wxString a = Path("a.dv1");
    const wxString variable = Path("$DREVONTEST.dv1");
    const wxString bracket = Path("$(DREVONTEST.dv1");
    WriteDocument(a, 2);
    WriteDocument(variable, 3);
    WriteDocument(bracket, 4);
    ASSERT_TRUE(wxFileExists(variable) && wxFileExists(bracket));
    ASSERT_TRUE(wxSetEnv("DREVONTEST", "a"));
    {
        ModalScript none;
        Command(ID_OPEN, a);
    }
    ASSERT_EQ(Tabs(), 1u);
    Tab(0)->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);

    struct Own
    {
        wxString path, title;
        int objects;
    };
    const Own own[] = {{variable, "$DREVONTEST.dv1", 3}, {bracket, "$(DREVONTEST.dv1", 4}};
    for (const Own& file : own) {
        SCOPED_TRACE(file.title.utf8_string());
        LogCapture log;
        ModalScript none;
        Command(ID_OPEN, file.path);
        EXPECT_EQ(none.Count(), 0) << "no reload question";
        EXPECT_FALSE(log.Contains("xpansion")) << "nothing was read as a variable";
        ASSERT_EQ(Tabs(), static_cast<size_t>(&file - own) + 2);
        EXPECT_EQ(Title(Tabs() - 1), file.title);
        EXPECT_EQ(Tab(Tabs() - 1)->GetDocument()->GetCount(), file.objects);
        EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3) << "a.dv1 keeps its unsaved change";
    }
    wxUnsetEnv("DREVONTEST");

    ASSERT_EQ(0, symlink(a.fn_str(), Path("link.dv1").fn_str()));
    ASSERT_TRUE(wxMkdir(Path("sub")));
    for (const wxString& spelling : {Path("link.dv1"), Path("sub/../a.dv1")}) {
        SCOPED_TRACE(spelling.utf8_string());
        ModalScript script;
        script.Answer(wxID_NO, ModalScript::TitleIs("Open document"));
        Command(ID_OPEN, spelling);
        EXPECT_EQ(script.seen,
                  (std::vector<wxString>{"Open document",
                                         "This file is already being edited,\nreload from disk ?"}));
        EXPECT_EQ(Tabs(), 3u);
        EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3);
    }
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
                sent = SendToRunningInstance(address, "open", HandOverText(c.path)) == THandOver::Taken;
                done = true;
                wxWakeUpIdle();
            });
            EXPECT_TRUE(WaitUntil([&] { return done && script.Count() >= 2; }))
                << "the second start did not end, or the program said nothing";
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

// A device, a pipe or a kernel file named anywhere a document is opened from is refused at once
// with the message of a file that cannot be read; the unsaved work in the other tab stays.
TEST_F(FrameFilesTest, DevicesAndPipesAreRefusedOnEveryRoadAndTheOtherTabStays)
{
    const wxString pipe = Path("pipe.dv1");
    ASSERT_EQ(0, mkfifo(pipe.fn_str(), 0600));
    MyClient* work = AddDocument("Work", 3);
    struct Road
    {
        const char* what;
        std::function<void(const wxString&)> open;
        // The road names the file as the kernel does, its folder resolved.
        bool resolved;
    };
    const Road roads[] = {
        {"File > Open",
         [&](const wxString& path) {
             ChooseFiles({path});
             Command(ID_OPEN);
         },
         false},
        {"the command line",
         [&](const wxString& path) {
             PostCommandLineFile(frame, path);
             wxTheApp->ProcessPendingEvents();
         },
         true},
        {"the recent files",
         [&](const wxString& path) {
             frame->AddRecentFile(path);
             frame->UpdateMenus();
             Command(ID_RECENT_FILE_1);
         },
         false},
        {"a second start",
         [&](const wxString& path) {
             // As the service hands it over: the path, then the end of the requests that waited.
             wxCommandEvent handed(EVT_IPC_OPEN, wxID_OPEN);
             handed.SetString(path);
             frame->GetEventHandler()->ProcessEvent(handed);
             wxCommandEvent done(EVT_IPC_DONE, wxID_OPEN);
             frame->GetEventHandler()->ProcessEvent(done);
         },
         true},
    };
    // The kernel's files look regular, but their size says nothing and a read may block for ever.
    for (const wxString& path : {wxString("/dev/zero"), wxString("/dev/urandom"), pipe,
                                 wxString("/proc/self/status"), wxString("/proc/kmsg")}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.what) + ": " + path.ToStdString());
            HangGuard guard(20, std::string(road.what) + " with " + path.ToStdString());
            ModalScript script;
            script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
            road.open(path);
            const wxString named = road.resolved ? KernelName(path) : path;
            EXPECT_EQ(script.seen,
                      std::vector<wxString>({"Open document", "The file \"" + named + "\" cannot be read."}));
            ASSERT_EQ(Tabs(), 1u);
            EXPECT_EQ(Tab(0), work);
            EXPECT_EQ(work->GetDocument()->GetCount(), 3);
            EXPECT_TRUE(work->IsModified());
        }
    }
}

// Starts that hand over while the program cannot take them wait; what cannot be opened among them
// is told in one message, not in a box each, and the files that can be read open.
TEST_F(FrameFilesTest, HandedOverPathsThatCannotBeOpenedAreToldInOneMessage)
{
    const wxString good = Path("good.dv1");
    WriteDocument(good, 2);
    const wxString fifo = Path("pipe.dv1");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    std::vector<wxString> unreadable = {fifo, "/proc/self/status", wxFileName(fifo).GetPath()};
    for (int i = 0; unreadable.size() < 12; ++i)
        unreadable.push_back(Path(wxString::Format("gone%d.dv1", i)));
    const wxString address = SingleInstanceAddress("drevon2-batch-test");
    ASSERT_FALSE(address.empty());
    DIpcServer server;
    ASSERT_TRUE(server.Create(address));

    std::vector<wxString> sent(unreadable.begin(), unreadable.begin() + 6);
    sent.push_back(good);
    sent.insert(sent.end(), unreadable.begin() + 6, unreadable.end());
    std::atomic<bool> done{false};
    std::thread starts([&] {
        for (const wxString& path : sent)
            SendToRunningInstance(address, "open", path);
        done = true;
        wxWakeUpIdle();
    });
    EXPECT_TRUE(WaitUntil([&] { return bool(done); })) << "the starts did not end";
    starts.join();
    ASSERT_EQ(server.PendingCount(), sent.size());

    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Open document"));
    server.SetTarget(frame);
    EXPECT_TRUE(WaitUntil([&] { return script.Count() >= 2 && server.PendingCount() == 0; }))
        << "the program did not take the starts";
    // A little longer, for any box that would follow.
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    server.SetTarget(nullptr);
    wxString told;
    for (size_t i = 0; i < 10; ++i)
        told += (i ? "\n" : "") + wxString::Format(i < 3 ? "The file \"%s\" cannot be read."
                                                         : "The file \"%s\" does not exist.",
                                                   KernelName(unreadable[i]));
    told += "\n\n2 more files cannot be opened.";
    EXPECT_EQ(script.seen, std::vector<wxString>({"Open document", told}));
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "good.dv1");
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 2);
    wxRemoveFile(fifo);
}

namespace {
// Pixels that differ between two pictures of one window; -1 when either is missing or the sizes differ.
int DifferentPixels(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) ++count;
    return count;
}
} // namespace

// A save under a new name shows the new name in the document's file-name text at once, as Page > Redraw
// All would, and in the tab's title: the window is drawn again without anything else asking for it.
TEST_F(FrameFilesTest, TheFileNameTextShowsTheNewNameRightAfterASaveUnderIt)
{
    MyClient* client = AddDocument("Document 1", 0);
    auto* name = new TDataTexteNomFichier(nullptr, 20, 20);
    ASSERT_TRUE(client->GetDocument()->AddObject(name, NOTIFY_ADDED, true, true));
    ASSERT_TRUE(WaitUntilPainted(client));
    EXPECT_EQ(wxString(name->GetText()), "C:\\???");
    wxImage before = ShownPictureOf(client);
    // The first save names the document, Save as renames it.
    for (const wxString& path : {Path("first.dv1"), Path("second-and-longer.dv1")}) {
        SCOPED_TRACE(path.ToStdString());
        ChooseFiles({path});
        Command(ID_SAVE_AS);
        SetFileChooser(nullptr);
        ASSERT_EQ(client->GetFileName(), path);
        EXPECT_EQ(Title(0), wxFileName(path).GetFullName());
        // Only the drawing cycles of the window are waited for: the test asks for no paint.
        ASSERT_TRUE(WaitUntilOnScreen(
            client, [&] { return wxString(name->GetText()) == path; },
            [&] { return "the text shows " + wxString(name->GetText()).ToStdString(); }));
        // Whatever the paint of the new text marked again is drawn too.
        ASSERT_TRUE(WaitForFrame(client));
        const wxImage shown = ShownPictureOf(client);
        EXPECT_GT(DifferentPixels(before, shown), 0) << "the window shows the old name";
        Command(ID_REDRAW_ALL);
        ASSERT_TRUE(WaitUntilPainted(client));
        const wxImage redrawn = ShownPictureOf(client);
        EXPECT_EQ(DifferentPixels(shown, redrawn), 0) << "Redraw All shows another text";
        before = redrawn;
    }
}

// A peer of the running copy may send a path with "." and ".." in it: the copy takes it plain, so the
// recent files and the tabs hold the file under one name, whichever spelling reached it.
TEST_F(FrameFilesTest, AHandedOverPathWithDotsIsOpenedAndKeptUnderItsPlainName)
{
    const wxString plain = Path("b.dv1");
    WriteDocument(plain, 2);
    const wxFileName name(plain);
    const wxString folderName = name.GetDirs().Last();
    const wxString dotted = name.GetPath() + "/../" + folderName + "/./" + name.GetFullName();
    ASSERT_NE(dotted, plain);
    const wxString address = SingleInstanceAddress("drevon2-dots-test");
    ASSERT_FALSE(address.empty());
    DIpcServer server;
    ASSERT_TRUE(server.Create(address));
    server.SetTarget(frame);
    const auto handOver = [&](const wxString& path) {
        std::atomic<bool> sent{false}, done{false};
        // Sent as it is, not as a start would make it.
        std::thread peer([&] {
            sent = SendToRunningInstance(address, "open", path) == THandOver::Taken;
            done = true;
            wxWakeUpIdle();
        });
        EXPECT_TRUE(WaitUntil([&] { return done && server.PendingCount() == 0; }))
            << "the running copy did not take " << path;
        peer.join();
        EXPECT_TRUE(sent);
        wxTheApp->ProcessPendingEvents();
    };
    {
        ModalScript none;
        handOver(dotted);
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Title(0), "b.dv1");
    EXPECT_EQ(Tab(0)->GetFileName(), plain);
    EXPECT_EQ(frame->GetRecentFiles()[0], plain);
    // The plain name is the same file: the tab asks to reload it, and no second entry comes.
    {
        ModalScript script;
        script.Answer(wxID_NO, ModalScript::TitleIs("Open document"));
        handOver(plain);
        EXPECT_EQ(script.seen,
                  std::vector<wxString>(
                      {"Open document", "This file is already being edited,\nreload from disk ?"}));
    }
    EXPECT_EQ(Tabs(), 1u);
    const wxArrayString& recent = frame->GetRecentFiles();
    EXPECT_EQ(std::count(recent.begin(), recent.end(), plain), 1);
    for (const wxString& entry : recent)
        EXPECT_EQ(entry.Find("/."), wxNOT_FOUND) << entry;
    server.SetTarget(nullptr);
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

TEST_F(FrameFilesTest, StartingWithADocumentClearsWhatAKilledSaveLeftBesideIt)
{
    const wxString a = Path("a.dv1");
    WriteDocument(a, 3);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const wxString killed = Path(wxString::Format(".a.dv1.%ld.Ab3dEf.drevon2-save", long(gone)));
    {
        std::ofstream(std::string(killed.fn_str())) << std::string(100000, 'n');
    }
    PostCommandLineFile(frame, a);
    {
        ModalScript none;
        wxTheApp->ProcessPendingEvents();
    }
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 3);
    EXPECT_FALSE(wxFileName::Exists(killed));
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
            ASSERT_TRUE(WaitUntil([box] { return MessageBoxIsShown(box); })) << "the question is shown";
            panesWhileAsked = panes();
            answered = PressMessageBoxButton(box, wxID_NO);
        },
        [](wxDialog* d) {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            return box && box->GetMessage() == "This file is already being edited,\nreload from disk ?";
        },
        1);
    std::atomic<bool> handedOver{false};
    std::thread second([&] {
        handedOver = SendToRunningInstance(Path("drevon.socket"), "open", path) == THandOver::Taken;
        wxWakeUpIdle();
    });
    const bool done = bool(WaitUntil([&] { return handedOver && answered; }));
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

namespace {

// What reaches the frame while a command of the open document waits for the user.
enum class TRoad
{
    recentDocument, // File > Recent Documents > the same file
    fileOpen,       // File > Open with the same file
    secondStart,    // a second start handing the same file over
    closeCommand,   // File > Close
    tabCloseButton,
    exit,
    importSymbols,
    deleteSymbol,
};

struct DuringAWaitCase
{
    const char* name;
    const char* command; // the property menu item that waits: "Center" for a point, "Position" drags
    TRoad road;
    bool reloads; // the road reads the file again; the others are refused until the wait ends
};

class DuringAWaitTest : public FrameFilesTest, public testing::WithParamInterface<DuringAWaitCase>
{
};

// A document is never taken from under a command that waits on it: a road that reads its file again
// first ends the wait as ESC would and reads the file once the command has returned; one that would
// close the document or change its symbols is refused with a message, and the wait goes on.
TEST_P(DuringAWaitTest, TheWaitEndsBeforeTheFileIsReadAgainOrTheRoadIsRefused)
{
    const DuringAWaitCase& test = GetParam();
    const bool drag = wxString(test.command) == "Position";
    const wxString a = Path("a.dv1");
    WriteDocument(a, 2);
    {
        ModalScript none;
        Command(ID_OPEN, a);
    }
    ASSERT_EQ(Tabs(), 1u);
    MyClient* client = Tab(0);
    TDataManager* document = client->GetDocument();
    // An unsaved change, which reading the file again drops.
    document->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    ASSERT_EQ(document->GetCount(), 3);
    client->Update();

    // The running copy's own server, which a second start reaches through its socket.
    DIpcServer server;
    const wxString address = Path("instance");
    ASSERT_TRUE(server.Create(address));
    server.SetTarget(frame);
    std::thread secondStart;

    // The road has reached the frame: a hand-over comes through the socket some time after it left.
    bool roadTaken = false;
    frame->Bind(EVT_IPC_OPEN, [&](wxCommandEvent& event) {
        roadTaken = true;
        event.Skip();
    });

    ModalScript modal;
    modal.Answer(wxID_YES, ModalScript::TitleIs("Open document"));
    modal.Answer(wxID_OK, ModalScript::TitleIs("Command in progress"));
    const auto takeRoad = [&] {
        roadTaken = test.road != TRoad::secondStart;
        switch (test.road) {
        case TRoad::recentDocument:
            Command(ID_RECENT_FILE_1);
            break;
        case TRoad::fileOpen:
            Command(ID_OPEN, a);
            break;
        case TRoad::secondStart:
            // Served by the wait's own event processing.
            secondStart = std::thread([address, a] { SendToRunningInstance(address, "open", a); });
            break;
        case TRoad::closeCommand:
            Command(ID_CLOSE);
            break;
        case TRoad::tabCloseButton: {
            wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, frame->GetNotebook()->GetId());
            close.SetSelection(0);
            close.SetEventObject(frame->GetNotebook());
            frame->GetNotebook()->GetEventHandler()->ProcessEvent(close);
            EXPECT_FALSE(close.IsAllowed()) << "the tab would close";
            break;
        }
        case TRoad::exit:
            EXPECT_FALSE(frame->Close()) << "the program would end";
            break;
        case TRoad::importSymbols:
            Command(ID_SYMBOL_IMPORT);
            break;
        case TRoad::deleteSymbol:
            Command(ID_SYMBOL_DELETE);
            break;
        }
    };
    const auto mouse = [&](wxEventType type, wxPoint device) {
        wxMouseEvent event(type);
        event.SetPosition(device);
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
    };
    const wxSize size = client->GetClientSize();
    const wxPoint middle(size.x / 2, size.y / 2);
    const wxPoint target = middle + wxPoint(37, 23);
    // What the user does next: the road while the command waits, then a move and a click, which end
    // the command when it still waits.
    InputScript script(
        client,
        std::vector<GatedStep>{{CanvasReadyForInput, takeRoad},
                               {[&] { return roadTaken; },
                                [&] { mouse(wxEVT_MOTION, drag ? middle + wxPoint(15, 10) : target); }},
                               {nullptr,
                                [&] {
                                    mouse(wxEVT_LEFT_DOWN, drag ? middle : target);
                                    mouse(wxEVT_LEFT_UP, drag ? middle : target);
                                }}},
        5000);
    {
        // The command starts from the first rectangle's property menu and returns when its wait ends.
        PopupScript popup = PopupScript::Choose(test.command);
        mouse(wxEVT_RIGHT_UP, client->PageToDevice(wxPoint(30, 20)));
        ASSERT_EQ(popup.Count(), 1) << "no property menu";
    }
    EXPECT_FALSE(TInputLoop::IsAnyRunning());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "") << "the prompt stays";
    if (test.reloads) {
        EXPECT_FALSE(script.Finished()) << "the wait did not end at the road";
    }
    EXPECT_TRUE(WaitUntil([&] { return script.Finished(); }));
    if (test.reloads) {
        EXPECT_TRUE(WaitUntil([&] { return !client->IsModified(); }));
    }
    if (secondStart.joinable()) secondStart.join();

    ASSERT_EQ(GetMainWindow(), frame) << "the program ended";
    ASSERT_EQ(Tabs(), 1u);
    ASSERT_EQ(Tab(0), client);
    if (test.reloads) {
        // The file as it is on disk, and nothing of the cancelled command.
        EXPECT_EQ(modal.seen,
                  (std::vector<wxString>{"Open document",
                                         "This file is already being edited,\nreload from disk ?"}));
        ASSERT_EQ(document->GetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(document->GetObject(i)->x1, 20 + 30 * i) << i;
            EXPECT_EQ(document->GetObject(i)->y1, 20) << i;
        }
        EXPECT_FALSE(client->IsModified());
        EXPECT_FALSE(client->CanUndo()) << "the cancelled command left an undo step";
    } else {
        EXPECT_EQ(modal.seen, (std::vector<wxString>{"Command in progress",
                                                     "A command is waiting for the mouse.\nFinish it, or "
                                                     "press ESC to cancel it, and try again."}));
        // The wait went on, and the click ended the command as usual.
        ASSERT_EQ(document->GetCount(), 3);
        EXPECT_NE(document->GetObject(0)->x1, 20) << "the command did not take the click";
        EXPECT_TRUE(client->CanUndo());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, DuringAWaitTest,
    testing::Values(
        DuringAWaitCase{"recent_document_during_a_point_wait", "Center", TRoad::recentDocument, true},
        DuringAWaitCase{"recent_document_during_a_drag", "Position", TRoad::recentDocument, true},
        DuringAWaitCase{"file_open_during_a_point_wait", "Center", TRoad::fileOpen, true},
        DuringAWaitCase{"file_open_during_a_drag", "Position", TRoad::fileOpen, true},
        DuringAWaitCase{"second_start_during_a_point_wait", "Center", TRoad::secondStart, true},
        DuringAWaitCase{"second_start_during_a_drag", "Position", TRoad::secondStart, true},
        DuringAWaitCase{"close_during_a_point_wait", "Center", TRoad::closeCommand, false},
        DuringAWaitCase{"tab_close_button_during_a_drag", "Position", TRoad::tabCloseButton, false},
        DuringAWaitCase{"exit_during_a_point_wait", "Center", TRoad::exit, false},
        DuringAWaitCase{"exit_during_a_drag", "Position", TRoad::exit, false},
        DuringAWaitCase{"symbol_import_during_a_point_wait", "Center", TRoad::importSymbols, false},
        DuringAWaitCase{"symbol_delete_during_a_drag", "Position", TRoad::deleteSymbol, false}),
    [](const testing::TestParamInfo<DuringAWaitCase>& info) { return std::string(info.param.name); });

// A file that a second start hands over while an export of the open document runs is read once the
// export is over, never from under it; Cancel then leaves no picture.
TEST_F(FrameFilesTest, AFileHandedOverDuringAnExportIsReadOnceTheExportIsOver)
{
    const wxString a = Path("a.dv1"), png = Path("a.png");
    WriteDocument(a, 2);
    {
        ModalScript none;
        Command(ID_OPEN, a);
    }
    ASSERT_EQ(Tabs(), 1u);
    MyClient* client = Tab(0);
    client->GetDocument()->AddObject(new TDataRectangle(300, 300, 10, 10), NOTIFY_ADDED, true, true);
    DIpcServer server;
    const wxString address = Path("instance");
    ASSERT_TRUE(server.Create(address));
    server.SetTarget(frame);
    // Once the frame has handled the hand-over: reading the file, or putting it off.
    bool handedOver = false;
    frame->Bind(EVT_IPC_OPEN, [&](wxCommandEvent& event) {
        frame->CallAfter([&] { handedOver = true; });
        event.Skip();
    });
    ModalScript modal;
    modal.Answer(wxID_YES, ModalScript::TitleIs("Open document"));
    ChooseFiles({png});
    // The export's picture is complete and about to replace its file when the file is handed over.
    HoldWorkAt("committing");
    std::thread secondStart;
    bool readDuringTheExport = true;
    {
        const ClickShownProgressCancel user([&](TWorkProgressDialog*) {
            secondStart = std::thread([address, a] { SendToRunningInstance(address, "open", a); });
            EXPECT_TRUE(WaitUntil([&] { return handedOver; })) << "the file was not handed over";
            readDuringTheExport = !client->IsModified() || client->GetDocument()->GetCount() != 3;
        });
        Command(ID_EXPORT_PNG);
        EXPECT_TRUE(user.Clicked()) << "the export's progress did not show";
    }
    HoldWorkAt(nullptr);
    if (secondStart.joinable()) secondStart.join();
    EXPECT_FALSE(readDuringTheExport);
    EXPECT_FALSE(wxFileExists(png));
    EXPECT_TRUE(WaitUntil([&] { return !client->IsModified(); })) << "the file was not read after the export";
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_EQ(Tab(0)->GetDocument()->GetCount(), 2);
}

} // namespace

// A file handed over while the close asks its questions (whether to quit, whether to save a document)
// is opened when the user stays; when the program ends, its start hears so, to open it itself.
TEST_F(FrameFilesTest, AFileHandedOverWhileTheCloseAsksOpensWhenTheProgramStaysAndGoesBackWhenItEnds)
{
    const wxString handed = Path("handed.dv1");
    WriteDocument(handed, 2);
    const wxString address = SingleInstanceAddress("drevon2-close-test");
    ASSERT_FALSE(address.empty());
    DIpcServer server;
    ASSERT_TRUE(server.Create(address));
    frame->SetHandOverService(&server);
    server.SetTarget(frame);
    const struct
    {
        const char* what;
        bool confirm;      // the quit question is asked
        bool modified;     // a modified document asks whether to save it
        const char* asked; // the title of the question the file comes during
        wxWindowID answer;
        THandOver heard;
    } cases[] = {
        {"the quit question answered No", true, false, "Confirm", wxID_NO, THandOver::Taken},
        {"the save question cancelled", false, true, "Save document", wxID_CANCEL, THandOver::Taken},
        {"the quit question answered Yes", true, false, "Confirm", wxID_YES, THandOver::Ending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefConfirmClose = c.confirm;
        if (c.modified) AddDocument("Work", 1);
        std::atomic<bool> done{false};
        THandOver heard = THandOver::NoCopy;
        std::thread start;
        ModalScript script;
        script.Script(
            [&](wxDialog* question) {
                start = std::thread([&] {
                    heard = SendToRunningInstance(address, "open", handed);
                    done = true;
                    wxWakeUpIdle();
                });
                EXPECT_TRUE(WaitUntil([&] { return server.HeldCount() == 1; })) << "the file was not held";
                EXPECT_FALSE(done) << "the start was answered before the user";
                EXPECT_TRUE(WaitUntil([&] { return MessageBoxIsShown(question); }));
                EXPECT_TRUE(PressMessageBoxButton(question, c.answer));
            },
            ModalScript::TitleIs(c.asked), 1);
        const bool closed = frame->Close();
        EXPECT_TRUE(WaitUntil([&] { return done.load(); })) << "the start was never answered";
        if (start.joinable()) start.join();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(closed, c.heard == THandOver::Ending);
        if (closed) {
            // The frame goes with the close.
            frame = nullptr;
            wxTheApp->ProcessIdle();
            EXPECT_EQ(GetMainWindow(), nullptr);
            break;
        }
        const size_t tabs = c.modified ? 2u : 1u;
        ASSERT_TRUE(WaitUntil([&] { return Tabs() == tabs; })) << "the handed-over file did not open";
        EXPECT_EQ(Tab(Tabs() - 1)->GetFileName(), handed);
        ModalScript discard;
        discard.Answer(wxID_NO, ModalScript::TitleIs("Save document"));
        while (Tabs() > 0)
            Command(ID_CLOSE);
    }
    server.SetTarget(nullptr);
}
