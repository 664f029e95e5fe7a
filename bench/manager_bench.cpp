// The document's selection operations on 100,000 indexed objects: delete half, undo, raise half, undo.
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_util.h"
#include "model/data.h"
#include "model/data_group.h"
#include "model/data_manager.h"
#include "model/undo.h"

namespace {

// Runs one step once and prints its name, its time and "(failed)" when it returns false; the timer
// starts just before the step, so only the step's own work is counted.
template <class Step> void Timed(const char* name, Step&& step)
{
    BenchTimer timer;
    const bool ok = step();
    std::printf("%-28s %8.3f s %s\n", name, timer.Seconds(), ok ? "" : "(failed)");
}

} // namespace

int main()
{
    constexpr int kObjects = 100000;
    DModuleUndo stack(32);
    auto manager = std::make_unique<TDataManager>();
    manager->SetUndoModule(&stack, UNDO_MODULE_MANAGER);
    Timed("build 100,000 objects", [&] {
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new TData();
            // The offsets lay the objects out in rows of 1000: for example, object 2500 is moved
            // by (500, 2).
            object->MoveBy(i % 1000, i / 1000);
            manager->AddObject(object, 0, false, false);
        }
        return manager->GetCount() == kObjects;
    });
    // A painted or picked document keeps its index of drawn bounds up to date in every step below.
    Timed("index the drawn bounds", [&] {
        std::vector<TData*> found;
        return manager->FindObjectsInArea(TRect(0, 0, 10, 10), found) > 0;
    });
    TDataGroup selection;
    Timed("select every second one", [&] {
        // Takes indices 0, 2, 4, … 99998, which is 50,000 objects and matches the check below.
        for (int i = 0; i < kObjects; i += 2)
            selection.Add(manager->GetObject(i));
        return selection.GetCount() == kObjects / 2;
    });
    Timed("contains the selection", [&] { return manager->Contains(&selection); });
    Timed("delete the selection", [&] {
        manager->DeleteObject(&selection);
        // Half of the 100,000 objects remain. The undo below must restore all of them, and the
        // raise after it reuses this same selection.
        return manager->GetCount() == kObjects / 2;
    });
    Timed("undo the delete", [&] { return manager->UndoLast() && manager->GetCount() == kObjects; });
    // Raise and BringToTop count as passing only when they return 1.
    Timed("raise the selection", [&] { return manager->Raise(&selection, false) == 1; });
    Timed("undo the raise", [&] { return manager->UndoLast(); });
    Timed("bring the selection to top", [&] { return manager->BringToTop(&selection, false) == 1; });
    Timed("undo bring to top", [&] { return manager->UndoLast(); });
    Timed("close the document", [&] {
        manager->DeleteAll();
        manager.reset();
        return true;
    });
    // This is the peak over the whole run, so it still counts the document that was just
    // destroyed.
    std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
    return 0;
}
