// Exports to PDF a page of ten photographs (4000 x 3000 JPEG, made here with the toolkit's JPEG
// writer), each shown 400 x 200, and prints the export's time and the PDF's size against the
// JPEGs' bytes; then the same export once the files have changed since they were decoded, when
// the pictures are written as their pixels. Then a page that shows each photograph twice, 200 x 100,
// exported to PDF, EPS and SVG: each file's time and size against the JPEGs' bytes, which a file that
// holds each picture once comes close to. Run under a display (xvfb-run). Options: --runs 2.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/time.h>

#include <wx/filename.h>
#include <wx/image.h>

#include "bench_canvas.h"
#include "bench_photographs.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "base/command_ids.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

namespace {

constexpr int kPictures = 10;

} // namespace

int main(int argc, char** argv)
{
    const int runs = RunsOption(argc, argv, 2);
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    wxString folder;
    std::vector<wxString> files;
    const double jpegBytes = MakePhotographFolder("drevon2-picture-pdf", kPictures, folder, files);
    if (jpegBytes < 0) return 1;
    const wxString pdfPath = folder + "/page.pdf";
    int status = 0;
    {
        BenchCanvas canvas(800, 1000);
        if (!PlacePhotographs(canvas.document, files, {2, 400, 200, 400, 200, 0}, jpegBytes)) return 1;
        const auto exportSeconds = [&] {
            BenchTimer timer;
            return canvas.client->ExportVector(pdfPath, ID_EXPORT_PDF) ? timer.Seconds() : -1.0;
        };
        const double carried = BestOfRuns(runs, {exportSeconds})[0];
        const double carriedSize = wxFileName::GetSize(pdfPath).ToDouble();
        // Files changed since they were decoded: their pixels are written, as every export did before.
        for (const wxString& file : files) {
            struct timeval times[2] = {{1000000, 0}, {1000000, 0}};
            utimes(file.fn_str(), times);
        }
        const double pixels = BestOfRuns(1, {exportSeconds})[0];
        const double pixelsSize = wxFileName::GetSize(pdfPath).ToDouble();
        if (carried < 0 || pixels < 0) {
            status = 1;
        } else {
            std::printf(
                "PDF carrying the JPEGs:     %7.2f s  %8.1f MiB  (%.3f x the JPEGs; goal at most 1.1)\n",
                carried, MiB(carriedSize), carriedSize / jpegBytes);
            std::printf("PDF of the pictures' pixels: %6.2f s  %8.1f MiB  (%.3f x the JPEGs)\n", pixels,
                        MiB(pixelsSize), pixelsSize / jpegBytes);
        }
    }
    {
        // Each photograph shown twice.
        std::vector<wxString> twice = files;
        twice.insert(twice.end(), files.begin(), files.end());
        for (const wxString& file : files)
            utimes(file.fn_str(), nullptr);
        BenchCanvas canvas(900, 600);
        if (!PlacePhotographs(canvas.document, twice, {4, 200, 100, 220, 110, 0}, 2 * jpegBytes)) return 1;
        const struct
        {
            int id;
            const char* name;
        } formats[] = {{ID_EXPORT_PDF, "PDF"}, {ID_EXPORT_EPS, "EPS"}, {ID_EXPORT_SVG, "SVG"}};
        for (const auto& format : formats) {
            const wxString path = folder + "/twice." + wxString(format.name).Lower();
            const double seconds =
                BestOfRuns(runs, {[&] {
                               BenchTimer timer;
                               return canvas.client->ExportVector(path, format.id) ? timer.Seconds() : -1.0;
                           }})[0];
            const double size = wxFileName::GetSize(path).ToDouble();
            if (seconds < 0) {
                status = 1;
                continue;
            }
            std::printf("%s, each picture shown twice: %6.2f s  %8.1f MiB  (%.3f x the JPEGs)\n", format.name,
                        seconds, MiB(size), size / jpegBytes);
        }
    }
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    DeleteDrawingResources();
    StopToolkit();
    return status;
}
