// Writes 100,000 text objects into one stream and reads them back: the layout on reading must stay
// cheap. Prints the times and the peak memory.
#include <chrono>
#include <cstdio>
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
constexpr int kTexts = 100000;
} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterTextShapes();
    {
        std::string bytes;
        {
            DStreamOut out;
            const wxString path = wxFileName::CreateTempFileName("textbench");
            out.Open(path);
            TDataTexte text(0, 0);
            for (int i = 0; i < kTexts; ++i) {
                text.x1 = i % 800;
                text.y1 = i % 1000;
                text.x2 = text.x1 + 200;
                text.SetText(wxString::Format("Label %d of the plan\nsecond line %d", i % 500, i % 37));
                text.Write(out);
            }
            out.Close();
            DStreamIn in;
            in.Open(path);
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::unique_ptr<TStreamable>> objects;
            objects.reserve(kTexts);
            while (TStreamable* object = ReadObject(in))
                objects.emplace_back(object);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            printf("read %zu texts in %.3f s, peak memory %.1f MiB\n", objects.size(), seconds,
                   PeakMemoryMiB());
            in.Close();
            wxRemoveFile(path);
        }
    }
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
