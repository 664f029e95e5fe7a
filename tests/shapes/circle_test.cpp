/*
 * Tests the circle shape TDataCercle: its record and how older and newer versions read, resizing
 * and type changes about the centre, angles, bounds, hit tests and areas for the full, sector,
 * segment and arc formats, cloning and drawing. Shapes are written with RecordOf, read back with
 * ReadInto or ReadObject, and painted with Render, then checked with PixelAt. The curve test draws
 * each figure both with Draw and with DrawOneDegreeOutline and requires the two images to nearly
 * match.
 */
#include <cmath>
#include <cstdlib>
#include <memory>

#include <wx/graphics.h>

#include "base/command_ids.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/registry.h"
#include "shapes/circle.h"
#include "line_shapes_fixture.h"

namespace {

using CircleTest = LineShapesTest;

// The nested lines shared by the version 3 records below; only the head and TRect lines differ
// between them.
const std::string kBase = "\tTData 3 0 8 0\n"
                          "\tTPen 3 100 1 1 4278190080 0 0 130 122\n"
                          "\tTBrush 1 106 0 0\n";

TEST_F(CircleTest, WritesVersionThreeAndReadsItBackIdentical)
{
    // Centre (50, 60) and radius 20 give the TRect numbers 30 40 70 80, that is 50 - 20, 60 - 20,
    // 50 + 20 and 60 + 20.
    TDataCercle circle(wxPoint(50, 60), 20);
    circle.SetType(1);
    circle.SetFormat(CIRCLE_SEGMENT);
    circle.SetAngle(-30, ID_ANGLE_START);
    circle.SetAngle(400, ID_ANGLE_END);
    // The end angle 400 is written as 40, one turn less, while the start -30 stays as given.
    const std::string expected = "TDataCercle 3 1 2 -30 40\n" + kBase + "\tTRect 1 30 40 70 80 0 0\n";
    EXPECT_EQ(RecordOf(circle), expected);
    MemoryIn in(expected);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKind(), KIND_DATA_CERCLE);
    EXPECT_EQ(RecordOf(*read), expected);
}

// Version 0 puts TPen and TBrush first and does not take its head numbers as type or format, which
// stay 0; version 2 reads the type only; version 9 reads the known head numbers and skips the rest
// of the line.
TEST_F(CircleTest, OlderVersionsKeepTheBlankFields)
{
    TDataCercle v0;
    EXPECT_EQ(ReadInto(v0,
                       "TDataCercle 0 1 2 3\n\tTPen 3 100 4 1 4278190335 0 0 130 122\n\tTBrush 1 106 0 0\n"
                       "\tTData 2 0 0 0 3 0\n\tTRect 0 0 0 40 40\n"),
              0u);
    EXPECT_EQ(v0.GetType(), 0u);
    EXPECT_EQ(v0.GetFormat(), 0u);
    // This comes from the third number of the version 0 TPen line, where kBase has 1.
    EXPECT_EQ(v0.GetLineWidth(), 4);
    EXPECT_EQ(v0.x2, 40);

    TDataCercle v2;
    EXPECT_EQ(ReadInto(v2, "TDataCercle 2 1\n" + kBase + "\tTRect 1 0 0 40 20 0 0\n"), 0u);
    EXPECT_EQ(v2.GetType(), 1u);
    EXPECT_EQ(v2.GetFormat(), 0u);

    TDataCercle v9;
    EXPECT_EQ(ReadInto(v9, "TDataCercle 9 1 3 10 20 more fields\n" + kBase + "\tTRect 1 0 0 40 20 0 0\n"),
              0u);
    EXPECT_EQ(v9.GetFormat(), 3u);
    EXPECT_EQ(v9.GetEndAngle(), 20);
}

