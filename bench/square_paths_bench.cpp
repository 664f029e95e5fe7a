// What an ordinary path costs through the context that cuts far paths, beside the toolkit's own
// cairo context: small squares, each filled and stroked, drawn as the shapes draw a polygon (a path
// of the context, filled, then stroked) and through a graphics-context DC, on a picture of their
// own. Processor time of this one thread, best of the runs, with the load.
// Run under a display: xvfb-run -a build/bench/square_paths_bench [--sizes 200000] [--runs 5]
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include <wx/defs.h>
#include <wx/brush.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "render/graphics_context.h"

namespace {

constexpr int kSide = 800;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The squares, 6 pixels a side, in rows over the picture.
void SquaresAsPaths(wxGraphicsContext* gc, int count)
{
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(20, 40, 160), 1)));
    gc->SetBrush(gc->CreateBrush(wxBrush(wxColour(200, 220, 90))));
    for (int i = 0; i < count; ++i) {
        const double x = (i * 7) % (kSide - 8) + 0.5, y = (i / 113 * 5) % (kSide - 8) + 0.5;
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(x, y);
        path.AddLineToPoint(x + 6, y);
        path.AddLineToPoint(x + 6, y + 6);
        path.AddLineToPoint(x, y + 6);
        path.CloseSubpath();
        gc->FillPath(path);
        gc->StrokePath(path);
    }
}

void SquaresAsPolygons(wxGCDC& dc, int count)
{
    dc.SetPen(wxPen(wxColour(20, 40, 160), 1));
    dc.SetBrush(wxBrush(wxColour(200, 220, 90)));
    for (int i = 0; i < count; ++i) {
        const int x = (i * 7) % (kSide - 8), y = (i / 113 * 5) % (kSide - 8);
        const wxPoint square[] = {{x, y}, {x + 6, y}, {x + 6, y + 6}, {x, y + 6}};
        dc.DrawPolygon(4, square);
    }
}

// One drawing on a new picture, through the toolkit's own context or the program's.
double Draw(bool program, bool polygons, int count)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    double seconds = -1;
    if (program) {
        std::unique_ptr<wxGCDC> dc(CreateGCDC(picture));
        if (dc) {
            const double start = ThreadSeconds();
            polygons ? SquaresAsPolygons(*dc, count) : SquaresAsPaths(dc->GetGraphicsContext(), count);
            seconds = ThreadSeconds() - start;
        }
    } else {
        cairo_t* cr = cairo_create(picture);
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        cairo_destroy(cr);
        if (gc) {
            // As the program's: the smoothing and the pixel grid of a DC over a window.
            gc->EnableOffset(true);
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            wxGCDC dc(gc);
            const double start = ThreadSeconds();
            polygons ? SquaresAsPolygons(dc, count) : SquaresAsPaths(gc, count);
            seconds = ThreadSeconds() - start;
        }
    }
    cairo_surface_destroy(picture);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    BenchOptions options = ParseBenchOptions(argc, argv);
    bool sizesGiven = false, runsGiven = false;
    for (int i = 1; i < argc; ++i) {
        sizesGiven = sizesGiven || std::string(argv[i]) == "--sizes";
        runsGiven = runsGiven || std::string(argv[i]) == "--runs";
    }
    if (!sizesGiven) options.sizes = {200000};
    if (!runsGiven) options.runs = 5;
    if (!StartToolkit(1, argv)) return 1;
    std::printf("load %s; processor time of the drawing thread, best of %d runs\n", LoadAverage().c_str(),
                options.runs);
    std::printf("%-10s %-22s %12s %12s %8s %10s\n", "squares", "drawn as", "toolkit s", "program s", "ratio",
                "goal");
    for (const int count : options.sizes)
        for (const bool polygons : {false, true}) {
            const std::vector<double> best =
                BestOfRuns(options.runs, {[&] { return Draw(false, polygons, count); },
                                          [&] { return Draw(true, polygons, count); }});
            std::printf("%-10d %-22s %12.3f %12.3f %8.3f %10s\n", count,
                        polygons ? "DC polygons" : "context paths", best[0], best[1],
                        best[0] > 0 ? best[1] / best[0] : 0.0, "<= 1.05");
        }
    std::printf("load %s\n", LoadAverage().c_str());
    StopToolkit();
    return 0;
}
