/*
 * Keeps, for every occurrence of an object in the document list, an entry with its drawn bounds,
 * its list order and a grid level. The entry's slot is stored in each cell of that level's hash
 * grid that the bounds touch, and each object maps to its first entry through an open-addressing
 * table, with later occurrences chained behind it. Append, Erase, Update and Reorder keep the
 * entries, grids, field list and table in step with the list, and do nothing until Build has run.
 * Query walks only the cells an area touches, drops repeats with a per-call stamp and sorts the
 * hits by order. Freed entries are chained through nextSame and reused by the next NewEntry.
 */
#include "model/spatial_index.h"

#include <algorithm>

#include "model/data.h"
#include "model/datalist.h"

namespace {

// The finest cells are 128 pixels wide; each level is eight times coarser, so that an object goes
// to the finest level whose cell is at least as large as the object and lies in at most 2 x 2 cells.
constexpr int kFinestShift = 7;
constexpr int kLevelStep = 3;

// The cell side is 2^Shift(level): 128 at level 0, 1024 at level 1, and 2^34 at the last level
// (9). The last is larger than any int32 extent, so every object fits some level.
int Shift(int level)
{
    return kFinestShift + kLevelStep * level;
}

// Packs the low 32 bits of each cell coordinate, so negative cells get keys of their own; Query
// recovers the halves with sign extension. Coordinates are int32 bounds shifted right, so they
// always fit in 32 bits.
uint64_t CellKey(int64_t cx, int64_t cy)
{
    return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint32_t(int32_t(cy));
}

} // namespace

TSpatialIndex::TSpatialIndex() = default;
TSpatialIndex::~TSpatialIndex() = default;

// Swapping with empty containers releases their memory, which clear() would keep.
void TSpatialIndex::Clear()
{
    m_built = false;
    m_count = 0;
    m_nextOrder = 0;
    std::vector<Entry>().swap(m_entries);
    m_freeSlot = kNone;
    std::vector<uint64_t>().swap(m_table);
    m_tableUsed = 0;
    m_tableBits = 0;
    for (int level = 0; level < kLevels; ++level) {
        Cells().swap(m_cells[level]);
        m_levelCount[level] = 0;
    }
    std::vector<uint32_t>().swap(m_fields);
    m_hasExtent = false;
    std::vector<std::pair<uint64_t, TData*>>().swap(m_found);
}

void TSpatialIndex::Build(const TDataList& list)
{
    Clear();
    // Set before the appends because Append ignores objects until the index is built; the Clear
    // above makes a rebuild drop every earlier entry.
    m_built = true;
    m_entries.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        Append(list.Get(i));
}

void TSpatialIndex::Measure(Entry& entry) const
{
    TRect drawn;
    entry.object->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
    drawn.Normalize();
    entry.x1 = drawn.x1;
    entry.y1 = drawn.y1;
    entry.x2 = drawn.x2;
    entry.y2 = drawn.y2;
    // Computed in 64 bits, since x2 - x1 of two int32 values can exceed the int32 range.
    const int64_t extent = std::max(int64_t(drawn.x2) - drawn.x1, int64_t(drawn.y2) - drawn.y1);
    // Picks the finest level whose cell side is at least the larger side of the bounds, so the
    // bounds span at most two cells per axis and fit cellPos. Example: bounds 100 wide and 300
    // high give extent 300; 300 > 128, so level 1 with 1024-pixel cells.
    int level = 0;
    while (level < kLevels - 1 && extent > (int64_t(1) << Shift(level)))
        ++level;
    entry.level = static_cast<uint8_t>(level);
}