TEST_F(CircleTest, ResizeKeepsTheCentre)
{
    TDataCercle circle(wxPoint(100, 100), 50);
    // The width grows from 100 to 150 and returns to 100 with the opposite change, while the pivot
    // stays at the centre; a zero change returns false.
    EXPECT_TRUE(circle.ResizeBy(30, 40));
    EXPECT_EQ(circle.GetWidth(), 150);
    EXPECT_EQ(circle.GetPivot(), wxPoint(100, 100));
    EXPECT_TRUE(circle.ResizeBy(-30, -40));
    EXPECT_EQ(circle.GetWidth(), 100);
    EXPECT_EQ(circle.GetHeight(), 100);
    EXPECT_FALSE(circle.ResizeBy(0, 0));

    TDataCercle ellipse(wxPoint(0, 0), 10);
    ellipse.SetType(1);
    // An ellipse takes each change on its own axis: width 20 + 10 = 30, height 20 - 50 = -30,
    // raised to 1.
    EXPECT_TRUE(ellipse.ResizeBy(10, -50));
    EXPECT_EQ(ellipse.GetWidth(), 30);
    EXPECT_EQ(ellipse.GetHeight(), 1) << "never below one pixel";
}

TEST_F(CircleTest, TypeChangeSquaresAnEllipseAboutItsCentre)
{
    TDataCercle shape(wxPoint(0, 0), 0);
    shape.SetType(1);
    shape.SetRect(TRect(0, 0, 100, 60));
    EXPECT_EQ(shape.SetType(1), 1);
    EXPECT_EQ(shape.GetWidth(), 100) << "an ellipse keeps its bounds";
    EXPECT_EQ(shape.SetType(0), 1);
    // Squaring gives 80 by 80, the mean of 100 and 60, about the old centre (50, 30).
    EXPECT_EQ(shape.GetWidth(), 80);
    EXPECT_EQ(shape.GetHeight(), 80);
    EXPECT_EQ(shape.GetPivot(), wxPoint(50, 30));
}

