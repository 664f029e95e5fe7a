// Feeds arbitrary bytes to the whole document reader: data version, page sections, symbols and
// objects into a document, as the document window opens a file, paints it as the first paint does,
// then writes the result again.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "base/command_ids.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/draw_work.h"
#include "model/page.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "shapes/register_all.h"

#include "fuzz_toolkit.h"

namespace {

// What 100,000 plain objects take.
constexpr uint64_t kPaintedWork = 100000 * kDrawWorkPerObject;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartToolkit(argc, argv);
    RegisterAllFactories();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DStreamIn in;
    in.OpenMemory(data, size);
    TDataManager::ReadDataVersion(in);
    TPage page(800, 1000);
    double zoom = 1.0;
    wxColour colour;
    ReadClientSettings(in, zoom, colour);
    ReadPaperSettings(in, page);
    ReadSnapSettings(in, page);
    ReadLayerSettings(in, page);
    TDataManager document;
    document.ReadDocument(in);

    // What the first paint does: automatic texts brought up to date, the drawn bounds of every
    // object, the page's bound on what it draws, and a draw into a small picture, so that fuzzing
    // finds paints that would not end. Past the bound the instances draw as their frames; the bound
    // is what lies within a few seconds here, so that a paint taking longer than what it draws
    // shows as a time-out.
    document.BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr);
    std::vector<const TData*> framed;
    document.BoundPageDrawing(0xFF, kPaintedWork, framed);
    {
        wxBitmap picture(64, 64, 24);
        wxMemoryDC memory(picture);
        wxGCDC dc(memory);
        dc.SetUserScale(0.1, 0.1);
        for (int i = 0; i < document.GetCount(); ++i) {
            TData* object = document.GetObject(i);
            TRect bounds;
            object->GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
            // Every object, wherever it lies.
            if (std::binary_search(framed.begin(), framed.end(), object))
                static_cast<TDataSymbol*>(object)->DrawFrame(&dc, DRAW_NORMAL, nullptr);
            else
                object->Draw(&dc, DRAW_NORMAL, 0, nullptr);
        }
    }

    // What was read must write out again.
    DStreamOut out;
    if (out.Open("/dev/null")) {
        WritePaperSettings(out, page);
        WriteLayerSettings(out, page);
        document.WriteDocument(out);
        out.Close();
    }
    document.DeleteAll();
    document.DeleteAllSymbols();
    return 0;
}
