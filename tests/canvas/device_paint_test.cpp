// Every device shows every object, whatever its origin and scale: a region painted into a picture
// of its own and the print preview at its zooms show the long drawings (waves, texts, measures)
// that draw only what can be seen.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/print.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "render/graphics_context.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/font.h"
#include "model/layer.h"
#include "model/pen.h"
#include "shapes/dimension.h"
#include "shapes/sine.h"
#include "shapes/text.h"

namespace {

const wxColour kWaveBlue(0, 0, 255);
const wxColour kTextRed(255, 0, 0);
const wxColour kMeasureGreen(0, 160, 0);

// A page with a wave, a turned text and a dimension whose line is white, so that of it only its
// measure shows.
struct LongDrawingsPage
{
    LongDrawingsPage()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "devices", wxPoint(0, 0), wxSize(500, 400));
        client = new TClient(frame, 800, 1000);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        document.AddObserver(client);
        client->SetManager(&document);
        auto* wave = new TDataSin(100, 100, 600, 80);
        wave->SetQuarterCycles(12);
        wave->SetPen(TPen(kWaveBlue, 3, wxPENSTYLE_SOLID));
        wave->SetLayer(LAYER_1);
        document.AddObject(wave, NOTIFY_ADDED, true, false);
        auto* text = new TDataTexte(200, 400);
        text->SetFont(LargeFont());
        text->SetText("Turned text on the page");
        text->SetColour(DATA_COLOUR_LINE, kTextRed);
        text->SetAngle(20, ID_ANGLE);
        text->SetLayer(LAYER_1);
        document.AddObject(text, NOTIFY_ADDED, true, false);
        auto* dimension = new TDataDim(150, 750, 650, 750);
        dimension->SetPen(TPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        dimension->SetTextFont(LargeFont());
        dimension->SetColour(DATA_COLOUR_TEXT, kMeasureGreen);
        dimension->SetLayer(LAYER_1);
        document.AddObject(dimension, NOTIFY_ADDED, true, false);
        frame->Show();
        YieldEvents();
    }
    ~LongDrawingsPage()
    {
        client->SetManager(nullptr);
        document.DeleteAll();
        frame->Destroy();
        YieldEvents();
    }
    static TFont LargeFont()
    {
        TFont font;
        font.SetPointSize(28);
        font.SetWeight(wxFONTWEIGHT_BOLD);
        return font;
    }
    // The page area (x, y, width, height in device pixels at the zoom) as the canvas draws it into
    // a picture whose top-left corner is that area's.
    // The mapping is set on the picture's own DC (as printing does) or on the graphics DC.
    wxImage PaintInto(const wxRect& area, double zoom, bool mapPicture = false) const
    {
        wxBitmap picture(area.width, area.height, 24);
        {
            wxMemoryDC memory(picture);
            memory.SetBackground(*wxWHITE_BRUSH);
            memory.Clear();
            if (mapPicture) {
                memory.SetDeviceOrigin(-area.x, -area.y);
                memory.SetUserScale(zoom, zoom);
            }
            std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
            if (!mapPicture) {
                dc->SetDeviceOrigin(-area.x, -area.y);
                dc->SetUserScale(zoom, zoom);
            }
            client->DrawPage(dc.get(), 1);
            client->DrawObjects(dc.get(), 1, 0);
        }
        return picture.ConvertToImage();
    }
    wxFrame* frame;
    TClient* client;
    TDataManager document;
};

bool Near(unsigned char a, unsigned char b, int tolerance)
{
    return a + tolerance >= b && b + tolerance >= a;
}

// Pixels of the image that are clearly of the colour (smoothing blends the edges with white).
int InkOf(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Near(image.GetRed(x, y), colour.Red(), 40) &&
                Near(image.GetGreen(x, y), colour.Green(), 40) &&
                Near(image.GetBlue(x, y), colour.Blue(), 40))
                ++count;
    return count;
}

