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

#include <wx/cmndata.h>
#include <wx/filename.h>

#include "bench_canvas.h"
#include "bench_photographs.h"
#include "bench_print_server.h"
#include "bench_util.h"
#include "model/drawing_resources.h"

namespace {

constexpr int kPictures = 12;

} // namespace

int main(int argc, char** argv)
{
    const int runs = RunsOption(argc, argv, 2);
    TCupsTestServer* server = StartPrintBench(argv);
    if (!server) return 1;
    wxString folder;
    std::vector<wxString> files;
    const double jpegBytes = MakePhotographFolder("drevon2-print-photos", kPictures, folder, files);
    if (jpegBytes < 0) return 1;
    const std::string output = server->OutputPath(TCupsTestServer::kPdfQueue);
    int status = 0;
    {
        BenchCanvas canvas(1100, 780);
        if (!PlacePhotographs(canvas.document, files, {4, 260, 195, 270, 255, 10}, jpegBytes)) return 1;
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
