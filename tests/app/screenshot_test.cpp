// The program as a user starts it, photographed from the X server; the picture is kept in the
// build's Testing folder for people to look at.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "canvas/document_window.h"
#include "environment.h"
#include "program_windows.h"
#include "wait_until.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/stream.h"
#include "shapes/rectangle.h"

namespace {

// The picture of the main window, with the rows the page of the open document covers: the rows
// where the page's white shows over a good part of the width.
struct WindowPicture
{
    explicit WindowPicture(const wxImage& picture) : image(picture)
    {
        if (!image.IsOk()) return;
        for (int y = 0; y < image.GetHeight(); ++y) {
            if (Count(y, y + 1, [](const wxColour& c) { return c == *wxWHITE; }) < image.GetWidth() / 4)
                continue;
            if (pageTop < 0) pageTop = y;
            pageBottom = y;
        }
    }
    wxColour Pixel(int x, int y) const
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Pixels of the rows [top, bottom) that match.
    template <typename Match> int Count(int top, int bottom, Match match) const
    {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (match(Pixel(x, y))) ++n;
        return n;
    }
    wxImage image;
    int pageTop = -1;
    int pageBottom = -1;
};

bool IsRed(const wxColour& c)
{
    return c.Red() > 200 && c.Green() < 60 && c.Blue() < 60;
}

bool IsText(const wxColour& c)
{
    return c.Red() + c.Green() + c.Blue() < 3 * 96;
}

bool IsColoured(const wxColour& c)
{
    const int high = std::max({c.Red(), c.Green(), c.Blue()});
    const int low = std::min({c.Red(), c.Green(), c.Blue()});
    return high - low > 60;
}

wxString RunForOutput(const wxString& command)
{
    wxArrayString output, errors;
    wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    return output.empty() ? wxString() : output[0];
}

// The program's process, ended by its id when the test is over.
class StartedProgram
{
public:
    StartedProgram(const wxString& home, const wxString& file)
    {
        wxExecuteEnv environment;
        environment.cwd = home;
        wxGetEnvMap(&environment.env);
        environment.env["GDK_BACKEND"] = "x11";
        m_process.Bind(wxEVT_END_PROCESS, [this](wxProcessEvent&) { m_ended = true; });
        const wxString program = wxString(DREVON_BUILD_DIR) + "/drevon2";
        const wchar_t* argv[] = {program.wc_str(), file.wc_str(), nullptr};
        m_pid = wxExecute(argv, wxEXEC_ASYNC, &m_process, &environment);
    }
    ~StartedProgram()
    {
        if (m_pid <= 0 || m_ended) return;
        wxKill(m_pid, wxSIGTERM);
        // The toolkit reports the end of the process.
        if (!WaitUntil([this] { return m_ended; })) wxKill(m_pid, wxSIGKILL);
        // The end event must not reach a process object that is gone.
        m_process.Detach();
    }
    long Pid() const { return m_pid; }
    bool Ended() const { return m_ended; }

private:
    wxProcess m_process;
    long m_pid = 0;
    bool m_ended = false;
};

// A document of one page with a red box on it, written as the program writes its files.
void WriteDocument(const wxString& path)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "writer");
    auto* client = new MyClient(frame, 400, 300);
    auto* box = new TDataRectangle(50, 50, 120, 80);
    box->SetBrush(TBrush(wxColour(255, 0, 0), wxBRUSHSTYLE_SOLID));
    client->GetDocument()->AddObject(box, NOTIFY_ADDED, true, false);
    DStreamOut out;
    ASSERT_TRUE(out.Open(path));
    EXPECT_TRUE(client->WriteDocumentFile(out));
    EXPECT_TRUE(out.Close());
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(Screenshot, TheStartedProgramShowsMenusToolsAPageAndTheStatusBar)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    CleanHome home;
    CreateDrawingResources();
    const wxString document = home.Path() + "/plan.dv1";
    WriteDocument(document);
    DeleteDrawingResources();
    StartedProgram program(home.Path(), document);
    ASSERT_GT(program.Pid(), 0) << "the program did not start";

    // Its window, as the X server shows it.
    TProgramWindows windows(program.Pid());
    ASSERT_TRUE(windows.Error().empty()) << windows.Error();
    unsigned long window = 0;
    windows.WaitUntil([&] {
        const std::vector<unsigned long> shown = windows.Shown();
        window = shown.empty() ? 0 : shown.front();
        return window != 0 || windows.Ended();
    });
    ASSERT_NE(window, 0u) << "no window of the program showed";

    // Taken again until the page with its box is painted, then kept.
    wxFileName::Mkdir(wxString(DREVON_BUILD_DIR) + "/Testing", 0755, wxPATH_MKDIR_FULL);
    const wxString path = wxString(DREVON_BUILD_DIR) + "/Testing/started-program.png";
    auto painted = [](const WindowPicture& p) {
        return p.image.IsOk() && p.pageTop > 0 && p.Count(p.pageTop, p.pageBottom, IsRed) > 0;
    };
    WindowPicture picture{wxImage()};
    // Taken each time something is drawn on the screen.
    windows.WaitUntil([&] {
        if (wxFileExists(path)) wxRemoveFile(path);
        RunForOutput(wxString::Format("import -window %lu %s", window, path));
        wxImage image;
        if (wxFileExists(path) && image.LoadFile(path, wxBITMAP_TYPE_PNG)) picture = WindowPicture(image);
        return painted(picture) || windows.Ended();
    });
    ASSERT_TRUE(picture.image.IsOk()) << "no picture of the window was taken";
    const int height = picture.image.GetHeight();
    const int top = picture.pageTop;
    const int bottom = picture.pageBottom;
    SCOPED_TRACE(wxString::Format("page rows %d to %d of %d", top, bottom, height).ToStdString());
    // The page, with the document's red box on it.
    ASSERT_GE(top, 40) << "room for the menu bar and the tools above the page";
    EXPECT_GE(bottom - top, 200) << "the page";
    EXPECT_GT(picture.Count(top, bottom + 1, IsRed), 120 * 80 / 2) << "the box on the page";
    // Menu labels in the upper band, the tools' pictures in colour below them.
    EXPECT_GT(picture.Count(0, top / 3, IsText), 40) << "menu labels";
    EXPECT_GT(picture.Count(top / 3, top, IsColoured), 30) << "tool pictures";
    // The status bar at the bottom shows the document's panes (units, zoom, grid, snap).
    ASSERT_GE(height - bottom - 1, 15) << "room for the status bar";
    EXPECT_GT(picture.Count(height - 25, height, IsText), 20) << "status pane texts";
    EXPECT_EQ(picture.Count(height - 25, height, [](const wxColour& c) { return c == *wxWHITE; }), 0)
        << "the status bar lies below the page";
}

} // namespace
