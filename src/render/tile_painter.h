// Paints a display list into an image surface in tiles, on a small fixed pool of threads: each tile
// is a cairo context of its own over its part of the picture. Items only the GUI thread may draw
// (text, pictures, patterned pens and brushes) are drawn by the calling thread at their place, while
// the workers wait.
#pragma once

#include <functional>
#include <memory>

#include <cairo.h>

#include "base/work_progress.h"
#include "render/paint_threads.h"

struct TDisplayCommand;
class TDisplayList;
class wxGCDC;
class wxGraphicsContext;
class wxRect;

// Replays list onto image, an image surface showing the device area whose top left corner is
// (deviceX, deviceY). Called from the GUI thread only; the list keeps where its strips were cut.
void PaintDisplayListInTiles(TDisplayList& list, cairo_surface_t* image, int deviceX, int deviceY);

// The painting of a display list into an image surface in strips, on the paint threads, which the GUI
// thread takes in steps: from Begin on, the strips replay what the list has completed while it is being
// recorded; once it is recorded, each step brings every strip to the list's next GUI item and draws the
// item. Drawing in slices that keep the event loop running takes the steps one by one; a paint that
// waits takes them at once (Finish). GUI thread.
class TStripPainting
{
public:
    explicit TStripPainting(TDisplayList& list);
    // Stops what is not finished.
    ~TStripPainting();
    TStripPainting(const TStripPainting&) = delete;
    TStripPainting& operator=(const TStripPainting&) = delete;

    // Called on a strip's thread when it has come further while a step waits for it (to wake the
    // loop that takes the steps). Before Begin.
    void SetOnProgress(std::function<void()> progressed);
    // Starts the strips of image (showing the device area from (deviceX, deviceY)) on the paint
    // threads. False, with nothing started, where the threads cannot be had (one thread, or another
    // picture holds them): the caller draws the usual way.
    bool Begin(cairo_surface_t* image, int deviceX, int deviceY);
    // One step once the list is recorded: Wait while the strips are on their way to the next GUI item
    // (takePart: the calling thread replays with them until they are there), More once the item is
    // drawn, Done once the whole list is painted and the threads are given back.
    TWorkStep Step(bool takePart = false);
    // Every step, the calling thread taking part.
    void Finish();
    // The strips stop where they are and the threads are given back: the picture is to be thrown away.
    void Stop();
    // Whether the whole list was painted.
    bool IsPainted() const { return m_painted; }

private:
    struct TRun;
    void EndRecording();
    void Release();

    TDisplayList& m_list;
    std::function<void()> m_progressed;
    std::unique_ptr<TRun> m_run;
    cairo_surface_t* m_image = nullptr;
    int m_deviceX = 0, m_deviceY = 0;
    bool m_painted = false;
};

// How the tiles' picture goes onto the device: replacing what is there (a drawing that clears or
// covers its area first) or laid over it (a drawing on a sheet that is already there).
enum TTileBlend
{
    TILES_REPLACE,
    TILES_OVER,
};

// Records what draw does on a graphics-context DC like dc, paints it in tiles and puts the picture
// into dc's area, given in dc's co-ordinates before draw changes them; an empty area is the whole
// device, whatever the DC's scale. list holds the recording and is cleared after. False, with
// nothing drawn, where that cannot be done (one thread, another renderer, a device that is not a
// picture in memory, an area under a turned or scaled device, a drawing call the list cannot hold):
// the caller then draws the usual way.
bool DrawInTiles(wxGCDC& dc, const wxRect& area, const std::function<void(wxGCDC&)>& draw, TDisplayList& list,
                 TTileBlend blend = TILES_REPLACE);

// Draws the GUI item of command with gc, a toolkit's cairo context over cr (one that moves no stroke by
// half a pixel: the command's matrix holds that move), in the state the list gives it; cr's settings
// are kept. GUI thread only.
void DrawGuiItem(wxGraphicsContext* gc, cairo_t* cr, const TDisplayList& list,
                 const TDisplayCommand& command);
