// Polygons, freehand lines and multilines of many points that the device shows apart (zigzags of 7
// and 13 pixels, steps of 1 to 15, random walks of 1 or 2) and zigzags running far off the page and
// back, solid, dotted, dashed and filled: each is drawn within the page's bound, on the screen and
// in the exports alike, as its full drawing shows it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cairo.h>
#include <cups/cups.h>

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/print.h>

#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "canvas/tab_frame.h"
#include "canvas/yield.h"
#include "cups_server.h"
#include "drawing_fixture.h"
#include "hang_guard.h"
#include "heavy_drawings.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/brush.h"
#include "model/draw_work.h"
#include "print/printer_info.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "wait_until.h"
#include "window_pings.h"

namespace {

struct TPathCase
{
    const char* name;
    std::vector<wxPoint> (*points)(uint32_t);
    uint32_t count;
    TPathKind kind;
    wxPenStyle style;
    bool filled;
};

// The processor time allowed is twice what a paint and an export take on an idle machine (2 s and
// 3 s, which bench/long_paths_bench measures): other work on the machine takes the caches and cores
// the paint's threads share. The paths cost minutes and gigabytes drawn whole.
constexpr double kBusyMachine = 2;
// Under the address sanitizer, freed memory is kept from reuse for a while (256 MB), what is held is
// shadowed and every block has guards around it: that much more is held at the peak.
constexpr long kSanitizerHeldKb = kSanitizerSlowdown > 1 ? 512L * 1024 : 0;

// Does the work given, expecting it to take at most that many seconds of processor time on an idle
// machine (kBusyMachine times that here) and 400 MB above the empty document, measured from empty.
void ExpectWithinBound(const char* step, double most, const TPeakMemory& empty,
                       const std::function<void()>& work)
{
    const TPeakMemory peak;
    const double start = ProcessorSeconds();
    work();
    const double seconds = ProcessorSeconds() - start;
    const long kb = peak.GrowthKb() + peak.StartKb() - empty.StartKb();
    std::printf("%s: %.2f s of processor time, %ld MB above the empty document\n", step, seconds, kb / 1024);
    EXPECT_LT(seconds, most * kBusyMachine * kSanitizerSlowdown) << step;
    EXPECT_LT(kb, 400L * 1024 + kSanitizerHeldKb) << step << ": kB above the empty document";
}

// Whether a case of ten million points runs in this build. Under the address sanitizer each such case
// takes minutes: there only the kinds that reach every part of the drawing run (a dashed multiline of
// steps that never merge, and a dashed filled polygon crossing the page's cells again and again from far
// off it), so that the test program ends within its time on a machine of two cores.
bool RunsInThisBuild(const TPathCase& c)
{
    if (kSanitizerSlowdown == 1) return true;
    const std::string name = c.name;
    return name == "steps multiline dashed" || name == "far zigzag polygon dashed filled";
}

// Of ten million points, the dearest to look at and the one reaching farthest off the page.
const TPathCase kDearestPaths[] = {
    {"walk freehand dotted", WalkPoints, 10000000, PATH_FREEHAND, wxPENSTYLE_DOT, false},
    {"far zigzag polygon dashed filled", FarZigzagPoints, 10000000, PATH_POLYGON, wxPENSTYLE_SHORT_DASH,
     true},
};

TData* MakePath(const TPathCase& c, const std::vector<wxPoint>& points)
{
    return MakeLongPath(c.kind, points, c.style, c.filled);
}

// The test's own drawing of every point of the path with cairo, as a path of few points is drawn:
// lines, or for a freehand line curves through the middles of its edges; filled even-odd, then
// stroked a pixel wide.
wxImage FullDrawing(const TPathCase& c, const std::vector<wxPoint>& p, const wxSize& size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, p[0].x, p[0].y);
        if (c.kind == PATH_FREEHAND) {
            double x = (p[0].x + p[1].x) / 2.0, y = (p[0].y + p[1].y) / 2.0;
            cairo_line_to(cr, x, y);
            for (size_t i = 1; i + 1 < p.size(); ++i) {
                const double mx = (p[i].x + p[i + 1].x) / 2.0, my = (p[i].y + p[i + 1].y) / 2.0;
                cairo_curve_to(cr, x + 2.0 / 3 * (p[i].x - x), y + 2.0 / 3 * (p[i].y - y),
                               mx + 2.0 / 3 * (p[i].x - mx), my + 2.0 / 3 * (p[i].y - my), mx, my);
                x = mx;
                y = my;
            }
            cairo_line_to(cr, p.back().x, p.back().y);
        } else {
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(cr, p[i].x, p[i].y);
            if (c.kind == PATH_POLYGON) cairo_close_path(cr);
        }
    };
    if (c.filled) {
        path();
        cairo_set_source_rgb(cr, PathFill().Red() / 255.0, PathFill().Green() / 255.0,
                             PathFill().Blue() / 255.0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    }
    cairo_translate(cr, 0.5, 0.5);
    path();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double dot[] = {1, 3}, dash[] = {9, 6};
    if (c.style == wxPENSTYLE_DOT) cairo_set_dash(cr, dot, 2, 0);
    if (c.style == wxPENSTYLE_SHORT_DASH) cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(size.x, size.y);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            image.SetRGB(x, y, (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255);
        }
    cairo_surface_destroy(surface);
    return image;
}

