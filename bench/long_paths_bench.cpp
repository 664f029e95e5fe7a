// Paths of many points that the device shows apart (zigzags in steps of 7 and 13 pixels, steps of 1
// to 15 pixels, a random walk of one or two), and zigzags running far off the page and back, as
// polygons, freehand lines and multilines, solid, dotted, dashed and filled, on the default page in
// a window of 1000 x 800: the first paint's processor time, the peak memory above the empty
// document, a zoom step to 50 %, and the PNG and PDF exports. Beside them rsvg-convert draws the
// same path written as SVG, where it finishes within a minute. Each case is measured in a process of
// its own. Run under a display (xvfb-run);
// --sizes 1000000,10000000 by default; --only <text> keeps the cases whose name holds the text,
// --no-rsvg leaves rsvg-convert out, --keep <folder> keeps the exports there.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>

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

// What rsvg-convert did with the SVG file.
struct TRsvgFigures
{
    enum
    {
        DRAWN,
        TIMED_OUT, // past a minute of processor time
        FAILED,    // it gave up (its message on the error output)
    } outcome = FAILED;
    double seconds = 0; // processor time
    double mib = 0;     // peak memory
};

// rsvg-convert drawing the SVG file into a PNG, huge files allowed, within a minute of processor time.
TRsvgFigures RsvgFigures(const wxString& svg, const wxString& png)
{
    TRsvgFigures figures;
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{60, 61};
        setrlimit(RLIMIT_CPU, &limit);
        execlp("rsvg-convert", "rsvg-convert", "--unlimited", "-o", static_cast<const char*>(png.utf8_str()),
               static_cast<const char*>(svg.utf8_str()), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return figures;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    figures.seconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6 +
                      double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    figures.mib = usage.ru_maxrss / 1024.0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        figures.outcome = TRsvgFigures::DRAWN;
    else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        figures.outcome = TRsvgFigures::TIMED_OUT;
    return figures;
}

// Answers every dialog at once (the page's note that it is drawn within its bound), counting them.
class TAnsweredDialogs : public wxModalDialogHook
{
public:
    TAnsweredDialogs() { Register(); }
    ~TAnsweredDialogs() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++count;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Processor seconds of work.
double Measured(const std::function<void()>& work)
{
    const double start = ProcessorSeconds();
    work();
    return ProcessorSeconds() - start;
}

void Figures(const TCase& c, uint32_t size, const wxString& folder, bool rsvg, const wxString& keep)
{
    double empty = 0;
    {
        BenchWindow window(800, 1000);
        window.Paint();
        empty = StatusMiB("VmRSS");
    }
    const TAnsweredDialogs told;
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
                "document: %.0f, %.0f, %.0f, %.0f%s%s\n",
                c.family, KindName(c.kind), StyleName(c.style), c.filled ? " filled" : "", size, paint,
                paintClock, zoom, pngSeconds, pdfSeconds,
                wxFileExists(pdf) ? wxFileName::GetSize(pdf).ToDouble() / 1e6 : 0.0, peak[0], peak[1],
                peak[2], peak[3], told.count > 0 ? "; drawn within the page's bound" : "",
                written ? "" : " (AN EXPORT FAILED)");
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
    if (!rsvg) return;
    const wxString svg = folder + "/page.svg", svgPng = folder + "/svg.png";
    WriteSvg(c, points, svg);
    const TRsvgFigures rsvgFigures = RsvgFigures(svg, svgPng);
    if (rsvgFigures.outcome == TRsvgFigures::TIMED_OUT)
        std::printf("%-18s rsvg-convert of the same path: not within a minute of processor time\n", "");
    else if (rsvgFigures.outcome == TRsvgFigures::FAILED)
        std::printf("%-18s rsvg-convert of the same path: gave up after %.3f s of processor time, %.0f MiB "
                    "at its peak\n",
                    "", rsvgFigures.seconds, rsvgFigures.mib);
    else
        std::printf("%-18s rsvg-convert of the same path: %.3f s of processor time, %.0f MiB at its peak\n",
                    "", rsvgFigures.seconds, rsvgFigures.mib);
    if (wxFileExists(svgPng)) wxRemoveFile(svgPng);
    wxRemoveFile(svg);
    std::fflush(stdout);
}

const TCase kCases[] = {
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

// Each case and size in a process of its own, started before any toolkit: its memory is measured
// from an empty document, not from what the cases before it left the allocator holding.
int RunEachCaseAlone(const std::vector<int>& sizes, const std::string& only, int argc, char** argv)
{
    int failed = 0;
    for (const int size : sizes)
        for (size_t k = 0; k < std::size(kCases); ++k) {
            const TCase& c = kCases[k];
            const std::string name =
                std::string(c.family) + " " + KindName(c.kind) + " " + StyleName(c.style);
            if (name.find(only) == std::string::npos) continue;
            std::fflush(stdout);
            const std::string index = std::to_string(k), points = std::to_string(size);
            std::vector<char*> args(argv, argv + argc);
            for (const char* extra : {"--case", index.c_str(), "--sizes", points.c_str()})
                args.push_back(const_cast<char*>(extra));
            args.push_back(nullptr);
            const pid_t child = fork();
            if (child == 0) {
                execv("/proc/self/exe", args.data());
                _exit(127);
            }
            int status = 0;
            while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::printf("%s %d points: the measuring process failed\n", name.c_str(), size);
                ++failed;
            }
        }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes = {1000000, 10000000};
    bool rsvg = true;
    std::string only; // the cases whose family or kind holds this text alone
    wxString keep;    // a folder the exports are kept in
    int chosen = -1;  // the one case this process measures
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) sizes = ParseSizes(argv[++i]);
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        if (std::strcmp(argv[i], "--no-rsvg") == 0) rsvg = false;
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keep = wxString::FromUTF8(argv[++i]);
        if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) chosen = std::atoi(argv[++i]);
    }
    if (chosen < 0) return RunEachCaseAlone(sizes, only, argc, argv);
    if (chosen >= static_cast<int>(std::size(kCases)) || sizes.size() != 1) return 1;
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const wxString folder = MakeTempFolder("drevon2-bench");
    Figures(kCases[chosen], static_cast<uint32_t>(sizes[0]), folder, rsvg, keep);
    wxRmdir(folder);
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