TEST_F(CircleTest, MoveToPutsTheCentreAndAnglesAreSeparate)
{
    TDataCercle circle(wxPoint(0, 0), 10);
    circle.MoveTo(100, 200);
    EXPECT_EQ(circle.GetPivot(), wxPoint(100, 200));
    // A start of 370 reads back as 10, an end of -90 stays as it is, and ID_ANGLE turns the whole
    // figure apart from both.
    circle.SetAngle(370, ID_ANGLE_START);
    circle.SetAngle(-90, ID_ANGLE_END);
    circle.SetAngle(45, ID_ANGLE);
    EXPECT_EQ(circle.GetAngle(ID_ANGLE_START), 10);
    EXPECT_EQ(circle.GetAngle(ID_ANGLE_END), -90);
    EXPECT_EQ(circle.GetAngle(ID_ANGLE), 45);
    TRect originSize;
    // BOUNDS_ORIGIN_SIZE reports the centre in x1 and y1 and the width, 2 x 10 = 20, in x2.
    circle.GetBounds(&originSize, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(originSize.x1, 100);
    EXPECT_EQ(originSize.y1, 200);
    EXPECT_EQ(originSize.x2, 20);
}

TEST_F(CircleTest, BoundsOfPartialFiguresFollowTheOutline)
{
    TDataCercle sector(wxPoint(100, 100), 50);
    sector.SetFormat(CIRCLE_SECTOR);
    sector.SetAngle(0, ID_ANGLE_START);
    sector.SetAngle(90, ID_ANGLE_END);
    TRect bounds;
    // The quarter covers x 100..150 and y 50..100, so each expected edge lies one pixel beyond it.
    sector.GetBounds(&bounds, BOUNDS_ROTATED);
    // The quarter to the upper right of the centre, widened by the pen.
    EXPECT_EQ(bounds.x1, 99);
    EXPECT_EQ(bounds.y1, 49);
    EXPECT_EQ(bounds.x2, 151);
    EXPECT_EQ(bounds.y2, 101);

    TDataCercle full(wxPoint(100, 100), 50);
    full.GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
    EXPECT_EQ(bounds.x1, 49);
    EXPECT_EQ(bounds.y2, 151);
}

TEST_F(CircleTest, HitTestsByFormat)
{
    TDataCercle full(wxPoint(100, 100), 50);
    EXPECT_TRUE(full.HitTest(100, 100));
    EXPECT_FALSE(full.HitTest(140, 140));

    TDataCercle sector(wxPoint(100, 100), 50);
    sector.SetFormat(CIRCLE_SECTOR);
    sector.SetAngle(0, ID_ANGLE_START);
    sector.SetAngle(90, ID_ANGLE_END);
    // Angles grow counterclockwise on screen, so 0..90 holds (120, 80), up and right of the
    // centre, but not (80, 120).
    EXPECT_TRUE(sector.HitTest(120, 80));
    EXPECT_FALSE(sector.HitTest(80, 120));
    // Start 90 and end 0: the other three quarters.
    sector.SetAngle(90, ID_ANGLE_START);
    sector.SetAngle(0, ID_ANGLE_END);
    EXPECT_FALSE(sector.HitTest(120, 80));
    EXPECT_TRUE(sector.HitTest(80, 120));

    TDataCercle arc(wxPoint(100, 100), 50);
    arc.SetFormat(CIRCLE_ARC);
    arc.SetAngle(0, ID_ANGLE_START);
    arc.SetAngle(90, ID_ANGLE_END);
    // (135, 65) lies about 49.5 from the centre, close to the radius 50 outline at 45 degrees.
    EXPECT_TRUE(arc.HitTest(135, 65)) << "on the outline within the range";
    EXPECT_FALSE(arc.HitTest(120, 80)) << "inside, away from the outline";
    EXPECT_FALSE(arc.HitTest(65, 135)) << "on the outline outside the range";
    // The format decides the command mask: an arc has bit 56 and not 23, the full circle the
    // reverse.
    EXPECT_FALSE(arc.GetCommandMask() & CommandBit(23));
    EXPECT_TRUE(arc.GetCommandMask() & CommandBit(56));
    EXPECT_FALSE(full.GetCommandMask() & CommandBit(56));
    EXPECT_TRUE(full.GetCommandMask() & CommandBit(23));
}

TEST_F(CircleTest, AreasByFormat)
{
    TDataCercle circle(wxPoint(0, 0), 50);
    EXPECT_DOUBLE_EQ(circle.GetArea(), 0.785 * 100 * 100);
    circle.SetFormat(CIRCLE_SECTOR);
    circle.SetAngle(0, ID_ANGLE_START);
    circle.SetAngle(90, ID_ANGLE_END);
    // A sector takes its share of the full area 0.785 x 100 x 100, here 90 of 360 degrees.
    EXPECT_DOUBLE_EQ(circle.GetArea(), 0.25 * 0.785 * 100 * 100);
    circle.SetFormat(CIRCLE_ARC);
    // An arc has no inside, so GetArea gives its length, a quarter of 6.283 times the radius 50.
    EXPECT_DOUBLE_EQ(circle.GetArea(), 0.25 * 50 * 6.283);
}

TEST_F(CircleTest, CloneIsIndependent)
{
    TDataCercle circle(wxPoint(10, 10), 5);
    circle.SetFormat(CIRCLE_ARC);
    circle.SetAngle(30, ID_ANGLE_END);
    std::unique_ptr<TData> clone(circle.Clone(nullptr, 1));
    EXPECT_EQ(RecordOf(*clone), RecordOf(circle));
    clone->SetAngle(60, ID_ANGLE_END);
    EXPECT_EQ(circle.GetEndAngle(), 30);
    EXPECT_EQ(circle.ApplyCommand(ID_ANGLE_END, clone.get()), 1);
    EXPECT_EQ(circle.GetEndAngle(), 60);
}

TEST_F(CircleTest, DrawsTheQuarterSectorUpperRight)
{
    TDataCercle sector(wxPoint(50, 50), 40);
    sector.SetPen(TPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    sector.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 255));
    sector.SetFormat(CIRCLE_SECTOR);
    sector.SetAngle(0, ID_ANGLE_START);
    sector.SetAngle(90, ID_ANGLE_END);
    const wxImage image =
        Render(100, 100, [&](wxGCDC& dc) { EXPECT_TRUE(sector.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    // (65, 35) lies in the upper-right quarter, x 50..90 and y 10..50; the other two points lie in
    // quarters left out and keep the white of the image.
    EXPECT_EQ(PixelAt(image, 65, 35), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 35, 65), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 35, 35), *wxWHITE);

    TDataCercle arc(wxPoint(50, 50), 40);
    arc.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 255));
    arc.SetFormat(CIRCLE_ARC);
    const wxImage open = Render(100, 100, [&](wxGCDC& dc) { arc.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
    EXPECT_EQ(PixelAt(open, 50, 50), *wxWHITE) << "an open arc is never filled";
    EXPECT_NE(PixelAt(open, 90, 50), *wxWHITE);
}

// The figure as a path of one straight line per degree, in the object's frame: the outline that
// its perimeter, area and hit test still measure.
void DrawOneDegreeOutline(wxGCDC& dc, const TDataCercle& circle)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // The scope gives dc the shape's pen and brush, and Place moves the origin to the centre and
    // turns it, so the path below is built about (0, 0).
    TDrawScope scope(dc, DRAW_NORMAL, circle.GetPen(), circle.GetBrush());
    const wxPoint centre = circle.GetPivot();
    scope.Place(centre.x, centre.y, circle.GetAngle(0));
    int start = circle.GetStartAngle();
    int end = circle.GetEndAngle();
    // The loop below needs end not below start; point() folds each degree back into 0..359, so
    // values outside that range still find a table entry.
    NormalizeAngleRange(&start, &end);
    wxRealPoint table[360];
    // One point per whole degree, with half the width and half the height as semi-axes.
    FillEllipseTable(table, circle.GetWidth() * 0.5, circle.GetHeight() * 0.5);
    const auto point = [&table](int degree) {
        return wxPoint2DDouble(table[NormalizeAngle(degree)].x, table[NormalizeAngle(degree)].y);
    };
    wxGraphicsPath path = gc->CreatePath();
    const uint32_t format = circle.GetFormat();
    if (format == CIRCLE_FULL) {
        path.MoveToPoint(table[0].x, table[0].y);
        for (int d = 1; d <= 360; ++d)
            path.AddLineToPoint(table[d % 360].x, table[d % 360].y);
    } else {
        if (format == CIRCLE_SECTOR) {
            // A sector runs centre, curve, centre; a segment closes with a chord back to the start
            // point; an arc stays open and is only stroked.
            path.MoveToPoint(0, 0);
            path.AddLineToPoint(point(start));
        } else {
            path.MoveToPoint(point(start));
        }
        for (int d = start + 1; d <= end; ++d)
            path.AddLineToPoint(point(d));
        if (format == CIRCLE_SECTOR) path.AddLineToPoint(0, 0);
        if (format == CIRCLE_SEGMENT) path.AddLineToPoint(point(start));
    }
    if (format != CIRCLE_ARC) gc->FillPath(path, wxODDEVEN_RULE);
    gc->StrokePath(path);
}

