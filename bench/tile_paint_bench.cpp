// Paints a page of 100,000 drawing objects (800 x 1000, distinct colours, a fifth each of lines,
// rectangles, ellipses, quadratic curves and triangles, 1-pixel strokes, no fill) through the
// canvas, on one thread and in tiles on several, against the same shapes replayed with cairo alone
// on one thread; then the 400 x 300 region; then starts the program on the document saved to a
// file and waits for its first paint of the drawing. Run under a display (xvfb-run), from the
// build folder's bench folder (the program is found beside it).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <wx/app.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stdpaths.h>

#include "bench_toolkit.h"
#include "bench_canvas.h"
#include "bench_util.h"
#include "canvas/client.h"
#include "render/display_list.h"
#include "render/recording_context.h"
#include "render/tile_painter.h"
#include "canvas/yield.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/pen.h"
#include "model/stream.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 1000;

void Fill(TDataManager& document)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> px(0, kPageWidth - 40), py(0, kPageHeight - 40), size(3, 40);
    const TBrush none(*wxBLACK, wxBRUSHSTYLE_TRANSPARENT);
    for (int i = 0; i < kObjects; ++i) {
        // Distinct colours: the index spread over the colour cube.
        const uint32_t rgb = static_cast<uint32_t>(i) * 2654435761u >> 8;
        const TPen pen(wxColour(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF), 1, wxPENSTYLE_SOLID);
        const int x = px(random), y = py(random), w = size(random), h = size(random);
        TData* shape = nullptr;
        switch (i % 5) {
        case 0:
            shape = new TDataLine(x, y, x + w, y + h);
            break;
        case 1:
            shape = new TDataRectangle(x, y, w, h);
            break;
        case 2: {
            auto* ellipse = new TDataCercle(wxPoint(x + w / 2, y + h / 2), h / 2);
            ellipse->x1 = x;
            ellipse->x2 = x + w;
            shape = ellipse;
            break;
        }
        case 3:
            shape = new TDataBezier(wxPoint(x, y + h), wxPoint(x + w, y + h), wxPoint(x + w / 2, y));
            break;
        default: {
            const wxPoint corners[] = {{x, y + h}, {x + w / 2, y}, {x + w, y + h}};
            shape = new TDataPolygone(corners, 3);
        }
        }
        shape->SetPen(pen);
        shape->SetBrush(none);
        document.AddObject(shape, NOTIFY_ADDED, false, false);
    }
}

double PaintThroughCanvas(TClient* client, wxBitmap& bitmap, const wxRect& area, bool inTiles)
{
    client->SetPaintInTiles(inTiles);
    wxMemoryDC dc(bitmap);
    dc.SetDeviceOrigin(-area.x, -area.y);
    BenchTimer timer;
    client->PaintArea(dc, area);
    return timer.Seconds();
}

// The drawing's own cairo calls, replayed on this thread alone onto an image surface of the area.
double CairoAlone(const TDisplayList& list, const wxRect& area)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width, area.height);
    cairo_surface_set_device_offset(surface, -area.x, -area.y);
    cairo_t* cr = cairo_create(surface);
    BenchTimer timer;
    const TDeviceBox box{area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1};
    ReplayCommands(cr, list, 0, list.commands.size(), &box);
    cairo_surface_flush(surface);
    const double seconds = timer.Seconds();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return seconds;
}

// The canvas's drawing of the area recorded into list on this thread, without any replay.
double RecordAlone(TClient* client, TDisplayList& list, const wxRect& area)
{
    list.Clear();
    BenchTimer timer;
    {
        wxGCDC recording(CreateRecordingContext(&list, nullptr, kPageWidth, kPageHeight, area));
        client->DrawPage(&recording, 1);
        client->DrawObjects(&recording, 1, 0);
    }
    return timer.Seconds();
}

// A recorded list replayed in tiles on the paint threads, once the recording is done.
double ReplayInTiles(TDisplayList& list, const wxRect& area)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
    BenchTimer timer;
    PaintDisplayListInTiles(list, surface, area.x, area.y);
    const double seconds = timer.Seconds();
    cairo_surface_destroy(surface);
    return seconds;
}

