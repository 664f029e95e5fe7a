// Graphics objects that only stand for plain values, for a context that reads the values and never
// hands the objects to cairo: a few objects are made once and reused, one that nobody holds any more
// standing for the next values asked for, so that no toolkit object is made per drawing call. Only
// the thread that owns the context touches the pool (the objects' counts are not atomic).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

template <typename Object, typename Values, typename Key> class TStandInPool
{
public:
    // make gives a new object of its own (distinct data) each time it is called.
    explicit TStandInPool(std::function<Object()> make) : m_make(std::move(make)) {}

    // An object standing for the values that fill makes; objects asked for the same key share one.
    // A null key is never shared (values that the key does not tell apart).
    template <typename Fill> Object Take(const Key* key, const Fill& fill)
    {
        if (key)
            for (const std::unique_ptr<TEntry>& entry : m_entries)
                if (entry->keyed && entry->key == *key) return entry->object;
        TEntry* free = nullptr;
        for (size_t tried = 0; tried < m_entries.size() && !free; ++tried) {
            m_next = (m_next + 1) % m_entries.size();
            // Held by the pool alone: no drawing refers to its values any more.
            if (m_entries[m_next]->object.GetRefData()->GetRefCount() == 1) free = m_entries[m_next].get();
        }
        if (!free) {
            m_entries.push_back(std::make_unique<TEntry>());
            m_entries.back()->object = m_make();
            m_next = m_entries.size() - 1;
            free = m_entries.back().get();
        }
        free->keyed = key != nullptr;
        if (key) free->key = *key;
        fill(free->values);
        return free->object;
    }
    // The values an object of this pool stands for; null for any other object.
    const Values* Find(const Object& object) const
    {
        if (object.IsNull()) return nullptr;
        for (const std::unique_ptr<TEntry>& entry : m_entries)
            if (entry->object.GetRefData() == object.GetRefData()) return &entry->values;
        return nullptr;
    }

private:
    struct TEntry
    {
        Object object;
        Values values;
        Key key{};
        bool keyed = false;
    };
    std::function<Object()> m_make;
    std::vector<std::unique_ptr<TEntry>> m_entries;
    size_t m_next = 0;
};