// A picture laid on white where it is transparent.
wxImage OverWhite(const wxImage& picture)
{
    wxImage image = picture.Copy();
    if (!image.HasAlpha()) return image;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const double a = image.GetAlpha(x, y) / 255.0;
            const auto over = [a](unsigned char v) {
                return static_cast<unsigned char>(std::lround(v * a + 255 * (1 - a)));
            };
            image.SetRGB(x, y, over(image.GetRed(x, y)), over(image.GetGreen(x, y)),
                         over(image.GetBlue(x, y)));
        }
    image.ClearAlpha();
    return image;
}

constexpr int kBlock = 8;

// How dark each block of kBlock x kBlock pixels of the part of image from origin, size wide, is on
// the average, 0 (white) to 255.
std::vector<double> BlockDarkness(const wxImage& image, const wxPoint& origin, const wxSize& size)
{
    const int across = size.x / kBlock, down = size.y / kBlock;
    std::vector<double> darkness(size_t(across) * size_t(down), 0);
    for (int y = 0; y < down * kBlock; ++y)
        for (int x = 0; x < across * kBlock; ++x) {
            const int u = origin.x + x, v = origin.y + y;
            const double luminance =
                0.299 * image.GetRed(u, v) + 0.587 * image.GetGreen(u, v) + 0.114 * image.GetBlue(u, v);
            darkness[size_t(y / kBlock) * size_t(across) + size_t(x / kBlock)] +=
                (255 - luminance) / (kBlock * kBlock);
        }
    return darkness;
}

std::vector<double> BlockDarkness(const wxImage& image)
{
    return BlockDarkness(image, wxPoint(0, 0), image.GetSize());
}

// How far apart two pictures' blocks are: on the average, at the most, and the share of blocks
// darker or lighter by more than a fifth of black.
struct TBlockDifference
{
    double mean = 0, largest = 0, farShare = 0;
};

TBlockDifference Difference(const std::vector<double>& a, const std::vector<double>& b)
{
    TBlockDifference d;
    if (a.size() != b.size() || a.empty()) return {255, 255, 1};
    for (size_t i = 0; i < a.size(); ++i) {
        const double by = std::fabs(a[i] - b[i]);
        d.mean += by / a.size();
        d.largest = std::max(d.largest, by);
        d.farShare += by > 51 ? 1.0 / a.size() : 0;
    }
    return d;
}

std::ostream& operator<<(std::ostream& out, const TBlockDifference& d)
{
    return out << "mean " << d.mean << ", largest " << d.largest << ", far " << d.farShare * 100 << " %";
}

class LongPathsTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterAllFactories();
        frame = new TabFrame;
        modal.Answer(wxID_OK, ModalScript::TitleIs("Page"));
        frame->tab = new MyClient(frame, kPageWidth, kPageHeight, frame);
        frame->SetClientSize(1000, 800);
        frame->Show();
        ASSERT_TRUE(WaitUntilShown(frame));
        client = frame->tab;
    }
    void TearDown() override
    {
        frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    // The times the user was told the page is too complex to be drawn in full.
    int Told() const
    {
        return static_cast<int>(std::count(modal.seen.begin(), modal.seen.end(), wxString("Page")));
    }
    // What the window shows painted anew.
    void Paint()
    {
        client->Refresh();
        client->Update();
    }
    // The part of the page the window shows, from its top left corner, as the last paint shows it.
    wxImage ShownPage() const
    {
        const wxImage shown = client->GetLastPaint().ConvertToImage();
        const wxPoint origin = client->PageToDevice(wxPoint(0, 0));
        const wxRect page =
            wxRect(origin, wxSize(kPageWidth, kPageHeight)).Intersect(wxRect(shown.GetSize()));
        if (page.IsEmpty() || page.GetPosition() != origin) return wxImage();
        return shown.GetSubImage(page);
    }
    // The page exported as PNG, on white.
    wxImage ExportedPicture()
    {
        const TempFile file("page.png");
        EXPECT_TRUE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_PNG));
        return OverWhite(wxImage(file.Path(), wxBITMAP_TYPE_PNG));
    }
    // The page exported as PDF, as poppler draws it.
    wxImage ExportedPdf()
    {
        const TempFile file("page.pdf");
        EXPECT_TRUE(client->ExportVector(file.Path(), ID_EXPORT_PDF));
        const std::string in = file.Path().utf8_string(), out = in + "-page";
        if (std::system(("pdftoppm -r 72 -png -singlefile '" + in + "' '" + out + "'").c_str()) != 0)
            return wxImage();
        const wxString png = wxString::FromUTF8(out + ".png");
        wxImage page(png, wxBITMAP_TYPE_PNG);
        wxRemoveFile(png);
        return page;
    }

    static constexpr int kPageWidth = 800, kPageHeight = 1000;
    ModalScript modal;
    TabFrame* frame = nullptr;
    MyClient* client = nullptr;
};

