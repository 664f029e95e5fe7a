// The objects made of a list of points: polygon, multiline, freehand line and regular polygon,
// entered with the mouse in the canvas's loops and changed by their point commands.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "base/command_ids.h"
#include "canvas/input_loop.h"
#include "object_fixture.h"
#include "modal_script.h"
#include "base/preferences.h"
#include "model/geometry.h"
#include "model/stream.h"
#include "shapes/freehand.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/regular_polygon.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "units/unit.h"

namespace {

using Points = std::vector<wxPoint>;

// Copies only the first GetPointCount() points, so the comparisons ignore any storage beyond the
// count. GetPointCapacity() is checked separately where it matters.
Points PointsOf(const TDataPolygone& polygon)
{
    return Points(polygon.GetPointArray(), polygon.GetPointArray() + polygon.GetPointCount());
}

// Adds helpers to the object fixture. They load a single object from written records, view object
// 0 as a polygon, and run a point command on it under a scripted input.
class PointObjectsTest : public ObjectFixture
{
public:
    // The document holding what the written records say.
    void ReadDocument(const std::string& records)
    {
        // Empties the document first, so that object 0 is the one just read.
        document->DeleteAll();
        MemoryIn in(records);
        ASSERT_GT(document->ReadObjects(in), 0);
        ASSERT_EQ(document->GetCount(), 1);
    }
    // Returns nullptr when object 0 is not a TDataPolygone or a type derived from it. The callers
    // assert on that before they dereference it.
    TDataPolygone* Polygon() { return dynamic_cast<TDataPolygone*>(document->GetObject(0)); }
    // A command run by the canvas on the document's object, as the property menu runs it.
    bool Edit(int command, std::vector<InputScript::Step> steps)
    {
        // The script has to exist before EditObject starts. Its steps are fed to the loop that the
        // command runs, and it lives until this method returns.
        InputScript script(canvas, std::move(steps));
        // The tests expect true only when the command changed the object and left something to
        // undo. Confirming without a change gives false.
        return document->EditObject(document->GetObject(0), canvas, command);
    }
};

// Writes a clone, so the caller's object, often a local on the stack, never goes into the
// temporary manager.
std::string RecordsOf(TData& object)
{
    TDataManager holder;
    holder.AddObject(object.Clone(nullptr, 1), NOTIFY_ADDED, true, false);
    return WrittenBytes([&](DStreamOut& out) { holder.WriteObjects(out); });
}

// Each case starts with a press at (40, 50), adds its own moves, clicks and keys, then checks the
// points kept or that no object was made.
TEST_F(PointObjectsTest, PointEntryEndsAsTheKeysSay)
{
    using Steps = std::function<std::vector<InputScript::Step>(PointObjectsTest&)>;
    struct Case
    {
        const char* name;
        int toolId;
        Steps input;     // after the first click at (40, 50)
        Points expected; // empty: no object
    };
    // Each helper builds a step that keeps the fixture by reference. A click here is only the
    // release that fixes the point under the pointer, because the moves come from drag steps.
    auto click = [](PointObjectsTest& t) { return [&t] { t.Release(); }; };
    auto drag = [](PointObjectsTest& t, int dx, int dy) { return [&t, dx, dy] { t.Step(dx, dy); }; };
    auto key = [](PointObjectsTest& t, int code) { return [&t, code] { t.Char(code); }; };
    const Case cases[] = {
        {"two clicks and ENTER: the mouse is the third point",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // The moves are relative. The pointer moves to (100, 50) and is released, so that
             // point is fixed, then moves to (100, 90). ENTER keeps that floating point as the
             // third point.
             return std::vector<InputScript::Step>{drag(t, 60, 0), click(t), drag(t, 0, 40),
                                                   key(t, WXK_RETURN)};
         },
         {{40, 50}, {100, 50}, {100, 90}}},
        {"three clicks and ESC: the clicked points",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // After the third click the pointer floats to (109, 99). ESC drops that floating
             // point and keeps the three clicked ones.
             return std::vector<InputScript::Step>{drag(t, 60, 0), click(t),      drag(t, 0, 40),
                                                   click(t),       drag(t, 9, 9), key(t, WXK_ESCAPE)};
         },
         {{40, 50}, {100, 50}, {100, 90}}},
        {"two clicks and ESC: none",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // Only (40, 50) and (100, 50) were clicked. Two points are too few for a polygon, so
             // ESC leaves nothing.
             return std::vector<InputScript::Step>{drag(t, 60, 0), click(t), drag(t, 5, 5),
                                                   key(t, WXK_ESCAPE)};
         },
         {}},
        {"DEL with only the floating point does nothing",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // Only the start point is fixed, so DEL has nothing to remove. The rest of the entry
             // goes as in the first case.
             return std::vector<InputScript::Step>{drag(t, 60, 0), key(t, WXK_DELETE), click(t),
                                                   drag(t, 0, 40), key(t, WXK_RETURN)};
         },
         {{40, 50}, {100, 50}, {100, 90}}},
        {"DEL drops the floating point and takes the one before",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // DEL removes the floating point and makes the clicked (100, 90) float again. The
             // move of (0, -20) takes it to (100, 70), and ENTER keeps it there.
             return std::vector<InputScript::Step>{drag(t, 60, 0),    click(t),           drag(t, 0, 40),
                                                   click(t),          key(t, WXK_DELETE), drag(t, 0, -20),
                                                   key(t, WXK_RETURN)};
         },
         {{40, 50}, {100, 50}, {100, 70}}},
        {"all on one spot: refused",
         ID_TOOL_POLYGON,
         [&](PointObjectsTest& t) {
             // All the points are at (40, 50), with no move between them, so the polygon has no
             // extent and is not made.
             return std::vector<InputScript::Step>{click(t), click(t), key(t, WXK_RETURN)};
         },
         {}},
        {"multiline, one click and ENTER: two points",
         ID_TOOL_MULTILINE,
         [&](PointObjectsTest& t) {
             // A multiline needs only two points. ENTER keeps the floating point at (40 + 30, 50 +
             // 20) = (70, 70).
             return std::vector<InputScript::Step>{drag(t, 30, 20), key(t, WXK_RETURN)};
         },
         {{40, 50}, {70, 70}}},
        {"multiline, one click and ESC: none",
         ID_TOOL_MULTILINE,
         [&](PointObjectsTest& t) {
             // With only the start point fixed, ESC keeps nothing.
             return std::vector<InputScript::Step>{drag(t, 30, 20), key(t, WXK_ESCAPE)};
         },
         {}},
        {"multiline, two clicks and ESC: the segment",
         ID_TOOL_MULTILINE,
         [&](PointObjectsTest& t) {
             // The second click fixes (70, 70), and the point floating at (79, 79) is dropped.
             return std::vector<InputScript::Step>{drag(t, 30, 20), click(t), drag(t, 9, 9),
                                                   key(t, WXK_ESCAPE)};
         },
         {{40, 50}, {70, 70}}},
    };
    for (const Case& c : cases) {
        // Clears the document so that each case's count and object 0 belong to that case alone.
        document->DeleteAll();
        std::vector<InputScript::Step> steps{[this] { Click({40, 50}); }};
        for (InputScript::Step& s : c.input(*this))
            steps.push_back(std::move(s));
        // Built before AddObject, so that the entry loop started by AddObject consumes these
        // steps.
        InputScript script(canvas, std::move(steps));
        const int added = canvas->AddObject(c.toolId, nullptr);
        // All steps consumed shows that the loop ended on the last step and not sooner.
        EXPECT_TRUE(script.Finished()) << c.name;
        if (c.expected.empty()) {
            EXPECT_EQ(added, 0) << c.name;
            EXPECT_EQ(document->GetCount(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(added, 1) << c.name;
        ASSERT_NE(Polygon(), nullptr) << c.name;
        EXPECT_EQ(PointsOf(*Polygon()), c.expected) << c.name;
        // After the entry the point storage is expected to shrink to exactly the points kept.
        EXPECT_EQ(Polygon()->GetPointCapacity(), c.expected.size()) << c.name << ": storage cut to the count";
    }
}

// DEL during the entry takes the floating point back: the outline shown at once is the one without it,
// on the screen, before the pointer moves again.
TEST_F(PointObjectsTest, DelDrawsTheOutlineWithoutTheRemovedPointAtOnce)
{
    // Only the page's white around the point (a ghost's line may be dotted or fall between pixels).
    const auto isPage = [](const wxImage& picture, wxPoint at) {
        // Checks a 7 x 7 square around the point. Any pixel below 230 in any channel counts as
        // drawn.
        for (int y = at.y - 3; y <= at.y + 3; ++y)
            for (int x = at.x - 3; x <= at.x + 3; ++x) {
                const wxColour c = PixelAt(picture, x, y);
                if (c.Red() < 230 || c.Green() < 230 || c.Blue() < 230) return false;
            }
        return true;
    };
    wxImage before, after;
    // The script is given this as its readiness condition. It is true while any input loop is
    // running.
    const auto waiting = [] { return TInputLoop::IsAnyRunning(); };
    InputScript script(canvas,
                       {[&] {
                            // The pointer goes to (160, 50) and is released, so that point is
                            // fixed, then floats at (160, 200). The outline is then the triangle
                            // (40, 50), (160, 50), (160, 200).
                            Click({40, 50});
                        },
                        [&] { Step(120, 0); }, [&] { Release(); }, [&] { Step(0, 150); },
                        [&] { before = ShownPictureOf(canvas); },
                        // DEL from the keyboard, its events handled one by one by the loop.
                        [&] {
                            // The simulated key goes to the window that has the keyboard, so the
                            // frame is brought forward first.
                            frame->Raise();
                            // The key is sent as real input rather than through Char, so the
                            // loop's own event handling has to redraw the outline.
                            wxUIActionSimulator().Char(WXK_DELETE);
                        },
                        [&] { after = ShownPictureOf(canvas); }, [&] { Char(WXK_ESCAPE); }},
                       5000, waiting);
    // DEL leaves the clicked points (40, 50) and (160, 50). ESC with two points makes no object,
    // as in the table above.
    EXPECT_EQ(canvas->AddObject(ID_TOOL_POLYGON, nullptr), 0) << "two points and ESC make no polygon";
    EXPECT_TRUE(script.Finished());
    ASSERT_TRUE(before.IsOk() && after.IsOk()) << "no picture of the canvas";
    // The edge down to the floating point, and the edge that closed the outline back to the first.
    for (const wxPoint at : {wxPoint(160, 150), wxPoint(100, 125)}) {
        // (160, 150) lies on the edge from (160, 50) to (160, 200). (100, 125) is the middle of
        // the closing edge from (160, 200) back to (40, 50).
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        EXPECT_FALSE(isPage(before, at)) << "the outline to the floating point was shown";
        EXPECT_TRUE(isPage(after, at)) << "the removed point's edges still show";
    }
    // (100, 50) lies on the edge between the two clicked points, which must stay drawn.
    EXPECT_FALSE(isPage(after, wxPoint(100, 50))) << "the edge between the clicked points shows";
}

// The rounded tool gives a spline that is still of the polygon kind.
TEST_F(PointObjectsTest, RoundedToolsMakeRoundedObjects)
{
    InputScript script(canvas, {[&] {
                                    Click({40, 50});
                                },
                                [&] { Step(60, 0); }, [&] { Release(); }, [&] { Step(0, 40); },
                                [&] { Char(WXK_RETURN); }});
    ASSERT_EQ(canvas->AddObject(ID_TOOL_ROUNDED_POLYGON, nullptr), 1);
    ASSERT_NE(Polygon(), nullptr);
    EXPECT_TRUE(Polygon()->IsSpline());
    EXPECT_TRUE(Polygon()->IsKindOf(KIND_DATA_POLYGONE));
}

// A polygon read from a file may hold more points than the entry reaches: no point command
// confirmed on it may drop any.
TEST_F(PointObjectsTest, PointCommandsOnAPolygonOf150PointsKeepThemAll)
{
    // The points form three rows of 50 at y = 40, 120 and 200, with x running from 50 to 246 in
    // steps of 4.
    Points ring;
    for (int i = 0; i < 150; ++i)
        ring.emplace_back(50 + (i % 50) * 4, i < 50 ? 40 : (i < 100 ? 120 : 200));
    TDataPolygone big(ring.data(), static_cast<unsigned>(ring.size()));
    const std::string records = RecordsOf(big);

    ReadDocument(records);
    ASSERT_EQ(Polygon()->GetPointCount(), 150u);
    // Confirmed at once: nothing changed, nothing recorded.
    EXPECT_FALSE(Edit(ID_ADD_DELETE_POINTS, {[&] { Char(WXK_RETURN); }}));
    EXPECT_EQ(PointsOf(*Polygon()), ring);
    EXPECT_FALSE(canvas->CanUndo());

    // The entry cannot grow it past what it holds, but may take points away.
    EXPECT_FALSE(
        Edit(ID_ADD_DELETE_POINTS, {[&] { Step(-30, 10); }, [&] { Release(); }, [&] { Char(WXK_RETURN); }}));
    EXPECT_EQ(PointsOf(*Polygon()), ring);
    // DEL removes the last point, and that is a change, so the edit returns true.
    EXPECT_TRUE(Edit(ID_ADD_DELETE_POINTS, {[&] { Char(WXK_DELETE); }, [&] { Char(WXK_RETURN); }}));
    EXPECT_EQ(PointsOf(*Polygon()), Points(ring.begin(), ring.end() - 1));
    // Undo must restore the written bytes exactly, not just the same point count.
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), records);

    // One point moved: a vertex inside the box, so the bounds stay as they were.
    EXPECT_TRUE(
        Edit(ID_SIZE, {[&] {
                           // Point 62, at (98, 120), is taken and moved 20 down to (98, 140). That
                           // is still inside y 40..200, so the bounds stay the same, while its
                           // neighbour 61 at (94, 120) stays put.
                           Click({96, 116});
                       },
                       [&] { Step(-2, -2); }, [&] { Release(); }, [&] { Step(0, 20); }, [&] { Release(); }}));
    ASSERT_EQ(Polygon()->GetPointCount(), 150u);
    EXPECT_EQ(Polygon()->GetPoint(62), wxPoint(98, 140));
    EXPECT_EQ(Polygon()->GetPoint(61), ring[61]);
    // Kept so the test can check that redo rebuilds exactly this moved state.
    const std::string moved = Written();
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), records);
    ASSERT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), moved);
}

