// Opens and exports documents of lines, rectangles, ellipses, quadratic curves and triangles, a
// fifth of each, with random positions, sizes and colours (so every object has a colour of its
// own), 1-pixel strokes and no fill, on an 800 x 1000 page. The same shapes are written as a
// document and as SVG; in one run the whole process of opening the document and exporting it
// (PNG, PDF) is timed against rsvg-convert on the SVG and against cairo alone drawing the shapes,
// for 10,000, 100,000 and 1,000,000 objects. rsvg-convert refuses files of more than 1,000,000
// elements: its columns are empty for such a row.
// Run under a display (xvfb-run). Options: --sizes 10000,100000 --runs 3.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/filename.h>

#include "bench_open_and_export.h"
#include "bench_temp_folder.h"
#include "bench_util.h"
#include "mixed_shapes.h"
#include "render/tile_painter.h"
#include "model/drawing_resources.h"

namespace {

// What a child process says of its run.
struct ChildFigures
{
    double seconds = -1; // the whole process, or -1 when it failed
    double openSeconds = 0;
    double bytesPerObject = 0;
};

ChildFigures RunProcess(const std::string& command)
{
    ChildFigures figures;
    BenchTimer timer;
    const bool ended = RunChildLines(command, [&](const char* line) {
        std::sscanf(line, "open %lf %lf", &figures.openSeconds, &figures.bytesPerObject);
    });
    if (ended) figures.seconds = timer.Seconds();
    return figures;
}

std::string Quoted(const wxString& text)
{
    return "'" + std::string(text.utf8_str()) + "'";
}

double MiB(const wxString& path)
{
    return wxFileName::GetSize(path).ToDouble() / 1048576.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--open-and-export") == 0)
        return OpenAndExport(1, argv, argv[2], argv[3], argv[4]);

    const BenchOptions options = ParseBenchOptions(argc, argv);
    const std::vector<int>& sizes = options.sizes;
    const int runs = options.runs;
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();

    const bool haveConverter = std::system("command -v rsvg-convert > /dev/null 2>&1") == 0;
    if (!haveConverter)
        std::printf("rsvg-convert is missing (tools/install-deps.sh installs librsvg2-bin): its columns are "
                    "skipped\n");
    std::printf("Whole process times, median of %d; Drevon2 paints on %d threads.\n", runs,
                GetPaintThreadCount());
    std::printf("%9s | %8s %7s | %8s %8s %8s %6s | %8s %8s %8s %6s | %8s %8s %6s\n", "objects", "open s",
                "B/obj", "PNG s", "rsvg s", "cairo s", "x rsvg", "PDF s", "rsvg s", "cairo s", "x rsvg",
                "PDF MiB", "rsvg MiB", "size x");

    const std::string self = Quoted(wxString::FromUTF8(argv[0]));
    const wxString folder = MakeTempFolder("mixed_shapes");
    for (int count : sizes) {
        const std::vector<Shape> shapes = MakeShapes(count);
        const wxString documentPath = folder + "/shapes.dv1", svgPath = folder + "/shapes.svg";
        const wxString pngPath = folder + "/drevon.png", pdfPath = folder + "/drevon.pdf";
        const wxString svgPngPath = folder + "/rsvg.png", svgPdfPath = folder + "/rsvg.pdf";
        const wxString cairoPngPath = folder + "/cairo.png", cairoPdfPath = folder + "/cairo.pdf";
        if (!WriteShapesDocument(shapes, documentPath) || !WriteSvg(shapes, svgPath)) {
            std::fprintf(stderr, "cannot write the test files in %s\n",
                         static_cast<const char*>(folder.utf8_str()));
            return 1;
        }
        std::vector<double> open, bytes, png, pdf, svgPng, svgPdf, cairoPng, cairoPdf;
        bool converted = haveConverter;
        for (int run = 0; run < runs; ++run) {
            for (const char* format : {"png", "pdf"}) {
                const bool isPdf = std::strcmp(format, "pdf") == 0;
                const ChildFigures f =
                    RunProcess(self + " --open-and-export " + format + " " + Quoted(documentPath) + " " +
                               Quoted(isPdf ? pdfPath : pngPath));
                if (f.seconds < 0) {
                    std::fprintf(stderr, "the %s export failed\n", format);
                    return 1;
                }
                (isPdf ? pdf : png).push_back(f.seconds);
                open.push_back(f.openSeconds);
                bytes.push_back(f.bytesPerObject);
                if (haveConverter) {
                    const ChildFigures c =
                        RunProcess("rsvg-convert -f " + std::string(format) + " -o " +
                                   Quoted(isPdf ? svgPdfPath : svgPngPath) + " " + Quoted(svgPath));
                    if (c.seconds < 0) converted = false;
                    (isPdf ? svgPdf : svgPng).push_back(c.seconds);
                }
                (isPdf ? cairoPdf : cairoPng)
                    .push_back(CairoAlone(shapes, isPdf ? cairoPdfPath : cairoPngPath, isPdf));
            }
        }
        const double pngS = Median(png), pdfS = Median(pdf);
        char rsvgPng[16] = "-", rsvgPdf[16] = "-", pngRatio[16] = "-", pdfRatio[16] = "-", rsvgSize[16] = "-",
             sizeRatio[16] = "-";
        if (converted) {
            std::snprintf(rsvgPng, sizeof rsvgPng, "%.3f", Median(svgPng));
            std::snprintf(rsvgPdf, sizeof rsvgPdf, "%.3f", Median(svgPdf));
            std::snprintf(pngRatio, sizeof pngRatio, "%.2f", Median(svgPng) / pngS);
            std::snprintf(pdfRatio, sizeof pdfRatio, "%.2f", Median(svgPdf) / pdfS);
            std::snprintf(rsvgSize, sizeof rsvgSize, "%.2f", MiB(svgPdfPath));
            std::snprintf(sizeRatio, sizeof sizeRatio, "%.2f", MiB(pdfPath) / MiB(svgPdfPath));
        }
        std::printf("%9d | %8.3f %7.0f | %8.3f %8s %8.3f %6s | %8.3f %8s %8.3f %6s | %8.2f %8s %6s\n", count,
                    Median(open), Median(bytes), pngS, rsvgPng, Median(cairoPng), pngRatio, pdfS, rsvgPdf,
                    Median(cairoPdf), pdfRatio, MiB(pdfPath), rsvgSize, sizeRatio);
        if (haveConverter && !converted)
            std::printf("%9s   rsvg-convert failed on this size (see above)\n", "");
        std::fflush(stdout);
        for (const wxString& path :
             {documentPath, svgPath, pngPath, pdfPath, svgPngPath, svgPdfPath, cairoPngPath, cairoPdfPath})
            if (wxFileName::FileExists(path)) wxRemoveFile(path);
    }
    wxFileName::Rmdir(folder);
    std::printf("Goals at 100,000 objects: x rsvg at least 2 (PNG) and 1.5 (PDF); PDF size x at most 1.2; "
                "open under 0.15 s; under 400 B/obj; every figure linear in the objects.\n");
    std::printf("peak memory of this process: %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
