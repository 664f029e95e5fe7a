// The child process of the export benchmarks: the program's own way from a document file to an
// exported file, as a process of its own. It prints "toolkit S" and "start S" (seconds from the start
// of main to the toolkit started, then to the drawing resources made), "open S B" (seconds and heap
// bytes per object) and "export S".
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstring>

#include <wx/string.h>

#include "bench_document_frame.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "mixed_shapes.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

// format is "png" or "pdf"; 0 when the file was written.
inline int OpenAndExport(int argc, char** argv, const char* format, const char* documentPath,
                         const char* outPath)
{
    const BenchTimer sinceMain;
    if (!StartToolkit(argc, argv)) return 1;
    std::printf("toolkit %.4f\n", sinceMain.Seconds());
    CreateDrawingResources();
    RegisterAllFactories();
    std::printf("start %.4f\n", sinceMain.Seconds());
    int result = 1;
    {
        // Opened as File > Open opens a document: into a document window, not painted.
        auto* frame = new BenchDocumentFrame;
        auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
        const size_t heapBefore = mallinfo2().uordblks;
        BenchTimer opening;
        if (window->Read(wxString::FromUTF8(documentPath), false, true)) {
            const double openSeconds = opening.Seconds();
            const int read = window->GetDocument()->GetCount();
            const double heapBytes = double(mallinfo2().uordblks) - double(heapBefore);
            std::printf("open %.4f %.1f\n", openSeconds, read > 0 ? heapBytes / read : 0.0);
            const wxString out = wxString::FromUTF8(outPath);
            const BenchTimer exporting;
            const bool done = std::strcmp(format, "pdf") == 0 ? window->ExportVector(out, ID_EXPORT_PDF) != 0
                                                              : window->ExportRaster(out, wxBITMAP_TYPE_PNG);
            std::printf("export %.4f\n", exporting.Seconds());
            result = done && read > 0 ? 0 : 1;
        }
        frame->Destroy();
    }
    DeleteDrawingResources();
    StopToolkit();
    return result;
}
