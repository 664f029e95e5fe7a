// Exports to PDF a page of ten photographs (4000 x 3000 JPEG, made here with the toolkit's JPEG
// writer), each shown 400 x 200, and prints the export's time and the PDF's size against the
// JPEGs' bytes; then the same export once the files have changed since they were decoded, when
// the pictures are written as their pixels. Run under a display (xvfb-run). Options: --runs 2.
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
#include "model/layer.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

constexpr int kPictures = 10;
constexpr int kPictureWidth = 4000, kPictureHeight = 3000;

} // namespace

int main(int argc, char** argv)
{
    int runs = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const wxString folder = wxFileName::CreateTempFileName("drevon2-picture-pdf");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    std::vector<wxString> files;
    const double jpegBytes = MakePhotographs(folder, kPictures, kPictureWidth, kPictureHeight, files);
    if (jpegBytes < 0) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    const wxString pdfPath = folder + "/page.pdf";
    int status = 0;
    {
        BenchCanvas canvas(800, 1000);
        BenchTimer opening;
        for (int i = 0; i < kPictures; ++i) {
            auto* image = new TImage(i % 2 * 400, i / 2 * 200, 400, 200);
            image->SetSizingMode(IMAGE_SIZE_VARIABLE);
            if (!image->LoadFile(files[size_t(i)])) {
                std::fprintf(stderr, "%s\n", image->GetLoadError().utf8_string().c_str());
                return 1;
            }
            image->SetLayer(LAYER_1);
            canvas.document.AddObject(image, NOTIFY_ADDED, true, false);
        }
        std::printf("%d JPEGs of %d x %d: %.1f MiB, decoded in %.2f s\n", kPictures, kPictureWidth,
                    kPictureHeight, MiB(jpegBytes), opening.Seconds());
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
        std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    DeleteDrawingResources();
    StopToolkit();
    return status;
}