// The blocks of a picture of the page that lie in the part the window shows.
std::vector<double> ShownBlocks(const wxImage& page, const wxImage& shown)
{
    return BlockDarkness(page, wxPoint(0, 0), shown.GetSize());
}

} // namespace

// At a size where cairo draws every point in a moment, the window and the PNG export show what
// cairo's drawing of every point shows, block by block of 8 x 8 pixels.
TEST_F(LongPathsTest, ALongPathShowsWhatItsFullDrawingShows)
{
    const TPathCase cases[] = {
        {"zigzag polygon filled", ZigzagPoints, 30000, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"zigzag freehand", ZigzagPoints, 30000, PATH_FREEHAND, wxPENSTYLE_SOLID, false},
        {"zigzag multiline dotted", ZigzagPoints, 30000, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"steps polygon dashed filled", LongStepPoints, 30000, PATH_POLYGON, wxPENSTYLE_SHORT_DASH, true},
        {"steps multiline", LongStepPoints, 30000, PATH_MULTILINE, wxPENSTYLE_SOLID, false},
        {"walk polygon filled", WalkPoints, 30000, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"walk freehand dotted", WalkPoints, 30000, PATH_FREEHAND, wxPENSTYLE_DOT, false},
    };
    for (const TPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<wxPoint> points = c.points(c.count);
        TDataManager* document = client->GetDocument();
        document->AddObject(MakePath(c, points), NOTIFY_ADDED, true, false);
        Paint();
        const wxImage shown = ShownPage();
        ASSERT_TRUE(shown.IsOk() && shown.GetHeight() >= 400) << "the window shows the page's top";
        const wxImage exported = ExportedPicture();
        ASSERT_EQ(exported.GetSize(), wxSize(kPageWidth, kPageHeight));
        const wxImage full = FullDrawing(c, points, exported.GetSize());
        const TBlockDifference ofExport = Difference(BlockDarkness(exported), BlockDarkness(full));
        const TBlockDifference ofScreen = Difference(BlockDarkness(shown), ShownBlocks(full, shown));
        EXPECT_LT(ofExport.mean, 2.5) << ofExport;
        EXPECT_LT(ofExport.farShare, 0.002) << ofExport;
        EXPECT_LT(ofScreen.mean, 2.5) << ofScreen;
        EXPECT_LT(ofScreen.farShare, 0.002) << ofScreen;
        KeepPictures(std::string("long path ") + c.name,
                     {{"shown", shown}, {"exported", exported}, {"full", full}}, HasFailure());
        document->DeleteAll();
    }
}

