// Sizing with snapping on: the end or centre that a size drag leaves in place stays where it was,
// and the dragged end moves by whole snap steps to where the mouse took it.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "base/command_ids.h"
#include "object_fixture.h"
#include "shapes/arrow.h"
#include "shapes/circle.h"
#include "shapes/dimension.h"

namespace {

// Each test starts with snapping on at a step of 10 on both axes. Every click and drag below is a
// whole number of steps, so each expected end is exact and has no rounding to allow for.
class SnappedSizingTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The step is set before snapping is enabled, so the first snapped move already uses 10 x
        // 10.
        canvas->GetPage()->SetSnapSizeXY(10, 10);
        canvas->GetPage()->EnableSnap(1);
    }
};

// A creation tool is driven by a click, one drag step and a release. The click point stays as the
// fixed end, and the other end lands at click plus drag: the dimension runs from (300,150) to
// (320,130), and the circle's drag of 50 along x gives 50 both ways.
TEST_F(SnappedSizingTest, NewObjectsEndWhereTheDragTookThem)
{
    struct Case
    {
        const char* name;
        int tool;
        wxPoint click;
        wxPoint drag;
        std::function<void(TData&)> check;
    };
    const std::vector<Case> cases = {
        {"dimension",
         ID_TOOL_DIMENSION,
         {300, 150},
         {20, -20},
         [](TData& o) {
             // A reference dynamic_cast throws std::bad_cast if the tool made another kind of
             // object, and gtest reports that as a failure of this case.
             auto& dimension = dynamic_cast<TDataDim&>(o);
             EXPECT_EQ(dimension.GetFirstEnd(), wxPoint(300, 150));
             EXPECT_EQ(dimension.GetSecondEnd(), wxPoint(320, 130));
         }},
        {"circle",
         ID_TOOL_CIRCLE,
         {200, 150},
         {50, 0},
         [](TData& o) {
             EXPECT_EQ(o.GetWidth(), 50);
             EXPECT_EQ(o.GetHeight(), 50);
         }},
        {"arrow",
         ID_TOOL_ARROW,
         {100, 100},
         {40, 30},
         [](TData& o) {
             auto& arrow = dynamic_cast<TDataFleche&>(o);
             EXPECT_EQ(arrow.GetTail(), wxPoint(100, 100));
             EXPECT_EQ(arrow.GetTip(), wxPoint(140, 130));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        // Before each step the script waits for CanvasReadyForInput, with 5000 as its limit. Its
        // steps feed the input loop that AddObject runs for the tool.
        InputScript script(canvas,
                           {[&] { Click(c.click); }, [&] { Step(c.drag.x, c.drag.y); }, [&] { Release(); }},
                           5000, &CanvasReadyForInput);
        // AddObject returns how many objects it added, so 1 means the drag finished a creation.
        ASSERT_EQ(canvas->AddObject(c.tool, nullptr), 1);
        EXPECT_TRUE(script.Finished());
        ASSERT_EQ(document->GetCount(), 1);
        c.check(*document->GetObject(0));
    }
}

// ID_SIZE drags the second end and leaves the first end fixed. The arrow's tip goes from (150,120)
// by 10 to (160,120), and the dimension's second end goes from (200,200) by 20 to (220,200).
TEST_F(SnappedSizingTest, SizeOfATwoEndedObjectKeepsItsFixedEnd)
{
    struct Case
    {
        const char* name;
        std::function<TData*()> make;
        wxPoint drag;
        std::function<void(TData&)> check;
    };
    const std::vector<Case> cases = {
        {"arrow",
         [] { return new TDataFleche(100, 100, 150, 120); },
         {10, 0},
         [](TData& o) {
             auto& arrow = dynamic_cast<TDataFleche&>(o);
             EXPECT_EQ(arrow.GetTail(), wxPoint(100, 100));
             EXPECT_EQ(arrow.GetTip(), wxPoint(160, 120));
         }},
        {"dimension",
         [] { return new TDataDim(100, 200, 200, 200); },
         {20, 0},
         [](TData& o) {
             auto& dimension = dynamic_cast<TDataDim&>(o);
             EXPECT_EQ(dimension.GetFirstEnd(), wxPoint(100, 200));
             EXPECT_EQ(dimension.GetSecondEnd(), wxPoint(220, 200));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the document on each round keeps index 0 the object that was just added.
        document->DeleteAll();
        TData* object = c.make();
        ASSERT_TRUE(document->AddObject(object, NOTIFY_ADDED, true, false));
        InputScript script(canvas, {[&] { Step(c.drag.x, c.drag.y); }, [&] { Release(); }}, 5000,
                           &CanvasReadyForInput);
        // EditObject with ID_SIZE starts the size drag itself, so the script has no click and
        // begins with the move.
        EXPECT_TRUE(document->EditObject(object, canvas, ID_SIZE));
        EXPECT_TRUE(script.Finished());
        ASSERT_EQ(document->GetCount(), 1);
        c.check(*document->GetObject(0));
    }
}

} // namespace