uint32_t TSpatialIndex::NewEntry(TData* object, uint64_t order)
{
    // A freed slot is reused first. Resetting it clears its stale stamp, field position and cell
    // positions.
    uint32_t slot = m_freeSlot;
    if (slot != kNone) {
        m_freeSlot = m_entries[slot].nextSame;
        m_entries[slot] = Entry();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[slot];
    entry.object = object;
    entry.order = order;
    Measure(entry);
    PlaceInCells(slot);
    // The fresh entry has fieldPos kNone, so SetField adds it to m_fields only when the object
    // carries DATA_FIELD_TEXT.
    SetField(slot, object->TestFlag(DATA_FIELD_TEXT) != 0);
    ++m_count;
    return slot;
}

void TSpatialIndex::FreeEntry(uint32_t slot)
{
    // Leaves the cells and m_fields while the bounds and fieldPos are still valid. The slot then
    // heads the free list; m_entries never shrinks.
    TakeFromCells(slot);
    SetField(slot, false);
    Entry& entry = m_entries[slot];
    entry.object = nullptr;
    entry.nextSame = m_freeSlot;
    m_freeSlot = slot;
    --m_count;
}

void TSpatialIndex::PlaceInCells(uint32_t slot)
{
    Entry& entry = m_entries[slot];
    const int shift = Shift(entry.level);
    Cells& cells = m_cells[entry.level];
    const int64_t cx0 = int64_t(entry.x1) >> shift, cy0 = int64_t(entry.y1) >> shift;
    for (int64_t cx = cx0; cx <= int64_t(entry.x2) >> shift; ++cx)
        for (int64_t cy = cy0; cy <= int64_t(entry.y2) >> shift; ++cy) {
            std::vector<uint32_t>& slots = cells[CellKey(cx, cy)];
            // The index is (cx - cx0) * 2 + (cy - cy0). With at most two cells per axis this is
            // 0..3: from cx0 5 and cy0 8, cells (5,8), (5,9), (6,8) and (6,9) give 0, 1, 2 and 3.
            entry.cellPos[(cx - cx0) * 2 + (cy - cy0)] = static_cast<uint32_t>(slots.size());
            slots.push_back(slot);
        }
    ++m_levelCount[entry.level];
    TRect bounds;
    bounds.x1 = entry.x1;
    bounds.y1 = entry.y1;
    bounds.x2 = entry.x2;
    bounds.y2 = entry.y2;
    // The extent only grows. Removals and shrinking updates never narrow it, so Covers can answer
    // false for an area the objects now fit in.
    if (m_hasExtent) {
        m_extent.Union(bounds);
    } else {
        m_extent.SetRect(bounds);
        m_hasExtent = true;
    }
}

void TSpatialIndex::TakeFromCells(uint32_t slot)
{
    // Must run with the bounds and level the entry was placed with, since it recomputes the same
    // cells from them.
    const Entry& entry = m_entries[slot];
    const int shift = Shift(entry.level);
    Cells& cells = m_cells[entry.level];
    const int64_t cx0 = int64_t(entry.x1) >> shift, cy0 = int64_t(entry.y1) >> shift;
    for (int64_t cx = cx0; cx <= int64_t(entry.x2) >> shift; ++cx)
        for (int64_t cy = cy0; cy <= int64_t(entry.y2) >> shift; ++cy) {
            auto cell = cells.find(CellKey(cx, cy));
            if (cell == cells.end()) continue;
            std::vector<uint32_t>& slots = cell->second;
            const uint32_t pos = entry.cellPos[(cx - cx0) * 2 + (cy - cy0)];
            if (pos < slots.size() && slots[pos] == slot) {
                // The last one of the cell takes the place; it learns its new position there.
                const uint32_t moved = slots.back();
                slots[pos] = moved;
                slots.pop_back();
                // The moved entry shares this level, hence this shift, so its own cell origin
                // gives its cellPos index for this cell.
                if (moved != slot) {
                    Entry& other = m_entries[moved];
                    const int64_t ox0 = int64_t(other.x1) >> shift, oy0 = int64_t(other.y1) >> shift;
                    other.cellPos[(cx - ox0) * 2 + (cy - oy0)] = pos;
                }
            }
            // Empty cells are erased so that the map size stays the number of occupied cells,
            // which Query compares against a query's span.
            if (slots.empty()) cells.erase(cell);
        }
    --m_levelCount[entry.level];
}

void TSpatialIndex::SetField(uint32_t slot, bool field)
{
    Entry& entry = m_entries[slot];
    // Returns when the entry is already in the wanted state. Removal swaps the last slot of
    // m_fields into the hole and updates that slot's fieldPos, so m_fields is in no particular
    // order and FieldObjects sorts.
    if (field == (entry.fieldPos != kNone)) return;
    if (field) {
        entry.fieldPos = static_cast<uint32_t>(m_fields.size());
        m_fields.push_back(slot);
    } else {
        const uint32_t last = m_fields.back();
        m_fields[entry.fieldPos] = last;
        m_entries[last].fieldPos = entry.fieldPos;
        m_fields.pop_back();
        entry.fieldPos = kNone;
    }
}

void TSpatialIndex::Append(TData* object)
{
    if (!m_built || !object) return;
    // Each append takes the next order, so orders rise in list order until Reorder renumbers them.
    const uint32_t slot = NewEntry(object, m_nextOrder++);
    const uint32_t primary = FindPrimary(object);
    if (primary == kNone) {
        SetPrimary(object, slot);
    } else {
        // The same object twice in the list: the later occurrences hang on the first.
        m_entries[slot].nextSame = m_entries[primary].nextSame;
        m_entries[primary].nextSame = slot;
    }
}

void TSpatialIndex::Reserve(size_t more)
{
    if (!m_built) return;
    // Grows the table until the coming appends will keep it at most half full, so they need no
    // rehash in between; SetPrimary keeps the same bound.
    if (m_entries.size() + more > m_entries.capacity()) m_entries.reserve(m_entries.size() + more);
    while ((m_tableUsed + more) * 2 > m_table.size())
        GrowTable();
}

void TSpatialIndex::Erase(const TData* object)
{
    if (!m_built || !object) return;
    const uint32_t primary = FindPrimary(object);
    if (primary == kNone) return;
    // The first occurrence is the entry with the smallest order.
    uint32_t earliest = primary, before = kNone;
    // The chain is not in list order, because Append links each new occurrence right after the
    // primary, so the earliest occurrence is found by its order.
    for (uint32_t prev = primary, slot = m_entries[primary].nextSame; slot != kNone;
         prev = slot, slot = m_entries[slot].nextSame)
        if (m_entries[slot].order < m_entries[earliest].order) {
            earliest = slot;
            before = prev;
        }
    const uint32_t next = m_entries[earliest].nextSame;
    // The table is updated while the entry still holds its object, because SetPrimary and
    // RemovePrimary match cells by that pointer; FreeEntry nulls it afterwards.
    if (earliest == primary) {
        if (next == kNone)
            RemovePrimary(object);
        else
            SetPrimary(object, next);
    } else {
        m_entries[before].nextSame = next;
    }
    FreeEntry(earliest);
}

void TSpatialIndex::Update(const TData* object)
{
    if (!m_built || !object) return;
    for (uint32_t slot = FindPrimary(object); slot != kNone; slot = m_entries[slot].nextSame) {
        Entry& entry = m_entries[slot];
        // Measures a copy so that TakeFromCells still sees the old bounds and level, which tell
        // where the slot was placed.
        Entry measured = entry;
        Measure(measured);
        if (measured.x1 != entry.x1 || measured.y1 != entry.y1 || measured.x2 != entry.x2 ||
            measured.y2 != entry.y2) {
            TakeFromCells(slot);
            entry.x1 = measured.x1;
            entry.y1 = measured.y1;
            entry.x2 = measured.x2;
            entry.y2 = measured.y2;
            entry.level = measured.level;
            PlaceInCells(slot);
        }
        SetField(slot, object->TestFlag(DATA_FIELD_TEXT) != 0);
    }
}

void TSpatialIndex::Reorder(const TDataList& list)
{
    if (!m_built) return;
    // Each list position claims the first occurrence of its object not yet stamped in this pass,
    // so an object listed twice keeps two entries, and the positions become the new orders.
    // Example: list [A, B, A] with A indexed once gives A order 0 and B order 1, and the second A
    // enters with order 2.
    const uint32_t pass = NextStamp();
    std::vector<std::pair<TData*, uint64_t>> entering;
    for (int i = 0; i < list.GetCount(); ++i) {
        TData* object = list.Get(i);
        uint32_t slot = FindPrimary(object);
        while (slot != kNone && m_entries[slot].stamp == pass)
            slot = m_entries[slot].nextSame;
        if (slot == kNone) {
            entering.emplace_back(object, uint64_t(i));
            continue;
        }
        m_entries[slot].order = uint64_t(i);
        m_entries[slot].stamp = pass;
    }
    // Whatever was not met has left the list.
    std::vector<const TData*> leaving;
    // Collected before any removal, because freeing entries rewrites the chains being walked.
    for (const Entry& entry : m_entries)
        if (entry.object && entry.stamp != pass) leaving.push_back(entry.object);
    for (const TData* object : leaving) {
        // Only unmet occurrences go: those met carry this pass's stamp.
        uint32_t primary = FindPrimary(object);
        // Unmet entries at the head are peeled off one by one, each handing the primary role to
        // the next before it is freed. The loop below then unlinks unmet entries behind a met
        // head.
        while (primary != kNone && m_entries[primary].stamp != pass) {
            const uint32_t next = m_entries[primary].nextSame;
            if (next == kNone)
                RemovePrimary(object);
            else
                SetPrimary(object, next);
            FreeEntry(primary);
            primary = next;
        }
        for (uint32_t prev = primary, slot = primary == kNone ? kNone : m_entries[primary].nextSame;
             slot != kNone;) {
            const uint32_t next = m_entries[slot].nextSame;
            if (m_entries[slot].stamp != pass) {
                m_entries[prev].nextSame = next;
                FreeEntry(slot);
            } else {
                prev = slot;
            }
            slot = next;
        }
    }
    // New entries are made only after the removals, so they are never taken for leaving; they get
    // their list positions as orders, and later appends continue after the list's end.
    m_nextOrder = uint64_t(list.GetCount());
    for (const auto& [object, order] : entering) {
        const uint32_t slot = NewEntry(object, order);
        m_entries[slot].stamp = pass;
        const uint32_t primary = FindPrimary(object);
        if (primary == kNone) {
            SetPrimary(object, slot);
        } else {
            m_entries[slot].nextSame = m_entries[primary].nextSame;
            m_entries[primary].nextSame = slot;
        }
    }
}

uint32_t TSpatialIndex::NextStamp() const
{
    // Stamps are mutable so that const queries can mark entries. On wraparound every stamp is
    // reset, so an old mark cannot equal a new stamp.
    if (++m_stamp == 0) {
        for (const Entry& entry : m_entries)
            entry.stamp = 0;
        m_stamp = 1;
    }
    return m_stamp;
}

bool TSpatialIndex::Covers(const TRect& area) const
{
    // With nothing placed since Clear there is no extent, and any area counts as covering.
    if (!m_hasExtent) return true;
    return m_extent.x1 >= area.x1 && m_extent.y1 >= area.y1 && m_extent.x2 <= area.x2 &&
           m_extent.y2 <= area.y2;
}

void TSpatialIndex::Query(const TRect& area, int margin, std::vector<TData*>& out) const
{
    out.clear();
    if (!m_built || m_count == 0) return;
    // The area is normalized and widened in 64 bits, so a margin near the int32 limits does not
    // overflow.
    const int64_t qx1 = std::min<int64_t>(area.x1, area.x2) - margin;
    const int64_t qx2 = std::max<int64_t>(area.x1, area.x2) + margin;
    const int64_t qy1 = std::min<int64_t>(area.y1, area.y2) - margin;
    const int64_t qy2 = std::max<int64_t>(area.y1, area.y2) + margin;
    const uint32_t stamp = NextStamp();
    m_found.clear();
    auto visit = [&](const std::vector<uint32_t>& slots) {
        for (uint32_t slot : slots) {
            const Entry& entry = m_entries[slot];
            // An entry may sit in up to four cells; the stamp lets each entry be tested only once
            // per query.
            if (entry.stamp == stamp) continue;
            entry.stamp = stamp;
            if (entry.x2 >= qx1 && entry.x1 <= qx2 && entry.y2 >= qy1 && entry.y1 <= qy2)
                m_found.emplace_back(entry.order, entry.object);
        }
    };
    for (int level = 0; level < kLevels; ++level) {
        if (m_levelCount[level] == 0) continue;
        const Cells& cells = m_cells[level];
        const int shift = Shift(level);
        // Arithmetic shifts round toward minus infinity, as the cells do.
        const int64_t cx1 = qx1 >> shift, cx2 = qx2 >> shift;
        const int64_t cy1 = qy1 >> shift, cy2 = qy2 >> shift;
        // When the query spans more cells than the level has occupied, walking the map is cheaper
        // than looking up each cell. Example: an area 10,000 pixels wide and high from the origin
        // spans 79 x 79 = 6,241 level-0 cells, so with 200 occupied cells the map is walked.
        const uint64_t span = uint64_t(cx2 - cx1 + 1) * uint64_t(cy2 - cy1 + 1);
        if (span > cells.size()) {
            for (const auto& [key, slots] : cells) {
                const int64_t cx = int32_t(uint32_t(key >> 32)), cy = int32_t(uint32_t(key));
                if (cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2) visit(slots);
            }
        } else {
            for (int64_t cx = cx1; cx <= cx2; ++cx)
                for (int64_t cy = cy1; cy <= cy2; ++cy) {
                    auto cell = cells.find(CellKey(cx, cy));
                    if (cell != cells.end()) visit(cell->second);
                }
        }
    }
    // Hits come out in cell order; sorting by order turns them into list order.
    std::sort(m_found.begin(), m_found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(m_found.size());
    for (const auto& found : m_found)
        out.push_back(found.second);
}

void TSpatialIndex::FieldObjects(std::vector<TData*>& out) const
{
    // m_fields is empty whenever the index is not built, so out is then empty too.
    out.clear();
    m_found.clear();
    for (uint32_t slot : m_fields)
        m_found.emplace_back(m_entries[slot].order, m_entries[slot].object);
    std::sort(m_found.begin(), m_found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& found : m_found)
        out.push_back(found.second);
}

// ---- The table from an object to its first entry ----

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t AddressOf(const TData* object)
{
    // Every object is at least 16 bytes large and aligned so.
    return uint64_t(reinterpret_cast<uintptr_t>(object)) >> 4;
}

} // namespace

// Objects made one after the other mostly lie one after the other in memory. Within each stretch
// of memory of one cell per 16 bytes of the table's size their cells follow one another, so that
// look-ups in list order walk the table rather than jump about it; the stretches are spread over
// the table at random.
size_t TSpatialIndex::Home(const TData* object) const
{
    // With m_tableBits 6 (64 cells), addresses that agree above their low six bits share one
    // offset, so 64 consecutive 16-byte objects fill consecutive cells from wherever that offset
    // lands. m_tableBits is at least 4 whenever this runs, because the table is non-empty then.
    const uint64_t address = AddressOf(object);
    const uint64_t offset = ((address >> m_tableBits) * kGolden) >> (64 - m_tableBits);
    return static_cast<size_t>((address + offset) & (m_table.size() - 1));
}

uint32_t TSpatialIndex::Tag(const TData* object)
{
    // The high half of a multiplicative hash. It is stored in each cell so that most probes skip
    // other objects without reading m_entries.
    return uint32_t((AddressOf(object) * kGolden) >> 32);
}

uint32_t TSpatialIndex::FindPrimary(const TData* object) const
{
    if (m_table.empty()) return kNone;
    const uint32_t tag = Tag(object);
    const size_t mask = m_table.size() - 1;
    // Linear probing stops at an empty cell; the table is kept at most half full, so one always
    // exists.
    for (size_t i = Home(object);; i = (i + 1) & mask) {
        const uint64_t cell = m_table[i];
        if (cell == 0) return kNone;
        const uint32_t slot = uint32_t(cell) - 1;
        if (uint32_t(cell >> 32) == tag && m_entries[slot].object == object) return slot;
    }
}

void TSpatialIndex::SetPrimary(const TData* object, uint32_t slot)
{
    // Grows before inserting to keep the load at most half. A cell that already names the object
    // is overwritten in place; this is how Erase and Reorder hand the primary role to the next
    // occurrence.
    if ((m_tableUsed + 1) * 2 > m_table.size()) GrowTable();
    const uint32_t tag = Tag(object);
    const size_t mask = m_table.size() - 1;
    for (size_t i = Home(object);; i = (i + 1) & mask) {
        const uint64_t cell = m_table[i];
        if (cell == 0) {
            m_table[i] = Cell(tag, slot);
            ++m_tableUsed;
            return;
        }
        if (uint32_t(cell >> 32) == tag && m_entries[uint32_t(cell) - 1].object == object) {
            m_table[i] = Cell(tag, slot);
            return;
        }
    }
}

void TSpatialIndex::RemovePrimary(const TData* object)
{
    if (m_table.empty()) return;
    const uint32_t tag = Tag(object);
    const size_t mask = m_table.size() - 1;
    size_t hole = Home(object);
    for (;; hole = (hole + 1) & mask) {
        const uint64_t cell = m_table[hole];
        if (cell == 0) return;
        if (uint32_t(cell >> 32) == tag && m_entries[uint32_t(cell) - 1].object == object) break;
    }
    // Moves later entries of the probe run back so that no search stops at the hole.
    m_table[hole] = 0;
    --m_tableUsed;
    // Backward-shift deletion. An entry whose home lies cyclically in (hole, i] is still reached
    // without crossing the hole, so it stays; any other entry moves into the hole, which then
    // moves to i. Example with 16 cells and hole 5: an entry at 7 with home 6 stays, while one at
    // 7 with home 4 moves to 5.
    for (size_t i = (hole + 1) & mask; m_table[i] != 0; i = (i + 1) & mask) {
        const size_t home = Home(m_entries[uint32_t(m_table[i]) - 1].object);
        const bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (reachable) continue;
        m_table[hole] = m_table[i];
        m_table[i] = 0;
        hole = i;
    }
}

void TSpatialIndex::GrowTable()
{
    std::vector<uint64_t> old;
    old.swap(m_table);
    // Doubles the size, starting at 16. Every cell is re-homed, since Home depends on m_tableBits;
    // the tags are copied unchanged because they do not.
    m_tableBits = std::max(m_tableBits + 1, 4);
    m_table.assign(size_t(1) << m_tableBits, 0);
    m_tableUsed = 0;
    const size_t mask = m_table.size() - 1;
    for (uint64_t cell : old) {
        if (cell == 0) continue;
        size_t i = Home(m_entries[uint32_t(cell) - 1].object);
        while (m_table[i] != 0)
            i = (i + 1) & mask;
        m_table[i] = cell;
        ++m_tableUsed;
    }
}
