// Vector pages (PDF, SVG, EPS) drawn from a display list: the drawing is recorded as plain values
// and the commands go onto the page's cairo context with cairo alone, each setting only what differs
// from the one before; texts, pictures and patterned pens and brushes are drawn by the toolkit at
// their place, as everywhere else.
#pragma once

#include <functional>
#include <memory>

#include <cairo.h>

class TDisplayList;
class wxGCDC;

// Records what draw does on dc, a graphics-context DC of the cairo renderer over a vector surface
// of width x height, and draws the recording onto dc's cairo context as it goes, a part at a time.
// list holds the recording and is cleared after. False when dc is not such a DC (nothing drawn), or
// when the drawing made a call the list cannot hold (layers): the page may then hold a part of the
// drawing, and must be drawn again, the usual way, on a page of its own.
bool DrawOnVectorPage(wxGCDC& dc, int width, int height, const std::function<void(wxGCDC&)>& draw,
                      TDisplayList& list);

// The same, for a drawing made in slices between which the events are taken: the recording DC that
// Begin answers lives until End. GUI thread.
class TVectorPageRecorder
{
public:
    explicit TVectorPageRecorder(TDisplayList& list);
    // Gives up what is not ended, drawing nothing more.
    ~TVectorPageRecorder();
    TVectorPageRecorder(const TVectorPageRecorder&) = delete;
    TVectorPageRecorder& operator=(const TVectorPageRecorder&) = delete;

    // The DC to draw on, over dc as DrawOnVectorPage takes it; null when dc is not such a DC.
    wxGCDC* Begin(wxGCDC& dc, int width, int height);
    // Draws the rest of the recording onto the page (when draw is set) and lets the recording go. False
    // when nothing more was drawn, or the drawing made a call the list cannot hold: the page may then
    // hold a part of the drawing, and must be drawn again, the usual way, on a page of its own.
    bool End(bool draw = true);

private:
    struct TState;
    TDisplayList& m_list;
    std::unique_ptr<TState> m_state;
};

// Whether surface is a page of one of the vector formats (PDF, PostScript, SVG).
bool IsVectorSurface(cairo_surface_t* surface);
