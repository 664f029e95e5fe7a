// Writes text objects into one stream and reads them back, each reading in a process of its own
// (as when the program starts with a document): the layout on reading must stay cheap. For
// single-line labels and for texts of two lines, at 10,000, 100,000 and 1,000,000 texts, prints the
// median time of the reading, the time and heap per text, the time of a second reading in the same
// process (on memory the first texts gave back) and the peak memory of a reading process.
// Run under a display (xvfb-run). Options: --sizes 10000,100000 --runs 3.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/drawing_resources.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/register_texts.h"
#include "shapes/text.h"

namespace {

struct ReadFigures
{
    double seconds = -1; // -1 when the texts did not all read back
    double again = 0;    // the same reading once the first texts are deleted: no fresh memory
    double bytesPerText = 0;
    double peakMiB = 0;
};

bool WriteTexts(const wxString& path, int count, bool twoLines)
{
    DStreamOut out;
    if (!out.Open(path)) return false;
    TDataTexte text(0, 0);
    for (int i = 0; i < count; ++i) {
        text.x1 = i % 800;
        text.y1 = i % 1000;
        text.x2 = text.x1 + 200;
        text.SetText(twoLines ? wxString::Format("Label %d of the plan\nsecond line %d", i % 500, i % 37)
                              : wxString::Format("Room %d of the plan, level %d", i % 500, i % 37));
        text.Write(out);
    }
    return out.Close();
}

// The child: reads the texts of the file and prints "read seconds bytes-per-text peak-MiB".
int ReadInChild(char** argv, const char* path, int expected)
{
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterTextShapes();
    ReadFigures figures;
    for (int pass = 0; pass < 2; ++pass) {
        DStreamIn in;
        if (!in.Open(wxString::FromUTF8(path))) return 1;
        std::vector<std::unique_ptr<TStreamable>> objects;
        objects.reserve(static_cast<size_t>(expected));
        const size_t heapBefore = mallinfo2().uordblks;
        BenchTimer timer;
        while (TStreamable* object = ReadObject(in))
            objects.emplace_back(object);
        const double seconds = timer.Seconds();
        if (static_cast<int>(objects.size()) != expected) {
            std::fprintf(stderr, "read %zu of %d texts\n", objects.size(), expected);
            figures.seconds = -1;
            break;
        }
        if (pass == 0) {
            figures.seconds = seconds;
            figures.bytesPerText = (double(mallinfo2().uordblks) - double(heapBefore)) / expected;
            figures.peakMiB = PeakMemoryMiB();
            // The texts given back must stay in the heap for the second reading to reuse.
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        } else {
            figures.again = seconds;
        }
    }
    std::printf("read %.6f %.6f %.1f %.1f\n", figures.seconds, figures.again, figures.bytesPerText,
                figures.peakMiB);
    DeleteDrawingResources();
    StopToolkit();
    return figures.seconds < 0 ? 1 : 0;
}

ReadFigures RunReadChild(const char* self, const wxString& path, int expected)
{
    ReadFigures figures;
    const std::string command = std::string("'") + self + "' --read '" + std::string(path.utf8_str()) + "' " +
                                std::to_string(expected);
    ReadFigures read;
    if (RunChildLines(command, [&](const char* line) {
            std::sscanf(line, "read %lf %lf %lf %lf", &read.seconds, &read.again, &read.bytesPerText,
                        &read.peakMiB);
        }))
        figures = read;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return ReadInChild(argv, argv[2], std::atoi(argv[3]));
    const BenchOptions options = ParseBenchOptions(argc, argv);
    const std::vector<int>& sizes = options.sizes;
    const int runs = options.runs;
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterTextShapes();
    const wxString path = wxFileName::CreateTempFileName("textbench");
    std::printf("Reading texts in a fresh process, median of %d\n", runs);
    std::printf("%-10s %9s | %8s %8s | %8s | %7s | %9s\n", "texts", "count", "read s", "us/text", "again s",
                "B/text", "peak MiB");
    for (bool twoLines : {false, true}) {
        for (int count : sizes) {
            if (!WriteTexts(path, count, twoLines)) {
                std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
                return 1;
            }
            std::vector<double> seconds, again, bytes, peaks;
            for (int run = 0; run < runs; ++run) {
                const ReadFigures f = RunReadChild(argv[0], path, count);
                if (f.seconds < 0) return 1;
                seconds.push_back(f.seconds);
                again.push_back(f.again);
                bytes.push_back(f.bytesPerText);
                peaks.push_back(f.peakMiB);
            }
            const double read = Median(seconds);
            std::printf("%-10s %9d | %8.3f %8.2f | %8.3f | %7.0f | %9.1f\n",
                        twoLines ? "two lines" : "one line", count, read, read / count * 1e6, Median(again),
                        Median(bytes), Median(peaks));
            std::fflush(stdout);
        }
    }
    wxRemoveFile(path);
    std::printf("Goals at 100,000 texts: read under 0.4 s; the time per text the same at every size.\n");
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
