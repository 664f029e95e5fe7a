// Selects half of a page of 100,000 objects with a rubber band, deletes the selection and undoes
// the deletion. Run under a display (xvfb-run).
#include <cstdio>
#include <memory>

#include <wx/frame.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "canvas/client.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/undo.h"
#include "shapes/rectangle.h"

// Sets up a frame holding a 4000 x 3000 canvas tied to a document, with one undo module shared by
// both. It fills the document with a grid of 8 x 8 rectangles and then times three steps in order:
// the selection, its deletion, and the undo through the canvas, printing the object count after
// each.
int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
        auto* canvas = new TClient(frame, 4000, 3000);
        TDataManager document;
        DModuleUndo undo(32);
        document.SetUndoModule(&undo, UNDO_MODULE_MANAGER);
        canvas->SetUndoModule(&undo, UNDO_MODULE_VIEW);
        document.AddObserver(canvas);
        canvas->SetManager(&document);
        // There are 400 per row, 10 apart, in 250 rows 12 apart. The band up to x 1999 therefore
        // takes the 200 columns from 0 to 1990 (the last ending at 1998), which is 50,000 objects.
        for (int i = 0; i < 100000; ++i) {
            const int x = (i % 400) * 10;
            const int y = (i / 400) * 12;
            document.AddObject(new TDataRectangle(x, y, 8, 8), NOTIFY_ADDED, false, false);
        }
        TDataGroup selection;
        BenchTimer timer;
        const int selected = canvas->SelectInside(&selection, TRect(0, 0, 1999, 3000));
        std::printf("%-28s %8.3f s (%d objects)\n", "rubber band selection", timer.Seconds(),
                    selection.GetCount());
        timer = BenchTimer();
        // The deletion runs only when something was selected, and the undo runs only when
        // something was deleted.
        const int deleted = selected ? document.DeleteObject(&selection) : 0;
        std::printf("%-28s %8.3f s (%d left)\n", "delete selection", timer.Seconds(), document.GetCount());
        selection.Clear();
        timer = BenchTimer();
        const bool undone = deleted && canvas->Undo();
        std::printf("%-28s %8.3f s (%d objects)%s\n", "undo delete", timer.Seconds(), document.GetCount(),
                    undone ? "" : " (failed)");
        // Detached first because the document on the stack ends with this block, while Destroy
        // only schedules the frame's removal.
        canvas->SetManager(nullptr);
        frame->Destroy();
    }
    std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
    DeleteDrawingResources();
    return 0;
}
