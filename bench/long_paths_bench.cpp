// Paths of many points that the device shows apart (zigzags in steps of 7 and 13 pixels, steps of 1
// to 15 pixels, a random walk of one or two), and zigzags running far off the page and back, as
// polygons, freehand lines and multilines, solid, dotted, dashed and filled, on the default page in
// a window of 1000 x 800: the first paint's processor time, the peak memory above the empty
// document, a zoom step to 50 %, and the PNG and PDF exports. Beside them rsvg-convert draws the
// same path written as SVG, where it finishes within a minute. Run under a display (xvfb-run);
// --sizes 1000000,10000000 by default; --only <text> keeps the cases whose name holds the text,
// --no-rsvg leaves rsvg-convert out, --keep <folder> keeps the exports there.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filefn.h>

#include "bench_temp_folder.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "bench_window.h"
#include "../tests/heavy_drawings.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

namespace {

// A "Vm..." line of the process's status, in MiB.
double StatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024.0;
    return 0;
}

// Sets the kernel's mark of the most memory held back to what is held now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct TCase
{
    const char* family;
    std::vector<wxPoint> (*points)(uint32_t);
    TPathKind kind;
    wxPenStyle style;
    bool filled;
};

const char* KindName(TPathKind kind)
{
    return kind == PATH_POLYGON ? "polygon" : kind == PATH_FREEHAND ? "freehand line" : "multiline";
}

const char* StyleName(wxPenStyle style)
{
    return style == wxPENSTYLE_DOT ? "dotted" : style == wxPENSTYLE_SHORT_DASH ? "dashed" : "solid";
}

// The same path as an SVG page of the default page's size, drawn as the program draws it.
void WriteSvg(const TCase& c, const std::vector<wxPoint>& p, const wxString& path)
{
    std::FILE* out = std::fopen(path.utf8_str(), "w");
    if (!out) return;
    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"1000\">\n<path d=\"M%d %d",
                 p[0].x, p[0].y);
    if (c.kind == PATH_FREEHAND) {
        // Through the midpoints, as the freehand line's rounding draws it.
        const auto mid = [&](size_t i, char axis) {
            return axis == 'x' ? (double(p[i].x) + p[i + 1].x) / 2 : (double(p[i].y) + p[i + 1].y) / 2;
        };
        std::fprintf(out, " L%g %g", mid(0, 'x'), mid(0, 'y'));
        for (size_t i = 1; i + 1 < p.size(); ++i)
            std::fprintf(out, " Q%d %d %g %g", p[i].x, p[i].y, mid(i, 'x'), mid(i, 'y'));
        std::fprintf(out, " L%d %d", p.back().x, p.back().y);
    } else {
        for (size_t i = 1; i < p.size(); ++i)
            std::fprintf(out, " L%d %d", p[i].x, p[i].y);
        if (c.kind == PATH_POLYGON) std::fprintf(out, " Z");
    }
    const char* dashes = c.style == wxPENSTYLE_DOT          ? "1 3"
                         : c.style == wxPENSTYLE_SHORT_DASH ? "9 6"
                                                            : "none";
    std::fprintf(out,
                 "\" fill=\"%s\" fill-rule=\"evenodd\" stroke=\"black\" stroke-width=\"1\" "
                 "stroke-dasharray=\"%s\"/>\n</svg>\n",
                 c.filled ? "#78b4f0" : "none", dashes);
    std::fclose(out);
}

