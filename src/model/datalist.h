// Ordered, growable lists of object pointers: the document's objects in drawing order, its
// observers and symbol definitions, the members of a group. A list never deletes what it points to.
#pragma once

#include <cstdint>

class TData;

// The z-order exchanges of a list: each swaps one entry with another, it does not rotate the list.
enum TListMove : int
{
    LIST_MOVE_TO_FIRST = 0,    // exchange with the first entry (bring to bottom)
    LIST_MOVE_TO_PREVIOUS = 1, // exchange with the entry before (lower)
    LIST_MOVE_TO_NEXT = 2,     // exchange with the entry after (raise)
    LIST_MOVE_TO_LAST = 3,     // exchange with the last entry (bring to top)
};

// The untyped list behind every typed one. Entries are never null: Add and InsertAt refuse null.
class TPointerList
{
public:
    // Never throws: when the array cannot be allocated the list starts with capacity 0 and
    // tries again on the first Add. Negative numbers are taken as 0.
    TPointerList(int initialCapacity, int growStep);
    ~TPointerList();
    TPointerList(const TPointerList&) = delete;
    TPointerList& operator=(const TPointerList&) = delete;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowStep() const { return m_growStep; }

    // Null when there is no array or the index is outside 0 .. count-1.
    void* GetPointer(int index) const;
    // Index of the first occurrence, -1 when absent.
    int IndexOf(const void* pointer) const;
    bool Contains(const void* pointer) const { return IndexOf(pointer) >= 0; }

    // False for null or when the array is full and cannot grow.
    bool Add(void* pointer);
    // Appends every entry of the other list, or none when the array cannot hold them all.
    bool AddAll(const TPointerList& other);
    // A negative index inserts first, an index at or past the end appends. False for null.
    bool InsertAt(void* pointer, int index);
    // Removes the first occurrence; later entries move down one place. Null or absent: no change.
    void Remove(const void* pointer);
    // The same as calling Remove for every entry of the other list in turn, in one pass over this
    // list (a pointer given twice removes its first two occurrences). Returns how many were removed.
    int RemoveEach(const TPointerList& pointers);
    // Removes every entry the predicate accepts, keeping the order of the others, in one pass.
    template <class Predicate> int RemoveIf(Predicate&& accept);
    // Empties the list; the array and its capacity stay.
    void Clear() { m_count = 0; }

    // Exchanges two entries; false when either index is outside 0 .. count-1.
    bool Swap(int i, int j);
    // Enlarges the array by at least the grow step (by the capacity when that is larger, so that
    // appending stays linear overall); false when the step is 0 or memory runs out, in which case
    // the old array and its entries stay valid.
    bool Grow();

    // The z-order exchanges of the pointer's first occurrence; false when the list has fewer than
    // two entries, the pointer is absent or already at the end it would move towards.
    bool SwapWithFirst(const void* pointer);
    bool SwapWithPrevious(const void* pointer);
    bool SwapWithNext(const void* pointer);
    bool SwapWithLast(const void* pointer);
    bool ApplyMove(TListMove move, const void* pointer);
    // The same as ApplyMove for every entry of the other list in its order, with one look-up table
    // instead of a scan per entry. Returns how many moves changed this list.
    int ApplyMoveEach(TListMove move, const TPointerList& pointers);

private:
    bool EnsureCapacity(int64_t needed);
    bool ApplyMoveAt(TListMove move, int index);

    void** m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    int32_t m_growStep = 0;
};

template <class Predicate> int TPointerList::RemoveIf(Predicate&& accept)
{
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        void* pointer = m_items[i];
        if (!accept(pointer)) m_items[kept++] = pointer;
    }
    const int removed = m_count - kept;
    for (int i = kept; i < m_count; ++i)
        m_items[i] = nullptr;
    m_count = kept;
    return removed;
}

// A list of pointers to objects of one type (drawing objects, observers, image buffers). Every
// pointer goes in and out as a T*, so a pointer to a derived class is adjusted to its T part first.
template <class T> class TObjectList : private TPointerList
{
public:
    TObjectList(int initialCapacity, int growStep) : TPointerList(initialCapacity, growStep) {}

    using TPointerList::Clear;
    using TPointerList::GetCapacity;
    using TPointerList::GetCount;
    using TPointerList::GetGrowStep;
    using TPointerList::Grow;
    using TPointerList::Swap;

    T* Get(int index) const { return static_cast<T*>(GetPointer(index)); }
    T* Item(int index) { return Get(index); }
    const T* Item(int index) const { return Get(index); }
    int IndexOf(const T* object) const { return TPointerList::IndexOf(object); }
    bool Contains(const T* object) const { return TPointerList::Contains(object); }

    bool Add(T* object) { return TPointerList::Add(object); }
    bool AddAll(const TObjectList& other) { return TPointerList::AddAll(other); }
    bool InsertAt(T* object, int index) { return TPointerList::InsertAt(object, index); }
    void Remove(const T* object) { TPointerList::Remove(object); }
    int RemoveEach(const TObjectList& objects) { return TPointerList::RemoveEach(objects); }
    // The predicate takes a T*.
    template <class Predicate> int RemoveIf(Predicate&& accept)
    {
        return TPointerList::RemoveIf([&accept](void* pointer) { return accept(static_cast<T*>(pointer)); });
    }

    bool SwapWithFirst(const T* object) { return TPointerList::SwapWithFirst(object); }
    bool SwapWithPrevious(const T* object) { return TPointerList::SwapWithPrevious(object); }
    bool SwapWithNext(const T* object) { return TPointerList::SwapWithNext(object); }
    bool SwapWithLast(const T* object) { return TPointerList::SwapWithLast(object); }
    bool ApplyMove(TListMove move, const T* object) { return TPointerList::ApplyMove(move, object); }
    int ApplyMoveEach(TListMove move, const TObjectList& objects)
    {
        return TPointerList::ApplyMoveEach(move, objects);
    }
};

// The list of drawing objects.
class TDataList : public TObjectList<TData>
{
public:
    // Every list of the program starts with 32 slots and grows by at least 32.
    static constexpr int kDefaultCapacity = 32;
    static constexpr int kDefaultGrowStep = 32;

    TDataList(int initialCapacity = kDefaultCapacity, int growStep = kDefaultGrowStep)
        : TObjectList<TData>(initialCapacity, growStep)
    {
    }
};
