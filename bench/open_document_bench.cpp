// Opens documents of differently coloured shapes (every object a colour of its own) through a
// document window, as File > Open does: reading the file into the document, not painting it. Prints
// for 10,000, 100,000 and 1,000,000 objects the median time of the open in a fresh process (as when
// the program starts with the document) and again in the same process, the time per object, the
// heap per object once open and the peak memory. Run under a display (xvfb-run).
// Options: --sizes 10000,100000 --runs 3, and --keep to leave the last document for a profiler.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "bench_toolkit.h"
#include "bench_document_frame.h"
#include "bench_util.h"
#include "canvas/document_window.h"
#include "mixed_shapes.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"

namespace {

struct OpenFigures
{
    double seconds = -1; // -1 when the document did not read whole
    double bytesPerObject = 0;
};

// Opens the document in a new document window, then closes the window.
OpenFigures OpenInWindow(BenchDocumentFrame* frame, const wxString& path, int expected)
{
    OpenFigures figures;
    auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
    const size_t heapBefore = mallinfo2().uordblks;
    BenchTimer timer;
    const int read = window->Read(path, false, true);
    const double seconds = timer.Seconds();
    const int objects = window->GetDocument()->GetCount();
    if (read && objects == expected) {
        figures.seconds = seconds;
        figures.bytesPerObject = (double(mallinfo2().uordblks) - double(heapBefore)) / objects;
    } else {
        std::fprintf(stderr, "the document read back %d of %d objects\n", objects, expected);
    }
    window->Destroy();
    return figures;
}

// The child: one open in a process of its own, printed as "open seconds bytes".
int OpenInChild(char** argv, const char* path, int expected)
{
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    auto* frame = new BenchDocumentFrame;
    const OpenFigures figures = OpenInWindow(frame, wxString::FromUTF8(path), expected);
    std::printf("open %.6f %.1f\n", figures.seconds, figures.bytesPerObject);
    frame->Destroy();
    DeleteDrawingResources();
    StopToolkit();
    return figures.seconds < 0 ? 1 : 0;
}

OpenFigures RunChild(const char* self, const wxString& path, int expected)
{
    OpenFigures figures;
    const std::string command = std::string("'") + self + "' --open '" + std::string(path.utf8_str()) + "' " +
                                std::to_string(expected);
    OpenFigures read;
    if (RunChildLines(command, [&](const char* line) {
            std::sscanf(line, "open %lf %lf", &read.seconds, &read.bytesPerObject);
        }))
        figures = read;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0)
        return OpenInChild(argv, argv[2], std::atoi(argv[3]));
    const BenchOptions options = ParseBenchOptions(argc, argv);
    const std::vector<int>& sizes = options.sizes;
    const int runs = options.runs;
    bool keep = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--keep") == 0) keep = true;
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    const wxString path = wxFileName::CreateTempFileName("open_document_bench");
    auto* frame = new BenchDocumentFrame;
    std::printf("Opening a document of differently coloured shapes, median of %d\n", runs);
    std::printf("%9s | %8s %8s | %8s %8s | %7s | %8s\n", "objects", "fresh s", "us/obj", "again s", "us/obj",
                "B/obj", "file MiB");
    for (int count : sizes) {
        if (!WriteShapesDocument(MakeShapes(count), path)) {
            std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
            return 1;
        }
        std::vector<double> fresh, again, bytes;
        for (int run = 0; run < runs; ++run) {
            const OpenFigures child = RunChild(argv[0], path, count);
            const OpenFigures here = OpenInWindow(frame, path, count);
            if (child.seconds < 0 || here.seconds < 0) return 1;
            fresh.push_back(child.seconds);
            again.push_back(here.seconds);
            bytes.push_back(child.bytesPerObject);
        }
        const double open = Median(fresh);
        std::printf("%9d | %8.3f %8.2f | %8.3f %8.2f | %7.0f | %8.1f\n", count, open, open / count * 1e6,
                    Median(again), Median(again) / count * 1e6, Median(bytes),
                    wxFileName::GetSize(path).ToDouble() / 1048576.0);
        std::fflush(stdout);
    }
    if (keep)
        std::printf("the last document is kept in %s\n", static_cast<const char*>(path.utf8_str()));
    else
        wxRemoveFile(path);
    std::printf(
        "Goals at 100,000 objects: opening (fresh) under 0.15 s, under 400 B/obj; the time per object the "
        "same at every size.\n");
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    frame->Destroy();
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