// rsvg-convert drawing the SVG file into a PNG: its processor seconds and peak memory in MiB, or a
// negative time when it did not finish within a minute.
std::pair<double, double> RsvgFigures(const wxString& svg, const wxString& png)
{
    const pid_t child = fork();
    if (child == 0) {
        // A minute of processor time at most.
        rlimit limit{60, 61};
        setrlimit(RLIMIT_CPU, &limit);
        execlp("rsvg-convert", "rsvg-convert", "-o", static_cast<const char*>(png.utf8_str()),
               static_cast<const char*>(svg.utf8_str()), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return {-1, 0};
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double seconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6 +
                           double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {finished ? seconds : -1, usage.ru_maxrss / 1024.0};
}

// Processor seconds of work.
double Measured(const std::function<void()>& work)
{
    const double start = ProcessorSeconds();
    work();
    return ProcessorSeconds() - start;
}

void Figures(const TCase& c, uint32_t size, const wxString& folder, bool rsvg, const wxString& keep)
{
    const bool far = c.points == FarZigzagPoints;
    double empty = 0;
    {
        BenchWindow window(800, 1000);
        window.Paint();
        empty = StatusMiB("VmRSS");
    }
    BenchWindow window(800, 1000);
    const std::vector<wxPoint> points = c.points(size);
    window.client->GetDocument()->AddObject(MakeLongPath(c.kind, points, c.style, c.filled), NOTIFY_ADDED,
                                            true, false);
    // Each step's own peak, above the empty document.
    double peak[4] = {0, 0, 0, 0};
    const auto step = [&](int index, const std::function<void()>& work) {
        ResetPeak();
        const double seconds = Measured(work);
        peak[index] = StatusMiB("VmHWM") - empty;
        return seconds;
    };
    const BenchTimer clock;
    double paintClock = 0;
    const double paint = step(0, [&] {
        window.client->Refresh();
        window.client->BringLastPaintUpToDate();
        paintClock = clock.Seconds();
    });
    const double zoom = step(1, [&] {
        window.client->SetZoom(0.5);
        window.client->BringLastPaintUpToDate();
    });
    const wxString png = folder + "/page.png", pdf = folder + "/page.pdf";
    bool written = true;
    const double pngSeconds =
        step(2, [&] { written = window.client->ExportRaster(png, wxBITMAP_TYPE_PNG) && written; });
    const double pdfSeconds =
        step(3, [&] { written = window.client->ExportVector(pdf, ID_EXPORT_PDF) != 0 && written; });
    std::printf("%-18s %-13s %-6s%s %8u points: first paint %.3f s of processor time (%.3f s), zoom step "
                "%.3f s, PNG %.3f s, PDF %.3f s (%.1f MB); at the peak of each, MiB above the empty "
                "document: %.0f, %.0f, %.0f, %.0f%s\n",
                c.family, KindName(c.kind), StyleName(c.style), c.filled ? " filled" : "", size, paint,
                paintClock, zoom, pngSeconds, pdfSeconds,
                wxFileExists(pdf) ? wxFileName::GetSize(pdf).ToDouble() / 1e6 : 0.0, peak[0], peak[1],
                peak[2], peak[3], written ? "" : " (AN EXPORT FAILED)");
    if (!keep.empty()) {
        wxString name = wxString::Format("%s %s %s%s %u", c.family, KindName(c.kind), StyleName(c.style),
                                         c.filled ? " filled" : "", size);
        name.Replace(" ", "-");
        wxRenameFile(png, keep + "/" + name + ".png");
        wxRenameFile(pdf, keep + "/" + name + ".pdf");
    } else {
        wxRemoveFile(png);
        wxRemoveFile(pdf);
    }
    if (!rsvg || far) return;
    const wxString svg = folder + "/page.svg", svgPng = folder + "/svg.png";
    WriteSvg(c, points, svg);
    const auto [seconds, memory] = RsvgFigures(svg, svgPng);
    if (seconds < 0)
        std::printf("%-18s rsvg-convert of the same path: not within a minute of processor time\n", "");
    else
        std::printf("%-18s rsvg-convert of the same path: %.3f s of processor time, %.0f MiB at its peak\n",
                    "", seconds, memory);
    wxRemoveFile(svg);
    wxRemoveFile(svgPng);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes = {1000000, 10000000};
    bool rsvg = true;
    std::string only; // the cases whose family or kind holds this text alone
    wxString keep;    // a folder the exports are kept in
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) sizes = ParseSizes(argv[++i]);
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        if (std::strcmp(argv[i], "--no-rsvg") == 0) rsvg = false;
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keep = wxString::FromUTF8(argv[++i]);
    }
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const TCase cases[] = {
        {"zigzag 7 and 13", ZigzagPoints, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"zigzag 7 and 13", ZigzagPoints, PATH_FREEHAND, wxPENSTYLE_SOLID, false},
        {"zigzag 7 and 13", ZigzagPoints, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"steps of 1 to 15", LongStepPoints, PATH_POLYGON, wxPENSTYLE_SHORT_DASH, true},
        {"steps of 1 to 15", LongStepPoints, PATH_MULTILINE, wxPENSTYLE_SOLID, false},
        {"walk of 1 or 2", WalkPoints, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"walk of 1 or 2", WalkPoints, PATH_FREEHAND, wxPENSTYLE_DOT, false},
        {"far zigzag", FarZigzagPoints, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"far zigzag", FarZigzagPoints, PATH_POLYGON, wxPENSTYLE_SHORT_DASH, true},
    };
    const wxString folder = MakeTempFolder("drevon2-bench");
    for (const int size : sizes)
        for (const TCase& c : cases) {
            const std::string name =
                std::string(c.family) + " " + KindName(c.kind) + " " + StyleName(c.style);
            if (name.find(only) != std::string::npos)
                Figures(c, static_cast<uint32_t>(size), folder, rsvg, keep);
        }
    wxRmdir(folder);
    std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
