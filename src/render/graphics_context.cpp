#include "render/graphics_context.h"

#include <wx/defs.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "base/drawing_device.h"
#include "render/clipped_cairo_context.h"

namespace {

wxGraphicsRenderer* CairoOrDefaultRenderer()
{
    // Always cairo, so painting, printing and export render alike.
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    return cairo ? cairo : wxGraphicsRenderer::GetDefaultRenderer();
}

wxGCDC* Wrap(wxGraphicsContext* context)
{
    if (!context) return nullptr;
    // Paths far off the device are cut before cairo takes them.
    if (context->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()) context = ClipPathsOf(context);
    auto* gcdc = new wxGCDC(context);
    SetupGraphicsContext(gcdc);
    return gcdc;
}

// The toolkit moves a stroke of odd width by half a pixel onto whole pixels on a context over a window
// or a memory DC, and not on one over a picture: a picture is drawn on the windows' pixel grid, so
// that a line of one pixel is one row of pixels there too and not two half-covered ones.
wxGCDC* WrapOnPixelGrid(wxGraphicsContext* context)
{
    if (context) context->EnableOffset(true);
    return Wrap(context);
}

// The toolkit gives a context made over a cairo context no size, and a DC over it takes its size
// from the context: this sets it, through the context's own members.
struct TSizedCairoContext : wxGraphicsContext
{
    static void SetSize(wxGraphicsContext& context, wxDouble width, wxDouble height)
    {
        context.*(&TSizedCairoContext::m_width) = width;
        context.*(&TSizedCairoContext::m_height) = height;
    }
};

} // namespace

wxGCDC* CreateGCDC(wxDC* dc)
{
    if (!dc) return nullptr;
    wxGraphicsRenderer* renderer = CairoOrDefaultRenderer();
    if (!renderer) return nullptr;
    // Language casts, not the toolkit's wxDynamicCast: that one casts before it checks, which the
    // undefined-behaviour sanitizer rightly refuses. Buffered DCs are memory DCs.
    if (auto* memory = dynamic_cast<wxMemoryDC*>(dc)) return Wrap(renderer->CreateContext(*memory));
#if wxUSE_PRINTING_ARCHITECTURE
    if (auto* printer = dynamic_cast<wxPrinterDC*>(dc)) return Wrap(renderer->CreateContext(*printer));
#endif
    if (auto* window = dynamic_cast<wxWindowDC*>(dc)) return Wrap(renderer->CreateContext(*window));
    return nullptr;
}

wxGCDC* CreateGCDC(cairo_t* context)
{
    return Wrap(CreateGraphicsContext(context));
}

wxGraphicsContext* CreateGraphicsContext(cairo_t* context)
{
    if (!context) return nullptr;
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    if (!cairo) return nullptr;
    return ClipPathsOf(cairo->CreateContextFromNativeContext(context));
}

wxGCDC* CreateGCDC(cairo_surface_t* image)
{
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    if (!cairo) return nullptr;
    cairo_t* cr = cairo_create(image);
    wxGraphicsContext* context =
        cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cairo->CreateContextFromNativeContext(cr) : nullptr;
    // The toolkit's context holds a reference of its own.
    cairo_destroy(cr);
    if (context)
        TSizedCairoContext::SetSize(*context, cairo_image_surface_get_width(image),
                                    cairo_image_surface_get_height(image));
    return WrapOnPixelGrid(context);
}

wxGCDC* CreateGCDC(wxImage& image)
{
    if (!image.IsOk()) return nullptr;
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    return cairo ? WrapOnPixelGrid(cairo->CreateContextFromImage(image)) : nullptr;
}

void SetupGraphicsContext(wxGCDC* dc)
{
    if (!dc) return;
    wxGraphicsContext* context = dc->GetGraphicsContext();
    if (!context) return;
    context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    if (!DrawsWithCairo(context)) return;
    auto* cr = static_cast<cairo_t*>(context->GetNativeContext());
    if (!cr) return;
    // Grey-scale smoothing of text: sub-pixel colour fringes would show on prints and exports.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}
