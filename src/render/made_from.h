// What a graphics pen, brush or font was made from: the cairo objects do not tell. The last few
// made are kept (alive, so their data cannot be mistaken for a newer one's); a context takes its
// pen, brush or font right after making it.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

template <typename Object, typename Source> class TMadeFrom
{
public:
    void Add(const Object& object, const Source& source)
    {
        m_entries.emplace_back(object, source);
        if (m_entries.size() > kKept) m_entries.pop_front();
    }
    const Source* Find(const Object& object) const
    {
        if (object.IsNull()) return nullptr;
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (it->first.GetRefData() == object.GetRefData()) return &it->second;
        return nullptr;
    }

private:
    static constexpr size_t kKept = 64;
    std::deque<std::pair<Object, Source>> m_entries;
};