// A zigzag between x = 400 and x = 2,147,483,000, down the page: of few points, drawn as it is; of
// many, drawn as the device shows it. Either way the window and the exports show a dark band from
// x = 400 to the page's right edge and nothing left of it, within a bounded processor time and
// memory: the path reaches cairo cut to the page, before it is dashed.
TEST_F(LongPathsTest, AZigzagRunningFarOffThePageShowsItsBandAtOnce)
{
    const TPathCase cases[] = {
        {"dotted multiline of 2,000 points", FarZigzagPoints, 2000, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"dashed filled polygon of 2,000 points", FarZigzagPoints, 2000, PATH_POLYGON, wxPENSTYLE_SHORT_DASH,
         true},
        {"dotted multiline of 20,000 points", FarZigzagPoints, 20000, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"dashed filled polygon of 20,000 points", FarZigzagPoints, 20000, PATH_POLYGON,
         wxPENSTYLE_SHORT_DASH, true},
    };
    for (const TPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard(120, c.name);
        const TPeakMemory peak;
        double seconds[4] = {};
        const auto measured = [](const auto& work) {
            const double start = ProcessorSeconds();
            work();
            return ProcessorSeconds() - start;
        };
        client->GetDocument()->AddObject(MakePath(c, c.points(c.count)), NOTIFY_ADDED, true, false);
        seconds[0] = measured([&] { Paint(); });
        const wxImage shown = ShownPage();
        wxImage exported, pdf;
        seconds[1] = measured([&] { exported = ExportedPicture(); });
        seconds[2] = measured([&] { pdf = ExportedPdf(); });
        seconds[3] = measured([&] {
            client->SetZoom(0.5);
            client->BringLastPaintUpToDate();
        });
        client->SetZoom(1);
        for (const double s : seconds)
            EXPECT_LT(s, 3.0 * kBusyMachine * kSanitizerSlowdown);
        // Gigabytes and minutes, cut after it was dashed.
        EXPECT_LT(peak.GrowthKb(), 200L * 1024) << "kB more at the peak";
        const std::pair<const char*, wxImage> pictures[] = {
            {"shown", shown}, {"exported", exported}, {"pdf", pdf}};
        for (const auto& [name, picture] : pictures) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(picture.IsOk());
            const int across = picture.GetWidth() / kBlock;
            const std::vector<double> blocks = BlockDarkness(picture);
            double band = 255, left = 0;
            for (size_t i = 0; i < blocks.size(); ++i) {
                const int x = int(i % size_t(across)) * kBlock, y = int(i / size_t(across)) * kBlock;
                // The window frames the page with a line.
                if (x >= kBlock && y >= kBlock && x + kBlock <= 392) left = std::max(left, blocks[i]);
                if (x >= 408 && x + kBlock <= kPageWidth - 8 && y >= kPathsTop + 8 &&
                    y + kBlock <= kPathsBottom - 8 && y + kBlock <= picture.GetHeight())
                    band = std::min(band, blocks[i]);
            }
            EXPECT_GT(band, 40) << "the band is dark throughout";
            EXPECT_LT(left, 1) << "nothing left of it";
        }
        KeepPictures(std::string("far zigzag ") + c.name,
                     {{"shown", shown}, {"exported", exported}, {"pdf", pdf}}, HasFailure());
        client->GetDocument()->DeleteAll();
        // Of 2,000 points, it is drawn in full; each of 20,000 dashed edges is reckoned at what a
        // device may show of it, past the page's bound: the user is told once, and it still shows
        // whole.
        YieldEvents();
        if (c.count < 20000)
            EXPECT_EQ(0, Told()) << "drawn in full";
        else
            EXPECT_TRUE(WaitUntil([&] { return Told() == 1; })) << "told once: " << Told();
    }
}

