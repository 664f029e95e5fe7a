// Writes a document of 100,000 mixed objects, reads it back into a fresh document and prints the
// times, the file size, the heap taken per object once read and the peak memory.
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/stream.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/text.h"

namespace {

// Objects in the mixed document, and also in the plain one that PlainObjectBytes writes and reads.
constexpr int kObjects = 100000;

size_t HeapInUse()
{
    // Bytes the allocator has handed out and not yet freed; the benchmarks take it before and
    // after a read and divide the difference by the objects read.
    return mallinfo2().uordblks;
}

// Mostly lines and rectangles, with circles, polygons and a text every hundred objects.
void FillDocument(TDataManager& document)
{
    for (int i = 0; i < kObjects; ++i) {
        // Spreads the objects over a 2000 x 3000 area; for example, i = 100 gives x = 3700 % 2000
        // = 1700 and y = 9100 % 3000 = 100.
        const int x = (i * 37) % 2000, y = (i * 91) % 3000;
        TData* object = nullptr;
        // In every ten objects there are four lines, three rectangles, one circle, one polygon,
        // and one object from the default case.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            object = new TDataLine(x, y, x + 40 + i % 50, y + 30);
            break;
        case 4:
        case 5:
        case 6:
            object = new TDataRectangle(x, y, 60, 40);
            break;
        case 7:
            object = new TDataCercle(wxPoint(x + 20, y + 20), 15 + i % 20);
            break;
        case 8: {
            const wxPoint points[] = {{x, y}, {x + 30, y + 5}, {x + 25, y + 40}, {x - 5, y + 30}};
            object = new TDataPolygone(points, 4);
            break;
        }
        default:
            if (i % 100 == 9) {
                auto* text = new TDataTexte(x, y);
                text->SetText(wxString::Format("Label %d\nsecond line", i));
                object = text;
            } else {
                object = new TDataLine(x, y, x, y + 80);
            }
        }
        document.AddToList(object);
    }
}

// Heap per object of a document holding only lines and rectangles, once read.
double PlainObjectBytes(const wxString& path, double& indexedBytes)
{
    {
        // Odd i gives a line and even i a rectangle. This document is built, written and deleted
        // inside its own scope, so its objects are freed before the heap is measured.
        TDataManager plain;
        for (int i = 0; i < kObjects; ++i)
            plain.AddToList(i % 2 ? static_cast<TData*>(new TDataLine(i % 900, i % 700, 50, 60))
                                  : new TDataRectangle(i % 900, i % 700, 30, 20));
        DStreamOut out;
        if (!out.Open(path)) return 0;
        plain.WriteDocument(out);
        out.Close();
        plain.DeleteAll();
    }
    // Taken only after the written document is gone, so the difference counts only what reading
    // the file allocates.
    const size_t before = HeapInUse();
    TDataManager document;
    DStreamIn in;
    if (!in.Open(path)) return 0;
    document.ReadDocument(in);
    in.Close();
    const double bytes = static_cast<double>(HeapInUse() - before) / document.GetCount();
    // The first paint or pick builds the index of drawn bounds.
    std::vector<TData*> found;
    // A query over a tiny area is enough to make the index get built, so the second figure
    // includes the index's memory.
    document.FindObjectsInArea(TRect(0, 0, 10, 10), found);
    indexedBytes = static_cast<double>(HeapInUse() - before) / document.GetCount();
    document.DeleteAll();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    RegisterAllFactories();
    // The shared pens, brushes and fonts the program makes at start.
    CreateDrawingResources();
    // The document is written to this new temporary file, read back twice, and removed at the end.
    const wxString path = wxFileName::CreateTempFileName("document_bench");
    {
        TDataManager source;
        FillDocument(source);

        BenchTimer writeTimer;
        DStreamOut out;
        if (!out.Open(path)) return 1;
        source.WriteDocument(out);
        out.Close();
        const double writeSeconds = writeTimer.Seconds();
        // Frees the written objects before the read, so the peak memory never holds both documents
        // at once.
        source.DeleteAll();

        TDataManager document;
        // Taken after the empty manager exists, so its own allocations are not counted against the
        // objects.
        const size_t heapBefore = HeapInUse();
        BenchTimer readTimer;
        DStreamIn in;
        if (!in.Open(path)) return 1;
        const int read = document.ReadDocument(in);
        in.Close();
        const double readSeconds = readTimer.Seconds();
        // The guard divides by 1 when nothing was read, so the figure is never a division by zero.
        const double perObject = static_cast<double>(HeapInUse() - heapBefore) / (read ? read : 1);

        printf("document of %d mixed objects, file %.1f MiB (%d read back)\n", kObjects,
               static_cast<double>(wxFileName::GetSize(path).GetValue()) / 1048576.0, read);
        printf("write %.3f s (goal 0.05), read %.3f s (goal 0.08)\n", writeSeconds, readSeconds);
        printf("heap once read: %.0f bytes per mixed object\n", perObject);
        document.DeleteAll();
    }
    double indexed = 0;
    const double plain = PlainObjectBytes(path, indexed);
    printf(
        "heap once read: %.0f bytes per plain object (lines and rectangles; goal 320), %.0f once indexed\n",
        plain, indexed);
    printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    wxRemoveFile(path);
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
