#include "model/datalist.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// Below this many steps (selection size times list length) a plain scan per entry is cheaper
// than building a look-up table.
constexpr int64_t kDirectMoveWork = 4096;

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
    if (m_count <= 1 || index < 0) return false;
    switch (move) {
    case LIST_MOVE_TO_FIRST:
        return index > 0 && Swap(index, 0);
    case LIST_MOVE_TO_PREVIOUS:
        return index > 0 && Swap(index, index - 1);
    case LIST_MOVE_TO_NEXT:
        return index < m_count - 1 && Swap(index, index + 1);
    case LIST_MOVE_TO_LAST:
        return index < m_count - 1 && Swap(index, m_count - 1);
    }
    return false;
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
    // Copy the entries first: the other list may be this one, which the moves reorder.
    const int count = pointers.m_count;
    void** order = m_items;
    std::unordered_map<const void*, int> firstIndex;
    bool direct = int64_t(count) * m_count <= kDirectMoveWork;
    if (!direct) {
        try {
            firstIndex.reserve(static_cast<size_t>(m_count));
            // A pointer listed twice would need every occurrence tracked; such lists take the plain path.
            for (int i = 0; i < m_count && !direct; ++i)
                direct = !firstIndex.emplace(m_items[i], i).second;
        } catch (const std::bad_alloc&) {
            direct = true;
        }
    }
    const size_t bytes = static_cast<size_t>(count) * sizeof(void*);
    void** selection = static_cast<void**>(std::malloc(bytes));
    if (!selection) return 0;
    std::memcpy(selection, pointers.m_items, bytes);

    int changed = 0;
    for (int k = 0; k < count; ++k) {
        const void* pointer = selection[k];
        if (direct) {
            changed += ApplyMove(move, pointer) ? 1 : 0;
            continue;
        }
        auto found = firstIndex.find(pointer);
        if (found == firstIndex.end()) continue;
        const int from = found->second;
        int to = from;
        switch (move) {
        case LIST_MOVE_TO_FIRST:
            to = 0;
            break;
        case LIST_MOVE_TO_PREVIOUS:
            to = from - 1;
            break;
        case LIST_MOVE_TO_NEXT:
            to = from + 1;
            break;
        case LIST_MOVE_TO_LAST:
            to = m_count - 1;
            break;
        }
        if (to == from || to < 0 || to >= m_count) continue;
        std::swap(order[from], order[to]);
        found->second = to;
        firstIndex[order[from]] = from;
        ++changed;
    }
    std::free(selection);
    return changed;
}