// Ten million points of each kind: the first paint within 2 s of processor time (kBusyMachine)
// and 400 MB above the empty document, a zoom step and each export within 3 s, the user told once
// that the page is drawn within its bound, and what is drawn the same on the screen and in the
// exports, where the path runs and nowhere else.
TEST_F(LongPathsTest, TenMillionPointsArePaintedWithinThePagesBound)
{
    const TPathCase cases[] = {
        {"zigzag polygon filled", ZigzagPoints, 10000000, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"zigzag freehand", ZigzagPoints, 10000000, PATH_FREEHAND, wxPENSTYLE_SOLID, false},
        {"walk polygon filled", WalkPoints, 10000000, PATH_POLYGON, wxPENSTYLE_SOLID, true},
        {"walk freehand dotted", WalkPoints, 10000000, PATH_FREEHAND, wxPENSTYLE_DOT, false},
        {"steps multiline dashed", LongStepPoints, 10000000, PATH_MULTILINE, wxPENSTYLE_SHORT_DASH, false},
        {"far zigzag multiline dotted", FarZigzagPoints, 10000000, PATH_MULTILINE, wxPENSTYLE_DOT, false},
        {"far zigzag polygon dashed filled", FarZigzagPoints, 10000000, PATH_POLYGON, wxPENSTYLE_SHORT_DASH,
         true},
    };
    for (const TPathCase& c : cases) {
        if (!RunsInThisBuild(c)) continue;
        SCOPED_TRACE(c.name);
        HangGuard guard(120, c.name);
        const TPeakMemory empty;
        TDataManager* document = client->GetDocument();
        std::vector<wxPoint> points = c.points(c.count);
        // How many of the path's points, and of the far zigzag's lines across the page, each block
        // of the page holds.
        const int across = kPageWidth / kBlock, down = kPageHeight / kBlock;
        std::vector<uint32_t> held(size_t(across) * size_t(down), 0);
        const auto hold = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < across * kBlock && y < down * kBlock)
                ++held[size_t(y / kBlock) * size_t(across) + size_t(x / kBlock)];
        };
        for (size_t i = 0; i < points.size(); ++i) {
            const wxPoint a = points[i];
            hold(a.x, a.y);
            if (i + 1 < points.size() && std::abs(points[i + 1].x - a.x) > kPageWidth)
                for (int x = 400; x < kPageWidth; x += kBlock)
                    hold(x, a.y);
        }
        document->AddObject(MakePath(c, points), NOTIFY_ADDED, true, false);
        points = {};
        const auto measured = [&](const char* step, const std::function<void()>& work, double most) {
            ExpectWithinBound(step, most, empty, work);
        };
        measured(
            "first paint", [&] { Paint(); }, 2);
        // Strips on several threads, each of which takes only what it shows.
        EXPECT_TRUE(client->WasLastPaintInTiles());
        const wxImage shown = ShownPage();
        wxImage exported, pdf;
        measured(
            "PNG", [&] { exported = ExportedPicture(); }, 3);
        measured(
            "PDF", [&] { pdf = ExportedPdf(); }, 3);
        measured(
            "zoom step",
            [&] {
                client->SetZoom(0.5);
                client->BringLastPaintUpToDate();
            },
            3);
        client->SetZoom(1);
        ASSERT_TRUE(WaitUntil([&] { return Told() > 0; })) << "the user is told";
        ASSERT_TRUE(shown.IsOk() && exported.IsOk() && pdf.IsOk());
        const std::vector<double> ofExport = BlockDarkness(exported);
        const TBlockDifference screen = Difference(BlockDarkness(shown), ShownBlocks(exported, shown));
        const TBlockDifference vector = Difference(BlockDarkness(pdf), ofExport);
        // Each device lays the shades and the dots over its own cells; poppler draws lines a pixel
        // wide darker.
        EXPECT_LT(screen.mean, 8) << screen;
        EXPECT_LT(screen.farShare, 0.01) << screen;
        EXPECT_LT(vector.mean, 12) << vector;
        EXPECT_LT(vector.farShare, 0.01) << vector;
        // Drawn where the path runs many times; unfilled, not two blocks away from it.
        int missing = 0, astray = 0;
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x) {
                const size_t at = size_t(y) * size_t(across) + size_t(x);
                bool near = false;
                for (int v = std::max(0, y - 2); v <= std::min(down - 1, y + 2); ++v)
                    for (int u = std::max(0, x - 2); u <= std::min(across - 1, x + 2); ++u)
                        near = near || held[size_t(v) * size_t(across) + size_t(u)] > 0;
                missing += held[at] >= 16 && ofExport[at] < 8;
                astray += !near && !c.filled && ofExport[at] > 0.5;
            }
        EXPECT_EQ(0, missing) << "blocks where the path runs, white";
        EXPECT_EQ(0, astray) << "blocks away from it, drawn";
        KeepPictures(std::string("ten million ") + c.name,
                     {{"shown", shown}, {"exported", exported}, {"pdf", pdf}}, HasFailure());
        document->DeleteAll();
    }
    YieldEvents();
    EXPECT_EQ(1, Told()) << "told once";
}

// Ten million points in two thousand paths of five thousand, each one below what a paint may draw
// but together five times past it, the later ones past the page's bound: the first paint within
// 2 s of processor time, the user told.
TEST_F(LongPathsTest, ManyPathsPastThePagesBoundArePaintedWithinIt)
{
    const TPathCase cases[] = {
        {"walk polygons", WalkPoints, 10000000, PATH_POLYGON, wxPENSTYLE_SOLID, false},
        {"steps freehand lines dotted", LongStepPoints, 10000000, PATH_FREEHAND, wxPENSTYLE_DOT, false},
    };
    constexpr uint32_t kEach = 5000;
    for (const TPathCase& c : cases) {
        if (!RunsInThisBuild(c)) continue;
        SCOPED_TRACE(c.name);
        HangGuard guard(120, c.name);
        const TPeakMemory empty;
        const std::vector<wxPoint> points = c.points(c.count);
        TDataManager* document = client->GetDocument();
        for (uint32_t at = 0; at + kEach <= points.size(); at += kEach)
            document->AddObject(
                MakePath(c, std::vector<wxPoint>(points.begin() + at, points.begin() + at + kEach)),
                NOTIFY_ADDED, true, false);
        ExpectWithinBound("first paint", 2, empty, [&] { Paint(); });
        EXPECT_TRUE(WaitUntil([&] { return Told() > 0; })) << "the user is told";
        client->GetDocument()->DeleteAll();
    }
}

