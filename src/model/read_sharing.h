// While a reading scope lives on a thread, the pens and brushes read there with equal values share
// one toolkit value instead of each allocating its own, so a document of many objects holds a
// handful of pens. A shared value is copied on write by the toolkit: changing one object's pen
// later leaves the others alone.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <wx/brush.h>
#include <wx/pen.h>

class TReadSharing
{
public:
    // Scopes nest; the outermost one holds the values.
    TReadSharing();
    ~TReadSharing();
    TReadSharing(const TReadSharing&) = delete;
    TReadSharing& operator=(const TReadSharing&) = delete;

    // The scope of this thread, or null outside any.
    static TReadSharing* Current();

    // The shared value for the key when there is one, else null.
    const wxPen* FindPen(uint64_t key) const;
    const wxBrush* FindBrush(uint64_t key) const;
    // Keeps the value under the key (nothing once the scope holds many distinct values).
    void KeepPen(uint64_t key, const wxPen& pen);
    void KeepBrush(uint64_t key, const wxBrush& brush);

private:
    static constexpr size_t kMaxValues = 4096;
    TReadSharing* m_outer;
    std::unordered_map<uint64_t, wxPen> m_pens;
    std::unordered_map<uint64_t, wxBrush> m_brushes;
};
