/*
 * Keeps a window's undo entries in a fixed array filled from slot 0 with no gaps: slots up to
 * m_current are undoable, and the run above it up to the first null slot is redoable. Push drops
 * the redo run and, when full, shifts the oldest entry out; the pop and apply calls only move
 * m_current, so the stack keeps owning every entry it stores. TUndoData holds four object slots
 * and an order group, and decides at set time which of them it deletes.
 */
#include "model/undo.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/data_group.h"
#include "model/data_manager.h"

DUndoObj::~DUndoObj() = default;

DModuleUndo::DModuleUndo(int capacity)
{
    if (capacity <= 0) return;
    // calloc leaves every slot null, which the loops rely on to find the end of the stored run;
    // the capacity is kept only when the array was made, so a failed allocation gives a stack
    // without slots.
    m_entries = static_cast<DUndoObj**>(std::calloc(static_cast<size_t>(capacity), sizeof(DUndoObj*)));
    if (m_entries) m_capacity = capacity;
}

DModuleUndo::~DModuleUndo()
{
    DeleteAllRecords();
    std::free(m_entries);
}

int DModuleUndo::Push(DUndoObj* entry)
{
    if (!entry) return 0;
    if (!m_entries) {
        delete entry;
        return 0;
    }
    DropRedo();
    // Full means the top slot is taken. With capacity 3 and current 2, entry 0 is deleted, entries
    // 1 and 2 move down, current becomes 1 and the new entry lands in slot 2, answering 3.
    if (m_current >= m_capacity - 1) {
        delete m_entries[0];
        std::move(m_entries + 1, m_entries + m_capacity, m_entries);
        m_entries[m_capacity - 1] = nullptr;
        --m_current;
    }
    m_entries[++m_current] = entry;
    return m_current + 1;
}

DUndoObj* DModuleUndo::PeekUndo() const
{
    return m_current >= 0 && m_entries ? m_entries[m_current] : nullptr;
}

DUndoObj* DModuleUndo::PopUndo()
{
    DUndoObj* entry = PeekUndo();
    if (entry) --m_current;
    return entry;
}

DUndoObj* DModuleUndo::PeekRedo() const
{
    // At the top slot there is nothing above the index; otherwise a null slot just above it
    // answers null.
    if (!m_entries || m_current >= m_capacity - 1) return nullptr;
    return m_entries[m_current + 1];
}

DUndoObj* DModuleUndo::PopRedo()
{
    DUndoObj* entry = PeekRedo();
    if (entry) ++m_current;
    return entry;
}

bool DModuleUndo::ApplyUndo(const std::function<bool(DUndoObj&)>& apply)
{
    DUndoObj* entry = PeekUndo();
    if (!entry || !apply(*entry)) return false;
    --m_current;
    return true;
}

bool DModuleUndo::ApplyRedo(const std::function<bool(DUndoObj&)>& apply)
{
    DUndoObj* entry = PeekRedo();
    if (!entry || !apply(*entry)) return false;
    ++m_current;
    return true;
}

void DModuleUndo::DropRedo()
{
    // Stops at the first null slot, since the stored run has no gaps.
    for (int i = m_current + 1; i < m_capacity && m_entries[i]; ++i) {
        // Empty the slot first, so an entry's destructor never sees itself on the stack.
        DUndoObj* entry = m_entries[i];
        m_entries[i] = nullptr;
        delete entry;
    }
}

void DModuleUndo::DeleteAllRecords()
{
    for (int i = 0; i < m_capacity && m_entries[i]; ++i) {
        DUndoObj* entry = m_entries[i];
        m_entries[i] = nullptr;
        delete entry;
    }
    m_current = -1;
}

int DModuleUndo::GetRedoCount() const
{
    int count = 0;
    for (int i = m_current + 1; i < m_capacity && m_entries[i]; ++i)
        ++count;
    return count;
}

TUndoData::TUndoData(int moduleId) : DUndoObj(moduleId) {}

TUndoData::~TUndoData()
{
    DeleteSlot(m_held);
    DeleteSlot(m_held2);
    delete m_order; // a group never deletes its members
    ReleaseSlot(m_placed);
    ReleaseSlot(m_placed2);
}

void TUndoData::SetSlot(Slot& slot, TData* object)
{
    slot.object = object;
    // Only a plain group counts as a container; the flag travels with its slot, including through
    // ExchangeHeldAndPlaced.
    slot.container = TDataGroup::AsPlainGroup(object) != nullptr;
}

void TUndoData::DeleteSlot(Slot& slot)
{
    TData* object = slot.object;
    const bool container = slot.container;
    // The slot is cleared before anything is deleted, so it never points at a freed object.
    slot = Slot();
    if (!object) return;
    // A held plain group owns its members, so they are deleted before the group itself.
    if (container) static_cast<TDataGroup*>(object)->DeleteAll();
    delete object;
}

void TUndoData::ReleaseSlot(Slot& slot)
{
    TData* object = slot.object;
    const bool container = slot.container;
    slot = Slot();
    // Placed objects belong to the document: only a container the entry made is deleted, and its
    // members stay where they are.
    if (container) delete object;
}

void TUndoData::ExchangeHeldAndPlaced()
{
    // Whole slots are swapped, so each object keeps its container flag; afterwards the destructor
    // deletes what was placed and only releases what was held.
    std::swap(m_held, m_placed);
}

TDataGroup* TUndoData::GetOrderGroup()
{
    // A failed allocation leaves m_order null, so a later call tries again.
    if (!m_order) m_order = new (std::nothrow) TDataGroup();
    return m_order;
}

bool TUndoData::HasOrder() const
{
    return m_order && m_order->GetCount() > 0;
}

bool TUndoData::SaveOrder(const TDataManager* manager)
{
    if (!manager || manager->GetCount() == 0) return false;
    TDataGroup* order = GetOrderGroup();
    if (!order) return false;
    order->Clear();
    const int count = manager->GetCount();
    for (int i = 0; i < count; ++i) {
        // Any failed Add empties the group, so a partial order is never kept.
        if (!order->Add(manager->GetObject(i))) {
            order->Clear();
            return false;
        }
    }
    return true;
}
