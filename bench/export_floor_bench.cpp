// Holds the program's export against cairo's floor. A page of differently coloured shapes (lines,
// rectangles, ellipses, quadratic curves and triangles, a fifth of each, every one a colour of its
// own) is written as a document and as SVG. The shapes are read back from the document, so that
// cairo alone draws the very ones the program draws: cairo alone strokes them on one thread and
// writes the file (PNG, PDF); the program exports the same document in this process, and as a
// whole process of its own (start, open, export) beside rsvg-convert on the SVG. For each size the
// medians, the ratios beside their goals and the time per shape are printed, with the load and the
// cores the run may use; rsvg-convert refuses more than 1,000,000 elements, its columns are then
// empty. Run under a display, pinned: taskset -c 2,3 xvfb-run -a build/bench/export_floor_bench
// Options: --sizes 10000,100000,1000000 --runs 5, and --square-ends for strokes with butt ends and
// mitre corners instead of a new pen's round ones. For a profiler, one child on a document:
// --open-and-export pdf|png DOCUMENT OUT, or --cairo-alone pdf|png DOCUMENT OUT.
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/filename.h>

#include "bench_open_and_export.h"
#include "bench_temp_folder.h"
#include "bench_util.h"
#include "mixed_shapes.h"
#include "render/paint_threads.h"

namespace {

// The program's export of the document open in window, in this process.
double ExportHere(MyClient* window, const wxString& path, bool pdf)
{
    BenchTimer timer;
    const bool done =
        pdf ? window->ExportVector(path, ID_EXPORT_PDF) : window->ExportRaster(path, wxBITMAP_TYPE_PNG);
    return done ? timer.Seconds() : -1;
}

// A vector export in this process, drawn from the list of plain values or through the toolkit.
double ExportVectorHere(MyClient* window, const wxString& path, int format, bool fromList)
{
    window->SetPaintInTiles(fromList);
    BenchTimer timer;
    const bool done = window->ExportVector(path, format);
    const double seconds = timer.Seconds();
    window->SetPaintInTiles(true);
    return done ? seconds : -1;
}

struct TVectorFormat
{
    const char* name;
    int id;
    const char* extension;
};

const TVectorFormat kVectorFormats[] = {
    {"PDF", ID_EXPORT_PDF, ".pdf"},
    {"SVG", ID_EXPORT_SVG, ".svg"},
    {"EPS", ID_EXPORT_EPS, ".eps"},
};

// A whole process, and what the program's child says of its parts.
struct ProcessFigures
{
    double seconds = -1; // -1 when it failed
    double start = 0, open = 0, exported = 0;
};

ProcessFigures RunProcess(const std::string& command)
{
    ProcessFigures figures;
    BenchTimer timer;
    const bool ended = RunChildLines(command, [&](const char* line) {
        std::sscanf(line, "start %lf", &figures.start);
        std::sscanf(line, "open %lf", &figures.open);
        std::sscanf(line, "export %lf", &figures.exported);
    });
    if (ended) figures.seconds = timer.Seconds();
    return figures;
}

std::string Quoted(const wxString& text)
{
    return "'" + std::string(text.utf8_str()) + "'";
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

std::string AllowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
    std::string cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cores += (cores.empty() ? "" : ",") + std::to_string(cpu);
    return std::to_string(CPU_COUNT(&set)) + " (" + cores + ")";
}

// The figures of one measure over the runs.
struct Series
{
    std::vector<double> values;
    bool failed = false;
    void Add(double seconds)
    {
        if (seconds < 0) failed = true;
        values.push_back(seconds);
    }
    double Seconds() const { return failed || values.empty() ? -1 : Median(values); }
};

// "0.123" or "-" for a measure that failed or was not made.
std::string Figure(double value, const char* format = "%.3f")
{
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Ratio(double a, double b)
{
    return a < 0 || b <= 0 ? "-" : Figure(a / b, "%.2f");
}

} // namespace

// A child for a profiler: cairo alone drawing the document's shapes into the file, as the run does.
int CairoAloneOnDocument(char** argv, const char* format, const char* documentPath, const char* outPath)
{
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    int result = 1;
    {
        auto* frame = new BenchDocumentFrame;
        auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
        if (window->Read(wxString::FromUTF8(documentPath), false, true)) {
            const std::vector<Shape> shapes = ShapesFromDocument(*window->GetDocument());
            const double seconds =
                CairoAlone(shapes, wxString::FromUTF8(outPath), std::strcmp(format, "pdf") == 0);
            std::printf("cairo alone %.4f\n", seconds);
            result = seconds < 0 ? 1 : 0;
        }
        frame->Destroy();
    }
    DeleteDrawingResources();
    StopToolkit();
    return result;
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--open-and-export") == 0)
        return OpenAndExport(1, argv, argv[2], argv[3], argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "--cairo-alone") == 0)
        return CairoAloneOnDocument(argv, argv[2], argv[3], argv[4]);