// ESC after a click and a DEL restores the triangle and records nothing.
TEST_F(PointObjectsTest, EscDuringAddDeletePointsCancelsAndRecordsNothing)
{
    const Points triangle = {{40, 40}, {140, 40}, {90, 120}};
    document->AddObject(new TDataPolygone(triangle.data(), 3), NOTIFY_ADDED, true, false);
    const std::string before = Written();
    EXPECT_FALSE(Edit(ID_ADD_DELETE_POINTS, {[&] { Step(30, 30); }, [&] { Release(); },
                                             [&] { Char(WXK_DELETE); }, [&] { Char(WXK_ESCAPE); }}));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(canvas->CanUndo());
}

TEST_F(PointObjectsTest, SwapEndsOfATurnedPolygonMovesItsBoundsWithThePivot)
{
    const Points corner = {{100, 100}, {200, 100}, {200, 150}};
    auto* polygon = new TDataPolygone(corner.data(), 3);
    // The bounds are recomputed after the turn and before the object is added, so the starting
    // state already has turned bounds.
    polygon->SetAngle(90, ID_ANGLE);
    polygon->UpdateBounds();
    document->AddObject(polygon, NOTIFY_ADDED, true, false);
    const std::string before = Written();
    EXPECT_TRUE(Edit(ID_SWAP_ENDS, {}));
    // The order of the points is reversed. The swap is done as one change, which can be undone and
    // redone.
    EXPECT_EQ(PointsOf(*polygon), (Points{{200, 150}, {200, 100}, {100, 100}}));
    // Turned a quarter counter-clockwise about the new point 0, (200, 150): up becomes left.
    EXPECT_EQ(wxRect(polygon->x1, polygon->y1, polygon->GetWidth(), polygon->GetHeight()),
              wxRect(150, 150, 50, 100));
    const std::string swapped = Written();
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), before);
    ASSERT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), swapped);
}

