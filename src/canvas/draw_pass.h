// One drawing of a canvas's objects: a paint of an area of the window, an export, a print. It holds
// everything of that drawing (the objects it draws, those it draws as their frames, where it stands,
// the page the objects are handed) and goes down through the drawing, so that a paint made while
// another drawing takes its slices neither sees nor changes that drawing's state. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/draw_work.h"
#include "model/page.h"
#include "model/rect.h"

class TData;
class TWorkProgress;

// How much drawing one slice of a drawing in slices does, in the units of model/draw_work.h: a few
// hundredths of a second, so that the events between two slices are never kept waiting long.
constexpr uint64_t kDrawWorkPerSlice = 100000;

class TDrawPass
{
public:
    // page: the canvas's, copied; code: the objects' draw code (0 for the page and printing, the
    // export's format); progress: that of the command the drawing belongs to, which shows how far it
    // is and whose stop ends it; null for the window's own paint.
    TDrawPass(const TPage& page, int code, TWorkProgress* progress = nullptr);

    // Only the objects that meet area are drawn, and the page handed to them says so (its draw area).
    void CullTo(const TRect& area);
    bool IsCulled() const { return m_culled; }
    const TRect& GetCullArea() const { return m_cullArea; }

    // What the objects are handed: the canvas's page as it was, with this drawing's draw area, the
    // layer its pass draws and its stop (IsDrawingToStop).
    TPage* GetPage() { return &m_page; }
    int GetCode() const { return m_code; }
    TWorkProgress* GetProgress() const { return m_progress; }

    // Whether the drawing is over: every object drawn (complete), or cut short by its stop.
    bool IsOver() const { return m_over; }
    bool IsComplete() const { return m_over && !m_cutShort; }

private:
    friend class TClient;
    struct TEntry
    {
        TData* object;
        uint16_t layers; // its visible layers
    };

    TPage m_page;
    int m_code;
    TWorkProgress* m_progress;
    bool m_culled = false;
    TRect m_cullArea;
    // Made when the drawing begins: what it draws, in list order, and the instances it draws as frames
    // (in the order of their addresses).
    bool m_begun = false;
    std::vector<TData*> m_inArea;
    std::vector<TEntry> m_entries;
    std::vector<const TData*> m_framed;
    // The objects past the page's bound that draw within what it leaves them, in the order of their
    // addresses.
    std::vector<TObjectDrawBound> m_bounded;
    uint16_t m_visibleLayers = 0;
    // Where it stands: the layer drawn, the next entry, how many entries were gone through.
    uint16_t m_layer = 0;
    size_t m_next = 0;
    uint64_t m_done = 0;
    bool m_over = false;
    bool m_cutShort = false;
};
