// Where the document's objects are drawn: their drawn bounds (rotated, widened by the line width)
// kept in grids of several cell sizes, so that the objects meeting an area or a point are found
// at the cost of what lies there, not of the whole document. The document keeps one and tells it
// of every change of its list; the answers come in list order.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/rect.h"

class TData;
class TDataList;

class TSpatialIndex
{
public:
    TSpatialIndex();
    ~TSpatialIndex();
    TSpatialIndex(const TSpatialIndex&) = delete;
    TSpatialIndex& operator=(const TSpatialIndex&) = delete;

    // An index is built from the list on first use; until then every change is ignored.
    bool IsBuilt() const { return m_built; }
    // Forgets every entry; the index is not built any more.
    void Clear();
    void Build(const TDataList& list);

    // The object was appended to the list.
    void Append(TData* object);
    // Makes room for that many objects more to be appended.
    void Reserve(size_t more);
    // The first occurrence of the object left the list (nothing when it is not indexed).
    void Erase(const TData* object);
    // Measures the object again (every occurrence); nothing when it is not indexed.
    void Update(const TData* object);
    // The list was rearranged: the order follows it, objects that left are dropped and those
    // that came in are measured.
    void Reorder(const TDataList& list);

    // The objects whose drawn bounds, widened by margin, meet the area (edges included), in list
    // order. out is replaced.
    void Query(const TRect& area, int margin, std::vector<TData*>& out) const;
    // Whether every indexed object's drawn bounds lie inside the area.
    bool Covers(const TRect& area) const;
    // The objects that carried DATA_FIELD_TEXT when they were last measured, in list order.
    void FieldObjects(std::vector<TData*>& out) const;
    int GetCount() const { return m_count; }

private:
    static constexpr int kLevels = 10;
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Entry
    {
        TData* object = nullptr; // null for a free slot
        uint64_t order = 0;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        uint32_t nextSame = kNone;  // the next entry of the same object, or the next free slot
        uint32_t fieldPos = kNone;  // place in m_fields
        mutable uint32_t stamp = 0; // last query or reorder that saw the entry
        // Where the entry stands in each of its (at most 2 x 2) cells, so it leaves a crowded
        // cell without a search.
        uint32_t cellPos[4] = {};
        uint8_t level = 0;
    };
    using Cells = std::unordered_map<uint64_t, std::vector<uint32_t>>;

    uint32_t NewEntry(TData* object, uint64_t order);
    void FreeEntry(uint32_t slot);
    void Measure(Entry& entry) const;
    void PlaceInCells(uint32_t slot);
    void TakeFromCells(uint32_t slot);
    void SetField(uint32_t slot, bool field);
    uint32_t NextStamp() const;

    // The open-addressing table from an object to its first entry. Each cell holds the entry slot
    // + 1 (0 for empty) in its low half and the object's tag in its high half, so that a probe
    // looks at an entry only when the tags agree.
    size_t Home(const TData* object) const;
    static uint32_t Tag(const TData* object);
    static uint64_t Cell(uint32_t tag, uint32_t slot) { return (uint64_t(tag) << 32) | (uint64_t(slot) + 1); }
    uint32_t FindPrimary(const TData* object) const;
    void SetPrimary(const TData* object, uint32_t slot);
    void RemovePrimary(const TData* object);
    void GrowTable();

    bool m_built = false;
    int m_count = 0;
    uint64_t m_nextOrder = 0;
    std::vector<Entry> m_entries;
    uint32_t m_freeSlot = kNone;
    std::vector<uint64_t> m_table;
    size_t m_tableUsed = 0;
    int m_tableBits = 0;
    Cells m_cells[kLevels];
    int m_levelCount[kLevels] = {};
    std::vector<uint32_t> m_fields;
    // Grows only, so it may be larger than what is indexed.
    TRect m_extent;
    bool m_hasExtent = false;
    mutable uint32_t m_stamp = 0;
    mutable std::vector<std::pair<uint64_t, TData*>> m_found;
};