// The mean difference per pixel and channel, on a 0..1 scale.
double MeanDifference(const wxImage& a, const wxImage& b)
{
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const size_t bytes = size_t(a.GetWidth()) * a.GetHeight() * 3;
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += std::abs(int(p[i]) - int(q[i]));
    // A black image against a white one of the same size gives 1.0.
    return sum / 255.0 / double(bytes);
}

TEST_F(CircleTest, CurvesDrawTheSamePictureAsTheOneDegreeOutline)
{
    struct Case
    {
        const char* name;
        wxPoint centre;
        wxSize size;
        uint32_t format;
        int start, end, angle, penWidth;
        bool filled;
        double zoom;
    };
    const Case cases[] = {
        {"circle", {100, 100}, {180, 180}, CIRCLE_FULL, 0, 0, 0, 1, false, 1},
        {"filled turned ellipse", {100, 100}, {190, 70}, CIRCLE_FULL, 0, 0, 30, 3, true, 1},
        {"sector", {100, 100}, {160, 120}, CIRCLE_SECTOR, 20, 250, 0, 2, true, 1},
        {"sector of the whole turn", {100, 100}, {150, 150}, CIRCLE_SECTOR, 45, 45, 0, 1, true, 1},
        {"segment across zero", {100, 100}, {170, 110}, CIRCLE_SEGMENT, 300, 60, 15, 2, true, 1},
        {"open arc", {100, 100}, {180, 140}, CIRCLE_ARC, 90, 0, -40, 5, false, 1},
        {"flat ellipse", {100, 100}, {160, 0}, CIRCLE_FULL, 0, 0, 10, 2, false, 1},
        {"small circle zoomed in", {12, 12}, {20, 20}, CIRCLE_ARC, 10, 200, 0, 1, false, 8},
        {"large circle", {1000, 1000}, {1990, 1990}, CIRCLE_FULL, 0, 0, 0, 1, false, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataCercle circle(c.centre, 0);
        circle.SetType(1);
        // SetSize takes at least 1 per axis, so the flat case then sets its zero height through
        // SetRect.
        circle.SetSize(std::max(1, c.size.x), std::max(1, c.size.y));
        if (c.size.y == 0) circle.SetRect(TRect(c.centre.x - c.size.x / 2, c.centre.y, c.size.x, 0));
        circle.SetFormat(c.format);
        circle.SetAngle(c.start, ID_ANGLE_START);
        circle.SetAngle(c.end, ID_ANGLE_END);
        circle.SetAngle(c.angle, ID_ANGLE);
        circle.SetPen(TPen(wxColour(200, 0, 0), c.penWidth, wxPENSTYLE_SOLID));
        if (c.filled) circle.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 90, 200));
        const auto zoomed = [&](const std::function<void(wxGCDC&)>& draw) {
            return ::Render(200, 200, [&](wxGCDC& dc) {
                // The zoom fits each case into 200 by 200: 20 x 8 = 160 about (96, 96), and 1990 x
                // 0.1 = 199 about (100, 100).
                dc.GetGraphicsContext()->Scale(c.zoom, c.zoom);
                draw(dc);
            });
        };
        const wxImage drawn =
            zoomed([&](wxGCDC& dc) { EXPECT_TRUE(circle.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
        const wxImage outline = zoomed([&](wxGCDC& dc) { DrawOneDegreeOutline(dc, circle); });
        const wxImage blank = zoomed([](wxGCDC&) {});
        EXPECT_GT(MeanDifference(outline, blank), 0.0005) << "the figure shows";
        // The drawn image may differ from the outline by at most 5% of the figure's own difference
        // from blank plus a small floor, and by less than 0.01 overall.
        EXPECT_LT(MeanDifference(drawn, outline), 0.05 * MeanDifference(outline, blank) + 1e-4);
        EXPECT_LT(MeanDifference(drawn, outline), 0.01);
    }
}

// Extreme numbers, a head line cut short and an unknown format 7: each shape must still give
// bounds, hit tests, area and a drawing, and its written record must read back to the same record.
TEST_F(CircleTest, HostileRecordsReadWithoutHarm)
{
    const std::string cases[] = {
        "TDataCercle 3 4294967295 4294967295 -2147483648 2147483647\n" + kBase +
            "\tTRect 1 -2147483648 -2147483648 2147483647 2147483647 -2147483648 0\n",
        "TDataCercle 3",
        "TDataCercle 3 1 7 5 5\n" + kBase + "\tTRect 1 0 0 10 10 0 0\n",
    };
    for (const std::string& bytes : cases) {
        TDataCercle circle;
        ReadInto(circle, bytes);
        TRect bounds;
        circle.GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
        circle.HitTest(0, 0);
        circle.GetArea();
        Render(20, 20, [&](wxGCDC& dc) { circle.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
        TDataCercle again;
        ReadInto(again, RecordOf(circle));
        EXPECT_EQ(RecordOf(again), RecordOf(circle));
    }
}

} // namespace