// The other formats take the same bounded drawing: ten million points of a dotted random walk (the
// dearest to look at) and of a dashed filled zigzag running far off the page are written as EMF, SVG
// and EPS within the time of an export and a few megabytes, where every point would take a hundred,
// and as BMP and JPEG showing what the PNG export shows, each within 400 MB above the empty
// document.
TEST_F(LongPathsTest, EveryFormatTakesTheBoundedDrawing)
{
    const struct
    {
        const char* name;
        int vector;        // the format id, or 0 for a picture
        wxBitmapType type; // of a picture
        double seconds;    // of processor time at the most on an idle machine
    } formats[] = {
        {"page.emf", ID_EXPORT_EMF, wxBITMAP_TYPE_INVALID, 3},
        {"page.svg", ID_EXPORT_SVG, wxBITMAP_TYPE_INVALID, 3},
        // Cairo writes PostScript as text, each dash of a stroke as it goes: twice the time of a PDF.
        {"page.eps", ID_EXPORT_EPS, wxBITMAP_TYPE_INVALID, 6},
        {"page.bmp", 0, wxBITMAP_TYPE_BMP, 3},
        {"page.jpg", 0, wxBITMAP_TYPE_JPEG, 3},
    };
    for (const TPathCase& c : kDearestPaths) {
        if (!RunsInThisBuild(c)) continue;
        SCOPED_TRACE(c.name);
        const TPeakMemory empty;
        client->GetDocument()->AddObject(MakePath(c, c.points(c.count)), NOTIFY_ADDED, true, false);
        std::vector<double> png;
        {
            HangGuard guard(120, c.name);
            png = BlockDarkness(ExportedPicture());
        }
        for (const auto& format : formats) {
            SCOPED_TRACE(format.name);
            HangGuard guard(120, std::string(c.name) + " " + format.name);
            const TempFile file(format.name);
            const TPeakMemory peak;
            const double start = ProcessorSeconds();
            const bool written = format.vector == ID_EXPORT_EMF ? client->ExportEmf(file.Path())
                                 : format.vector ? client->ExportVector(file.Path(), format.vector) != 0
                                                 : client->ExportRaster(file.Path(), format.type);
            const double seconds = ProcessorSeconds() - start;
            EXPECT_LT(seconds, format.seconds * kBusyMachine * kSanitizerSlowdown);
            // What it took, in the test's report (--gtest_output).
            RecordProperty(std::string(c.name) + ", " + format.name + ", seconds", std::to_string(seconds));
            EXPECT_LT(peak.GrowthKb() + peak.StartKb() - empty.StartKb(), 400L * 1024 + kSanitizerHeldKb)
                << "kB above the empty document";
            ASSERT_TRUE(written);
            if (format.vector) {
                const wxULongLong bytes = wxFileName::GetSize(file.Path());
                RecordProperty(std::string(c.name) + ", " + format.name + ", bytes",
                               bytes.ToString().ToStdString());
                EXPECT_GT(bytes, 1000u);
                EXPECT_LT(bytes, 20u * 1000 * 1000) << "every point written";
                continue;
            }
            const wxImage picture(file.Path(), format.type);
            ASSERT_TRUE(picture.IsOk());
            const TBlockDifference d = Difference(BlockDarkness(picture), png);
            EXPECT_LT(d.mean, 2) << d;
            EXPECT_LT(d.farShare, 0.002) << d;
        }
        client->GetDocument()->DeleteAll();
    }
}

namespace {

// The newest job the test server holds for a queue, in kilobytes; -1 when it holds none.
long NewestJobKb(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int newest = -1;
    long kb = -1;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            kb = jobs[i].size;
        }
    cupsFreeJobs(count, jobs);
    return kb;
}