// Starts the program on the file and answers the seconds until it logs its first paint of a
// drawing; negative when it never does.
double StartToFirstDrawing(const std::string& program, const std::string& file, const std::string& home)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        // A program of its own, not one that another copy already running would take the file for.
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv("DREVON_PAINT_LOG", "1", 1);
        execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    double seconds = -1;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waited > 60) break;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (poll(&wait, 1, 1000) <= 0) continue;
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            int objects = 0;
            if (std::sscanf(line.c_str(), "paint done: %d objects", &objects) == 1 && objects > 0) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (seconds >= 0) break;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return seconds;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    RegisterAllFactories();
    CreateDrawingResources();
    std::printf("load average at start: %s (cores on the machine: %u)\n", LoadAverage().c_str(),
                std::thread::hardware_concurrency());
    std::printf("paint threads used: %d\n", GetPaintThreadCount());
    wxString savedFile;
    {
        BenchCanvas canvas(kPageWidth, kPageHeight);
        TClient* client = canvas.client;
        TDataManager& document = canvas.document;
        Fill(document);

        wxBitmap page(kPageWidth, kPageHeight, 24);
        wxBitmap region(400, 300, 24);
        const wxRect whole(0, 0, kPageWidth, kPageHeight);
        const wxRect small(200, 350, 400, 300);
        PaintThroughCanvas(client, page, whole, false); // builds the index

        // The same drawing as plain cairo calls, for cairo alone.
        TDisplayList list;
        {
            wxGCDC recording(CreateRecordingContext(&list, nullptr, kPageWidth, kPageHeight, wxRect()));
            client->DrawObjects(&recording, 1, 0);
        }
        TDisplayList recorded;
        const std::vector<double> best =
            BestOfRuns(5, {
                              [&] { return CairoAlone(list, whole); },
                              [&] { return CairoAlone(list, small); },
                              [&] { return PaintThroughCanvas(client, page, whole, false); },
                              [&] { return PaintThroughCanvas(client, page, whole, true); },
                              [&] { return PaintThroughCanvas(client, region, small, false); },
                              [&] { return PaintThroughCanvas(client, region, small, true); },
                              [&] { return RecordAlone(client, recorded, whole); },
                              [&] { return ReplayInTiles(recorded, whole); },
                          });
        const double cairo = best[0], cairoSmall = best[1], single = best[2], tiled = best[3],
                     singleSmall = best[4], tiledSmall = best[5], recording = best[6], replay = best[7];
        std::printf("%d objects, %zu drawing commands\n", kObjects, list.commands.size());
        std::printf("cairo alone, one thread, whole page:   %8.1f ms\n", cairo * 1000);
        std::printf("canvas on one thread, whole page:      %8.1f ms  (%.2f x cairo alone)\n", single * 1000,
                    single / cairo);
        std::printf("recording alone, whole page:           %8.1f ms  (the GUI thread's part)\n",
                    recording * 1000);
        std::printf("replay in tiles after the recording:   %8.1f ms\n", replay * 1000);
        std::printf("canvas in tiles, whole page:           %8.1f ms  (%.2f x faster than cairo alone on %d "
                    "threads; goal 2.5)\n",
                    tiled * 1000, cairo / tiled, GetPaintThreadCount());
        std::printf("cairo alone, one thread, 400 x 300:    %8.2f ms\n", cairoSmall * 1000);
        std::printf("canvas on one thread, 400 x 300:       %8.2f ms\n", singleSmall * 1000);
        std::printf("canvas in tiles, 400 x 300:            %8.2f ms  (goal 5)\n", tiledSmall * 1000);

        // A part of the window that was only uncovered (a menu or a dialog closed over it) comes from
        // the window's last picture; only what changed is painted again.
        canvas.frame->Show();
        client->Refresh(false);
        client->Update();
        YieldEvents();
        const wxRect uncovered(100, 100, 400, 300);
        std::vector<double> shown;
        for (int run = 0; run < 5; ++run) {
            BenchTimer timer;
            client->wxWindow::Refresh(false, &uncovered);
            client->Update();
            shown.push_back(timer.Seconds());
        }
        std::printf("window, 400 x 300 part uncovered:      %8.2f ms  (median of %zu; goal 5)\n",
                    Median(shown) * 1000, shown.size());

        // What scrolls back into view comes from the page picture behind the window: scrolled
        // 300 pixels down (that part is drawn), then back up.
        std::vector<double> scrolledBack;
        for (int run = 0; run < 5; ++run) {
            client->Scroll(0, 0);
            client->Update();
            client->Scroll(0, 30);
            client->Update();
            BenchTimer timer;
            client->Scroll(0, 0);
            client->Update();
            scrolledBack.push_back(timer.Seconds());
        }
        std::printf("window, %d x 300 part scrolled back:   %8.2f ms  (median of %zu; goal 5)\n",
                    client->GetClientSize().x, Median(scrolledBack) * 1000, scrolledBack.size());

        // Back to the zoom shown before: its picture was kept.
        std::vector<double> zoomedBack;
        for (int run = 0; run < 5; ++run) {
            client->SetZoom(2.0);
            client->Update();
            BenchTimer timer;
            client->SetZoom(1.0);
            client->Update();
            zoomedBack.push_back(timer.Seconds());
        }
        std::printf("window, back from 200 %% to 100 %%:       %8.2f ms  (median of %zu)\n",
                    Median(zoomedBack) * 1000, zoomedBack.size());

        // The document as the program saves it.
        savedFile = wxFileName::CreateTempFileName("drevon-bench");
        {
            DStreamOut out;
            if (out.Open(savedFile)) {
                client->WriteDocumentFile(out);
                out.Close();
            }
        }
    }
    const wxString program = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../drevon2";
    if (wxFileName::FileExists(program)) {
        const wxString home = wxFileName::CreateTempFileName("drevon-home");
        wxRemoveFile(home);
        wxFileName::Mkdir(home, 0700, wxPATH_MKDIR_FULL);
        const std::string file = (savedFile + ".dv1").ToStdString();
        wxRenameFile(savedFile, file);
        std::vector<double> starts;
        for (int run = 0; run < 3; ++run)
            starts.push_back(StartToFirstDrawing(program.ToStdString(), file, home.ToStdString()));
        std::printf("start to the drawing shown (%d objects): %.3f s (median of %zu; goal 1.5)\n", kObjects,
                    Median(starts), starts.size());
        wxRemoveFile(file);
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    } else {
        std::printf("start to the drawing shown: not measured, %s is missing\n",
                    program.ToStdString().c_str());
        wxRemoveFile(savedFile);
    }
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
