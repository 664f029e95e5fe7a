// Prints a landscape A4 page of twelve photographs (4000 x 3000 JPEG, made here with the toolkit's
// JPEG writer) to a PDF file through GTK's Print to File, and prints the print's time and the job's
// size against the JPEGs' bytes. Run under a display (xvfb-run), on a machine whose printers
// include GTK's Print to File. Options: --runs 2.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>
#include <wx/image.h>

#include "bench_canvas.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/drawing_resources.h"
#include "model/layer.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

constexpr int kPictures = 12;
constexpr int kPictureWidth = 4000, kPictureHeight = 3000;

// A picture of a photograph's kind: smooth light and shade with fine grain, its own for each seed.
bool MakePhotograph(const wxString& path, int seed)
{
    wxImage picture(kPictureWidth, kPictureHeight, false);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x, rgb += 3) {
            const int wave = int(40 * std::sin((x + seed * 300) / 350.0) * std::cos(y / 420.0));
            const auto clamp = [](int v) { return (unsigned char)std::min(255, std::max(0, v)); };
            rgb[0] = clamp(90 + x * 100 / kPictureWidth + wave + grain(random));
            rgb[1] = clamp(70 + y * 120 / kPictureHeight - wave + grain(random));
            rgb[2] = clamp(60 + seed * 12 + wave / 2 + grain(random));
        }
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    return picture.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

double MiB(double bytes)
{
    return bytes / 1048576.0;
}

// Landscape A4 printed to path by GTK's file printer, as PDF.
wxPrintData PrintToFile(const wxString& path)
{
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(wxLANDSCAPE);
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    if (auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData())) {
        gchar* uri = g_filename_to_uri(path.utf8_str(), nullptr, nullptr);
        gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        g_free(uri);
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const wxString folder = wxFileName::CreateTempFileName("drevon2-print-photos");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    std::vector<wxString> files;
    double jpegBytes = 0;
    for (int i = 0; i < kPictures; ++i) {
        files.push_back(folder + wxString::Format("/photograph-%02d.jpg", i));
        if (!MakePhotograph(files.back(), i)) {
            std::fprintf(stderr, "could not write the pictures\n");
            return 1;
        }
        jpegBytes += wxFileName::GetSize(files.back()).ToDouble();
    }
    const wxString pdfPath = folder + "/printed.pdf";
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
        const auto printSeconds = [&] {
            if (wxFileExists(pdfPath)) wxRemoveFile(pdfPath);
            BenchTimer timer;
            const bool printed = canvas.client->PrintWith(wxPrintDialogData(PrintToFile(pdfPath)), false);
            return printed && wxFileExists(pdfPath) ? timer.Seconds() : -1.0;
        };
        const double seconds = BestOfRuns(runs, {printSeconds})[0];
        if (seconds < 0) {
            std::fprintf(stderr, "the page was not printed to %s\n", pdfPath.utf8_string().c_str());
            status = 1;
        } else {
            const double size = wxFileName::GetSize(pdfPath).ToDouble();
            std::printf(
                "printed to a PDF file: %6.2f s (goal at most 3)  %7.1f MiB  (%.3f x the JPEGs; goal at "
                "most 1.2)\n",
                seconds, MiB(size), size / jpegBytes);
        }
        std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    DeleteDrawingResources();
    StopToolkit();
    return status;
}
