// A page of photographs: ten 4000 x 3000 JPEGs shown 400 x 200 and, over them, 200 small PNGs, made
// here. A process of its own opens the document through a document window as File > Open does, paints
// the whole page as the canvas paints it (the first paint, then later ones), and exports it to PNG and
// to PDF; it prints each time, the PDF's size and its peak memory. Beside it, an SVG converter
// (rsvg-convert, when installed) renders an SVG page that shows the same files at the same places.
// Run under a display (xvfb-run). Options: --runs 3.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "bench_document_frame.h"
#include "bench_temp_folder.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "mixed_shapes.h"
#include "picture_page.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/layer.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

// Ten photos in two columns of five rows, each shown 400 x 200, fill 800 x 1000.
constexpr int kPhotos = 10;
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kShownWidth = 400, kShownHeight = 200;
constexpr int kSmall = 200;
// 20 small pictures per row, 40 pixels apart across and 80 down, each shown 32 x 32: the last,
// 199, sits at x 4 + 19 * 40 = 764, y 4 + 9 * 80 = 724.
constexpr int kSmallSide = 64, kSmallShown = 32, kSmallStep = 40;

// Any picture that fails to save gives an empty list, which main takes as a page not written.
std::vector<TPlaced> MakePage(const wxString& folder)
{
    std::vector<TPlaced> placed;
    for (int i = 0; i < kPhotos; ++i) {
        const wxString file = folder + wxString::Format("/photo-%02d.jpg", i);
        if (!MakePicture(file, kPhotoWidth, kPhotoHeight, i, wxBITMAP_TYPE_JPEG)) return {};
        // Photo 3 lands in column 1, row 1: x 400, y 200.
        placed.push_back({file, (i % 2) * kShownWidth, (i / 2) * kShownHeight, kShownWidth, kShownHeight});
    }
    for (int i = 0; i < kSmall; ++i) {
        const wxString file = folder + wxString::Format("/small-%03d.png", i);
        if (!MakePicture(file, kSmallSide, kSmallSide, i, wxBITMAP_TYPE_PNG)) return {};
        // Small picture 25 lands in column 5, row 1: x 4 + 200 = 204, y 4 + 80 = 84.
        placed.push_back(
            {file, 4 + (i % 20) * kSmallStep, 4 + (i / 20) * kSmallStep * 2, kSmallShown, kSmallShown});
    }
    return placed;
}

// The whole page painted as the canvas paints it, at 100 %.
double PaintSeconds(MyClient* window)
{
    // The virtual size is the whole scrollable page, not only the visible part, so every picture
    // is painted.
    const wxSize size = window->GetVirtualSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    BenchTimer timer;
    // Only PaintArea is timed; making the bitmap and the DC stays outside the timer.
    window->PaintArea(dc, wxRect(size));
    return timer.Seconds();
}

long FileBytes(const wxString& path)
{
    const wxFileName file(path);
    // -1 when the file does not exist, as for an export that wrote nothing.
    return file.FileExists() ? long(file.GetSize().GetValue()) : -1;
}

