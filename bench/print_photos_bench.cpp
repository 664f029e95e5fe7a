// Prints a landscape A4 page of twelve photographs (4000 x 3000 JPEG, made here with the toolkit's
// JPEG writer), each shown 260 x 195, to the PDF queue of a print server of its own (the tests'
// cupsd, which writes each job to a file), and prints the print's time, until the job's file is
// written, and the job's size against the JPEGs' bytes. Run under a display (xvfb-run), with cupsd
// installed. Options: --runs 2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <cups/cups.h>

#include <wx/cmndata.h>
#include <wx/filename.h>

#include "bench_canvas.h"
#include "bench_photographs.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "cups_server.h"
#include "model/drawing_resources.h"
#include "model/layer.h"
#include "print/printer_info.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

constexpr int kPictures = 12;
constexpr int kPictureWidth = 4000, kPictureHeight = 3000;

} // namespace

int main(int argc, char** argv)
{
    int runs = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!StartToolkit(1, argv)) return 1;
    TCupsTestServer& server = TCupsTestServer::Shared();
    if (!server.IsRunning()) {
        std::fprintf(stderr, "the print server did not start: %s\n", server.Error().c_str());
        return 1;
    }
    cupsSetServer(server.SocketPath().c_str());
    ClearAvailablePrinters();
    CreateDrawingResources();
    RegisterAllFactories();
    const wxString folder = wxFileName::CreateTempFileName("drevon2-print-photos");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    std::vector<wxString> files;
    const double jpegBytes = MakePhotographs(folder, kPictures, kPictureWidth, kPictureHeight, files);
    if (jpegBytes < 0) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    const std::string output = server.OutputPath(TCupsTestServer::kPdfQueue);
    int status = 0;
    {
        BenchCanvas canvas(1100, 780);
        BenchTimer opening;
        for (int i = 0; i < kPictures; ++i) {
            auto* image = new TImage(i % 4 * 270 + 10, i / 4 * 255 + 10, 260, 195);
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
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kPdfQueue);
        data.SetPaperId(wxPAPER_A4);
        data.SetOrientation(wxLANDSCAPE);
        const auto printSeconds = [&] {
            std::remove(output.c_str());
            BenchTimer timer;
            TQueueOutputWatch written(output);
            std::string error;
            if (!canvas.client->PrintWith(wxPrintDialogData(data), false) || !written.Wait(error)) {
                std::fprintf(stderr, "the page was not printed: %s\n", error.c_str());
                return -1.0;
            }
            return timer.Seconds();
        };
        const double seconds = BestOfRuns(runs, {printSeconds})[0];
        if (seconds < 0) {
            status = 1;
        } else {
            const double size = wxFileName::GetSize(output).ToDouble();
            std::printf(
                "printed to the queue's PDF file: %6.2f s (goal at most 3)  %7.1f MiB  (%.3f x the JPEGs; "
                "goal at most 1.2)\n",
                seconds, MiB(size), size / jpegBytes);
        }
        std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    DeleteDrawingResources();
    StopToolkit();
    return status;
}
