// What a graphics context draws on, for whatever draws through one and must know: the toolkit's own
// cairo contexts are known, and each context of our own says it (TDrawingDevice). One answer to one
// question, whatever a renderer is called.
#pragma once

#include <cairo.h>

class wxGraphicsContext;

enum TDrawingKind
{
    // A device of its own (the metafile): its native context is not cairo's.
    DRAWING_OTHER,
    // Straight with cairo: its native context is the cairo_t drawn on.
    DRAWING_CAIRO,
    // Recorded, for cairo to draw onto the device later: its native context is a cairo_t that stands
    // for the device (its matrix, clip and text measures) and draws nothing.
    DRAWING_RECORDED,
};

// Said by each graphics context of our own.
class TDrawingDevice
{
public:
    virtual ~TDrawingDevice() = default;
    virtual TDrawingKind GetDrawingKind() const = 0;
    // The cairo surface the drawing reaches in the end (the one a recording is drawn onto); null for
    // a device that is not cairo's.
    virtual cairo_surface_t* GetDeviceSurface() const = 0;
};

TDrawingKind DrawingKindOf(const wxGraphicsContext* context);
// Whether context draws straight with cairo, its native context a cairo_t.
bool DrawsWithCairo(const wxGraphicsContext* context);
// The surface context's drawing reaches in the end, or null (none, or not cairo's).
cairo_surface_t* DeviceSurfaceOf(const wxGraphicsContext* context);
// Whether that surface is pixels in memory (the screen's pictures, tiles, bitmap exports), where a
// vector page, a printer or a metafile is not.
bool DrawsOnPixels(const wxGraphicsContext* context);