// A long path's page printed and previewed, with the test server's PDF queue as its printer. Two black
// squares at the page's left edge, at its top and its bottom and clear of the paths, show where a sheet
// holds the page and at what scale.
class PrintedLongPathsTest : public LongPathsTest
{
protected:
    void SetUp() override
    {
        LongPathsTest::SetUp();
        if (HasFatalFailure()) return;
        TCupsTestServer& server = TCupsTestServer::Shared();
        ASSERT_TRUE(server.IsRunning()) << "the test print server did not start: " << server.Error();
        cupsSetServer(server.SocketPath().c_str());
        ClearAvailablePrinters();
        client->GetPage()->GetPageSetupData().GetPrintData().SetPrinterName(TCupsTestServer::kPdfQueue);
    }
    void TearDown() override
    {
        ClearAvailablePrinters();
        LongPathsTest::TearDown();
    }
    // The path and the squares on the page; what the PNG export shows of them.
    wxImage AddPathAndMarks(const TPathCase& c)
    {
        TDataManager* document = client->GetDocument();
        document->AddObject(MakePath(c, c.points(c.count)), NOTIFY_ADDED, true, false);
        for (const int y : {kMarkAt, kPageHeight - kMarkAt - kMark}) {
            auto* mark = new TDataRectangle(kMarkAt, y, kMark, kMark);
            mark->SetBrush(TBrush(*wxBLACK, wxBRUSHSTYLE_SOLID));
            document->AddObject(mark, NOTIFY_ADDED, true, false);
        }
        return ExportedPicture();
    }
    // The part of a sheet's picture that holds the page, found by its squares (a frame a pixel wide or
    // a shadow around it is no square); not OK without them.
    static wxImage PageOnSheet(const wxImage& sheet)
    {
        const auto dark = [&sheet](int x, int y) {
            return x < sheet.GetWidth() && y < sheet.GetHeight() &&
                   0.299 * sheet.GetRed(x, y) + 0.587 * sheet.GetGreen(x, y) + 0.114 * sheet.GetBlue(x, y) <
                       128;
        };
        const auto square = [&dark](int x, int y) {
            for (int v = 0; v < 6; ++v)
                for (int u = 0; u < 6; ++u)
                    if (!dark(x + u, y + v)) return false;
            return true;
        };
        int top = -1, left = -1;
        for (int y = 0; y < sheet.GetHeight() && top < 0; ++y)
            for (int x = 0; x < sheet.GetWidth() && top < 0; ++x)
                if (square(x, y)) top = y;
        for (int x = 0; top >= 0 && x < sheet.GetWidth() && left < 0; ++x)
            if (square(x, top)) left = x;
        if (left < 0) return wxImage();
        // Down the squares' middle, past the top one to the bottom one.
        const int middle = left + 3;
        int bottom = top;
        while (bottom < sheet.GetHeight() && dark(middle, bottom))
            ++bottom;
        while (bottom < sheet.GetHeight() && !dark(middle, bottom))
            ++bottom;
        if (bottom >= sheet.GetHeight()) return wxImage();
        const double scale = double(bottom - top) / (kPageHeight - 2 * kMarkAt - kMark);
        const wxRect page(int(std::lround(left - kMarkAt * scale)), int(std::lround(top - kMarkAt * scale)),
                          int(std::lround(kPageWidth * scale)), int(std::lround(kPageHeight * scale)));
        if (!wxRect(sheet.GetSize()).Contains(page)) return wxImage();
        return sheet.GetSubImage(page);
    }
    // The page on a sheet shows what the export shows, scaled to it: block by block near enough, and
    // not white where the export is drawn.
    static void ExpectTheExportsDrawing(const wxImage& sheet, const wxImage& exported, const char* of)
    {
        SCOPED_TRACE(of);
        const wxImage page = PageOnSheet(sheet);
        ASSERT_TRUE(page.IsOk()) << "the page's squares are not on the sheet";
        const wxImage scaled = exported.Scale(page.GetWidth(), page.GetHeight(), wxIMAGE_QUALITY_BOX_AVERAGE);
        const std::vector<double> onSheet = BlockDarkness(page), ofExport = BlockDarkness(scaled);
        const TBlockDifference d = Difference(onSheet, ofExport);
        std::ostringstream difference;
        difference << d;
        std::printf("%s: page of %d x %d on the sheet, %s\n", of, page.GetWidth(), page.GetHeight(),
                    difference.str().c_str());
        // Each device lays the shades and the dots over its own cells; poppler draws lines a pixel
        // wide darker.
        EXPECT_LT(d.mean, 12) << d;
        EXPECT_LT(d.farShare, 0.01) << d;
        int white = 0;
        for (size_t i = 0; i < onSheet.size(); ++i)
            white += ofExport[i] >= 16 && onSheet[i] < 2;
        EXPECT_EQ(0, white) << "blocks drawn in the export, white on the sheet";
        KeepPictures(std::string("sheet ") + of, {{"page", page}, {"exported", scaled}},
                     ::testing::Test::HasFailure());
    }

    // The squares' side and their distance from the page's edges.
    static constexpr int kMark = 36, kMarkAt = 10;
};

} // namespace

