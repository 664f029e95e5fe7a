#include <vector>

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "typed_entries.h"
#include "model/data.h"
#include "model/drawing_resources.h"

namespace {

TData* MakeRect(int x, int y, int w, int h)
{
    auto* r = new TData();
    r->x1 = x;
    r->y1 = y;
    r->x2 = x + w;
    r->y2 = y + h;
    return r;
}

class TypedValuesTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        canvas->GetPage()->SetRatio(1.0);
        canvas->GetPage()->SetDecimals(0);
    }
};

TEST_F(TypedValuesTest, SpaceWhileWaitingForAPositionTypesItFromTheOrigin)
{
    canvas->SetOrigin(wxPoint(100, 50));
    {
        TypedEntries typed({{"10", "20"}}, false);
        InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
        wxPoint p;
        EXPECT_EQ(canvas->WaitPosition(&p), 1);
        EXPECT_EQ(p, wxPoint(110, 70));
        EXPECT_EQ(typed.script.seen, std::vector<wxString>{"Position"});
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0", "0"}}));
    }
    TypedEntries cancelled({{"10", "20"}}, true);
    InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
    wxPoint p(-1, -1);
    EXPECT_EQ(canvas->WaitPosition(&p), 0);
    EXPECT_EQ(p, wxPoint(-1, -1));
}

TEST_F(TypedValuesTest, ASizeThatLeavesThePageIsRefusedAndAskedAgain)
{
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    {
        TypedEntries typed({{"900", "30"}, {"900", "30"}}, true);
        InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), 0) << "Cancel ends the loop";
        EXPECT_EQ(typed.script.seen,
                  (std::vector<wxString>{"Set Size", "Error",
                                         "This size is too large,\nthe object would overflow the page",
                                         "Set Size"}));
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"40", "30"}, {"900", "30"}}))
            << "first the size from before the drag, then the refused one";
    }
    TypedEntries typed({{"50", "60"}}, false);
    InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), 1);
    EXPECT_EQ(object->GetSize(), wxSize(50, 60));
}

TEST_F(TypedValuesTest, SpaceOnAPolygonUndoesTheDragThenShiftsItsPoints)
{
    std::unique_ptr<TData> polygon(MakeRect(100, 100, 40, 30));
    polygon->SetFlag(DATA_POLYGON, true);
    TypedEntries typed({{"5", "6"}}, false);
    InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(polygon.get(), ID_SIZE, nullptr), 1);
    EXPECT_EQ(typed.script.seen, std::vector<wxString>{"Shift Point(s)"});
    EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0", "0"}}));
    EXPECT_EQ(polygon->GetSize(), wxSize(45, 36)) << "the shift applies to the size from before the drag";
}

TEST_F(TypedValuesTest, SpaceTypesThePositionInPageCoordinatesAndTheAngle)
{
    canvas->SetOrigin(wxPoint(30, 30));
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    {
        TypedEntries typed({{"20", "35"}}, false);
        InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 1);
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"100", "100"}}));
        EXPECT_EQ(object->GetPivot(), wxPoint(20, 35)) << "not moved by the origin";
    }
    TypedEntries typed({{"30"}}, false);
    InputScript input(canvas, {[&] { Step(10, 0); }, [&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_ANGLE, nullptr), 1);
    EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0"}})) << "the angle before the drag";
    EXPECT_EQ(object->GetAngle(ID_ANGLE), 30);
}

TEST_F(TypedValuesTest, AReferencePointOfATurnedObjectIsTakenBackIntoItsFrame)
{
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    object->SetAngle(90, ID_ANGLE);
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
    // Turned by 90 degrees about (100, 100), the object's point (110, 100) lies at (100, 90).
    InputScript input(canvas, {[&] { Mouse(wxEVT_LEFT_UP, wxPoint(100, 90)); }});
    int dx = 0, dy = 0;
    EXPECT_EQ(canvas->AskReferencePoint(object.get(), &dx, &dy, true), 1);
    EXPECT_EQ(script.seen, (std::vector<wxString>{"", "Now, give the reference point"}));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 0);
}

} // namespace
