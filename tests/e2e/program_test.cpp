// The built program as a new user meets it: started on an empty home folder, driven from outside
// through the X server with xdotool (pointer and keys only), its files read back with the library.
#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "app/tool_strip.h"
#include "canvas/document_frame.h"
#include "canvas/document_window.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/page.h"
#include "model/stream.h"
#include "model/streamable.h"
#include "model/symbol.h"
#include "shapes/freehand.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"
#include "shapes/regular_polygon.h"
#include "shapes/register_all.h"
#include "program_windows.h"
#include "symbol_chain.h"
#include "test_util.h"

namespace {

// How a test starts the program besides its arguments.
struct StartedIn
{
    // The folder it starts in (empty: the test's own).
    std::string workingFolder;
    // Run without the superuser's right to write where the permissions forbid it, as a user's program
    // is: a folder without write permission cannot be written, also when the tests run as root.
    bool withPermissionsHeld = false;
};

// The program started with an environment of its own; killed by its id if the test ends first. Its
// windows are followed through the X server (folder: where its files are written, which wakes the waits).
class Program : public TStartedProgram
{
public:
    // binary: the program's copy to start (empty: the one built), which finds its picture decoder beside it.
    Program(const wxString& home, const wxString& folder, const std::vector<std::string>& arguments,
            const std::string& program = std::string(), const StartedIn& start = StartedIn())
    {
        const std::string binary = program.empty() ? std::string(DREVON_BUILD_DIR) + "/drevon2" : program;
        const std::string homeText = home.ToStdString();
        // A runtime folder of its own: the copy of the program that another test or the user runs
        // meanwhile must not take this one's start over.
        const std::string runtime = homeText + "/.run";
        mkdir(runtime.c_str(), 0700);
        // What earlier copies logged comes before this one's.
        struct stat logged = {};
        if (stat((homeText + "/../program.log").c_str(), &logged) == 0) m_logStart = logged.st_size;
        m_pid = fork();
        if (m_pid == 0) {
            // The toolkit's chatter goes to a log beside the home folder.
            if (FILE* log = std::fopen((homeText + "/../program.log").c_str(), "a")) {
                dup2(fileno(log), 1);
                dup2(fileno(log), 2);
            }
            setenv("HOME", homeText.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (homeText + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (homeText + "/.local/share").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("LANGUAGE", "en", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0) _exit(126);
            // Dropped from the bounding set, the rights are not given back by the exec.
            if (start.withPermissionsHeld && geteuid() == 0 &&
                (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                 prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
                _exit(125);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        windows = std::make_unique<TProgramWindows>(m_pid, folder.ToStdString());
    }
    // Where this copy's part of the log begins.
    size_t LogStart() const { return m_logStart; }
    // Its first shown window other than the one given, such as a dialog it opened; 0 while there is none.
    unsigned long OtherWindow(unsigned long main)
    {
        for (unsigned long window : windows->Shown())
            if (window != main) return window;
        return 0;
    }
    // Waits until another window than the one given shows, and gives it the keyboard; 0 when none came.
    unsigned long FocusNewWindow(unsigned long main)
    {
        unsigned long other = 0;
        EXPECT_TRUE(windows->WaitUntil([&] { return (other = OtherWindow(main)) != 0 || !Running(); }));
        if (other) {
            EXPECT_TRUE(windows->Focus(other));
        }
        return other;
    }
    // One xdotool command (a click, a move of the pointer, keys typed), taken in by the program before
    // the test goes on: the main window answers a ping once the program has read what came before it.
    void Xdo(unsigned long main, const std::string& arguments)
    {
        const int result = std::system(("xdotool " + arguments).c_str());
        EXPECT_EQ(result, 0) << "xdotool " << arguments;
        EXPECT_TRUE(windows->Sync(main)) << "after xdotool " << arguments;
    }
    // Keys pressed one after the other, each taken in before the next, by the window that has the
    // keyboard.
    void Keys(unsigned long main, const std::string& keys)
    {
        std::istringstream names(keys);
        for (std::string key; names >> key;)
            Xdo(main, "key " + key);
    }

    // GTK's file chooser takes a typed name in only once the completion of its name field has looked at
    // it, a time after the last key that its own timer measures and that nothing outside the program sees
    // end; an Enter pressed sooner is dropped. That time passes on the clock, then two passes of the
    // program's event loop make sure the timer has run, however loaded the machine is.
    void LetTheChooserTakeTheName(unsigned long main)
    {
        constexpr auto kCompletionDelay = std::chrono::milliseconds(300);
        std::this_thread::sleep_for(kCompletionDelay + std::chrono::milliseconds(50));
        EXPECT_TRUE(windows->Sync(main));
        EXPECT_TRUE(windows->Sync(main));
    }

private:
    size_t m_logStart = 0;
};

// The whole screen, taken outside the folder the program writes to: taking it wakes no wait.
wxImage Screenshot()
{
    const TempFile file("screen.png");
    std::system(("import -window root " + file.Path().ToStdString()).c_str());
    return wxImage(file.Path(), wxBITMAP_TYPE_PNG);
}

// What the program has written to its log so far (with DREVON_PAINT_LOG set, its paints).
std::string ProgramLog(const wxString& log)
{
    std::string text;
    if (FILE* file = std::fopen(log.fn_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

// How many times the program has logged the line so far.
int TimesLogged(const wxString& log, const std::string& line)
{
    const std::string text = ProgramLog(log);
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// The end of what the program has logged, for a failure to say what it did last.
std::string LogEnd(const wxString& log)
{
    const std::string text = ProgramLog(log);
    return text.size() > 800 ? text.substr(text.size() - 800) : text;
}

// How many paints the program has logged as shown.
int PaintsLogged(const wxString& log)
{
    return TimesLogged(log, "paint done");
}

// Whether a page of many colours (WriteColouredPage) shows in the middle of the window, where a frame
// without a document shows one colour.
bool ShowsColouredPage(const wxImage& screen, const wxRect& window)
{
    if (!screen.IsOk()) return false;
    const wxRect middle =
        wxRect(window.x + window.width / 4, window.y + window.height / 3, window.width / 2, window.height / 3)
            .Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    std::set<unsigned long> colours;
    for (int y = middle.y; y < middle.GetBottom(); y += 3)
        for (int x = middle.x; x < middle.GetRight(); x += 3)
            colours.insert((unsigned long)screen.GetRed(x, y) << 16 | screen.GetGreen(x, y) << 8 |
                           screen.GetBlue(x, y));
    return colours.size() > 20;
}

// Where a tool's picture shows on the screen (its centre), searched in an area; (-1, -1) when
// it is not there. Only the picture's opaque pixels are compared: the rest shows the button.
wxPoint FindPicture(const wxImage& screen, const wxImage& picture, const wxRect& area)
{
    struct Pixel
    {
        int x, y;
        unsigned char r, g, b;
    };
    std::vector<Pixel> opaque;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (!picture.HasAlpha() || picture.GetAlpha(x, y) == 255)
                opaque.push_back({x, y, picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)});
    const wxRect inside = area.Intersect(
        wxRect(0, 0, screen.GetWidth() - picture.GetWidth(), screen.GetHeight() - picture.GetHeight()));
    for (int top = inside.y; top < inside.GetBottom(); ++top)
        for (int left = inside.x; left < inside.GetRight(); ++left) {
            bool same = !opaque.empty();
            for (const Pixel& p : opaque) {
                const int x = left + p.x, y = top + p.y;
                if (std::abs(screen.GetRed(x, y) - p.r) > 12 || std::abs(screen.GetGreen(x, y) - p.g) > 12 ||
                    std::abs(screen.GetBlue(x, y) - p.b) > 12) {
                    same = false;
                    break;
                }
            }
            if (same) return wxPoint(left + picture.GetWidth() / 2, top + picture.GetHeight() / 2);
        }
    return wxPoint(-1, -1);
}

// Somewhere along an edge (within a pixel, as smoothing spreads it): a dark pixel around the point.
bool NearDark(const wxImage& image, wxPoint p)
{
    auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
        if (image.HasAlpha() && image.GetAlpha(x, y) < 128) return false;
        return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
    };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dark(p.x + dx, p.y + dy)) return true;
    return false;
}

// The frame side of a document read back by the library.
class ReadFrame : public wxFrame, public TDocumentFrame
{
public:
    ReadFrame() : wxFrame(nullptr, wxID_ANY, "read") {}
    bool SelectTab(MyClient*) override { return true; }
    wxString GetTabTitle(MyClient*) override { return "read"; }
    bool SetTabTitle(MyClient*, const wxString&) override { return true; }
    void SetTabIcon(MyClient*, bool) override {}
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterImageHandlers();
        ASSERT_TRUE(getenv("DISPLAY")) << "the program test needs an X display (run it under xvfb-run)";
        ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
        ASSERT_TRUE(wxFileExists(std::string(DREVON_BUILD_DIR) + "/drevon2"));
        folder = wxFileName::CreateTempFileName("drevon2-e2e");
        wxRemoveFile(folder);
        ASSERT_TRUE(wxFileName::Mkdir(folder + "/home", 0700, wxPATH_MKDIR_FULL));
        home = folder + "/home";
    }
    void TearDown() override { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }

    // The program's window, with a new document of the first page kind (File > New Document...),
    // and where the pictures of the tools in cells show on the screen once the tools are drawn for it.
    void OpenNewDocument(Program& program, std::initializer_list<int> cells, unsigned long& window,
                         wxRect& frame, wxPoint (&tools)[ToolCellCount])
    {
        window = program.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program shows no window";
        frame = program.windows->Geometry(window);
        // The page kinds open as a menu at the pointer.
        program.Xdo(window,
                    wxString::Format("mousemove %d %d", frame.x + frame.width / 2, frame.y + frame.height / 2)
                        .ToStdString());
        Keys(program, window, "alt+f Return Down Return");
        const wxRect toolArea(frame.x, frame.y, frame.width, 120);
        auto toolsShown = [&] {
            const wxImage screen = Screenshot();
            if (!screen.IsOk()) return false;
            for (int cell : cells) {
                tools[cell] =
                    FindPicture(screen, ToolCell(*GetToolbarBitmap(), cell).ConvertToImage(), toolArea);
                if (tools[cell] == wxPoint(-1, -1)) return false;
            }
            return true;
        };
        ASSERT_TRUE(program.windows->WaitUntil(toolsShown)) << "the tools' pictures are not on the screen";
    }
    // Types a full path into the file chooser that the last command opened, and confirms it.
    void AnswerFileChooser(Program& program, unsigned long main, const wxString& path)
    {
        const unsigned long chooser = program.FocusNewWindow(main);
        ASSERT_NE(chooser, 0u) << "no file chooser for " << path;
        // The name field may hold a proposed name: it is replaced.
        program.Keys(main, "ctrl+a");
        program.Xdo(main, "type '" + path.ToStdString() + "'");
        program.LetTheChooserTakeTheName(main);
        program.Keys(main, "Return");
        EXPECT_TRUE(program.windows->WaitUntil([&] { return wxFileExists(path); })) << path;
        EXPECT_TRUE(program.windows->WaitUntil([&] { return program.OtherWindow(main) == 0; }))
            << "a window stays open";
    }
    // The dialog that the last step opened, answered with keys typed into it.
    void AnswerDialog(Program& program, unsigned long main, const std::string& keys, const char* what)
    {
        const unsigned long dialog = program.FocusNewWindow(main);
        ASSERT_NE(dialog, 0u) << "no dialog for " << what;
        program.Keys(main, keys);
        EXPECT_TRUE(program.windows->WaitUntil([&] { return program.OtherWindow(main) != dialog; }))
            << "the dialog for " << what << " stays open";
    }
    // "Quit Drevon2 ?": Yes, the default button.
    void AnswerQuitQuestion(Program& program, unsigned long main)
    {
        const unsigned long question = program.windows->WaitForWindow("Confirm");
        ASSERT_NE(question, 0u) << "no quit question";
        ASSERT_TRUE(program.windows->Focus(question));
        program.Keys(main, "Return");
    }
    // A click on a tool, a click on a page point, then a drag of the hidden pointer and a click that
    // ends it.
    void DrawWithTool(Program& program, unsigned long main, const wxPoint& tool, const wxPoint& screenStart,
                      int dx, int dy)
    {
        program.Xdo(main, wxString::Format("mousemove %d %d click 1", tool.x, tool.y).ToStdString());
        program.Xdo(main, wxString::Format("mousemove %d %d", screenStart.x, screenStart.y).ToStdString());
        program.Xdo(main, "click 1");
        program.Xdo(main, wxString::Format("mousemove_relative -- %d %d", dx, dy).ToStdString());
        program.Xdo(main, "click 1");
    }
    // Keys for the main window: its menus and shortcuts.
    void Keys(Program& program, unsigned long main, const std::string& keys)
    {
        ASSERT_TRUE(program.windows->Focus(main));
        program.Keys(main, keys);
    }
    // File > Exit through the menu and the item's mnemonic: the item has no accelerator.
    void ExitFromTheMenu(Program& program, unsigned long main) { Keys(program, main, "alt+f x"); }
    // File > Exit, the quit question answered Yes, and the program's end with 0.
    void ExitAndWaitForTheEnd(Program& program, unsigned long main)
    {
        ExitFromTheMenu(program, main);
        AnswerQuitQuestion(program, main);
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end after File > Exit";
        EXPECT_EQ(program.ExitCode(), 0);
    }
    // Whether the window comes to show a page of many colours (WriteColouredPage).
    testing::AssertionResult ShowsTheColouredPage(Program& program, unsigned long window)
    {
        return program.windows->WaitUntil(
            [&] { return ShowsColouredPage(Screenshot(), program.windows->Geometry(window)); });
    }
    // File > Export... > the format at that place in the menu, its file chooser answered with target.
    void StartExport(Program& program, unsigned long main, int downs, const wxString& target)
    {
        std::string keys = "alt+f Down Down Down Down Down Down Down Down Down Right";
        for (int i = 0; i < downs; ++i)
            keys += " Down";
        Keys(program, main, keys + " Return");
        ASSERT_NE(program.FocusNewWindow(main), 0u) << "no file chooser";
        program.Keys(main, "ctrl+a");
        program.Xdo(main, "type '" + target.ToStdString() + "'");
        program.LetTheChooserTakeTheName(main);
        program.Keys(main, "Return");
    }

    wxString folder;
    wxString home;
};

struct Drawn
{
    int kind;
    wxRect bounds; // page pixels
};

// Reads the saved file with the library and shows its document and page to the check.
void ReadBack(const wxString& path, const std::function<void(TDataManager&, const TPage&)>& check)
{
    CreateDrawingResources();
    RegisterAllFactories();
    auto* frame = new ReadFrame;
    auto* client = new MyClient(frame, 800, 1000, frame);
    EXPECT_EQ(client->Read(path, false, true), 1) << path;
    if (TDataManager* document = client->GetDocument()) check(*document, *client->GetPage());
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteDrawingResources();
}

// A document written with the library, its objects added by fill.
void WriteDocument(const wxString& path, const std::function<void(TDataManager&)>& fill)
{
    CreateDrawingResources();
    RegisterAllFactories();
    auto* frame = new ReadFrame;
    auto* client = new MyClient(frame, 800, 1000, frame);
    fill(*client->GetDocument());
    DStreamOut out;
    ASSERT_TRUE(out.Open(path));
    client->WriteDocumentFile(out);
    ASSERT_TRUE(out.Close());
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteDrawingResources();
}

// A document of filled rectangles of many colours all over its page.
void WriteColouredPage(const wxString& path, int count = 500)
{
    WriteDocument(path, [count](TDataManager& document) {
        std::mt19937 random(7);
        auto uniform = [&random](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        for (int i = 0; i < count; ++i) {
            auto* box = new TDataRectangle(uniform(0, 770), uniform(0, 970), uniform(5, 30), uniform(5, 30));
            box->SetBrush(
                TBrush(wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), wxBRUSHSTYLE_SOLID));
            document.AddObject(box, NOTIFY_ADDED, true, false);
        }
    });
}

// A page that takes seconds to paint: a definition drawing 983,040 lines through a chain of
// definitions (each drawing the one before it twice), placed 64 times, one over the other.
void WriteLongPaintPage(const wxString& path)
{
    WriteDocument(path, [](TDataManager& page) {
        TDataManager* document = &page;
        int width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(AddSymbolChain(document, width, height));
        auto* big = new TDataGroupSymbol();
        big->SetName("Big");
        for (int k = 16; k <= 19; ++k)
            big->Add(new TDataSymbol(document, 0, 0, wxString::Format("L%d", k)));
        big->x2 = width;
        big->y2 = height;
        big->SetChildrenFlag(DATA_NO_CROSS, true);
        ASSERT_TRUE(document->AddSymbols({big}).empty());
        ASSERT_EQ(983040u, big->GetDrawnCount());
        for (int i = 0; i < 64; ++i)
            document->AddObject(new TDataSymbol(document, 10 + i, 10 + i, "Big"), NOTIFY_ADDED, true, false);
    });
}

// A page of one object that paints long without a bound: an instance of the chain of symbols whose
// leaf is heavy, or a polygon or freehand line of ten million points, a ring turned twelve times.
void WriteOneObjectPage(const wxString& path, const std::function<TData*(TDataManager*)>& make)
{
    WriteDocument(path, [&make](TDataManager& document) {
        TData* object = make(&document);
        ASSERT_NE(object, nullptr);
        document.AddObject(object, NOTIFY_ADDED, true, false);
    });
}

TData* HeavyLeafChain(TDataManager* document, TData* leaf)
{
    int width = 0, height = 0;
    AddSymbolChain(document, width, height, leaf);
    return testing::Test::HasFatalFailure() ? nullptr : new TDataSymbol(document, 10, 10, "L19");
}

void WriteTenMillionPointPage(const wxString& path, bool freehand)
{
    WriteOneObjectPage(path, [freehand](TDataManager*) -> TData* {
        const std::vector<wxPoint> points = TenMillionPoints();
        const auto n = static_cast<unsigned>(points.size());
        if (freehand) return new TDataFreehand(points.data(), n);
        return new TDataPolygone(points.data(), n);
    });
}

// What writes a page of one path of ten million points the device shows apart, or of a zigzag running
// far off the page and back.
std::function<void(const wxString&)> LongPathPage(std::vector<wxPoint> (*make)(uint32_t), TPathKind kind,
                                                  wxPenStyle style, bool filled)
{
    return [=](const wxString& path) {
        WriteOneObjectPage(path,
                           [=](TDataManager*) { return MakeLongPath(kind, make(10000000), style, filled); });
    };
}

std::vector<Drawn> ReadDocument(const wxString& path)
{
    std::vector<Drawn> objects;
    ReadBack(path, [&](TDataManager& document, const TPage&) {
        for (int i = 0; i < document.GetCount(); ++i) {
            TData* o = document.GetObject(i);
            objects.push_back({o->GetKind(), wxRect(wxPoint(o->x1, o->y1), wxPoint(o->x2, o->y2))});
        }
    });
    return objects;
}

} // namespace

TEST_F(ProgramTest, ANewUserDrawsSavesExportsAndFindsTheDrawingAgain)
{
    const wxString document = folder + "/drawing.dv1";
    const wxString png = folder + "/drawing.png";
    const wxString pdf = folder + "/drawing.pdf";
    // Points of the drawing from the window's corner, inside the canvas.
    struct Stroke
    {
        int cell; // the tool's picture in the strip
        wxPoint start;
        int dx, dy;
    };
    const Stroke strokes[] = {
        {15, {100, 220}, 150, 80}, {15, {420, 300}, 90, 120}, {12, {150, 420}, 250, 60}};
    // Where each stroke shows on the screen: on a rectangle's top edge, on the line's middle.
    auto strokePoint = [&](const Stroke& s, wxPoint origin) {
        return origin + wxPoint(s.start.x + s.dx / 2, s.start.y + (s.cell == 15 ? 0 : s.dy / 2));
    };
    auto showsStrokes = [&](const wxImage& screen, wxPoint origin) {
        for (const Stroke& s : strokes)
            if (!NearDark(screen, strokePoint(s, origin))) return false;
        return true;
    };
    wxImage drawnScreen;
    wxPoint firstOrigin;
    // The program tells when an export is over and its window takes keys again.
    const wxString log = folder + "/program.log";
    const auto exported = [&](Program& program, int count) {
        return program.windows->WaitUntil([&] { return TimesLogged(log, "work ended") >= count; });
    };
    {
        setenv("DREVON_WORK_LOG", "1", 1);
        Program program(home, folder, {});
        unsetenv("DREVON_WORK_LOG");
        unsigned long window = 0;
        wxRect frame;
        wxPoint tools[ToolCellCount];
        ASSERT_NO_FATAL_FAILURE(OpenNewDocument(program, {12, 15}, window, frame, tools));
        for (const Stroke& s : strokes)
            DrawWithTool(program, window, tools[s.cell], frame.GetTopLeft() + s.start, s.dx, s.dy);
        firstOrigin = frame.GetTopLeft();
        // The screen once the strokes are drawn on it.
        EXPECT_TRUE(program.windows->WaitUntil([&] {
            drawnScreen = Screenshot();
            return drawnScreen.IsOk() && showsStrokes(drawnScreen, firstOrigin);
        })) << "the strokes are not on the screen";

        Keys(program, window, "alt+f Down Down Down Down Return"); // Save as...
        AnswerFileChooser(program, window, document);
        // File > Export... > Export to PNG, then Export to PDF.
        const std::string exportMenu = "alt+f Down Down Down Down Down Down Down Down Down Right";
        Keys(program, window, exportMenu + " Down Down Down Return");
        AnswerFileChooser(program, window, png);
        EXPECT_TRUE(exported(program, 1)) << "the PNG export does not end";
        Keys(program, window, exportMenu + " Down Down Down Down Down Down Down Down Return");
        AnswerFileChooser(program, window, pdf);
        EXPECT_TRUE(exported(program, 2)) << "the PDF export does not end";
        ExitFromTheMenu(program, window);
        AnswerQuitQuestion(program, window);
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end after File > Exit";
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_TRUE(wxFileExists(home + "/.config/Osterlin/Drevon2/Drevon2.ini"))
        << "the settings were not written";
    EXPECT_TRUE(wxFileExists(home + "/.config/Osterlin/Drevon2/Drevon2.prf"))
        << "the default parameters were not written";

    // The file holds what was drawn: the drags are the objects' sizes.
    const std::vector<Drawn> objects = ReadDocument(document);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].kind, KIND_DATA_RECTANGLE);
    EXPECT_EQ(objects[1].kind, KIND_DATA_RECTANGLE);
    EXPECT_EQ(objects[2].kind, KIND_DATA_LINE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(objects[i].bounds.width - 1, strokes[i].dx) << i;
        EXPECT_EQ(objects[i].bounds.height - 1, strokes[i].dy) << i;
        // The same screen-to-page shift for each: the canvas did not scroll.
        EXPECT_EQ(objects[i].bounds.GetTopLeft() - strokes[i].start,
                  objects[0].bounds.GetTopLeft() - strokes[0].start);
    }

    // The exported picture shows the outlines on a transparent page.
    wxImage picture(png, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    ASSERT_TRUE(picture.HasAlpha());
    // The PDF page drawn at the page's pixel size shows the same.
    ASSERT_EQ(std::system(("pdftoppm -png -singlefile -scale-to-x 800 -scale-to-y 1000 '" +
                           pdf.ToStdString() + "' '" + folder.ToStdString() + "/page'")
                              .c_str()),
              0);
    wxImage page(folder + "/page.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page.IsOk());
    // Along each edge, and never in the middle.
    for (int i = 0; i < 2; ++i) {
        const wxRect r = objects[i].bounds;
        const wxPoint edges[] = {
            {r.x + r.width / 2, r.y}, {r.x, r.y + r.height / 2}, {r.GetRight(), r.y + r.height / 2}};
        for (const wxPoint& p : edges) {
            EXPECT_TRUE(NearDark(picture, p)) << "PNG rectangle " << i << " at " << p.x << "," << p.y;
            EXPECT_TRUE(NearDark(page, p)) << "PDF rectangle " << i << " at " << p.x << "," << p.y;
        }
        const wxPoint middle(r.x + r.width / 2, r.y + r.height / 2);
        EXPECT_FALSE(NearDark(picture, middle)) << "PNG rectangle " << i << " is not filled";
        EXPECT_FALSE(NearDark(page, middle)) << "PDF rectangle " << i << " is not filled";
    }
    const wxRect line = objects[2].bounds;
    const wxPoint lineMiddle(line.x + line.width / 2, line.y + line.height / 2);
    EXPECT_TRUE(NearDark(picture, lineMiddle));
    EXPECT_TRUE(NearDark(page, lineMiddle));

    // Started again with the saved file, the program shows the drawing where it was drawn.
    {
        Program program(home, folder, {document.ToStdString()});
        const unsigned long window = program.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u);
        const wxPoint origin = program.windows->Geometry(window).GetTopLeft();
        // The screen once the document is drawn on it.
        wxImage screen;
        program.windows->WaitUntil([&] {
            screen = Screenshot();
            return screen.IsOk() && showsStrokes(screen, origin);
        });
        for (const Stroke& s : strokes) {
            const wxPoint p = strokePoint(s, origin);
            EXPECT_TRUE(NearDark(screen, p)) << "after the restart nothing at " << p.x << "," << p.y;
            EXPECT_TRUE(NearDark(drawnScreen, p - origin + firstOrigin))
                << "before the quit nothing at " << p.x << "," << p.y;
        }
        ExitFromTheMenu(program, window);
        AnswerQuitQuestion(program, window);
        EXPECT_TRUE(program.WaitForExit()) << "the reopened document asked something at exit";
    }
}

// A regular polygon and a symbol instance, both placed right after one of the program's own
// dialogs, are in the saved file where the pointer put them. The symbol tool started from its
// button, with the pointer over the toolbar, starts the instance at the page's centre.
TEST_F(ProgramTest, ARegularPolygonAndASymbolInstanceArePlacedAfterTheirDialogs)
{
    const wxString document = folder + "/shapes.dv1";
    // Points from the window's corner: the rectangle made a symbol and the polygon's centre.
    const wxPoint boxCorner(100, 220), polygonCentre(400, 300);
    // One jump of the pointer, which must end over the canvas for the move step to see it.
    const wxPoint instanceMove(-300, 150);
    {
        Program program(home, folder, {});
        unsigned long window = 0;
        wxRect frame;
        wxPoint tools[ToolCellCount];
        ASSERT_NO_FATAL_FAILURE(OpenNewDocument(program, {15, 21, 23}, window, frame, tools));
        auto moveTo = [&](wxPoint p) {
            program.Xdo(window,
                        wxString::Format("mousemove %d %d", frame.x + p.x, frame.y + p.y).ToStdString());
        };
        auto dragBy = [&](int dx, int dy) {
            program.Xdo(window, wxString::Format("mousemove_relative -- %d %d", dx, dy).ToStdString());
            program.Xdo(window, "click 1");
        };
        auto clickTool = [&](wxPoint tool) {
            program.Xdo(window, wxString::Format("mousemove %d %d click 1", tool.x, tool.y).ToStdString());
        };
        // A rectangle, made a symbol named Box with the band around it.
        DrawWithTool(program, window, tools[15], frame.GetTopLeft() + boxCorner, 60, 40);
        Keys(program, window, "alt+s Return");
        moveTo(boxCorner - wxPoint(10, 10));
        program.Xdo(window, "click 1");
        dragBy(70, 50);
        AnswerDialog(program, window, "Return", "the symbol question");
        AnswerDialog(program, window, "ctrl+a B o x Return", "the symbol name");
        // A regular polygon of five sides: the number typed, then its centre and its size.
        clickTool(tools[21]);
        AnswerDialog(program, window, "ctrl+a 5 Return", "the number of sides");
        moveTo(polygonCentre);
        program.Xdo(window, "click 1");
        dragBy(30, 0);
        // An instance of Box: chosen in its dialog while the pointer stays on the tool's button,
        // then moved from the page's centre by the pointer.
        clickTool(tools[23]);
        AnswerDialog(program, window, "Return", "the symbol choice");
        dragBy(instanceMove.x, instanceMove.y);

        Keys(program, window, "alt+f Down Down Down Down Return"); // Save as...
        AnswerFileChooser(program, window, document);
        ExitFromTheMenu(program, window);
        AnswerQuitQuestion(program, window);
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end after File > Exit";
    }

    // In the order made: the instance that took the rectangle's place, the polygon, the new instance.
    ReadBack(document, [&](TDataManager& read, const TPage& page) {
        EXPECT_NE(read.FindSymbol("Box"), nullptr);
        ASSERT_EQ(read.GetCount(), 3);
        auto* made = dynamic_cast<TDataSymbol*>(read.GetObject(0));
        auto* polygon = dynamic_cast<TDataPolygoneReg*>(read.GetObject(1));
        auto* placed = dynamic_cast<TDataSymbol*>(read.GetObject(2));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(polygon, nullptr) << "the regular polygon is not in the file";
        ASSERT_NE(placed, nullptr) << "the placed instance is not in the file";
        EXPECT_EQ(wxString(made->GetName()), "Box");
        EXPECT_EQ(wxString(placed->GetName()), "Box");
        // The same screen-to-page shift for the rectangle and the polygon: the canvas did not scroll.
        const wxPoint shift = wxPoint(made->x1, made->y1) - boxCorner;
        EXPECT_EQ(polygon->GetPointCount(), 5u);
        EXPECT_EQ(polygon->GetCentre(), polygonCentre + shift);
        // It starts with a radius of 5, which a drag to the right enlarges by half the way.
        EXPECT_EQ(polygon->GetRadius(), 5 + 30 / 2);
        // Its reference point went from the page's centre as far as the pointer moved, its centre
        // still on the page.
        EXPECT_EQ(placed->GetPivot(), page.GetCentre() + instanceMove);
        const wxPoint centre = placed->GetCentre();
        EXPECT_TRUE(page.HitTest(centre.x, centre.y)) << centre.x << ", " << centre.y;
    });
}

// Zoomed to 400 %, where the page is far larger than the picture the program keeps behind its
// window, the window shows at every place the mouse wheel scrolls it to what Page > Redraw All
// paints there.
TEST_F(ProgramTest, ZoomedToFourHundredPercentTheWindowShowsWhatRedrawAllShowsWhereverItScrolls)
{
    const wxString document = folder + "/colours.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document));
    // The program says when its window has shown a paint; the test waits for those lines.
    const wxString log = folder + "/program.log";
    setenv("DREVON_PAINT_LOG", "1", 1);
    Program program(home, folder, {document.ToStdString()});
    unsetenv("DREVON_PAINT_LOG");
    const auto logged = [&] { return ProgramLog(log); };
    const auto paints = [&] { return PaintsLogged(log); };
    // Whether a paint came after the last time the window was asked to show something new.
    const auto shownAll = [](const std::string& text) {
        const size_t lastPaint = text.rfind("paint done");
        const size_t lastAsk = text.rfind("show asked");
        return lastPaint != std::string::npos && (lastAsk == std::string::npos || lastAsk < lastPaint);
    };
    const unsigned long window = program.windows->WaitForWindow("Drevon2");
    ASSERT_NE(window, 0u) << "the program shows no window";
    // A new paint, and the window showing all that the program was asked to show. It answers a ping
    // once it has handled what was queued before the ping, so by then every scroll and refresh it
    // was asked is in its log; the paint can still follow, since the toolkit paints once the events
    // are handled. Once a paint follows the last request, what it drew reaches the server before
    // the answer to the next ping.
    const auto paintedAfter = [&](int before) -> testing::AssertionResult {
        const testing::AssertionResult painted = program.windows->WaitUntil(
            [&] { return paints() > before; }, [&] { return std::to_string(paints()) + " paints logged"; });
        if (!painted) return painted;
        const testing::AssertionResult answered = program.windows->Sync(window);
        if (!answered) return answered;
        const testing::AssertionResult shown = program.windows->WaitUntil(
            [&] { return shownAll(logged()); },
            [&] {
                const std::string text = logged();
                return "no paint after the last request to show; the log ends with " +
                       text.substr(text.size() > 300 ? text.size() - 300 : 0);
            });
        if (!shown) return shown;
        return program.windows->Sync(window);
    };
    ASSERT_TRUE(paintedAfter(0)) << "the document was never painted";
    const wxRect frame = program.windows->Geometry(window);
    // Well inside the canvas, away from the tools, the tabs and the status bar, and below where the
    // Page menu drops: the toolkit draws again what a closed menu uncovered when the server asks it
    // to, after the command chosen has painted, and a picture taken between the two showed the
    // menu's last item on the top rows of what is compared.
    const wxRect inside(frame.x + frame.width / 8, frame.y + frame.height * 2 / 5, frame.width * 3 / 4,
                        frame.height * 2 / 5);
    program.Xdo(window,
                wxString::Format("mousemove %d %d", inside.x + inside.width / 2, inside.y + inside.height / 2)
                    .ToStdString());
    const auto picture = [&] {
        const wxImage screen = Screenshot();
        return screen.IsOk() ? screen.GetSubImage(inside) : wxImage();
    };
    // Page > Zoom... > 400 %, the last choice.
    const wxImage unzoomed = picture();
    int before = paints();
    Keys(program, window, "alt+s Right Down Down Down Down Down Return Up Return");
    ASSERT_TRUE(paintedAfter(before)) << "the zoom did not paint";
    const wxImage zoomed = picture();
    ASSERT_TRUE(unzoomed.IsOk() && zoomed.IsOk());
    ASSERT_NE(
        std::memcmp(unzoomed.GetData(), zoomed.GetData(), size_t(zoomed.GetWidth()) * zoomed.GetHeight() * 3),
        0)
        << "the window shows the page as before the zoom";
    // The wheel's buttons: 5 scrolls down, 4 up, 7 right, 6 left, each click a few lines. Each leg
    // goes some way and partly back, so that the window shows again what the program kept of the
    // page while it moved on.
    struct Move
    {
        int button, clicks;
    };
    const std::vector<std::vector<Move>> legs = {
        {{5, 15}, {5, 15}, {5, 15}, {5, 15}, {4, 15}, {4, 15}},
        {{7, 15}, {7, 15}, {7, 15}, {7, 15}, {6, 15}, {6, 15}},
        {{5, 25}, {5, 25}, {5, 25}, {4, 25}, {4, 25}},
        {{5, 15}, {7, 10}, {5, 15}, {7, 10}, {4, 15}, {6, 10}},
    };
    int leg = 0;
    for (const std::vector<Move>& moves : legs) {
        ++leg;
        for (const Move& move : moves) {
            before = paints();
            program.Xdo(
                window,
                wxString::Format("click --repeat %d --delay 20 %d", move.clicks, move.button).ToStdString());
            ASSERT_TRUE(paintedAfter(before)) << "leg " << leg << ": the scroll did not paint";
        }
        const wxImage shown = picture();
        before = paints();
        Keys(program, window, "alt+s Right Down Down Down Down Down Down Return"); // Page > Redraw All
        ASSERT_TRUE(paintedAfter(before)) << "leg " << leg << ": Redraw All did not paint";
        const wxImage redrawn = picture();
        ASSERT_TRUE(shown.IsOk() && redrawn.IsOk());
        int largest = 0, differing = 0;
        wxRect where;
        wxImage difference(shown.GetWidth(), shown.GetHeight());
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) {
                const int d = std::max({std::abs(shown.GetRed(x, y) - redrawn.GetRed(x, y)),
                                        std::abs(shown.GetGreen(x, y) - redrawn.GetGreen(x, y)),
                                        std::abs(shown.GetBlue(x, y) - redrawn.GetBlue(x, y))});
                largest = std::max(largest, d);
                const unsigned char grey = d > 24 ? 0 : 255;
                difference.SetRGB(x, y, grey, grey, grey);
                if (d > 24) {
                    where = differing ? where.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                    ++differing;
                }
            }
        EXPECT_LE(largest, 24)
            << "leg " << leg << ": " << differing
            << " pixels of the window show other places of the page than Redraw All, within " << where.x
            << "," << where.y << " " << where.width << " x " << where.height << " of the " << shown.GetWidth()
            << " x " << shown.GetHeight() << " compared"
            << KeepPictures("zoomed-scroll-leg" + std::to_string(leg),
                            {{"shown", shown}, {"redrawn", redrawn}, {"difference", difference}},
                            largest > 24);
    }
    EXPECT_TRUE(program.Running()) << "the program ended";
}

namespace {
// The socket a running copy serves in the runtime folder; empty while there is none.
wxString ServiceSocket(const wxString& runtime)
{
    wxDir entries(runtime);
    wxString name;
    for (bool more = entries.IsOpened() && entries.GetFirst(&name); more; more = entries.GetNext(&name)) {
        struct stat info = {};
        if (lstat((runtime + "/" + name).fn_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return runtime + "/" + name;
    }
    return wxString();
}
} // namespace

// A first copy that has stopped (SIGSTOP, as a debugger or a stalled disk would stop it) is still the
// running copy: a later start tells the user that it does not answer and ends, no second copy takes the
// service from it, and the request it gave up on is not opened once the first copy goes on.
TEST_F(ProgramTest, AStoppedFirstCopyGetsNoSecondCopyAndNeverOpensTheRequestItMissed)
{
    const wxString missed = folder + "/b.dv1";
    const wxString later = folder + "/c.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(missed));
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(later));
    Program first(home, folder, {});
    const unsigned long window = first.windows->WaitForWindow("Drevon2");
    ASSERT_NE(window, 0u) << "the program shows no window";
    const wxString socket = ServiceSocket(home + "/.run");
    ASSERT_FALSE(socket.empty()) << "the first copy serves no socket";
    const unsigned long served = InodeOf(socket);

    ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
    {
        Program second(home, folder, {missed.ToStdString()});
        // Its own time-out passes, then it says so in a box, and ends once the box is closed.
        const unsigned long box = second.windows->WaitForWindow("Drevon2");
        ASSERT_NE(box, 0u) << "the second start showed nothing";
        EXPECT_TRUE(second.windows->Focus(box));
        EXPECT_EQ(std::system("xdotool key Return"), 0);
        EXPECT_TRUE(second.WaitForExit()) << "the second start runs as a copy of its own";
        EXPECT_NE(second.ExitCode(), 0) << "the second start reports a hand-over that did not happen";
    }
    EXPECT_EQ(InodeOf(socket), served) << "the stopped copy's socket was replaced";
    ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);

    // The first copy answers again; the start after it hands its file over, which shows.
    {
        Program third(home, folder, {later.ToStdString()});
        ASSERT_TRUE(third.WaitForExit()) << "the woken copy does not take a later start";
        EXPECT_EQ(third.ExitCode(), 0);
    }
    EXPECT_TRUE(ShowsTheColouredPage(first, window)) << "the handed-over document does not show";
    ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(first, window));
    // Only the later file was opened.
    wxFileConfig settings(wxEmptyString, wxEmptyString, home + "/.config/Osterlin/Drevon2/Drevon2.ini",
                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(settings.Read("DPrefs/recent_files/0", ""), later);
    EXPECT_EQ(settings.Read("DPrefs/recent_files/1", ""), "");
}

// The session's end reaches the program as SIGTERM (a logout, a shutdown) or SIGHUP (its terminal
// gone): it ends without a question, and what it keeps from one run to the next is written, the
// window's place and size and the recent files with the preferences, and the default parameters.
TEST_F(ProgramTest, TheSessionsEndWritesTheWindowsPlaceAndTheRecentFiles)
{
    const wxString document = folder + "/kept.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document));
    const wxString settings = home + "/.config/Osterlin/Drevon2/";
    const struct
    {
        int signal;
        wxPoint position;
        wxSize size;
        // The quit question is shown when the signal comes: its loop runs over the main one.
        bool asking;
    } cases[] = {{SIGTERM, {130, 90}, {900, 650}, false},
                 {SIGHUP, {60, 40}, {840, 700}, false},
                 {SIGTERM, {90, 70}, {940, 680}, true}};
    // The window's new size is the program's once it has painted the part the resize uncovered.
    const wxString log = folder + "/program.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.asking ? " while asking" : ""));
        wxRemoveFile(settings + "Drevon2.ini");
        wxRemoveFile(settings + "Drevon2.prf");
        wxRect placed;
        {
            setenv("DREVON_PAINT_LOG", "1", 1);
            Program program(home, folder, {document.ToStdString()});
            unsetenv("DREVON_PAINT_LOG");
            const unsigned long window = program.windows->WaitForWindow("Drevon2");
            ASSERT_NE(window, 0u) << "the program shows no window";
            ASSERT_TRUE(program.windows->WaitUntil([&] {
                return ShowsColouredPage(Screenshot(), program.windows->Geometry(window));
            })) << "the document does not show";
            program.Xdo(
                window,
                wxString::Format("windowmove %lu %d %d", window, c.position.x, c.position.y).ToStdString());
            const int before = PaintsLogged(log);
            program.Xdo(window,
                        wxString::Format("windowsize %lu %d %d", window, c.size.x, c.size.y).ToStdString());
            ASSERT_TRUE(program.windows->WaitUntil([&] {
                placed = program.windows->Geometry(window);
                return placed == wxRect(c.position, c.size) && PaintsLogged(log) > before;
            })) << "the window was not moved";
            if (c.asking) {
                ExitFromTheMenu(program, window);
                ASSERT_NE(program.windows->WaitForWindow("Confirm"), 0u) << "no quit question";
            }
            ASSERT_EQ(kill(program.Pid(), c.signal), 0);
            ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
            EXPECT_EQ(program.ExitCode(), 0);
        }
        ASSERT_TRUE(wxFileExists(settings + "Drevon2.ini")) << "the preferences were not written";
        EXPECT_TRUE(wxFileExists(settings + "Drevon2.prf")) << "the default parameters were not written";
        wxFileConfig ini(wxEmptyString, wxEmptyString, settings + "Drevon2.ini", wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ(wxRect(ini.ReadLong("DPrefs/frame_x", -1), ini.ReadLong("DPrefs/frame_y", -1),
                         ini.ReadLong("DPrefs/frame_width", -1), ini.ReadLong("DPrefs/frame_height", -1)),
                  placed);
        EXPECT_EQ(ini.Read("DPrefs/recent_files/0", ""), document);
    }
}

// The session's end comes while a long paint runs: the paint stops, the program ends with 0 within
// two seconds and writes what it keeps, as it does when idle. A page of many instances, the chain
// of symbols with a heavy leaf, a polygon and a freehand line of ten million points, and paths of
// ten million points the device shows apart or running far off the page, solid, dotted, dashed and
// filled; SIGHUP (the terminal closed) for one of them.
TEST_F(ProgramTest, TheSessionsEndIsTakenDuringALongPaint)
{
    const struct
    {
        const char* name;
        std::function<void(const wxString&)> write;
        const char* paintBegun;
        int signal = SIGTERM;
    } cases[] = {
        {"many instances", WriteLongPaintPage, "paint begun: 64 objects"},
        {"a chain of polygons of 20,000 points",
         [](const wxString& path) {
             WriteOneObjectPage(path, [](TDataManager* d) { return HeavyLeafChain(d, HeavyPolygonLeaf()); });
         },
         "paint begun: 1 objects"},
        {"a chain of texts of 10,000 characters",
         [](const wxString& path) {
             WriteOneObjectPage(path, [](TDataManager* d) { return HeavyLeafChain(d, HeavyTextLeaf()); });
         },
         "paint begun: 1 objects"},
        {"a polygon of ten million points",
         [](const wxString& path) { WriteTenMillionPointPage(path, false); }, "paint begun: 1 objects"},
        {"a freehand line of ten million points",
         [](const wxString& path) { WriteTenMillionPointPage(path, true); }, "paint begun: 1 objects"},
        {"a filled polygon zigzag of ten million points 7 and 13 pixels apart",
         LongPathPage(ZigzagPoints, PATH_POLYGON, wxPENSTYLE_SOLID, true), "paint begun: 1 objects"},
        {"a freehand zigzag of ten million points 7 and 13 pixels apart, SIGHUP",
         LongPathPage(ZigzagPoints, PATH_FREEHAND, wxPENSTYLE_SOLID, false), "paint begun: 1 objects",
         SIGHUP},
        {"a dotted multiline zigzag of ten million points 7 and 13 pixels apart",
         LongPathPage(ZigzagPoints, PATH_MULTILINE, wxPENSTYLE_DOT, false), "paint begun: 1 objects"},
        {"a dashed filled polygon of ten million points 1 to 15 pixels apart",
         LongPathPage(LongStepPoints, PATH_POLYGON, wxPENSTYLE_SHORT_DASH, true), "paint begun: 1 objects"},
        {"a dotted freehand random walk of ten million points",
         LongPathPage(WalkPoints, PATH_FREEHAND, wxPENSTYLE_DOT, false), "paint begun: 1 objects"},
        {"a dotted multiline zigzag of ten million points running far off the page",
         LongPathPage(FarZigzagPoints, PATH_MULTILINE, wxPENSTYLE_DOT, false), "paint begun: 1 objects"},
    };
    const wxString settings = home + "/.config/Osterlin/Drevon2/";
    const wxString log = folder + "/program.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString document = folder + "/long.dv1";
        ASSERT_NO_FATAL_FAILURE(c.write(document));
        for (const wxString& left : {settings + "Drevon2.ini", log})
            if (wxFileExists(left)) wxRemoveFile(left);
        setenv("DREVON_PAINT_LOG", "1", 1);
        Program program(home, folder, {document.ToStdString()});
        unsetenv("DREVON_PAINT_LOG");
        ASSERT_NE(program.windows->WaitForWindow("Drevon2"), 0u) << "the program shows no window";
        ASSERT_TRUE(program.windows->WaitUntil([&] {
            return ProgramLog(log).find(c.paintBegun) != std::string::npos;
        })) << "the document's paint did not begin";
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(program.Pid(), c.signal), 0);
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_LT(took, 2.0);
        // How soon it ended, in the test's report (--gtest_output).
        RecordProperty(std::string("ended after seconds: ") + c.name, std::to_string(took));
        EXPECT_EQ(program.ExitCode(), 0);
        ASSERT_TRUE(wxFileExists(settings + "Drevon2.ini")) << "the preferences were not written";
        wxFileConfig ini(wxEmptyString, wxEmptyString, settings + "Drevon2.ini", wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ(ini.Read("DPrefs/recent_files/0", ""), document);
        wxRemoveFile(document);
    }
}

// The main window of a program started on a document with its paints logged to log, once it has
// painted the document; 0 when it did not. The paints of copies started before it do not count.
unsigned long PaintedWindow(Program& program, const wxString& log)
{
    const unsigned long window = program.windows->WaitForWindow("Drevon2");
    EXPECT_NE(window, 0u) << "the program shows no window";
    const auto paintedSinceStart = [&] {
        const std::string text = ProgramLog(log);
        return text.size() > program.LogStart() &&
               text.find("paint done", program.LogStart()) != std::string::npos;
    };
    const bool painted = window && program.windows->WaitUntil(paintedSinceStart);
    EXPECT_TRUE(painted) << "the document was not painted";
    return painted ? window : 0;
}

// The session's end sent while the program works: it ends with 0 at once (within 2 s), its
// preferences written.
void EndsAtOnceOnTheSessionsEnd(Program& program, const wxString& home, const char* work)
{
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    std::printf("from SIGTERM to the program's end during %s: %.3f s\n", work, seconds);
    EXPECT_LT(seconds, 2.0) << work << " held the session's end back";
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(wxFileExists(home + "/.config/Osterlin/Drevon2/Drevon2.ini"))
        << "the preferences were not written";
}

// A file is put where an export that runs would write it; the session's end comes: the program ends at
// once, leaving no temporary and the file as it was.
void EndsAtOnceLeavingTheFileAsItWas(Program& program, const wxString& home, const wxString& folder,
                                     const wxString& target)
{
    const std::string before = "the file as it was before the export";
    {
        wxFile old(target, wxFile::write);
        ASSERT_TRUE(old.Write(before.data(), before.size()));
    }
    ASSERT_NO_FATAL_FAILURE(EndsAtOnceOnTheSessionsEnd(program, home, "the export"));
    EXPECT_EQ(TemporariesIn(folder), std::vector<wxString>()) << "a temporary is left";
    wxFile kept(target);
    std::string after(before.size() + 16, '\0');
    after.resize(size_t(std::max<ssize_t>(0, kept.Read(after.data(), after.size()))));
    EXPECT_EQ(after, before) << "the file the export would have replaced was changed";
}

// The session's end comes while a vector export of a long page writes its file: the export stops,
// its temporary goes, the file it would have replaced stays as it was, and the program ends with 0
// at once, its preferences written.
TEST_F(ProgramTest, TheSessionsEndStopsAVectorExport)
{
    // Written in seconds, painted in a fraction of that on the threads of the paint.
    const wxString document = folder + "/many.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document, 400000));
    const wxString settings = home + "/.config/Osterlin/Drevon2/";
    const wxString log = folder + "/program.log";
    const struct
    {
        const char* name;
        int downs; // the format's place in File > Export...
    } cases[] = {{"page.pdf", 8}, {"page.eps", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (wxFileExists(settings + "Drevon2.ini")) wxRemoveFile(settings + "Drevon2.ini");
        const wxString target = folder + "/" + c.name;
        setenv("DREVON_PAINT_LOG", "1", 1);
        Program program(home, folder, {document.ToStdString()});
        unsetenv("DREVON_PAINT_LOG");
        const unsigned long window = PaintedWindow(program, log);
        ASSERT_NE(window, 0u);
        ASSERT_NO_FATAL_FAILURE(StartExport(program, window, c.downs, target));
        ASSERT_TRUE(program.windows->WaitUntil([&] { return !TemporariesIn(folder).empty(); }))
            << "the export did not begin";
        ASSERT_NE(program.windows->WaitForWindow("Export"), 0u) << "the export's progress does not show";
        ASSERT_NO_FATAL_FAILURE(EndsAtOnceLeavingTheFileAsItWas(program, home, folder, target));
    }
}

// The session's end comes at each moment of each export, which is held there: while the page is
// drawn, while its file is made (finished, encoded, written), right before the file is replaced. The
// program ends with 0 at once, its preferences written, the file that was there as it was and no
// temporary beside it.
TEST_F(ProgramTest, TheSessionsEndAtAnyMomentOfAnExportLeavesTheFileAsItWas)
{
    // Drawn in several slices.
    const wxString document = folder + "/page.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document, 20000));
    const wxString settings = home + "/.config/Osterlin/Drevon2/";
    const wxString log = folder + "/program.log";
    const struct
    {
        const char* name;
        int downs; // the format's place in File > Export...
        const char* moment;
    } cases[] = {
        {"page.pdf", 8, "drawing"}, {"page.pdf", 8, "finishing"}, {"page.pdf", 8, "committing"},
        {"page.svg", 7, "drawing"}, {"page.svg", 7, "finishing"}, {"page.svg", 7, "committing"},
        {"page.eps", 6, "drawing"}, {"page.eps", 6, "finishing"}, {"page.eps", 6, "committing"},
        {"page.png", 3, "drawing"}, {"page.png", 3, "encoding"},  {"page.png", 3, "committing"},
        {"page.bmp", 0, "drawing"}, {"page.bmp", 0, "encoding"},  {"page.bmp", 0, "committing"},
        {"page.emf", 5, "drawing"}, {"page.emf", 5, "writing"},   {"page.emf", 5, "committing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.moment);
        if (wxFileExists(settings + "Drevon2.ini")) wxRemoveFile(settings + "Drevon2.ini");
        const wxString target = folder + "/" + c.name;
        if (wxFileExists(target)) wxRemoveFile(target);
        const std::string reached = std::string("work phase: ") + c.moment;
        const int reachedBefore = TimesLogged(log, reached.c_str());
        setenv("DREVON_PAINT_LOG", "1", 1);
        setenv("DREVON_WORK_LOG", "1", 1);
        setenv("DREVON_WORK_HOLD", c.moment, 1);
        Program program(home, folder, {document.ToStdString()});
        unsetenv("DREVON_PAINT_LOG");
        unsetenv("DREVON_WORK_LOG");
        unsetenv("DREVON_WORK_HOLD");
        const unsigned long window = PaintedWindow(program, log);
        ASSERT_NE(window, 0u);
        ASSERT_NO_FATAL_FAILURE(StartExport(program, window, c.downs, target));
        ASSERT_TRUE(program.windows->WaitUntil(
            [&] { return TimesLogged(log, reached.c_str()) > reachedBefore; },
            [&] {
                return "the program's windows " + ::testing::PrintToString(program.windows->Shown()) +
                       ", its log ending with:\n" + LogEnd(log);
            }))
            << "the export did not come to that moment";
        ASSERT_NO_FATAL_FAILURE(EndsAtOnceLeavingTheFileAsItWas(program, home, folder, target));
    }
}

// The session's end comes while a long page is printed (to a file, the printer a machine without one
// offers), while the page is drawn and while it is written for the printer: the program, which shows
// the print's progress meanwhile, ends with 0 at once, its preferences written.
TEST_F(ProgramTest, TheSessionsEndStopsAPrint)
{
    const wxString document = folder + "/many.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document, 400000));
    const wxString settings = home + "/.config/Osterlin/Drevon2/";
    const wxString log = folder + "/program.log";
    for (const char* part : {"drawing", "writing"}) {
        SCOPED_TRACE(part);
        if (wxFileExists(settings + "Drevon2.ini")) wxRemoveFile(settings + "Drevon2.ini");
        // The print is held where the session's end is to come; its parts are logged.
        setenv("DREVON_PAINT_LOG", "1", 1);
        setenv("DREVON_WORK_LOG", "1", 1);
        setenv("DREVON_WORK_HOLD", part, 1);
        Program program(home, folder, {document.ToStdString()});
        unsetenv("DREVON_PAINT_LOG");
        unsetenv("DREVON_WORK_LOG");
        unsetenv("DREVON_WORK_HOLD");
        const int partsBefore = TimesLogged(log, std::string("work phase: ") + part);
        const unsigned long window = PaintedWindow(program, log);
        ASSERT_NE(window, 0u);
        Keys(program, window, "alt+f Right Return"); // Printing > Print...
        const unsigned long dialog = program.windows->WaitForWindow("Print");
        ASSERT_NE(dialog, 0u) << "no print dialog";
        ASSERT_TRUE(program.windows->Focus(dialog));
        // The dialog's first printer, the first row of its list, is chosen with a click once the dialog
        // has found it; then Print, until the print has come to the part.
        const wxRect at = program.windows->Geometry(dialog);
        const std::string choose =
            wxString::Format("mousemove %d %d click 1", at.x + 80, at.y + 85).ToStdString();
        ASSERT_TRUE(program.windows->WaitUntil([&] {
            if (TimesLogged(log, std::string("work phase: ") + part) > partsBefore) return true;
            for (unsigned long shown : program.windows->Shown("Print"))
                if (shown == dialog) std::system(("xdotool " + choose + " key alt+p").c_str());
            return false;
        })) << "the print did not come to its "
            << part;
        EndsAtOnceOnTheSessionsEnd(program, home, "the print");
    }
}

// The session's end comes while a document's picture is decoded by a decoder that trickles (a
// little processor time every half second, never an answer): the program, which shows the decode's
// progress meanwhile, ends with 0 at once, its preferences written. The program is a copy with the
// stand-in decoder beside it, where it looks first.
TEST_F(ProgramTest, TheSessionsEndIsTakenWhileAPictureDecodesSlowly)
{
    const wxString bin = folder + "/bin";
    ASSERT_TRUE(wxFileName::Mkdir(bin, 0700));
    const std::string program = (bin + "/drevon2").ToStdString();
    const std::string built = std::string(DREVON_BUILD_DIR) + "/drevon2";
    if (link(built.c_str(), program.c_str()) != 0) {
        ASSERT_TRUE(wxCopyFile(built, program));
        ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    }
    {
        wxFile decoder(bin + "/drevon2-picture", wxFile::write);
        ASSERT_TRUE(decoder.Write(wxString(R"(#!/usr/bin/python3
import os, socket, time
channel = socket.socket(fileno=0)
parent = os.getppid()
channel.recvmsg(24, socket.CMSG_SPACE(8))
while os.getppid() == parent:
    end = time.process_time() + 0.01
    while time.process_time() < end:
        pass
    time.sleep(0.5)
)")));
    }
    ASSERT_EQ(chmod((bin + "/drevon2-picture").fn_str(), 0700), 0);
    const wxString picture = folder + "/slow.png";
    ASSERT_TRUE(wxImage(40, 30).SaveFile(picture, wxBITMAP_TYPE_PNG));
    const wxString document = folder + "/pictures.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteDocument(document, [&](TDataManager& objects) {
        auto* image = new TImage(20, 20, 200, 150);
        ASSERT_TRUE(image->LoadFile(picture));
        objects.AddObject(image, NOTIFY_ADDED, true, false);
    }));
    Program started(home, folder, {document.ToStdString()}, program);
    ASSERT_NE(started.windows->WaitForWindow("Drevon2"), 0u) << "the program shows no window";
    ASSERT_NE(started.windows->WaitForWindow("Pictures"), 0u) << "the decode's progress does not show";
    EndsAtOnceOnTheSessionsEnd(started, home, "the decode");
}

// A shell pattern or a file manager hands the program several names: it starts and opens the first,
// alone or through the copy that runs already, and the others are ignored. Ctrl+Q, the desktop's key
// for its Exit items, is no key of the program's.
TEST_F(ProgramTest, TwoNamesOnTheCommandLineOpenTheFirstAloneOrThroughTheRunningCopy)
{
    const wxString a = folder + "/a.dv1";
    const wxString b = folder + "/b.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(a));
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(b));
    const wxString ini = home + "/.config/Osterlin/Drevon2/Drevon2.ini";
    const auto recentFiles = [&] {
        wxFileConfig settings(wxEmptyString, wxEmptyString, ini, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        return std::vector<wxString>{settings.Read("DPrefs/recent_files/0", ""),
                                     settings.Read("DPrefs/recent_files/1", "")};
    };
    {
        Program program(home, folder, {a.ToStdString(), b.ToStdString()});
        const unsigned long window = program.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program started with two names shows no window";
        ASSERT_TRUE(program.windows->WaitUntil([&] {
            return ShowsColouredPage(Screenshot(), program.windows->Geometry(window));
        })) << "the first document does not show";
        Keys(program, window, "ctrl+q");
        EXPECT_TRUE(program.Running()) << "Ctrl+Q ended the program";
        EXPECT_TRUE(program.windows->Shown("Confirm").empty()) << "Ctrl+Q asks to quit";
        ExitFromTheMenu(program, window);
        AnswerQuitQuestion(program, window);
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end after File > Exit";
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_EQ(recentFiles(), (std::vector<wxString>{a, ""})) << "not the first name alone was opened";

    ASSERT_TRUE(wxRemoveFile(ini));
    {
        Program first(home, folder, {});
        const unsigned long window = first.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program shows no window";
        ASSERT_FALSE(ServiceSocket(home + "/.run").empty()) << "the first copy serves no socket";
        {
            Program second(home, folder, {b.ToStdString(), a.ToStdString()});
            ASSERT_TRUE(second.WaitForExit()) << "the second start with two names did not end";
            EXPECT_EQ(second.ExitCode(), 0);
        }
        EXPECT_TRUE(first.windows->WaitUntil([&] {
            return ShowsColouredPage(Screenshot(), first.windows->Geometry(window));
        })) << "the handed-over document does not show";
        ExitFromTheMenu(first, window);
        AnswerQuitQuestion(first, window);
        ASSERT_TRUE(first.WaitForExit());
        EXPECT_EQ(first.ExitCode(), 0);
    }
    EXPECT_EQ(recentFiles(), (std::vector<wxString>{b, ""})) << "not the first name alone was handed over";
}

namespace {
// The path the kernel gives the folder, links followed.
wxString RealFolder(const wxString& folder)
{
    char* real = realpath(folder.fn_str(), nullptr);
    const wxString resolved = real ? wxString(real, *wxConvFileName) : wxString();
    free(real);
    return resolved;
}

// The first recent file as the preferences file holds it (empty when there is none).
wxString FirstRecentFile(const wxString& home)
{
    wxFileConfig settings(wxEmptyString, wxEmptyString, home + "/.config/Osterlin/Drevon2/Drevon2.ini",
                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    return settings.Read("DPrefs/recent_files/0", "");
}

// The bytes of a file.
std::string BytesOf(const wxString& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.fn_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}
} // namespace

// A name through a link and "..", lnk/../t.dv1 with lnk a link to real/inner, names real/t.dv1 for the
// kernel and every shell tool: the program opens that file, at a first start and through the running
// copy, keeps it under that name and saves it there; the t.dv1 beside the link stays as it was.
TEST_F(ProgramTest, ANameThroughALinkAndDotsOpensAndSavesTheFileTheKernelNames)
{
    const wxString work = folder + "/work";
    ASSERT_TRUE(wxFileName::Mkdir(work + "/real/inner", 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(symlink("real/inner", (work + "/lnk").fn_str()), 0);
    const wxString named = work + "/real/t.dv1";
    const wxString beside = work + "/t.dv1";
    const std::string argument = "lnk/../t.dv1";
    const wxString kept = RealFolder(work + "/real") + "/t.dv1";
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "through the running copy" : "at a first start");
        ASSERT_NO_FATAL_FAILURE(WriteColouredPage(named));
        ASSERT_NO_FATAL_FAILURE(WriteDocument(beside, [](TDataManager&) {}));
        ASSERT_EQ(InodeOf(work + "/" + argument), InodeOf(named)) << "the kernel names another file";
        const std::string besideBytes = BytesOf(beside);
        const unsigned long besideInode = InodeOf(beside), namedInode = InodeOf(named);
        if (wxFileExists(home + "/.config/Osterlin/Drevon2/Drevon2.ini"))
            wxRemoveFile(home + "/.config/Osterlin/Drevon2/Drevon2.ini");
        // Its saves are watched in the folder of the file.
        std::unique_ptr<Program> first;
        if (handedOver) {
            first = std::make_unique<Program>(home, work + "/real", std::vector<std::string>{});
            ASSERT_NE(first->windows->WaitForWindow("Drevon2"), 0u) << "the program shows no window";
            Program second(home, folder, {argument}, "", StartedIn{work.ToStdString()});
            ASSERT_TRUE(second.WaitForExit()) << "the second start did not end";
            EXPECT_EQ(second.ExitCode(), 0);
        } else {
            first = std::make_unique<Program>(home, work + "/real", std::vector<std::string>{argument}, "",
                                              StartedIn{work.ToStdString()});
        }
        Program& program = *first;
        const unsigned long window = program.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program shows no window";
        ASSERT_TRUE(ShowsTheColouredPage(program, window)) << "the document the kernel names does not show";
        Keys(program, window, "alt+f Down Down Down Return"); // Save
        ASSERT_TRUE(program.windows->WaitUntil([&] { return InodeOf(named) != namedInode; }))
            << "Save did not write the file the kernel names";
        ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(program, window));
        EXPECT_EQ(FirstRecentFile(home), kept);
        EXPECT_EQ(ReadDocument(named).size(), 500u);
        EXPECT_EQ(InodeOf(beside), besideInode) << "the file beside the link was replaced";
        EXPECT_EQ(BytesOf(beside), besideBytes) << "the file beside the link was changed";
    }
}

// A file handed over while "Quit Drevon2 ?" is asked waits for the answer. No: the program stays and
// opens it, and the start ends with 0. Yes: the program ends, and the start, told so, waits for its end
// and opens the file in a window of its own.
TEST_F(ProgramTest, AFileHandedOverDuringTheQuitQuestionIsOpenedWhicheverTheAnswer)
{
    const wxString document = folder + "/handed.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document));
    const wxString ini = home + "/.config/Osterlin/Drevon2/Drevon2.ini";
    const wxString log = folder + "/program.log";
    const auto heldRequests = [&] { return TimesLogged(log, "hand-over held"); };
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "answered Yes" : "answered No");
        if (wxFileExists(ini)) wxRemoveFile(ini);
        // The copy that asks tells when a hand-over has reached it.
        setenv("DREVON_SERVICE_LOG", "1", 1);
        Program first(home, folder, {});
        unsetenv("DREVON_SERVICE_LOG");
        const unsigned long window = first.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program shows no window";
        ExitFromTheMenu(first, window);
        const unsigned long question = first.windows->WaitForWindow("Confirm");
        ASSERT_NE(question, 0u) << "no quit question";
        const int before = heldRequests();
        Program second(home, folder, {document.ToStdString()});
        ASSERT_TRUE(first.windows->WaitUntil([&] { return heldRequests() > before || !second.Running(); }))
            << "the hand-over did not reach the asking copy";
        ASSERT_TRUE(second.Running()) << "the start ended before the answer, with " << second.ExitCode();
        ASSERT_TRUE(first.windows->Focus(question));
        first.Keys(window, quit ? "Return" : "alt+n");
        if (!quit) {
            ASSERT_TRUE(second.WaitForExit()) << "the start did not end";
            EXPECT_EQ(second.ExitCode(), 0);
            EXPECT_TRUE(ShowsTheColouredPage(first, window))
                << "the staying copy does not show the handed-over document";
            ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(first, window));
        } else {
            ASSERT_TRUE(first.WaitForExit()) << "the program did not end after Yes";
            EXPECT_EQ(first.ExitCode(), 0);
            const unsigned long own = second.windows->WaitForWindow("Drevon2");
            ASSERT_NE(own, 0u) << "the start did not open a window of its own";
            EXPECT_TRUE(ShowsTheColouredPage(second, own))
                << "the start's window does not show the handed-over document";
            ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(second, own));
        }
        EXPECT_EQ(FirstRecentFile(home), document);
    }
}

// A file name that is not text (café.dv1 in Latin-1, as an old disk or archive holds it) names its file
// all the same: a first start opens it, by its whole path or from its folder, and so does the running
// copy it is handed to, which keeps it under that name.
TEST_F(ProgramTest, AFileNameThatIsNotTextOpensAtAStartAndThroughTheRunningCopy)
{
    const std::string bytes = RealFolder(folder).ToStdString() + "/caf\xe9.dv1";
    const wxString document(bytes.data(), *wxConvFileName, bytes.size());
    ASSERT_NO_FATAL_FAILURE(WriteColouredPage(document));
    struct stat written = {};
    ASSERT_EQ(stat(bytes.c_str(), &written), 0) << "the test did not write the Latin-1 name";
    const wxString ini = home + "/.config/Osterlin/Drevon2/Drevon2.ini";
    const struct
    {
        const char* what;
        std::vector<std::string> arguments;
        bool handedOver;
    } cases[] = {{"a first start by the whole path", {bytes}, false},
                 {"a first start in the file's folder", {"caf\xe9.dv1"}, false},
                 // GTK takes its own options; the toolkit's list of the others has no room for the name.
                 {"a first start after an option of GTK's, before another name",
                  {"--name=drevon", "caf\xe9.dv1", "b.dv1"},
                  false},
                 {"a hand-over from the file's folder", {"caf\xe9.dv1"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (wxFileExists(ini)) wxRemoveFile(ini);
        const StartedIn there{folder.ToStdString()};
        std::unique_ptr<Program> program;
        if (c.handedOver) {
            program = std::make_unique<Program>(home, folder, std::vector<std::string>{});
            ASSERT_NE(program->windows->WaitForWindow("Drevon2"), 0u) << "the program shows no window";
            Program second(home, folder, c.arguments, "", there);
            ASSERT_TRUE(second.WaitForExit()) << "the second start did not end";
            EXPECT_EQ(second.ExitCode(), 0);
        } else {
            program = std::make_unique<Program>(home, folder, c.arguments, "", there);
        }
        const unsigned long window = program->windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << "the program shows no window";
        EXPECT_TRUE(ShowsTheColouredPage(*program, window)) << "the document does not show";
        ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(*program, window));
        EXPECT_EQ(std::string(FirstRecentFile(home).fn_str()), bytes) << "kept under another name";
    }
}

// A name the program cannot open as given is told, at a first start and at a second one, which then
// ends with a status that is not 0: a name that the file-name encoding cannot hold, and one longer than
// any path, which the running copy refuses. The first start goes on to its window.
TEST_F(ProgramTest, ANameThatCannotBeOpenedIsToldAndTheSecondStartDoesNotClaimSuccess)
{
    const wxString ini = home + "/.config/Osterlin/Drevon2/Drevon2.ini";
    const struct
    {
        const char* what;
        std::string argument;
        const char* encoding; // of file names, for the starts
        bool handedOver;
    } cases[] = {
        {"a name the encoding cannot hold, at a first start", "\x82\x20.dv1", "SHIFT_JIS", false},
        {"a name the encoding cannot hold, at a second start", "\x82\x20.dv1", "SHIFT_JIS", true},
        {"a name longer than any path, at a second start", "/" + std::string(3 * PATH_MAX, 'n'), nullptr,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (wxFileExists(ini)) wxRemoveFile(ini);
        std::unique_ptr<Program> running;
        unsigned long window = 0;
        if (c.handedOver) {
            running = std::make_unique<Program>(home, folder, std::vector<std::string>{});
            window = running->windows->WaitForWindow("Drevon2");
            ASSERT_NE(window, 0u) << "the program shows no window";
        }
        if (c.encoding) setenv("G_FILENAME_ENCODING", c.encoding, 1);
        auto started = std::make_unique<Program>(home, folder, std::vector<std::string>{c.argument});
        unsetenv("G_FILENAME_ENCODING");
        // The message comes first, before any window of the start's.
        const unsigned long box = started->windows->WaitForWindow("Drevon2");
        ASSERT_NE(box, 0u) << "the start said nothing";
        ASSERT_TRUE(started->windows->Focus(box));
        // The box goes with the key: what follows is waited for, not the box's answer.
        EXPECT_EQ(std::system("xdotool key Return"), 0);
        if (c.handedOver) {
            ASSERT_TRUE(started->WaitForExit()) << "the second start did not end";
            EXPECT_NE(started->ExitCode(), 0)
                << "the second start reports a hand-over of a file nobody opens";
        } else {
            ASSERT_TRUE(started->windows->WaitUntil([&] {
                const std::vector<unsigned long> shown = started->windows->Shown("Drevon2");
                return !shown.empty() && shown.front() != box;
            })) << "the start does not go on to its window";
            running = std::move(started);
            window = running->windows->Shown("Drevon2").front();
        }
        ASSERT_NO_FATAL_FAILURE(ExitAndWaitForTheEnd(*running, window));
        EXPECT_EQ(FirstRecentFile(home), "") << "a document was opened";
    }
}

// With the configuration folder read-only, the preferences cannot be written. File > Exit tells the user
// once, in a box of its own once the window has gone, and ends with 0 when the box is closed; the file
// stays as it was. The session's end tells it only on the standard error: it ends within 2 s with 0, also
// when it comes while that box is shown.
TEST_F(ProgramTest, PreferencesThatCannotBeWrittenAreToldAtExitAndOnlyLoggedAtTheSessionsEnd)
{
    const wxString settings = home + "/.config/Osterlin/Drevon2";
    ASSERT_TRUE(wxFileName::Mkdir(settings, 0700, wxPATH_MKDIR_FULL));
    const wxString ini = settings + "/Drevon2.ini";
    const std::string kept = "[DPrefs]\nframe_x=40\nframe_y=30\n";
    {
        wxFile file(ini, wxFile::write);
        ASSERT_TRUE(file.Write(kept.data(), kept.size()));
    }
    ASSERT_EQ(chmod(settings.fn_str(), 0500), 0);
    const wxString log = folder + "/program.log";
    const std::string reason = "Cannot create a file in the folder \"" + settings.ToStdString() + "\".";
    enum class Exit
    {
        fromTheMenu,
        bySessionEnd,
        bySessionEndDuringTheBox
    };
    const struct
    {
        const char* what;
        Exit exit;
    } cases[] = {{"File > Exit", Exit::fromTheMenu},
                 {"the session's end", Exit::bySessionEnd},
                 {"the session's end while the box is shown", Exit::bySessionEndDuringTheBox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (wxFileExists(log)) wxRemoveFile(log);
        Program program(home, folder, {}, "", StartedIn{"", true});
        const unsigned long window = program.windows->WaitForWindow("Drevon2");
        ASSERT_NE(window, 0u) << (program.WaitForExit() && program.ExitCode() == 125
                                      ? "the superuser's right to write anywhere could not be given up"
                                      : "the program shows no window");
        // The box is the only window left once the main one has gone.
        const auto boxShown = [&] {
            const std::vector<unsigned long> shown = program.windows->Shown();
            return shown.size() == 1 && shown.front() != window && !program.windows->Shown("Drevon2").empty();
        };
        if (c.exit != Exit::bySessionEnd) {
            ExitFromTheMenu(program, window);
            // Yes, the default button; the main window goes with it, and the program stays for the box.
            const unsigned long question = program.windows->WaitForWindow("Confirm");
            ASSERT_NE(question, 0u) << "no quit question";
            ASSERT_TRUE(program.windows->Focus(question));
            EXPECT_EQ(std::system("xdotool key Return"), 0);
            ASSERT_TRUE(program.windows->WaitUntil([&] { return boxShown() || !program.Running(); }))
                << "the program told nothing";
            ASSERT_TRUE(program.Running()) << "the program ended without a word";
        }
        const auto asked = std::chrono::steady_clock::now();
        if (c.exit == Exit::fromTheMenu) {
            const unsigned long box = program.windows->Shown().front();
            ASSERT_TRUE(program.windows->Focus(box));
            EXPECT_EQ(std::system("xdotool key Return"), 0);
        } else {
            ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
        }
        ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
        if (c.exit != Exit::fromTheMenu) {
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 2.0);
        }
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_NE(ProgramLog(log).find(reason), std::string::npos) << ProgramLog(log);
        EXPECT_EQ(BytesOf(ini), kept) << "the preferences file was changed";
    }
    chmod(settings.fn_str(), 0700);
}
