// A renderer of our own whose matrices, pens, brushes, fonts and bitmaps are the cairo renderer's,
// and whose paths keep their points exactly (exact_path.h): contexts of our own (recording,
// metafile, the clipping context over cairo) draw with cairo's objects and read them.
// It makes no context over a window, DC or image; a subclass makes its own kind of context.
#pragma once

#include <wx/graphics.h>
#include <wx/string.h>

// The toolkit's cairo renderer, whose objects those of our own are.
wxGraphicsRenderer* CairoRenderer();

class TForwardingRenderer : public wxGraphicsRenderer
{
public:
    explicit TForwardingRenderer(const wxString& name) : m_name(name) {}

    wxGraphicsContext* CreateContext(const wxWindowDC&) override;
    wxGraphicsContext* CreateContext(const wxMemoryDC&) override;
#if wxUSE_PRINTING_ARCHITECTURE
    wxGraphicsContext* CreateContext(const wxPrinterDC&) override;
#endif
    wxGraphicsContext* CreateContextFromNativeContext(void* context) override;
    wxGraphicsContext* CreateContextFromNativeWindow(void* window) override;
    wxGraphicsContext* CreateContext(wxWindow* window) override;
    wxGraphicsContext* CreateContextFromImage(wxImage& image) override;
    wxGraphicsContext* CreateMeasuringContext() override;

    wxGraphicsPath CreatePath() override;
    wxGraphicsMatrix CreateMatrix(wxDouble a, wxDouble b, wxDouble c, wxDouble d, wxDouble tx,
                                  wxDouble ty) override;
    wxGraphicsPen CreatePen(const wxGraphicsPenInfo& info) override;
    wxGraphicsBrush CreateBrush(const wxBrush& brush) override;
    wxGraphicsBrush CreateLinearGradientBrush(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2,
                                              const wxGraphicsGradientStops& stops,
                                              const wxGraphicsMatrix& matrix) override;
    wxGraphicsBrush CreateRadialGradientBrush(wxDouble startX, wxDouble startY, wxDouble endX, wxDouble endY,
                                              wxDouble radius, const wxGraphicsGradientStops& stops,
                                              const wxGraphicsMatrix& matrix) override;
    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) override;
    wxGraphicsFont CreateFont(double sizeInPixels, const wxString& facename, int flags,
                              const wxColour& colour) override;
    wxGraphicsFont CreateFontAtDPI(const wxFont& font, const wxRealPoint& dpi,
                                   const wxColour& colour) override;
    wxGraphicsBitmap CreateBitmap(const wxBitmap& bitmap) override;
    wxGraphicsBitmap CreateBitmapFromImage(const wxImage& image) override;
    wxImage CreateImageFromBitmap(const wxGraphicsBitmap& bitmap) override;
    wxGraphicsBitmap CreateBitmapFromNativeBitmap(void* bitmap) override;
    wxGraphicsBitmap CreateSubBitmap(const wxGraphicsBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w,
                                     wxDouble h) override;
    wxString GetName() const override;
    void GetVersion(int* major, int* minor, int* micro) const override;

private:
    wxString m_name;
};
