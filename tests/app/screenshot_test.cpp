// The program as a user starts it, photographed from the X server; the picture is kept in the
// build's Testing folder for people to look at.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "environment.h"

namespace {

using namespace std::chrono_literals;

// Where each part of the main window lies in its picture, found from the document area: the
// longest run of rows of one colour across the whole width.
struct WindowPicture
{
    explicit WindowPicture(const wxImage& picture) : image(picture)
    {
        if (!image.IsOk()) return;
        background = Pixel(image.GetWidth() / 2, image.GetHeight() / 2);
        int run = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            run = RowIs(y, background) ? run + 1 : 0;
            if (run > documentBottom - documentTop + 1) {
                documentTop = y - run + 1;
                documentBottom = y;
            }
        }
    }
    wxColour Pixel(int x, int y) const
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    bool RowIs(int y, const wxColour& colour) const
    {
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Pixel(x, y) != colour) return false;
        return true;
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
    wxColour background;
    int documentTop = 0;
    int documentBottom = -1;
};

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
    explicit StartedProgram(const wxString& home)
    {
        wxExecuteEnv environment;
        environment.cwd = home;
        wxGetEnvMap(&environment.env);
        environment.env["GDK_BACKEND"] = "x11";
        m_process.Bind(wxEVT_END_PROCESS, [this](wxProcessEvent&) { m_ended = true; });
        const wxString program = wxString(DREVON_BUILD_DIR) + "/drevon2";
        const wchar_t* argv[] = {program.wc_str(), nullptr};
        m_pid = wxExecute(argv, wxEXEC_ASYNC, &m_process, &environment);
    }
    ~StartedProgram()
    {
        if (m_pid <= 0 || m_ended) return;
        wxKill(m_pid, wxSIGTERM);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!m_ended && std::chrono::steady_clock::now() < end) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(10ms);
        }
        if (!m_ended) wxKill(m_pid, wxSIGKILL);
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

TEST(Screenshot, TheStartedProgramShowsMenusToolsAndStatusBar)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    CleanHome home;
    StartedProgram program(home.Path());
    ASSERT_GT(program.Pid(), 0) << "the program did not start";

    wxString window;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (window.empty() && !program.Ended() && std::chrono::steady_clock::now() < end) {
        window = RunForOutput(wxString::Format("xdotool search --onlyvisible --pid %ld", program.Pid()));
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window.empty()) << "no window of the program showed";

    // Taken again until the window is painted, then kept.
    wxFileName::Mkdir(wxString(DREVON_BUILD_DIR) + "/Testing", 0755, wxPATH_MKDIR_FULL);
    const wxString path = wxString(DREVON_BUILD_DIR) + "/Testing/started-program.png";
    auto painted = [](const WindowPicture& p) {
        return p.image.IsOk() && p.documentTop > 0 && p.Count(0, p.documentTop, IsColoured) > 0;
    };
    WindowPicture picture{wxImage()};
    while (std::chrono::steady_clock::now() < end) {
        wxRemoveFile(path);
        RunForOutput("import -window " + window + " " + path);
        wxImage image;
        if (wxFileExists(path) && image.LoadFile(path, wxBITMAP_TYPE_PNG)) picture = WindowPicture(image);
        if (painted(picture)) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(picture.image.IsOk()) << "no picture of the window was taken";
    const int height = picture.image.GetHeight();
    const int width = picture.image.GetWidth();
    const int top = picture.documentTop;
    const int bottom = picture.documentBottom;
    SCOPED_TRACE(wxString::Format("document area rows %d to %d of %d", top, bottom, height).ToStdString());
    // The document area fills most of the window; the menus and tools lie above it.
    EXPECT_GT(bottom - top, height / 2);
    ASSERT_GE(top, 40) << "room for the menu bar and the tools";
    // Menu labels in the upper band, the tools' pictures in colour below them.
    EXPECT_GT(picture.Count(0, top / 3, IsText), 40) << "menu labels";
    EXPECT_GT(picture.Count(top / 3, top, IsColoured), 30) << "tool pictures";
    // The status bar below: a band of its own colour across the width.
    ASSERT_GE(height - bottom - 1, 15) << "room for the status bar";
    const int barRows = height - bottom - 1;
    const int other =
        picture.Count(bottom + 1, height, [&](const wxColour& c) { return c != picture.background; });
    EXPECT_GT(other, barRows * width * 9 / 10) << "the status bar differs from the document area";
}

} // namespace
