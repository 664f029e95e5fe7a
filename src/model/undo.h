// The bounded undo stack of a document window and its entries. The stack is shared by the canvas
// and the document; every entry carries the id of the module that made it, so that each applies
// only its own.
#pragma once

#include <cstdint>
#include <functional>

class TData;
class TDataGroup;
class TDataManager;

// Module ids of the entries.
enum : int
{
    UNDO_MODULE_VIEW = 1,
    UNDO_MODULE_MANAGER = 2,
};

// Record types of the document's entries.
enum : int
{
    UNDO_ADD = 1,
    UNDO_DELETE = 2,
    UNDO_MODIFY = 3,
    UNDO_TO_TOP = 4,
    UNDO_RAISE = 5,
    UNDO_LOWER = 6,
    UNDO_TO_BOTTOM = 7,
    UNDO_ADD_OLD = 8,    // never made; applied as UNDO_ADD
    UNDO_DELETE_OLD = 9, // never made; applied as UNDO_DELETE
    UNDO_EXPLODE = 10,
    UNDO_MAKE_SYMBOL = 11,
    UNDO_RENAME_SYMBOL = 12,
    UNDO_IMPORT_SYMBOLS = 13,
    UNDO_DELETE_SYMBOL = 14,
    UNDO_SYMBOL_REFERENCE = 15,
};

class DUndoObj
{
public:
    explicit DUndoObj(int moduleId) : m_moduleId(moduleId) {}
    virtual ~DUndoObj();
    DUndoObj(const DUndoObj&) = delete;
    DUndoObj& operator=(const DUndoObj&) = delete;

    int GetModuleId() const { return m_moduleId; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

private:
    int32_t m_moduleId;
    int32_t m_type = 0;
};

class DModuleUndo
{
public:
    // capacity slots, none when capacity <= 0.
    explicit DModuleUndo(int capacity);
    virtual ~DModuleUndo();
    DModuleUndo(const DModuleUndo&) = delete;
    DModuleUndo& operator=(const DModuleUndo&) = delete;

    // Stores the entry as the newest undoable one, dropping the redo part first and the oldest
    // entry when the stack is full. The stack owns the entry from here on: when it cannot be
    // stored (a stack without slots) it is deleted. Answers the number of undoable entries, 0
    // for a null entry or a stack without slots.
    int Push(DUndoObj* entry);

    DUndoObj* PeekUndo() const;
    // PeekUndo, moving the index down one. The entry stays stored as the next redo entry.
    DUndoObj* PopUndo();
    DUndoObj* PeekRedo() const;
    DUndoObj* PopRedo();

    // Offers the next undo (redo) entry to apply and moves the index only when it answers true,
    // so an entry that cannot be applied stays where it is. False when there is no entry.
    bool ApplyUndo(const std::function<bool(DUndoObj&)>& apply);
    bool ApplyRedo(const std::function<bool(DUndoObj&)>& apply);

    // Deletes the entries above the index.
    void DropRedo();
    // Deletes every entry; the index goes back to -1.
    void DeleteAllRecords();
    void Clear() { DeleteAllRecords(); }

    int GetCapacity() const { return m_capacity; }
    int GetUndoCount() const { return m_current + 1; }
    int GetRedoCount() const;

private:
    DUndoObj** m_entries = nullptr;
    int32_t m_current = -1;
    int32_t m_capacity = 0;
};

// An entry of the document. Held objects are outside the document and owned by the entry;
// placed objects live in the document (or its symbol list) and are not owned. A plain group in
// a slot stands for its members: it is a container the entry made and always owns itself.
class TUndoData : public DUndoObj
{
public:
    explicit TUndoData(int moduleId);
    // Deletes held and held2 (a plain group with its members), the order group without its
    // members, and the containers in the placed slots without their members. Never looks at an
    // object that is not its own: what a slot is was decided when the slot was set.
    ~TUndoData() override;

    // Plain slot accessors: setting a slot neither deletes nor releases what it held.
    void SetHeld(TData* object) { SetSlot(m_held, object); }
    TData* GetHeld() const { return m_held.object; }
    void SetHeld2(TData* object) { SetSlot(m_held2, object); }
    TData* GetHeld2() const { return m_held2.object; }
    void SetPlaced(TData* object) { SetSlot(m_placed, object); }
    TData* GetPlaced() const { return m_placed.object; }
    void SetPlaced2(TData* object) { SetSlot(m_placed2, object); }
    TData* GetPlaced2() const { return m_placed2.object; }

    void DeleteHeld() { DeleteSlot(m_held); }
    void DeleteHeld2() { DeleteSlot(m_held2); }
    void ReleasePlaced() { ReleaseSlot(m_placed); }
    void ReleasePlaced2() { ReleaseSlot(m_placed2); }

    // The placed object becomes the held one and the other way round.
    void ExchangeHeldAndPlaced();

    // The order group, made empty on first use; null only when it cannot be made.
    TDataGroup* GetOrderGroup();
    bool HasOrder() const;
    // Empties the order group and fills it with the document's objects in drawing order. False
    // for a null manager, an empty document or when the group cannot hold them all (emptied).
    bool SaveOrder(const TDataManager* manager);

private:
    struct Slot
    {
        TData* object = nullptr;
        bool container = false; // a plain group the entry made
    };
    static void SetSlot(Slot& slot, TData* object);
    static void DeleteSlot(Slot& slot);
    static void ReleaseSlot(Slot& slot);

    Slot m_held;
    Slot m_held2;
    Slot m_placed;
    Slot m_placed2;
    TDataGroup* m_order = nullptr;
};
