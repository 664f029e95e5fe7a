#include "model/datalist.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Below this many steps (selection size times list length) a plain scan per entry is cheaper
// than building a look-up table.
constexpr int64_t kDirectMoveWork = 4096;

// The index an entry at index exchanges with, or -1 when the move does not apply.
int MoveTarget(TListMove move, int index, int count)
{
    if (count <= 1 || index < 0 || index >= count) return -1;
    switch (move) {
    case LIST_MOVE_TO_FIRST:
        return index > 0 ? 0 : -1;
    case LIST_MOVE_TO_PREVIOUS:
        return index > 0 ? index - 1 : -1;
    case LIST_MOVE_TO_NEXT:
        return index < count - 1 ? index + 1 : -1;
    case LIST_MOVE_TO_LAST:
        return index < count - 1 ? count - 1 : -1;
    }
    return -1;
}

} // namespace

TPointerList::TPointerList(int initialCapacity, int growStep) : m_growStep(std::max(growStep, 0))
{
    if (initialCapacity <= 0) return;
    m_items = static_cast<void**>(std::calloc(static_cast<size_t>(initialCapacity), sizeof(void*)));
    if (m_items) m_capacity = initialCapacity;
}

TPointerList::~TPointerList()
{
    std::free(m_items);
}

void* TPointerList::GetPointer(int index) const
{
    if (!m_items || index < 0 || index >= m_count) return nullptr;
    return m_items[index];
}

int TPointerList::IndexOf(const void* pointer) const
{
    if (!m_items) return -1;
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] == pointer) return i;
    return -1;
}

bool TPointerList::Grow()
{
    if (m_growStep <= 0 || m_capacity == INT32_MAX) return false;
    const int64_t wanted = int64_t(m_capacity) + std::max<int64_t>(m_growStep, m_capacity);
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
    void* grown = std::realloc(m_items, static_cast<size_t>(capacity) * sizeof(void*));
    if (!grown) return false;
    m_items = static_cast<void**>(grown);
    std::fill(m_items + m_capacity, m_items + capacity, nullptr);
    m_capacity = capacity;
    return true;
}

bool TPointerList::EnsureCapacity(int64_t needed)
{
    if (needed > INT32_MAX) return false;
    while (m_capacity < needed)
        if (!Grow()) return false;
    return true;
}

bool TPointerList::Add(void* pointer)
{
    if (!pointer || !EnsureCapacity(int64_t(m_count) + 1)) return false;
    m_items[m_count++] = pointer;
    return true;
}

bool TPointerList::AddAll(const TPointerList& other)
{
    if (other.m_count == 0) return true;
    if (!EnsureCapacity(int64_t(m_count) + other.m_count)) return false;
    // Copy the count first: the other list may be this one.
    const int added = other.m_count;
    std::memmove(m_items + m_count, other.m_items, static_cast<size_t>(added) * sizeof(void*));
    m_count += added;
    return true;
}

bool TPointerList::InsertAt(void* pointer, int index)
{
    if (!pointer) return false;
    if (index >= m_count) return Add(pointer);
    index = std::max(index, 0);
    if (!EnsureCapacity(int64_t(m_count) + 1)) return false;
    std::memmove(m_items + index + 1, m_items + index, static_cast<size_t>(m_count - index) * sizeof(void*));
    m_items[index] = pointer;
    ++m_count;
    return true;
}

void TPointerList::Remove(const void* pointer)
{
    if (!pointer) return;
    const int index = IndexOf(pointer);
    if (index < 0) return;
    std::memmove(m_items + index, m_items + index + 1,
                 static_cast<size_t>(m_count - index - 1) * sizeof(void*));
    m_items[--m_count] = nullptr;
}

int TPointerList::RemoveEach(const TPointerList& pointers)
{
    if (m_count == 0 || pointers.m_count == 0) return 0;
    if (&pointers == this) return RemoveIf([](void*) { return true; });
    // How many more occurrences of each pointer are still to go.
    std::unordered_map<const void*, int> pending;
    try {
        pending.reserve(static_cast<size_t>(pointers.m_count));
        for (int i = 0; i < pointers.m_count; ++i)
            ++pending[pointers.m_items[i]];
    } catch (const std::bad_alloc&) {
        // Out of memory for the table: the same result one scan at a time.
        const int before = m_count;
        for (int i = 0; i < pointers.m_count; ++i)
            Remove(pointers.m_items[i]);
        return before - m_count;
    }
    return RemoveIf([&pending](void* pointer) {
        auto found = pending.find(pointer);
        if (found == pending.end() || found->second == 0) return false;
        --found->second;
        return true;
    });
}

bool TPointerList::Swap(int i, int j)
{
    if (!m_items || i < 0 || i >= m_count || j < 0 || j >= m_count) return false;
    std::swap(m_items[i], m_items[j]);
    return true;
}

bool TPointerList::ApplyMoveAt(TListMove move, int index)
{
    const int target = MoveTarget(move, index, m_count);
    return target >= 0 && Swap(index, target);
}

bool TPointerList::ApplyMove(TListMove move, const void* pointer)
{
    if (m_count <= 1) return false;
    return ApplyMoveAt(move, IndexOf(pointer));
}

bool TPointerList::SwapWithFirst(const void* pointer)
{
    return ApplyMove(LIST_MOVE_TO_FIRST, pointer);
}

bool TPointerList::SwapWithPrevious(const void* pointer)
{
    return ApplyMove(LIST_MOVE_TO_PREVIOUS, pointer);
}

bool TPointerList::SwapWithNext(const void* pointer)
{
    return ApplyMove(LIST_MOVE_TO_NEXT, pointer);
}

bool TPointerList::SwapWithLast(const void* pointer)
{
    return ApplyMove(LIST_MOVE_TO_LAST, pointer);
}

int TPointerList::ApplyMoveEach(TListMove move, const TPointerList& pointers)
{
    if (m_count <= 1 || pointers.m_count == 0) return 0;
    const int count = pointers.m_count;
    // The other list may be this one, which the moves reorder: work from a copy then.
    std::vector<void*> copy;
    void* const* selection = pointers.m_items;
    // Position of each selected pointer in this list, -1 while not found; only the selection is
    // tracked, so a move costs O(1) after one scan of the list.
    std::unordered_map<const void*, int> position;
    bool direct = int64_t(count) * m_count <= kDirectMoveWork;
    try {
        if (&pointers == this) {
            copy.assign(m_items, m_items + count);
            selection = copy.data();
        }
        if (!direct) {
            position.reserve(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k)
                position.emplace(selection[k], -1);
            for (int i = 0; i < m_count && !direct; ++i) {
                auto found = position.find(m_items[i]);
                if (found == position.end()) continue;
                // A selected pointer listed twice moves by its first occurrence, which a swap can
                // change: such lists take the plain path.
                if (found->second >= 0) direct = true;
                found->second = i;
            }
        }
    } catch (const std::bad_alloc&) {
        if (&pointers == this) return 0;
        direct = true;
    }

    int changed = 0;
    for (int k = 0; k < count; ++k) {
        if (direct) {
            changed += ApplyMove(move, selection[k]) ? 1 : 0;
            continue;
        }
        auto found = position.find(selection[k]);
        const int from = found->second;
        const int to = MoveTarget(move, from, m_count);
        if (to < 0) continue;
        std::swap(m_items[from], m_items[to]);
        found->second = to;
        auto other = position.find(m_items[from]);
        if (other != position.end()) other->second = from;
        ++changed;
    }
    return changed;
}