// The child: prints "open S", "first S", "later S", "png S", "pdf S B" and "peak MiB" lines.
int PageChild(int argc, char** argv, const char* documentPath, const char* folder, int runs)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    // result stays 1 unless the read succeeds and both exports report done.
    int result = 1;
    {
        auto* frame = new BenchDocumentFrame;
        auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
        BenchTimer opening;
        const int read = window->Read(wxString::FromUTF8(documentPath), false, true);
        const double openSeconds = opening.Seconds();
        int loaded = 0;
        for (int i = 0; i < window->GetDocument()->GetCount(); ++i)
            if (auto* image = dynamic_cast<TImage*>(window->GetDocument()->GetObject(i))) {
                loaded += image->HasPicture() ? 1 : 0;
                // Each picture that failed to load has its error printed on stderr, leaving stdout
                // to the lines the parent reads.
                if (!image->HasPicture())
                    std::fprintf(stderr, "%s\n", (const char*)image->GetLoadError().utf8_str());
            }
        // A busy machine may take a decoder past its time: the figures then say how many loaded.
        std::printf("loaded %d\n", loaded);
        // When the read fails only the loaded line is printed, and the parent keeps -1 for every
        // other figure.
        if (read) {
            std::printf("open %.4f\n", openSeconds);
            // Peak memory read after each stage shows which stage raised it: open, paints, PNG,
            // then PDF in the last peak line.
            std::printf("peak-open %.1f\n", PeakMemoryMiB());
            // The first paint is timed alone; the later paints, runs of them, keep only the
            // fastest.
            std::printf("first %.4f\n", PaintSeconds(window));
            std::vector<double> later;
            for (int run = 0; run < runs; ++run)
                later.push_back(PaintSeconds(window));
            std::printf("later %.4f\n", *std::min_element(later.begin(), later.end()));
            std::printf("peak-paint %.1f\n", PeakMemoryMiB());
            const wxString png = wxString::FromUTF8(folder) + "/page.png";
            const BenchTimer pngTimer;
            const bool pngDone = window->ExportRaster(png, wxBITMAP_TYPE_PNG);
            std::printf("png %.4f\n", pngTimer.Seconds());
            std::printf("peak-png %.1f\n", PeakMemoryMiB());
            const wxString pdf = wxString::FromUTF8(folder) + "/page.pdf";
            const BenchTimer pdfTimer;
            const bool pdfDone = window->ExportVector(pdf, ID_EXPORT_PDF);
            // The PDF's size in bytes follows its time on the same line, -1 when the file is
            // absent.
            std::printf("pdf %.4f %ld\n", pdfTimer.Seconds(), FileBytes(pdf));
            std::printf("peak %.1f\n", PeakMemoryMiB());
            result = pngDone && pdfDone ? 0 : 1;
        }
        frame->Destroy();
    }
    DeleteDrawingResources();
    StopToolkit();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = RunsOption(argc, argv, 3);
    // The child gets an argc of 1, so the toolkit sees only the program name; runs was read
    // beforehand from the --runs the parent appends.
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return PageChild(1, argv, argv[2], argv[3], runs);

    const wxString folder = MakeTempFolder("drevon2-page");
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const std::vector<TPlaced> placed = MakePage(folder);
    const bool written = !placed.empty() && WritePageDocument(placed, folder + "/page.dv1") &&
                         WritePageSvg(placed, folder + "/page.svg");
    // The parent's toolkit is stopped once the pictures, the document and the SVG are written,
    // before the child starts.
    DeleteDrawingResources();
    StopToolkit();
    if (!written) {
        std::fprintf(stderr, "could not write the page\n");
        return 1;
    }
    long jpegBytes = 0;
    // The JPEGs' total size is the basis of the PDF size ratio printed below.
    for (int i = 0; i < kPhotos; ++i)
        jpegBytes += FileBytes(folder + wxString::Format("/photo-%02d.jpg", i));

    char self[4096] = {};
    // The child is this same program, found through /proc/self/exe; readlink adds no terminating
    // zero, which the zeroed buffer and the one-byte-short limit supply.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    const std::string command = std::string(self) + " --child '" +
                                std::string((folder + "/page.dv1").utf8_str()) + "' '" +
                                std::string(folder.utf8_str()) + "' --runs " + std::to_string(runs);
    // Every figure starts at -1, so any the child never printed shows as -1 in the table.
    double open = -1, first = -1, later = -1, png = -1, pdf = -1, peak = -1, peakOpen = -1, peakPaint = -1,
           peakPng = -1;
    long pdfBytes = -1;
    int loaded = 0;
    // Each line is tried against every pattern, and a pattern assigns only when the line begins
    // with its words followed by a number, so the order of the child's lines does not matter.
    const bool ran = RunChildLines(command, [&](const char* line) {
        std::sscanf(line, "loaded %d", &loaded);
        std::sscanf(line, "open %lf", &open);
        std::sscanf(line, "first %lf", &first);
        std::sscanf(line, "later %lf", &later);
        std::sscanf(line, "png %lf", &png);
        std::sscanf(line, "pdf %lf %ld", &pdf, &pdfBytes);
        std::sscanf(line, "peak %lf", &peak);
        std::sscanf(line, "peak-open %lf", &peakOpen);
        std::sscanf(line, "peak-paint %lf", &peakPaint);
        std::sscanf(line, "peak-png %lf", &peakPng);
    });
    // A failed child still leaves the table printed, with -1 for missing figures, and main returns
    // 1.
    if (!ran) std::fprintf(stderr, "the page's process failed\n");
    std::vector<double> converterPng, converterPdf;
    for (int run = 0; run < runs; ++run) {
        converterPng.push_back(ConverterSeconds(folder + "/page.svg", folder + "/converted.png", "png"));
        converterPdf.push_back(ConverterSeconds(folder + "/page.svg", folder + "/converted.pdf", "pdf"));
    }
    // ConverterSeconds gives -1 for a missing or failed converter, so any failed run makes the
    // best -1, reported below as rsvg-convert not installed.
    const double bestPng = *std::min_element(converterPng.begin(), converterPng.end());
    const double bestPdf = *std::min_element(converterPdf.begin(), converterPdf.end());

    std::printf("page: %d JPEGs of %d x %d (%.1f MB) shown %d x %d, %d PNGs of %d x %d\n", kPhotos,
                kPhotoWidth, kPhotoHeight, jpegBytes / 1e6, kShownWidth, kShownHeight, kSmall, kSmallSide,
                kSmallSide);
    std::printf("pictures loaded         %8d of %d\n", loaded, kPhotos + kSmall);
    std::printf("open                    %8.3f s\n", open);
    std::printf("first whole-page paint  %8.3f s\n", first);
    std::printf("later whole-page paint  %8.3f s\n", later);
    std::printf("export to PNG           %8.3f s\n", png);
    // The PDF's size over the JPEGs' total: 5 MB against 2.5 MB prints 2.00.
    std::printf("export to PDF           %8.3f s   %.1f MB (%.2f times the JPEGs)\n", pdf, pdfBytes / 1e6,
                jpegBytes > 0 ? double(pdfBytes) / jpegBytes : 0.0);
    std::printf("peak memory             %8.1f MiB (after open %.1f, paints %.1f, PNG %.1f)\n", peak,
                peakOpen, peakPaint, peakPng);
    if (bestPng >= 0) {
        // Converter seconds over open plus export: 2 s against 0.5 s prints 4.00 times as fast.
        std::printf("converter, PNG          %8.3f s   open + PNG export is %.2f times as fast\n", bestPng,
                    open + png > 0 ? bestPng / (open + png) : 0.0);
        std::printf("converter, PDF          %8.3f s   open + PDF export is %.2f times as fast\n", bestPdf,
                    open + pdf > 0 ? bestPdf / (open + pdf) : 0.0);
    } else {
        std::printf("converter               rsvg-convert is not installed\n");
    }
    // Removes the whole folder, pictures, document, SVG and every export together.
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return ran ? 0 : 1;
}