    BenchOptions options = ParseBenchOptions(argc, argv);
    bool runsGiven = false, squareEnds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runsGiven = true;
        if (std::strcmp(argv[i], "--square-ends") == 0) squareEnds = true;
    }
    if (!runsGiven) options.runs = 5;
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();

    const bool haveConverter = std::system("command -v rsvg-convert > /dev/null 2>&1") == 0;
    if (!haveConverter)
        std::printf("rsvg-convert is missing (tools/install-deps.sh installs librsvg2-bin): its columns are "
                    "skipped\n");
    std::printf("cores this run may use: %s; the program paints on %d threads; medians of %d runs; strokes "
                "with %s\n",
                AllowedCores().c_str(), GetPaintThreadCount(), options.runs,
                squareEnds ? "butt ends and mitre corners" : "round ends and corners");

    const std::string self = Quoted(wxString::FromUTF8(argv[0]));
    const wxString folder = MakeTempFolder("export_floor");
    auto* frame = new BenchDocumentFrame;
    for (int count : options.sizes) {
        const wxString documentPath = folder + "/shapes.dv1", svgPath = folder + "/shapes.svg";
        const wxString exportPath[2] = {folder + "/drevon.png", folder + "/drevon.pdf"};
        const wxString cairoPath[2] = {folder + "/cairo.png", folder + "/cairo.pdf"};
        const wxString rsvgPath[2] = {folder + "/rsvg.png", folder + "/rsvg.pdf"};
        const char* const formats[2] = {"png", "pdf"};
        {
            const std::vector<Shape> made = MakeShapes(count, squareEnds);
            if (!WriteShapesDocument(made, documentPath) || !WriteSvg(made, svgPath)) {
                std::fprintf(stderr, "cannot write the test files in %s\n",
                             static_cast<const char*>(folder.utf8_str()));
                return 1;
            }
        }
        // Opened as File > Open opens it; cairo alone draws what the window read.
        auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
        if (!window->Read(documentPath, false, true) || window->GetDocument()->GetCount() != count) {
            std::fprintf(stderr, "the document of %d shapes did not read back whole\n", count);
            return 1;
        }
        const std::vector<Shape> shapes = ShapesFromDocument(*window->GetDocument());
        if (static_cast<int>(shapes.size()) != count) {
            std::fprintf(stderr, "%zu of the %d shapes are of the kinds drawn\n", shapes.size(), count);
            return 1;
        }
        const std::string loadBefore = LoadAverage();
        Series cairo[2], here[2], whole[2], rsvg[2], start, open, exported[2], fromList[3], throughToolkit[3];
        bool converted = haveConverter;
        // The measures take turns in every run, so that a passing load touches them alike.
        for (int run = 0; run < options.runs; ++run) {
            for (int f = 0; f < 2; ++f) {
                const bool pdf = f == 1;
                cairo[f].Add(CairoAlone(shapes, cairoPath[f], pdf));
                here[f].Add(ExportHere(window, exportPath[f], pdf));
                const ProcessFigures child = RunProcess(self + " --open-and-export " + formats[f] + " " +
                                                        Quoted(documentPath) + " " + Quoted(exportPath[f]));
                whole[f].Add(child.seconds);
                start.Add(child.start);
                open.Add(child.open);
                exported[f].Add(child.exported);
                if (converted) {
                    const ProcessFigures c =
                        RunProcess("rsvg-convert -f " + std::string(formats[f]) + " -o " +
                                   Quoted(rsvgPath[f]) + " " + Quoted(svgPath) + " 2>&1");
                    if (c.seconds < 0) converted = false;
                    rsvg[f].Add(c.seconds);
                }
            }
            for (int v = 0; v < 3; ++v) {
                const wxString path = folder + "/roads" + kVectorFormats[v].extension;
                fromList[v].Add(ExportVectorHere(window, path, kVectorFormats[v].id, true));
                throughToolkit[v].Add(ExportVectorHere(window, path, kVectorFormats[v].id, false));
                wxRemoveFile(path);
            }
        }
        window->Destroy();
        for (const Series& s :
             {cairo[0], cairo[1], here[0], here[1], whole[0], whole[1], fromList[0], fromList[1], fromList[2],
              throughToolkit[0], throughToolkit[1], throughToolkit[2]})
            if (s.failed) {
                std::fprintf(stderr, "a drawing or an export of %d shapes failed\n", count);
                return 1;
            }
        if (!converted) {
            for (Series& s : rsvg)
                s.failed = true;
        }

        std::printf("\n%d shapes (load %s before, %s after)\n", count, loadBefore.c_str(),
                    LoadAverage().c_str());
        std::printf("  %-34s %9s %9s %9s\n", "", "PNG s", "PDF s", "us/shape");
        const auto row = [&](const char* name, const Series(&s)[2]) {
            std::printf("  %-34s %9s %9s %5s %5s\n", name, Figure(s[0].Seconds()).c_str(),
                        Figure(s[1].Seconds()).c_str(), Figure(s[0].Seconds() / count * 1e6, "%.1f").c_str(),
                        Figure(s[1].Seconds() / count * 1e6, "%.1f").c_str());
        };
        row("cairo alone, one thread", cairo);
        row("export in this process", here);
        row("whole process (start, open, export)", whole);
        row("rsvg-convert, whole process", rsvg);
        std::printf(
            "  the program's child: start %.3f s, open %.3f s, export PNG %.3f s, PDF %.3f s (medians)\n",
            start.Seconds(), open.Seconds(), exported[0].Seconds(), exported[1].Seconds());
        std::printf("  export / cairo alone:         PNG %5s        PDF %5s (goal at most 1.3)\n",
                    Ratio(here[0].Seconds(), cairo[0].Seconds()).c_str(),
                    Ratio(here[1].Seconds(), cairo[1].Seconds()).c_str());
        std::printf("  whole process / cairo alone:  PNG %5s (goal at most 1.0)  PDF %5s\n",
                    Ratio(whole[0].Seconds(), cairo[0].Seconds()).c_str(),
                    Ratio(whole[1].Seconds(), cairo[1].Seconds()).c_str());
        std::printf(
            "  rsvg-convert / whole process: PNG %5s (goal at least 2.5)  PDF %5s (goal at least 1.5)\n",
            Ratio(rsvg[0].Seconds(), whole[0].Seconds()).c_str(),
            Ratio(rsvg[1].Seconds(), whole[1].Seconds()).c_str());
        std::printf("  vector pages in this process, from the list / through the toolkit:");
        for (int v = 0; v < 3; ++v)
            std::printf("  %s %s / %s s (%s)", kVectorFormats[v].name, Figure(fromList[v].Seconds()).c_str(),
                        Figure(throughToolkit[v].Seconds()).c_str(),
                        Ratio(fromList[v].Seconds(), throughToolkit[v].Seconds()).c_str());
        std::printf("\n");
        std::fflush(stdout);
        for (const wxString& path : {documentPath, svgPath, exportPath[0], exportPath[1], cairoPath[0],
                                     cairoPath[1], rsvgPath[0], rsvgPath[1]})
            if (wxFileName::FileExists(path)) wxRemoveFile(path);
    }
    wxFileName::Rmdir(folder);
    std::printf("\nEvery figure is to be linear in the shapes: the same us/shape at every size.\n");
    std::printf("peak memory of this process: %.1f MiB\n", PeakMemoryMiB());
    frame->Destroy();
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
