// What the page's bound holds a paint to. The chain of symbols of 2^19 heavy leaves (a polygon of
// 20,000 points, a text of 10,000 characters) placed once, and pages just under the bound (lines,
// polygons, texts): the processor time of the first paint of a 1000 x 800 window. A polygon and a
// freehand line of ten million points: the first paint's time and memory above the empty document.
// Seven dotted lines 4 x 10^9 pixels long: the PDF export against the PNG export. Run under a
// display (xvfb-run).
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "bench_temp_folder.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "bench_window.h"
#include "../tests/heavy_drawings.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "model/data_manager.h"
#include "model/draw_work.h"
#include "model/drawing_resources.h"
#include "model/pen.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "shapes/freehand.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/register_all.h"
#include "shapes/text.h"

namespace {

// Resident memory now, in MiB.
double ResidentMiB()
{
    // The second field of /proc/self/statm is the resident set in pages; the first is read only to
    // reach it, and if either field fails to parse, resident stays 0 and the result is 0 MiB.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // Pages times the page size, over 2^20 bytes: 25,600 pages of 4096 bytes give 100 MiB.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The worst of polygons: 20,000 points that the device shows apart, zigzagging over 200 pixels.
TData* ZigzagLeaf()
{
    // x swings between 0 and 200 at every point while y climbs one pixel every 100 points, so the
    // 20,000 points fill rows 0 to 199 and every edge crosses the full 200 pixels.
    std::vector<wxPoint> zigzag;
    for (int i = 0; i < 20000; ++i)
        zigzag.emplace_back(i % 2 ? 200 : 0, i / 100);
    return new TDataPolygone(zigzag.data(), static_cast<unsigned>(zigzag.size()));
}

// A one-pixel diagonal line, the lightest leaf of the cases below.
TData* LineLeaf()
{
    return new TDataLine(0, 0, 1, 1);
}

// The chain L0 to L<levels>, L0 the leaf, placed once.
void AddChain(TDataManager* document, int levels, TData* leaf)
{
    // MakeSymbolChain fills width and height, which are not used here.
    int width = 0, height = 0;
    // Each definition the chain builds goes through this callback, whose result is whether
    // AddSymbols gave back an empty list.
    MakeSymbolChain(document, levels, width, height, leaf, [&](TDataGroupSymbol* definition, int) {
        return document->AddSymbols({definition}).empty();
    });
    // Only the top symbol is placed, at (20, 20), named from levels (19 gives L19), so the
    // document holds a single object that draws the whole chain.
    document->AddObject(new TDataSymbol(document, 20, 20, wxString::Format("L%d", levels)), NOTIFY_ADDED,
                        true, false);
}

void ChainFigures()
{
    // Each case keeps its leaf maker as a function, so a new leaf is built for each case; levels
    // is the chain's depth, 19 for the heavy leaves placed once and smaller depths for pages meant
    // to stay under kMaxPageDrawWork.
    const struct
    {
        const char* name;
        TData* (*leaf)();
        int levels;
    } cases[] = {
        {"chain of 2^19 polygons of 20,000 points, placed once", HeavyPolygonLeaf, 19},
        {"chain of 2^19 texts of 10,000 characters, placed once", HeavyTextLeaf, 19},
        {"2^18 lines", LineLeaf, 18},
        {"under the bound: 2^17 lines", LineLeaf, 17},
        {"under the bound: 2^8 zigzags of 20,000 points", ZigzagLeaf, 8},
        {"under the bound: 2^8 polygons of 20,000 points", HeavyPolygonLeaf, 8},
        {"under the bound: 2^7 texts of 10,000 characters", HeavyTextLeaf, 7},
    };
    for (const auto& c : cases) {
        // A new 4000 x 3000 window for each case, so each first paint starts from an empty window.
        BenchWindow window(4000, 3000);
        TDataManager* document = window.client->GetDocument();
        AddChain(document, c.levels, c.leaf());
        std::vector<const TData*> framed;
        // framed receives the objects past kMaxPageDrawWork; an empty list is printed as drawn,
        // any other as framed.
        document->BoundPageDrawing(0xFF, kMaxPageDrawWork, framed);
        // Object 0 is the placed top symbol, the document's only object.
        const uint64_t work = document->GetObject(0)->GetDrawWork();
        // Taken just before the paint, so the MiB printed are what the first paint adds.
        const double before = ResidentMiB();
        const double seconds = window.Paint();
        std::printf("%s: work %.2f M of %.2f M (%s), first paint %.3f s of processor time, %.1f MiB more\n",
                    c.name, work / 1e6, kMaxPageDrawWork / 1e6, framed.empty() ? "drawn" : "framed", seconds,
                    ResidentMiB() - before);
        document->DeleteAll();
    }
}

void TenMillionFigures()
{
    const wxString path = wxFileName::CreateTempFileName("drevon2-bench");
    // The polygon pass and then the freehand pass write the same temporary file, each overwriting
    // it.
    for (const bool freehand : {false, true}) {
        {
            // The source window lives only in this block, so its copy of the ten million points is
            // gone before the measured window opens.
            BenchWindow source(4000, 3000);
            const std::vector<wxPoint> points = TenMillionPoints();
            TData* object = freehand ? static_cast<TData*>(new TDataFreehand(points.data(), points.size()))
                                     : new TDataPolygone(points.data(), points.size());
            source.client->GetDocument()->AddObject(object, NOTIFY_ADDED, true, false);
            DStreamOut out;
            // Short-circuit order: a failed open skips the write and a failed write skips Close;
            // any failure ends both passes.
            if (!out.Open(path) || !source.client->WriteDocumentFile(out) || !out.Close()) {
                std::printf("the document could not be written\n");
                return;
            }
        }
        double empty = 0;
        {
            // A window painted once with an empty document gives the baseline resident size,
            // destroyed before the measured window is made.
            BenchWindow window(4000, 3000);
            window.Paint();
            empty = ResidentMiB();
        }
        BenchWindow window(4000, 3000);
        const BenchTimer opening;
        const bool read = window.client->Read(path, false, true);
        const double openSeconds = opening.Seconds();
        // Taken after the read and before any paint, so withDocument - empty is the document's own
        // share.
        const double withDocument = ResidentMiB();
        const BenchTimer timer;
        // Paint's result is printed as processor time, while timer measures the wall time of the
        // same paint.
        const double processor = window.Paint();
        const double seconds = timer.Seconds();
        // A click at the ring's centre: inside the line's bounds, on none of its points.
        TData* object = window.client->GetDocument()->GetObject(0);
        const BenchTimer clicking;
        // A null object, as when the document did not read, counts as missed without a hit test.
        const bool hit = object && object->HitTest(400, 450);
        const double clickSeconds = clicking.Seconds();
        std::printf("%s of ten million points (%s, %.1f s to open): first paint %.3f s (%.3f s of processor "
                    "time); %.1f MiB above the empty document after it, %.1f MiB of them the document; a "
                    "click at its centre %.3f s (%s)\n",
                    freehand ? "freehand line" : "polygon", read ? "read" : "NOT READ", openSeconds, seconds,
                    processor, ResidentMiB() - empty, withDocument - empty, clickSeconds,
                    hit ? "hit" : "missed");
    }
    wxRemoveFile(path);
}

void FarDottedLineFigures()
{
    BenchWindow window(4000, 3000);
    TDataManager* document = window.client->GetDocument();
    for (int i = 0; i < 7; ++i) {
        // Both ends, plus and minus 2,000,000,000, fit in a 32-bit int whose limit is
        // 2,147,483,647; the lines start at y 100, 150, up to 400, each rising 20 pixels.
        auto* line = new TDataLine(-2000000000, 100 + 50 * i, 2000000000, 120 + 50 * i);
        line->SetPen(TPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        document->AddObject(line, NOTIFY_ADDED, true, false);
    }
    const wxString folder = MakeTempFolder("drevon2-bench");
    double figures[2] = {0, 0};
    // format 0 is PNG and 1 is PDF, and figures keeps their seconds in that order.
    for (int format = 0; format < 2; ++format) {
        const wxString out = folder + (format ? "/far.pdf" : "/far.png");
        const double before = ResidentMiB();
        const BenchTimer timer;
        // ExportVector's result counts as done when it is nonzero.
        const bool done = format ? window.client->ExportVector(out, ID_EXPORT_PDF) != 0
                                 : window.client->ExportRaster(out, wxBITMAP_TYPE_PNG);
        figures[format] = timer.Seconds();
        std::printf("seven dotted lines 4 x 10^9 px long to %s: %.3f s, %.1f MiB more resident, %s\n",
                    format ? "PDF" : "PNG", figures[format], ResidentMiB() - before,
                    done ? "written" : "FAILED");
        wxRemoveFile(out);
    }
    // PDF seconds over PNG seconds; a PNG time of 0 prints 0 instead of dividing by zero.
    std::printf("PDF export %.2f times the PNG export\n", figures[0] > 0 ? figures[1] / figures[0] : 0.0);
    // wxRmdir removes only an empty folder, and each export was removed after its run.
    wxRmdir(folder);
    document->DeleteAll();
}

} // namespace

int main(int argc, char** argv)
{
    // The toolkit, drawing resources and shape factories are set up before any window or shape
    // exists, and torn down in the reverse order.
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    // The three studies share one process, so the peak printed is the highest of all three.
    ChainFigures();
    TenMillionFigures();
    FarDottedLineFigures();
    std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
