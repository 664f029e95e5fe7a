/*
 * Says what a graphics context draws on. Contexts that derive from TDrawingDevice answer for
 * themselves. A context of the toolkit's cairo renderer counts as cairo, and any other counts as
 * other. The surface is the device's own or the target of the cairo_t, and pixels means a healthy
 * cairo image surface.
 */
#include "base/drawing_device.h"

// The toolkit's settings first: its graphics header tests them.
#include <wx/defs.h>

#include <wx/graphics.h>

TDrawingKind DrawingKindOf(const wxGraphicsContext* context)
{
    if (!context) return DRAWING_OTHER;
    // Our own contexts are asked first, so a recorded one is never judged by its renderer.
    if (const auto* device = dynamic_cast<const TDrawingDevice*>(context)) return device->GetDrawingKind();
    const wxGraphicsRenderer* renderer = context->GetRenderer();
    // A context with no renderer, or another renderer, is DRAWING_OTHER.
    return renderer && renderer == wxGraphicsRenderer::GetCairoRenderer() ? DRAWING_CAIRO : DRAWING_OTHER;
}

bool DrawsWithCairo(const wxGraphicsContext* context)
{
    return DrawingKindOf(context) == DRAWING_CAIRO;
}

cairo_surface_t* DeviceSurfaceOf(const wxGraphicsContext* context)
{
    if (!context) return nullptr;
    if (const auto* device = dynamic_cast<const TDrawingDevice*>(context)) return device->GetDeviceSurface();
    if (DrawingKindOf(context) != DRAWING_CAIRO) return nullptr;
    // The toolkit asks for a context that is not const; asking changes nothing.
    auto* cr = static_cast<cairo_t*>(const_cast<wxGraphicsContext*>(context)->GetNativeContext());
    // A cairo_t in an error state yields no surface.
    return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cairo_get_target(cr) : nullptr;
}

bool DrawsOnPixels(const wxGraphicsContext* context)
{
    cairo_surface_t* surface = DeviceSurfaceOf(context);
    // A cairo PDF or printer surface is not an image surface, so it gives false.
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
}