using DevicePaintTest = DrawingResourcesTest;

TEST_F(DevicePaintTest, TiledRegionPaintEqualsTheWholePaint)
{
    LongDrawingsPage page;
    for (const bool mapPicture : {false, true})
        for (const double zoom : {1.0, 0.5, 1.5}) {
            SCOPED_TRACE(zoom);
            SCOPED_TRACE(mapPicture ? "mapped picture" : "mapped graphics");
            const wxRect whole(0, 0, static_cast<int>(800 * zoom), static_cast<int>(1000 * zoom));
            const wxImage reference = page.PaintInto(whole, zoom, mapPicture);
            ASSERT_GT(InkOf(reference, kWaveBlue), 0);
            ASSERT_GT(InkOf(reference, kTextRed), 0);
            ASSERT_GT(InkOf(reference, kMeasureGreen), 0);
            const int tile = static_cast<int>(128 * zoom);
            for (int y = 0; y < whole.height; y += tile)
                for (int x = 0; x < whole.width; x += tile) {
                    const wxRect area = wxRect(x, y, tile, tile).Intersect(whole);
                    const wxImage tiled = page.PaintInto(area, zoom, mapPicture);
                    const wxImage expected = reference.GetSubImage(area);
                    // Smoothing may round an edge pixel a few levels apart; a missing drawing is a
                    // whole colour apart.
                    int largest = 0;
                    for (int ty = 0; ty < area.height; ++ty)
                        for (int tx = 0; tx < area.width; ++tx)
                            largest =
                                std::max({largest, std::abs(tiled.GetRed(tx, ty) - expected.GetRed(tx, ty)),
                                          std::abs(tiled.GetGreen(tx, ty) - expected.GetGreen(tx, ty)),
                                          std::abs(tiled.GetBlue(tx, ty) - expected.GetBlue(tx, ty))});
                    EXPECT_LE(largest, 16) << "tile at " << x << ", " << y;
                }
        }
}

// The preview as its window paints it, after the user chose the zoom in its bar.
wxImage PreviewAt(wxFrame* previewFrame, const wxString& zoom)
{
    auto* bar = FindChild<wxPreviewControlBar>(previewFrame);
    if (!bar) return wxImage();
    wxPrintPreviewBase* preview = bar->GetPrintPreview();
    auto* choice = FindChild<wxChoice>(bar, [](wxChoice* c) { return c->GetId() == wxID_PREVIEW_ZOOM; });
    if (!preview || !choice || !choice->SetStringSelection(zoom)) return wxImage();
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(choice->GetSelection());
    chosen.SetString(zoom);
    choice->ProcessWindowEvent(chosen);
    YieldEvents();
    wxPreviewCanvas* canvas = preview->GetCanvas();
    preview->UpdatePageRendering();
    const wxSize size = canvas->GetVirtualSize();
    wxBitmap picture(size.x, size.y, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxLIGHT_GREY_BRUSH);
        dc.Clear();
        preview->PaintPage(canvas, dc);
    }
    return picture.ConvertToImage();
}

TEST_F(DevicePaintTest, PreviewShowsTheWaveTheTurnedTextAndTheMeasureAtEveryZoom)
{
    LongDrawingsPage page;
    wxFrame* previewFrame = page.client->PrintPreview();
    ASSERT_NE(nullptr, previewFrame);
    for (const char* zoom : {"50%", "70%", "100%"}) {
        SCOPED_TRACE(zoom);
        const wxImage shown = PreviewAt(previewFrame, zoom);
        ASSERT_TRUE(shown.IsOk());
        EXPECT_GT(InkOf(shown, kWaveBlue), 20) << "the wave is missing";
        EXPECT_GT(InkOf(shown, kTextRed), 20) << "the turned text is missing";
        EXPECT_GT(InkOf(shown, kMeasureGreen), 20) << "the measure is missing";
    }
    previewFrame->Destroy();
    YieldEvents();
}

} // namespace
