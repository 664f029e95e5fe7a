/*
 * Checks that CreateGCDC wraps a memory DC, a window's client DC, a buffered DC and a cairo
 * context in a wxGCDC whose drawing lands where expected, and that it returns null for an SVG file
 * DC and for a null DC. The last test asks DrawingKindOf, DrawsWithCairo, DeviceSurfaceOf and
 * DrawsOnPixels about each kind of context: the toolkit's cairo one, ours on pixels and on a PDF
 * page, recordings with and without a device, the metafile's and none.
 */
#include <memory>

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include "base/drawing_device.h"
#include "export/emf_context.h"
#include "export/emf_writer.h"
#include "render/display_list.h"
#include "render/graphics_context.h"
#include "render/recording_context.h"
#include "test_util.h"

namespace {

TEST(GraphicsContext, DrawsOnAMemoryBitmap)
{
    wxBitmap bitmap(60, 40, 24);
    {
        // The bitmap is read only after this scope ends, so the GCDC and the memory DC are gone
        // before ConvertToImage.
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->GetGraphicsContext()->GetAntialiasMode(), wxANTIALIAS_DEFAULT);
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(wxBrush(wxColour(255, 0, 0)));
        dc->DrawRectangle(10, 10, 20, 20);
        dc->SetPen(wxPen(wxColour(0, 0, 255), 3));
        dc->DrawLine(40, 5, 40, 35);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The rectangle covers 10 to 30 each way, so (20,20) is red. (35,20) lies between its right
    // edge and the 3 pixel wide line centred on x = 40.
    EXPECT_EQ(PixelAt(image, 20, 20), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 5, 5), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 35, 20), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 40, 20), wxColour(0, 0, 255));
}

TEST(GraphicsContext, AcceptsWindowAndBufferedDCs)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gc", wxDefaultPosition, wxSize(120, 80));
    frame->Show();
    {
        wxClientDC client(frame);
        std::unique_ptr<wxGCDC> overClient(CreateGCDC(&client));
        EXPECT_TRUE(overClient);
        // The buffered DC draws into a 50 by 50 bitmap of its own, and the GCDC is made over that.
        wxBufferedDC buffered(&client, wxSize(50, 50));
        std::unique_ptr<wxGCDC> overBuffer(CreateGCDC(&buffered));
        EXPECT_TRUE(overBuffer) << "a buffered DC is a memory DC";
    }
    frame->Destroy();
}

TEST(GraphicsContext, RefusesOtherDCs)
{
    TempFile file("picture.svg");
    wxSVGFileDC svg(file.Path(), 20, 20);
    EXPECT_EQ(CreateGCDC(&svg), nullptr);
    // The cast selects the wxDC overload rather than the cairo_t one.
    EXPECT_EQ(CreateGCDC(static_cast<wxDC*>(nullptr)), nullptr);
    SetupGraphicsContext(nullptr); // nothing to do, no crash
}

TEST(GraphicsContext, DrawsOnACairoSurface)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
    cairo_t* cr = cairo_create(surface);
    {
        std::unique_ptr<wxGCDC> dc(CreateGCDC(cr));
        ASSERT_TRUE(dc);
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(wxBrush(wxColour(0, 128, 0)));
        dc->DrawRectangle(0, 0, 15, 30);
    }
    // The surface is flushed before its bytes are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // ARGB32 in native (little-endian) order: B, G, R, A.
    const unsigned char* inside = data + 15 * stride + 5 * 4;
    const unsigned char* outside = data + 15 * stride + 25 * 4;
    EXPECT_EQ(inside[1], 128);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(outside[3], 0);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Each context says what it draws on, whatever its renderer is called: the toolkit's cairo context
// and ours draw with cairo on the surface beneath, a recording stands for the device it is drawn onto
// later (or for pixels of its size without one), the metafile draws on nothing of cairo's.
TEST(GraphicsContext, EachContextSaysWhatItDrawsOn)
{
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
    // The stream callback drops every byte, so the page surface writes no file.
    cairo_surface_t* page = cairo_pdf_surface_create_for_stream(
        [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr, 30, 20);
    cairo_t* onPixels = cairo_create(pixels);
    cairo_t* onPage = cairo_create(page);
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    // The toolkit's own renderer is wrapped around the same cairo context, to be compared with
    // ours.
    const std::unique_ptr<wxGraphicsContext> toolkits(cairo->CreateContextFromNativeContext(onPixels));
    const std::unique_ptr<wxGraphicsContext> ourOnPixels(CreateGraphicsContext(onPixels));
    const std::unique_ptr<wxGraphicsContext> ourOnPage(CreateGraphicsContext(onPage));
    TDisplayList list;
    const std::unique_ptr<wxGraphicsContext> recordedForPixels(
        CreateRecordingContext(&list, ourOnPixels.get(), 30, 20, wxRect()));
    const std::unique_ptr<wxGraphicsContext> recordedForPage(
        CreateRecordingContext(&list, ourOnPage.get(), 30, 20, wxRect()));
    const std::unique_ptr<wxGraphicsContext> recordedAlone(
        CreateRecordingContext(&list, nullptr, 30, 20, wxRect()));
    TEmfWriter writer(30, 20);
    const std::unique_ptr<wxGraphicsContext> metafile(CreateEmfContext(&writer));
    struct Case
    {
        const char* what;
        const wxGraphicsContext* context;
        TDrawingKind kind;
        cairo_surface_t* surface; // null: any surface of pixels, or none for DRAWING_OTHER
        bool onPixels;
    };
    const Case cases[] = {
        {"the toolkit's on pixels", toolkits.get(), DRAWING_CAIRO, pixels, true},
        {"ours on pixels", ourOnPixels.get(), DRAWING_CAIRO, pixels, true},
        {"ours on a page", ourOnPage.get(), DRAWING_CAIRO, page, false},
        {"a recording for pixels", recordedForPixels.get(), DRAWING_RECORDED, pixels, true},
        {"a recording for a page", recordedForPage.get(), DRAWING_RECORDED, page, false},
        {"a recording without a device", recordedAlone.get(), DRAWING_RECORDED, nullptr, true},
        {"the metafile's", metafile.get(), DRAWING_OTHER, nullptr, false},
        {"none", nullptr, DRAWING_OTHER, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.kind, DrawingKindOf(c.context));
        EXPECT_EQ(c.kind == DRAWING_CAIRO, DrawsWithCairo(c.context));
        // A recording without a device is told to draw on pixels but has no surface to compare, so
        // the surface check is skipped for it.
        if (c.surface || c.kind == DRAWING_OTHER) {
            EXPECT_EQ(c.surface, DeviceSurfaceOf(c.context));
        }
        EXPECT_EQ(c.onPixels, DrawsOnPixels(c.context));
    }
    cairo_destroy(onPixels);
    cairo_destroy(onPage);
    cairo_surface_destroy(pixels);
    cairo_surface_destroy(page);
}

} // namespace
