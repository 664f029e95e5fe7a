// Paints a page of 100,000 mixed objects through the canvas into a memory bitmap of the page's
// size at zoom 1.0, whole and for a 400 x 300 window area, and strokes the same shapes with cairo
// alone as the baseline for both (the same round caps and joins the pens have), then picks an object under
// a point and the objects inside a rubber band, and scrolls a window over the page. Run under a
// display (xvfb-run).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <cairo.h>

#include <wx/app.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "bench_toolkit.h"
#include "bench_canvas.h"
#include "bench_util.h"
#include "canvas/client.h"
#include "model/drawing_resources.h"
#include "model/brush.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/geometry.h"
#include "model/pen.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kPageWidth = 4000;
constexpr int kPageHeight = 3000;

enum TShapeKind
{
    SHAPE_RECT,
    SHAPE_LINE,
    SHAPE_TURNED_RECT
};

// A shape the way drawing objects draw: its own pen and brush, skipped outside the draw area.
class TBenchShape : public TData
{
public:
    TBenchShape(TShapeKind kind, int x, int y, int w, int h, int turn, const wxColour& colour, int width)
        : m_kind(kind)
    {
        x1 = x;
        y1 = y;
        x2 = x + w;
        y2 = y + h;
        angle = turn;
        SetPen(TPen(colour, width, wxPENSTYLE_SOLID));
        SetBrush(TBrush(wxColour(colour.Red() / 2 + 127, colour.Green() / 2 + 127, colour.Blue() / 2 + 127),
                        wxBRUSHSTYLE_SOLID));
        SetLayer(LAYER_1);
    }
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override
    {
        if (m_kind == SHAPE_RECT) return TData::Draw(dc, mode, code, page);
        const wxPen savedPen = dc->GetPen();
        const wxBrush savedBrush = dc->GetBrush();
        dc->SetPen(pen.ToolkitPen());
        if (m_kind == SHAPE_LINE) {
            dc->DrawLine(x1, y1, x2, y2);
        } else {
            dc->SetBrush(brush.ToolkitBrush());
            wxPoint corners[4];
            Corners(corners);
            dc->DrawPolygon(4, corners);
        }
        dc->SetPen(savedPen);
        dc->SetBrush(savedBrush);
        return true;
    }
    void Corners(wxPoint* corners) const
    {
        const wxPoint pivot = GetPivot();
        const wxPoint plain[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        const double a = angle / 57.29577951;
        for (int i = 0; i < 4; ++i) {
            const double dx = plain[i].x - pivot.x, dy = plain[i].y - pivot.y;
            corners[i] =
                wxPoint(static_cast<int>(std::lround(pivot.x + dx * std::cos(a) + dy * std::sin(a))),
                        static_cast<int>(std::lround(pivot.y - dx * std::sin(a) + dy * std::cos(a))));
        }
    }
    TShapeKind Kind() const { return m_kind; }
    const TPen& Pen() const { return pen; }
    const TBrush& Brush() const { return brush; }

private:
    TShapeKind m_kind;
};

void SetSource(cairo_t* cr, const wxColour& c)
{
    cairo_set_source_rgb(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
}

// The same shapes stroked (and filled) with cairo alone, on an image surface of the area's size
// showing the page from the area's corner; only the shapes that meet the area are drawn.
double CairoAlone(const std::vector<TBenchShape*>& shapes, const wxRect& area)
{
    std::vector<const TBenchShape*> meeting;
    for (const TBenchShape* s : shapes) {
        const int margin = s->Pen().GetWidth() + 2;
        if (s->x1 - margin < area.GetRight() + 1 && s->x2 + margin > area.x &&
            s->y1 - margin < area.GetBottom() + 1 && s->y2 + margin > area.y)
            meeting.push_back(s);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width, area.height);
    cairo_t* cr = cairo_create(surface);
    BenchTimer timer;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, -area.x, -area.y);
    for (const TBenchShape* s : meeting) {
        cairo_set_line_width(cr, s->Pen().GetWidth());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (s->Kind() == SHAPE_LINE) {
            cairo_move_to(cr, s->x1 + 0.5, s->y1 + 0.5);
            cairo_line_to(cr, s->x2 + 0.5, s->y2 + 0.5);
        } else if (s->Kind() == SHAPE_RECT) {
            cairo_rectangle(cr, s->x1 + 0.5, s->y1 + 0.5, s->GetWidth() - 1, s->GetHeight() - 1);
            SetSource(cr, s->Brush().GetColour());
            cairo_fill_preserve(cr);
        } else {
            wxPoint corners[4];
            s->Corners(corners);
            cairo_move_to(cr, corners[0].x + 0.5, corners[0].y + 0.5);
            for (int i = 1; i < 4; ++i)
                cairo_line_to(cr, corners[i].x + 0.5, corners[i].y + 0.5);
            cairo_close_path(cr);
            SetSource(cr, s->Brush().GetColour());
            cairo_fill_preserve(cr);
        }
        SetSource(cr, s->Pen().GetColour());
        cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    const double seconds = timer.Seconds();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return seconds;
}

double PaintThroughCanvas(TClient* client, wxBitmap& bitmap, const wxRect& area)
{
    wxMemoryDC dc(bitmap);
    BenchTimer timer;
    client->PaintArea(dc, area);
    return timer.Seconds();
}

// Paints the area at offset into a picture of the area's size, as the window's paint does when
// scrolled there.
double PaintScrolled(TClient* client, wxBitmap& bitmap, const wxPoint& offset)
{
    wxMemoryDC dc(bitmap);
    dc.SetDeviceOrigin(-offset.x, -offset.y);
    BenchTimer timer;
    client->PaintArea(dc, wxRect(offset, bitmap.GetSize()));
    return timer.Seconds();
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    {
        BenchCanvas canvas(kPageWidth, kPageHeight);
        TClient* client = canvas.client;
        TDataManager& document = canvas.document;

        std::mt19937 random(7);
        std::uniform_int_distribution<int> px(0, kPageWidth - 60), py(0, kPageHeight - 60), size(3, 30),
            turn(1, 359), kind(0, 2), width(1, 3), channel(0, 200);
        std::vector<TBenchShape*> shapes;
        shapes.reserve(kObjects);
        BenchTimer building;
        for (int i = 0; i < kObjects; ++i) {
            const auto k = static_cast<TShapeKind>(kind(random));
            auto* shape =
                new TBenchShape(k, px(random), py(random), size(random), size(random),
                                k == SHAPE_TURNED_RECT ? turn(random) : 0,
                                wxColour(channel(random), channel(random), channel(random)), width(random));
            shapes.push_back(shape);
            document.AddObject(shape, NOTIFY_ADDED, false, false);
        }
        std::printf("built %d objects in %.3f s\n", kObjects, building.Seconds());

        wxBitmap page(kPageWidth, kPageHeight, 24);
        const wxRect whole(0, 0, kPageWidth, kPageHeight);
        const wxRect small(1200, 900, 400, 300);
        // The visible region as a window shows it: a client-sized picture, the page scrolled under it.
        wxBitmap window(small.width, small.height, 24);
        // An area beside the page holds no object: what is left is the cost of skipping them all.
        const wxRect empty(kPageWidth + 10, 0, 400, 300);
        BenchTimer indexing;
        PaintThroughCanvas(client, page, whole); // the first paint also builds the index
        const double firstPaint = indexing.Seconds();
        const std::vector<double> best =
            BestOfRuns(3, {
                              [&] { return CairoAlone(shapes, whole); },
                              [&] { return CairoAlone(shapes, small); },
                              [&] { return PaintThroughCanvas(client, page, whole); },
                              [&] { return PaintThroughCanvas(client, page, small); },
                              [&] { return PaintScrolled(client, window, small.GetPosition()); },
                              [&] { return PaintScrolled(client, window, empty.GetPosition()); },
                          });
        const double cairo = best[0], cairoSmall = best[1], canvasWhole = best[2], canvasSmall = best[3],
                     canvasWindow = best[4], canvasEmpty = best[5];
        // Scrolling the window: the first picture of the view whole, then steps of 40 pixels down,
        // where the pixels still in view move and only the strip brought into view is painted.
        canvas.frame->Show();
        client->Scroll(120, 90);
        BenchTimer viewTimer;
        client->BringLastPaintUpToDate();
        const double viewSeconds = viewTimer.Seconds();
        std::vector<double> scrollSteps;
        for (int step = 1; step <= 21; ++step) {
            client->Scroll(120, 90 + 4 * step);
            BenchTimer stepTimer;
            client->BringLastPaintUpToDate();
            scrollSteps.push_back(stepTimer.Seconds());
        }
        const wxSize view = client->GetLastPaint().GetSize();

        // Picking: the smallest object under a point, and what a rubber band surrounds.
        std::uniform_int_distribution<int> qx(0, kPageWidth - 150), qy(0, kPageHeight - 120);
        constexpr int kPicks = 2000;
        int picked = 0, surrounded = 0;
        BenchTimer picking;
        for (int i = 0; i < kPicks; ++i)
            picked += document.FindObjectAt(wxPoint(qx(random), qy(random)), 0xFFFF) != nullptr;
        const double pickSeconds = picking.Seconds() / kPicks;
        std::vector<TData*> inside;
        BenchTimer banding;
        for (int i = 0; i < kPicks; ++i) {
            const int x = qx(random), y = qy(random);
            surrounded += document.FindObjectsInside(TRect(x, y, 150, 120), inside);
        }
        const double bandSeconds = banding.Seconds() / kPicks;

        std::printf("first paint (index built):     %8.1f ms\n", firstPaint * 1000);
        std::printf("cairo alone, whole page:       %8.1f ms\n", cairo * 1000);
        std::printf("canvas paint, whole page:      %8.1f ms  (%.3f x cairo alone; goal 1.05)\n",
                    canvasWhole * 1000, canvasWhole / cairo);
        std::printf("cairo alone, 400 x 300 area:   %8.2f ms\n", cairoSmall * 1000);
        std::printf("canvas paint, 400 x 300 area:  %8.2f ms  (goal 5; %.3f x cairo alone)\n",
                    canvasSmall * 1000, canvasSmall / cairoSmall);
        std::printf("  the same into a 400 x 300 window picture: %6.2f ms  (goal 5)\n", canvasWindow * 1000);
        std::printf("  an area beside the page, nothing in it:   %6.2f ms  (goal 1)\n", canvasEmpty * 1000);
        std::printf("window of %d x %d, whole view:  %8.2f ms\n", view.x, view.y, viewSeconds * 1000);
        std::printf("  a scroll step of 40 pixels:   %8.2f ms  (median of %zu)\n", Median(scrollSteps) * 1000,
                    scrollSteps.size());
        std::printf("pick the object under a point: %8.3f ms  (goal 1; %d of %d points hit)\n",
                    pickSeconds * 1000, picked, kPicks);
        std::printf("rubber band of %d objects:     %8.3f ms  (goal 1)\n", surrounded / kPicks,
                    bandSeconds * 1000);
        std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    }
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
