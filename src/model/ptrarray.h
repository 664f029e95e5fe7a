// A small growable array of values (pointers in every use: status-bar panes, document tabs).
// It never deletes what its elements point to.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

template <class Element> class TPtrArray
{
    // The array is moved with realloc, so elements must be plain values.
    static_assert(std::is_trivially_copyable<Element>::value, "TPtrArray holds plain values");

public:
    // Never throws: when the array cannot be allocated the array starts with capacity 0 and
    // tries again on the first Add. Negative numbers are taken as 0.
    TPtrArray(int initialCapacity, int growStep) : m_growStep(std::max(growStep, 0))
    {
        if (initialCapacity <= 0) return;
        m_items = static_cast<Element*>(std::malloc(static_cast<size_t>(initialCapacity) * sizeof(Element)));
        if (!m_items) return;
        std::fill(m_items, m_items + initialCapacity, Element());
        m_capacity = initialCapacity;
    }
    ~TPtrArray() { std::free(m_items); }
    TPtrArray(const TPtrArray&) = delete;
    TPtrArray& operator=(const TPtrArray&) = delete;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

    // Appends, null elements included; false when the array is full and cannot grow.
    bool Add(const Element& element)
    {
        if (m_count >= m_capacity && !Grow()) return false;
        m_items[m_count++] = element;
        return true;
    }

    // Copies entry index into out; false, out untouched, when the index is outside 0 .. count-1.
    bool Get(Element& out, int index) const
    {
        if (!m_items || index < 0 || index >= m_count) return false;
        out = m_items[index];
        return true;
    }

    // Enlarges the array by at least the grow step (by the capacity when that is larger, so that
    // appending stays linear overall); false when the step is 0 or memory runs out, in which case
    // the old array and its entries stay valid.
    bool Grow()
    {
        if (m_growStep <= 0 || m_capacity == INT32_MAX) return false;
        const int64_t wanted = int64_t(m_capacity) + std::max<int64_t>(m_growStep, m_capacity);
        const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
        void* grown = std::realloc(m_items, static_cast<size_t>(capacity) * sizeof(Element));
        if (!grown) return false;
        m_items = static_cast<Element*>(grown);
        std::fill(m_items + m_capacity, m_items + capacity, Element());
        m_capacity = capacity;
        return true;
    }

private:
    Element* m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    int32_t m_growStep = 0;
};
