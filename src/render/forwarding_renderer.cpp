/*
 * Acts as a graphics renderer that makes no drawing contexts itself: every context-making call
 * returns null, so callers must check for it. Measuring contexts, matrices, pens, brushes, fonts
 * and bitmaps are all made by the toolkit's cairo renderer, so they can be used with cairo
 * contexts. Paths are the exception: they are exact paths owned by this renderer, which keep their
 * points as given instead of letting cairo's fixed point numbers wrap them.
 */
#include "render/forwarding_renderer.h"

#include "render/exact_path.h"

// Asks the toolkit for its cairo renderer on each call; every object forwarded below comes from
// it.
wxGraphicsRenderer* CairoRenderer()
{
    return wxGraphicsRenderer::GetCairoRenderer();
}

// Gives null: this renderer makes no context from a window DC. The same holds for the memory DC,
// printer DC, native, window and image calls below.
wxGraphicsContext* TForwardingRenderer::CreateContext(const wxWindowDC&)
{
    return nullptr;
}

wxGraphicsContext* TForwardingRenderer::CreateContext(const wxMemoryDC&)
{
    return nullptr;
}

#if wxUSE_PRINTING_ARCHITECTURE
wxGraphicsContext* TForwardingRenderer::CreateContext(const wxPrinterDC&)
{
    return nullptr;
}
#endif

wxGraphicsContext* TForwardingRenderer::CreateContextFromNativeContext(void*)
{
    return nullptr;
}

wxGraphicsContext* TForwardingRenderer::CreateContextFromNativeWindow(void*)
{
    return nullptr;
}

wxGraphicsContext* TForwardingRenderer::CreateContext(wxWindow*)
{
    return nullptr;
}

wxGraphicsContext* TForwardingRenderer::CreateContextFromImage(wxImage&)
{
    return nullptr;
}

// Comes from the cairo renderer, so text measured here uses the same font machinery as the fonts
// made by CreateFont below.
wxGraphicsContext* TForwardingRenderer::CreateMeasuringContext()
{
    return CairoRenderer()->CreateMeasuringContext();
}

// Our contexts read the points before cairo holds them in its fixed point numbers, which wrap.
wxGraphicsPath TForwardingRenderer::CreatePath()
{
    // The path is owned by this renderer, not by the cairo one. Points within kClipReach read back
    // as cairo's 24.8 numbers would hold them, while points beyond it keep their exact values.
    return CreateExactPath(this);
}

wxGraphicsMatrix TForwardingRenderer::CreateMatrix(wxDouble a, wxDouble b, wxDouble c, wxDouble d,
                                                   wxDouble tx, wxDouble ty)
{
    // Must stay the cairo renderer's: exact paths made by CreatePath take this renderer, and
    // CreateExactPath expects its matrices to be cairo's.
    return CairoRenderer()->CreateMatrix(a, b, c, d, tx, ty);
}

wxGraphicsPen TForwardingRenderer::CreatePen(const wxGraphicsPenInfo& info)
{
    return CairoRenderer()->CreatePen(info);
}

wxGraphicsBrush TForwardingRenderer::CreateBrush(const wxBrush& brush)
{
    return CairoRenderer()->CreateBrush(brush);
}

wxGraphicsBrush TForwardingRenderer::CreateLinearGradientBrush(wxDouble x1, wxDouble y1, wxDouble x2,
                                                               wxDouble y2,
                                                               const wxGraphicsGradientStops& stops,
                                                               const wxGraphicsMatrix& matrix)
{
    return CairoRenderer()->CreateLinearGradientBrush(x1, y1, x2, y2, stops, matrix);
}

wxGraphicsBrush TForwardingRenderer::CreateRadialGradientBrush(wxDouble startX, wxDouble startY,
                                                               wxDouble endX, wxDouble endY, wxDouble radius,
                                                               const wxGraphicsGradientStops& stops,
                                                               const wxGraphicsMatrix& matrix)
{
    return CairoRenderer()->CreateRadialGradientBrush(startX, startY, endX, endY, radius, stops, matrix);
}

wxGraphicsFont TForwardingRenderer::CreateFont(const wxFont& font, const wxColour& colour)
{
    return CairoRenderer()->CreateFont(font, colour);
}

wxGraphicsFont TForwardingRenderer::CreateFont(double sizeInPixels, const wxString& facename, int flags,
                                               const wxColour& colour)
{
    return CairoRenderer()->CreateFont(sizeInPixels, facename, flags, colour);
}

wxGraphicsFont TForwardingRenderer::CreateFontAtDPI(const wxFont& font, const wxRealPoint& dpi,
                                                    const wxColour& colour)
{
    return CairoRenderer()->CreateFontAtDPI(font, dpi, colour);
}

wxGraphicsBitmap TForwardingRenderer::CreateBitmap(const wxBitmap& bitmap)
{
    return CairoRenderer()->CreateBitmap(bitmap);
}

wxGraphicsBitmap TForwardingRenderer::CreateBitmapFromImage(const wxImage& image)
{
    return CairoRenderer()->CreateBitmapFromImage(image);
}

wxImage TForwardingRenderer::CreateImageFromBitmap(const wxGraphicsBitmap& bitmap)
{
    return CairoRenderer()->CreateImageFromBitmap(bitmap);
}

wxGraphicsBitmap TForwardingRenderer::CreateBitmapFromNativeBitmap(void* bitmap)
{
    return CairoRenderer()->CreateBitmapFromNativeBitmap(bitmap);
}

wxGraphicsBitmap TForwardingRenderer::CreateSubBitmap(const wxGraphicsBitmap& bitmap, wxDouble x, wxDouble y,
                                                      wxDouble w, wxDouble h)
{
    return CairoRenderer()->CreateSubBitmap(bitmap, x, y, w, h);
}

wxString TForwardingRenderer::GetName() const
{
    // Whatever m_name holds, not the cairo renderer's name.
    return m_name;
}

void TForwardingRenderer::GetVersion(int* major, int* minor, int* micro) const
{
    // A fixed 1.0.0, whichever cairo renderer the other calls go to; a null pointer is skipped.
    if (major) *major = 1;
    if (minor) *minor = 0;
    if (micro) *micro = 0;
}