// The preview through the toolkit's own preview frame, at the zoom that shows its whole page, draws
// the page within the bound of an export and shows what the export shows.
TEST_F(PrintedLongPathsTest, ThePreviewOfTenMillionPointsShowsThemWithinThePagesBound)
{
    for (const TPathCase& c : kDearestPaths) {
        if (!RunsInThisBuild(c)) continue;
        SCOPED_TRACE(c.name);
        HangGuard guard(120, c.name);
        const TPeakMemory empty;
        const wxImage exported = AddPathAndMarks(c);
        wxFrame* preview = nullptr;
        wxPreviewCanvas* canvas = nullptr;
        wxImage shown;
        // The page's drawing, and the preview's frame and printer settings besides.
        ExpectWithinBound("preview", 3, empty, [&] {
            preview = client->PrintPreview();
            ASSERT_NE(nullptr, preview);
            auto* bar = FindChild<wxPreviewControlBar>(preview);
            ASSERT_NE(nullptr, bar);
            canvas = bar->GetPrintPreview()->GetCanvas();
            // The zoom chosen before the preview first draws its page, when its canvas is idle.
            auto* zoom = dynamic_cast<wxChoice*>(bar->FindWindow(wxID_PREVIEW_ZOOM));
            ASSERT_NE(nullptr, zoom);
            ASSERT_TRUE(zoom->SetStringSelection("50%"));
            wxCommandEvent chosen(wxEVT_CHOICE, zoom->GetId());
            chosen.SetEventObject(zoom);
            chosen.SetInt(zoom->GetSelection());
            chosen.SetString(zoom->GetStringSelection());
            zoom->GetEventHandler()->ProcessEvent(chosen);
            ASSERT_TRUE(WaitUntilOnScreen(canvas, [&] {
                shown = ShownPictureOf(canvas);
                return shown.IsOk() && PageOnSheet(shown).IsOk();
            })) << "the preview shows no page";
        });
        if (shown.IsOk()) ExpectTheExportsDrawing(shown, exported, "preview");
        if (preview) preview->Close(true);
        YieldEvents();
        client->GetDocument()->DeleteAll();
    }
}

// A print to the test server's queue draws and writes the sheet within the bound of an export, the
// window answering meanwhile; the job is a few megabytes where every point would take hundreds, and
// the printed sheet shows what the export shows.
TEST_F(PrintedLongPathsTest, APrintOfTenMillionPointsSendsAFewMegabytes)
{
    const std::string output = TCupsTestServer::Shared().OutputPath(TCupsTestServer::kPdfQueue);
    for (const TPathCase& c : kDearestPaths) {
        if (!RunsInThisBuild(c)) continue;
        SCOPED_TRACE(c.name);
        HangGuard guard(120, c.name);
        const TPeakMemory empty;
        const wxImage exported = AddPathAndMarks(c);
        Paint();
        std::remove(output.c_str());
        // The toolkit runs the job through its print dialog object, told not to show itself.
        modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
        TQueueOutputWatch written(output);
        TWindowPings pings(frame);
        ASSERT_TRUE(pings.Error().empty()) << pings.Error();
        ExpectWithinBound("print", 3, empty, [&] {
            EXPECT_TRUE(client->PrintWith(
                wxPrintDialogData(client->GetPage()->GetPageSetupData().GetPrintData()), false));
        });
        pings.Stop();
        std::printf("%s: longest wait for the window's answer while printed %.3f s\n", c.name,
                    pings.LongestWait());
        // The path is one object, drawn whole between two answers: the window waits at most the page's
        // bound of one core's time.
        EXPECT_LT(pings.LongestWait(), 2 * kBusyMachine * kSanitizerSlowdown);
        std::string error;
        ASSERT_TRUE(written.Wait(error)) << error;
        const long kb = NewestJobKb(TCupsTestServer::kPdfQueue);
        std::printf("%s: a job of %ld kB\n", c.name, kb);
        EXPECT_GT(kb, 0);
        EXPECT_LT(kb, 20L * 1000) << "kB sent";
        const std::string sheet = output + "-sheet";
        ASSERT_EQ(0,
                  std::system(("pdftoppm -r 72 -png -singlefile '" + output + "' '" + sheet + "'").c_str()));
        const wxString png = wxString::FromUTF8(sheet + ".png");
        const wxImage printed(png, wxBITMAP_TYPE_PNG);
        wxRemoveFile(png);
        ASSERT_TRUE(printed.IsOk());
        ExpectTheExportsDrawing(printed, exported, "print");
        client->GetDocument()->DeleteAll();
    }
}