// The last segment runs from (30, 0) to (30, 40), straight down, and is shown as 270 degrees. The
// open line's length is 30 + 40 = 70. The polygon adds the closing edge of 50, for 120.
TEST_F(PointObjectsTest, StatusDuringEntryShowsTheLastSegmentAndTheLength)
{
    const Points open = {{0, 0}, {30, 0}, {30, 40}};
    TDataPolyLine line(open.data(), 3);
    TDataPolygone polygon(open.data(), 3);
    // With a comma as the decimal separator the angle reads "270,0". The dot is restored at the
    // end, because no EXPECT stops the test early.
    PrefDecimalSeparator = L',';
    EXPECT_TRUE(line.ShowStatus(canvas, nullptr, ID_ADD_DELETE_POINTS));
    EXPECT_EQ(MainPrompt(), L"X1= 30  Y1= 0  X2= 30  Y2= 40 Angle = 270,0\u00ba Total length = 70");
    EXPECT_TRUE(polygon.ShowStatus(canvas, nullptr, ID_EDIT_POINTS));
    EXPECT_TRUE(MainPrompt().EndsWith(L" Total length = 120")) << MainPrompt();
    PrefDecimalSeparator = L'.';
}

// The legs are 300 and 400 pixels, so the area is 60000 px², the perimeter 1200 and the open
// length 700. At 0.5 mm per pixel these become 15000, 600 and 350. At 0.01 inch per pixel they
// become 6.00, 12.00 and 7.00.
TEST_F(PointObjectsTest, InformationsInTwoUnitSystems)
{
    // A right triangle 300 x 400 pixels, and its open form.
    const Points triangle = {{100, 0}, {400, 0}, {400, 400}};
    struct Case
    {
        int unitType;
        double ratio;
        int decimals;
        const wchar_t* polygonText;
        const wchar_t* multilineText;
    };
    const Case cases[] = {
        {UNIT_MILLIMETER, 0.5, 1,
         L"Position : 50.0, 0.0\nArea : 15000.0\nPerimeter : 600.0\nAngle : 0\u00ba\n",
         L"Position : 100, 0\nSegments : 2\nTotal Length : 350.0\nAngle : 0\u00ba\n"},
        {UNIT_INCH_DECIMAL, 0.01, 2,
         L"Position : 1.00, 0.00\nArea : 6.00\nPerimeter : 12.00\nAngle : 0\u00ba\n",
         L"Position : 100, 0\nSegments : 2\nTotal Length : 7.00\nAngle : 0\u00ba\n"},
    };
    for (const Case& c : cases) {
        canvas->GetPage()->SetUnitType(c.unitType);
        canvas->GetPage()->SetRatio(c.ratio);
        canvas->GetPage()->SetDecimals(c.decimals);
        TDataPolygone polygon(triangle.data(), 3);
        TDataPolyLine line(triangle.data(), 3);
        TDataPolygoneReg regular(wxPoint(200, 100), 50, 4);
        ModalScript dialogs;
        // Every message dialog is answered with OK. seen collects two strings per dialog, title
        // then text, so the three commands give six.
        dialogs.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
        EXPECT_EQ(polygon.DoCommand(canvas, ID_INFORMATIONS), 0);
        EXPECT_EQ(line.DoCommand(canvas, ID_INFORMATIONS), 0);
        EXPECT_EQ(regular.DoCommand(canvas, ID_INFORMATIONS), 0);
        // The multiline's position is expected in raw pixels, (100, 0), in both unit systems. The
        // regular polygon's centre, (200, 100), is expected scaled.
        ASSERT_EQ(dialogs.seen.size(), 6u);
        EXPECT_EQ(dialogs.seen[0], "Polygon");
        EXPECT_EQ(dialogs.seen[1], c.polygonText);
        EXPECT_EQ(dialogs.seen[2], "Multiline");
        EXPECT_EQ(dialogs.seen[3], c.multilineText);
        EXPECT_EQ(dialogs.seen[4], "Regular Polygon");
        EXPECT_TRUE(dialogs.seen[5].StartsWith(c.unitType == UNIT_MILLIMETER ? L"Position : 100.0, 50.0\n"
                                                                             : L"Position : 2.00, 1.00\n"))
            << dialogs.seen[5];
    }
}

