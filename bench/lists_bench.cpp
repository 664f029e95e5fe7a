// Appends 1,000,000 object pointers to the lists and removes them again, the way a large document
// is loaded, reordered and emptied, and does the same with 1,000,000 points of a point list;
// prints the time of each pass and the peak memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "bench_util.h"
#include "model/datalist.h"
#include "model/polygone.h"
#include "model/ptrarray.h"

namespace {

constexpr int kEntries = 1000000;
constexpr int kSelection = 1000;

// Distinct stand-ins for objects: the lists store and compare pointers, they never follow them.
TData* FakeObject(int i)
{
    return reinterpret_cast<TData*>(static_cast<uintptr_t>(i + 1) * 16);
}

void Report(const char* what, double seconds, int count)
{
    printf("%-44s %.3f s  %6.1f ns/entry\n", what, seconds, seconds * 1e9 / count);
}

} // namespace

int main()
{
    TDataList list;
    BenchTimer addTimer;
    for (int i = 0; i < kEntries; ++i)
        if (!list.Add(FakeObject(i))) return 1;
    Report("TDataList::Add, 1,000,000 entries", addTimer.Seconds(), kEntries);

    // A selection spread over the whole list, as a document-wide pick would give.
    std::mt19937 random(7);
    TDataList selection;
    for (int i = 0; i < kSelection; ++i)
        selection.Add(FakeObject(static_cast<int>(random() % kEntries)));

    BenchTimer moveTimer;
    const int moved = list.ApplyMoveEach(LIST_MOVE_TO_LAST, selection);
    Report("ApplyMoveEach to last, 1,000 of 1,000,000", moveTimer.Seconds(), kEntries);

    BenchTimer singleMoveTimer;
    int singleMoved = 0;
    for (int i = 0; i < 100; ++i)
        singleMoved += list.SwapWithFirst(selection.Get(i));
    Report("SwapWithFirst one by one, 100 of 1,000,000", singleMoveTimer.Seconds(), 100);

    BenchTimer singleRemoveTimer;
    for (int i = 0; i < 100; ++i)
        list.Remove(list.Get(list.GetCount() / 2));
    Report("Remove one by one, 100 from the middle", singleRemoveTimer.Seconds(), 100);

    BenchTimer selectionTimer;
    const int removedSelection = list.RemoveEach(selection);
    Report("RemoveEach, 1,000 of 1,000,000", selectionTimer.Seconds(), kEntries);

    // The rest, in shuffled order, in one pass.
    std::vector<int> order(static_cast<size_t>(list.GetCount()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    TDataList rest;
    for (int index : order)
        rest.Add(list.Get(index));
    BenchTimer restTimer;
    const int removedRest = list.RemoveEach(rest);
    Report("RemoveEach, all remaining in shuffled order", restTimer.Seconds(), removedRest);

    TDataList again;
    for (int i = 0; i < kEntries; ++i)
        again.Add(FakeObject(i));
    BenchTimer removeIfTimer;
    const int removedIf = again.RemoveIf([](TData*) { return true; });
    Report("RemoveIf, all of 1,000,000", removeIfTimer.Seconds(), removedIf);

    TPtrArray<TData*> array(32, 32);
    BenchTimer arrayTimer;
    for (int i = 0; i < kEntries; ++i)
        if (!array.Add(FakeObject(i))) return 1;
    Report("TPtrArray::Add, 1,000,000 entries", arrayTimer.Seconds(), kEntries);
    BenchTimer readTimer;
    uintptr_t checksum = 0;
    TData* entry = nullptr;
    for (int i = 0; i < array.GetCount(); ++i)
        if (array.Get(entry, i)) checksum += reinterpret_cast<uintptr_t>(entry);
    Report("TPtrArray::Get, 1,000,000 entries", readTimer.Seconds(), kEntries);

    // A point list whose owner raises the capacity one point at a time, as point entry does.
    TPolygone points;
    BenchTimer pointTimer;
    for (int i = 0; i < kEntries; ++i)
        if (!points.SetCapacity(static_cast<uint32_t>(i) + 1) || !points.AddPoint(wxPoint(i, -i))) return 1;
    Report("TPolygone::AddPoint, 1,000,000 points", pointTimer.Seconds(), kEntries);
    BenchTimer pointRemoveTimer;
    int removedPoints = 0;
    while (points.RemoveLastPoint())
        ++removedPoints;
    Report("TPolygone::RemoveLastPoint, 1,000,000 points", pointRemoveTimer.Seconds(), removedPoints);

    printf("moved %d + %d, removed %d + %d + %d, left %d, checksum %llu\n", moved, singleMoved,
           removedSelection, removedRest, removedIf, list.GetCount(),
           static_cast<unsigned long long>(checksum));
    printf("peak memory                                  %.1f MiB\n", PeakMemoryMiB());
    return list.GetCount() == 0 && removedPoints == kEntries ? 0 : 1;
}
