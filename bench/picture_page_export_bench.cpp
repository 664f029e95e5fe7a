// The way from a document of pictures to its PNG, as the program takes it and as an SVG converter
// does: a page of 200 small PNGs (64 x 64, shown 32 x 32) and a page of ten photographs (4000 x 3000
// JPEGs shown 400 x 200), made here. In this process each page is opened through a document window as
// File > Open does (header checks, the confined decoders, the document's set-up) and exported to PNG
// (the pictures' first drawing); rsvg-convert renders the same page as SVG from the same files. The
// two take turns, best of five; the figures are printed with the machine's load.
// Run under a display (xvfb-run). Options: --runs 5, --page small|photos|both.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>

#include "bench_document_frame.h"
#include "bench_temp_folder.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "mixed_shapes.h"
#include "picture_page.h"
#include "canvas/document_window.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

struct TPageKind
{
    const char* name;
    const char* title;
    int count, width, height, shownWidth, shownHeight;
    wxBitmapType type;
    const char* extension;
};

const TPageKind kPages[] = {
    {"small", "200 PNGs of 64 x 64 shown 32 x 32", 200, 64, 64, 32, 32, wxBITMAP_TYPE_PNG, "png"},
    {"photos", "10 JPEGs of 4000 x 3000 shown 400 x 200", 10, 4000, 3000, 400, 200, wxBITMAP_TYPE_JPEG,
     "jpg"},
};

std::vector<TPlaced> PlacesOf(const TPageKind& kind, const wxString& folder)
{
    std::vector<TPlaced> placed;
    for (int i = 0; i < kind.count; ++i) {
        const wxString file = folder + wxString::Format("/picture-%03d.%s", i, kind.extension);
        // Small ones 20 a row, with room between; photographs two a row, side by side.
        if (kind.count > 20)
            placed.push_back({file, 4 + (i % 20) * 40, 4 + (i / 20) * 80, kind.shownWidth, kind.shownHeight});
        else
            placed.push_back({file, (i % 2) * kind.shownWidth, (i / 2) * kind.shownHeight, kind.shownWidth,
                              kind.shownHeight});
    }
    return placed;
}

bool MakePictures(const TPageKind& kind, const std::vector<TPlaced>& placed)
{
    for (size_t i = 0; i < placed.size(); ++i)
        if (!MakePicture(placed[i].file, kind.width, kind.height, int(i), kind.type)) return false;
    return true;
}

// Open and PNG export in this process; -1 when not every picture loaded or the export failed.
double OpenAndExportSeconds(BenchDocumentFrame* frame, const wxString& document, const wxString& png,
                            int pictures, double& openSeconds)
{
    auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
    const BenchTimer timer;
    const int read = window->Read(document, false, true);
    openSeconds = timer.Seconds();
    const bool exported = read && window->ExportRaster(png, wxBITMAP_TYPE_PNG);
    const double seconds = timer.Seconds();
    const int loaded = LoadedPictures(window);
    // The pictures are given back with the window: the next open decodes them again.
    window->Destroy();
    if (!exported || loaded != pictures) {
        std::fprintf(stderr, "%d of %d pictures loaded%s\n", loaded, pictures,
                     exported ? "" : ", not exported");
        return -1;
    }
    return seconds;
}

bool Compare(BenchDocumentFrame* frame, const TPageKind& kind, const wxString& base, int runs)
{
    const wxString folder = base + "/" + kind.name;
    wxFileName::Mkdir(folder, 0700);
    const std::vector<TPlaced> placed = PlacesOf(kind, folder);
    const wxString document = folder + "/page.dv1", svg = folder + "/page.svg";
    // The document is written before its pictures are there: writing it decodes none of them.
    if (!WritePageDocument(placed, document) || !WritePageSvg(placed, svg) || !MakePictures(kind, placed)) {
        std::fprintf(stderr, "could not write the page\n");
        return false;
    }
    double bestOpen = 1e300;
    std::vector<double> each[2];
    const auto program = [&] {
        double open = 0;
        const double seconds = OpenAndExportSeconds(frame, document, folder + "/page.png", kind.count, open);
        if (seconds >= 0) bestOpen = std::min(bestOpen, open);
        each[0].push_back(seconds);
        return seconds;
    };
    const auto converter = [&] {
        each[1].push_back(ConverterSeconds(svg, folder + "/converted.png", "png"));
        return each[1].back();
    };
    const std::vector<double> best = BestOfRuns(runs, {program, converter});
    std::printf("%s (load %s)\n", kind.title, MachineLoad().c_str());
    std::printf("  open and PNG export   %8.3f s   (open alone %.3f s; the first run %.3f s)\n", best[0],
                bestOpen, each[0].front());
    if (best[1] >= 0)
        std::printf("  rsvg-convert to PNG   %8.3f s   (the first run %.3f s)   the program is %.2f times as "
                    "fast\n",
                    best[1], each[1].front(), best[0] > 0 ? best[1] / best[0] : 0.0);
    else
        std::printf("  rsvg-convert          not installed or failed\n");
    return best[0] >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = RunsOption(argc, argv, 5);
    std::string page = "both";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--page") == 0) page = argv[i + 1];
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    auto* frame = new BenchDocumentFrame;
    const wxString base = MakeTempFolder("drevon2-page-export");
    bool done = true;
    for (const TPageKind& kind : kPages)
        if (page == "both" || page == kind.name) done = Compare(frame, kind, base, runs) && done;
    wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
    frame->Destroy();
    DeleteDrawingResources();
    StopToolkit();
    return done ? 0 : 1;
}