// After a press at (40, 50), the mouse moves are relative. The line is ended by a release or by
// the key in the case.
TEST_F(PointObjectsTest, FreehandCaptureKeepsWhatTheMouseDrew)
{
    struct Case
    {
        const char* name;
        std::vector<wxPoint> moves;
        int endKey;      // 0: the button released
        Points expected; // empty: no line
    };
    // In the third case the pointer passes (44, 50), which is 4 from the start, and (48, 50),
    // which is 8 away, so (48, 50) is left behind. (50, 50) is only 2 further and is not kept. The
    // end point is the mouse's last place, (51, 53).
    const Case cases[] = {
        {"press and release without moving", {}, 0, {}},
        {"less than 7 pixels: two points", {{3, 0}, {0, 2}}, 0, {{40, 50}, {43, 52}}},
        {"a point left behind each 7 pixels",
         {{4, 0}, {4, 0}, {2, 0}, {1, 3}},
         0,
         {{40, 50}, {48, 50}, {51, 53}}},
        {"ENTER accepts", {{10, 0}}, WXK_RETURN, {{40, 50}, {50, 50}}},
        {"DEL accepts", {{3, 4}}, WXK_DELETE, {{40, 50}, {43, 54}}},
        {"ESC discards", {{10, 0}, {10, 0}}, WXK_ESCAPE, {}},
    };
    for (const Case& c : cases) {
        document->DeleteAll();
        std::vector<InputScript::Step> steps{[this] { Click({40, 50}); }};
        for (const wxPoint& m : c.moves)
            steps.push_back([this, m] { Step(m.x, m.y); });
        // Captures the case by reference. That is safe because the script runs within this
        // iteration.
        steps.push_back([this, &c] { c.endKey ? Char(c.endKey) : Release(); });
        InputScript script(canvas, std::move(steps));
        const int added = canvas->AddObject(ID_TOOL_FREEHAND, nullptr);
        if (c.expected.empty()) {
            EXPECT_EQ(added, 0) << c.name;
            EXPECT_EQ(document->GetCount(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(added, 1) << c.name;
        auto* line = dynamic_cast<TDataFreehand*>(document->GetObject(0));
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_EQ(PointsOf(*line), c.expected) << c.name;
        EXPECT_TRUE(line->IsSpline()) << c.name;
        TRect box;
        GetPointsBounds(line->GetPointArray(), static_cast<int>(line->GetPointCount()), &box);
        EXPECT_EQ(line->x1, box.x1) << c.name;
        // A flat line is given a height of at least one. For (40, 50)-(50, 50), y2 is expected to
        // be 51.
        EXPECT_EQ(line->y2, box.y2 == box.y1 ? box.y1 + 1 : box.y2) << c.name;
    }
}

TEST_F(PointObjectsTest, FreehandCaptureStopsGrowingAtItsStorageAndTheBoundsFollow)
{
    const wxPoint start(10, 10);
    TDataFreehand line(&start, 1);
    // The ResizeBy calls have to fall between BeginCapture and EndCapture. Each one moves the
    // pointer by 7 pixels, alternating down and right.
    line.BeginCapture();
    for (int i = 0; i < 1500; ++i)
        line.ResizeBy(i % 2 ? 7 : 0, i % 2 ? 0 : 7);
    line.EndCapture();
    EXPECT_EQ(line.GetPointCount(), TDataFreehand::kCaptureCapacity);
    // The last point still follows the mouse.
    EXPECT_EQ(line.GetPoint(line.GetPointCount() - 1), wxPoint(10 + 750 * 7, 10 + 750 * 7));
    TRect exact;
    // The count minus one leaves out the point that follows the mouse. The expected bounds are
    // those of the points appended.
    GetPointsBounds(line.GetPointArray(), static_cast<int>(line.GetPointCount()) - 1, &exact);
    EXPECT_EQ(wxRect(line.x1, line.y1, line.GetWidth(), line.GetHeight()),
              wxRect(exact.x1, exact.y1, exact.GetWidth(), exact.GetHeight()))
        << "the bounds are those of the points appended";
}

TEST_F(PointObjectsTest, RegularPolygonCreationAndNumberOfSides)
{
    // Seeds the count that the dialog offers first, so the first value expected in offered is "3".
    LastNumberOfSides = 3;
    std::vector<wxString> offered;
    auto answer = [&](const wxString& value) {
        return [&offered, value](wxDialog* dialog) {
            wxTextCtrl* text = FindChild<wxTextCtrl>(dialog);
            ASSERT_NE(text, nullptr);
            offered.push_back(text->GetValue());
            text->SetValue(value);
            // Each answer records the value the dialog offered, types the new one and presses OK.
            PressButton(dialog, wxID_OK);
        };
    };
    {
        ModalScript dialogs;
        dialogs.Script(answer("4"), nullptr, 1);
        InputScript script(canvas,
                           {[&] {
                                Click({200, 150});
                            },
                            [&] { Step(20, -20); }, [&] { Release(); }},
                           5000, &CanvasReadyForInput);
        ASSERT_EQ(canvas->AddObject(ID_TOOL_REGULAR_POLYGON, nullptr), 1);
        EXPECT_EQ(dialogs.seen.at(0), "Regular Polygon");
    }
    auto* polygon = dynamic_cast<TDataPolygoneReg*>(document->GetObject(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(LastNumberOfSides, 4);
    // Radius 5 at the click, then half of the drag's (dx - dy).
    EXPECT_EQ(polygon->GetRadius(), 25);
    EXPECT_EQ(PointsOf(*polygon), (Points{{200, 125}, {175, 150}, {200, 175}, {225, 150}}));
    const std::string square = Written();

    ModalScript dialogs;
    // One answer for each of the two edits below. The second edit is offered the 6 just set and is
    // answered with 6 again.
    dialogs.Script(answer("6"), nullptr, 1).Script(answer("6"), nullptr, 1);
    EXPECT_TRUE(document->EditObject(polygon, canvas, ID_NUMBER_OF_SIDES));
    EXPECT_EQ(polygon->GetPointCount(), 6u);
    EXPECT_EQ(polygon->GetPoint(0), wxPoint(200, 125));
    EXPECT_FALSE(document->EditObject(polygon, canvas, ID_NUMBER_OF_SIDES)) << "the same count is no change";
    EXPECT_EQ(offered, (std::vector<wxString>{"3", "4", "6"}));
    // The repeated 6 recorded nothing, so a single undo goes back from six sides to the square.
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), square);
}

TEST_F(PointObjectsTest, RegularPolygonReadWithMoreThan20PointsMovesThemWithTheRadius)
{
    // A record as an older program may have left it: 24 points around (200, 150), radius 40.
    TDataPolygoneReg regular(wxPoint(200, 150), 40, 4);
    std::string records = RecordsOf(regular);
    Points ring;
    // 24 points at radius 40, every 15 degrees around (200, 150), starting straight above the
    // centre at (200, 110).
    for (int i = 0; i < 24; ++i) {
        wxPoint p(200, 110);
        RotatePoint(&p, 200, 150, i * 15.0);
        ring.push_back(p);
    }
    TPolygone stored(ring.data(), 24);
    const std::string four =
        WrittenBytes([&](DStreamOut& out) { TPolygone(PointsOf(regular).data(), 4).Write(out); });
    const std::string many = WrittenBytes([&](DStreamOut& out) { stored.Write(out); });
    // Finds the bytes of the 4-point list inside the object's record and puts the 24-point list in
    // their place.
    const size_t at = records.find(four);
    ASSERT_NE(at, std::string::npos);
    records.replace(at, four.size(), many);
    ReadDocument(records);
    auto* polygon = dynamic_cast<TDataPolygoneReg*>(document->GetObject(0));
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->GetPointCount(), 24u);

    // The radius doubles: every point twice as far from the centre.
    ASSERT_TRUE(Edit(ID_SIZE, {[&] { Step(80, 0); }, [&] { Release(); }}));
    EXPECT_EQ(polygon->GetRadius(), 80);
    ASSERT_EQ(polygon->GetPointCount(), 24u);
    for (int i = 0; i < 24; ++i) {
        // Each offset from the centre is expected to double, within one pixel of rounding.
        EXPECT_NEAR(polygon->GetPoint(i).x - 200, 2 * (ring[i].x - 200), 1) << i;
        EXPECT_NEAR(polygon->GetPoint(i).y - 150, 2 * (ring[i].y - 150), 1) << i;
    }
    // The top point (200, 110) moves to 150 - 80 = 70, and the bounds follow it.
    EXPECT_EQ(polygon->y1, 70);
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(PointsOf(*polygon), ring);
}

} // namespace
