/*
 * Tests of the canvas's object commands: popup menus, picking by click and by rubber band,
 * stacking order, moving, copying, drawing a line and the status line, with undo and redo checked
 * through byte snapshots of the document from Written(). Commands that wait in a loop of their own
 * (SelectByClick, SelectBySurround, DeleteObjects, MoveObjects and the like) are called after an
 * InputScript is built, so its timer feeds one step per tick while the call waits, and the last
 * step's release ends the loop. PopupScript answers each popup menu and keeps what it showed in
 * shown, one entry list per menu.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include "base/command_ids.h"
#include "loop_fixture.h"
#include "model/stream.h"
#include "popup_script.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "test_util.h"

namespace {

// Fixture that adds shapes straight to the document, after the base fixture has built the frame,
// canvas, document and undo module.
class ObjectCommandsTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
    }
    // Objects added this way leave nothing for the canvas to undo: after undo->Clear() and two
    // AddRect calls, a move that changes nothing still finds CanUndo false.
    TData* AddRect(int x, int y, int w, int h)
    {
        auto* r = new TDataRectangle(x, y, w, h);
        document->AddObject(r, NOTIFY_ADDED, true, false);
        return r;
    }
    TData* AddLine(int x1, int y1, int x2, int y2)
    {
        auto* l = new TDataLine(x1, y1, x2, y2);
        document->AddObject(l, NOTIFY_ADDED, true, false);
        return l;
    }
};

TEST_F(ObjectCommandsTest, LineMenuShowsItsEntriesAndSwapEndsIsOneUndoableChange)
{
    TData* line = AddLine(20, 20, 120, 70);
    const std::string before = Written();
    PopupScript popup = PopupScript::Choose("Swap Ends");
    // (70, 45) is the middle of the line from (20, 20) to (120, 70), so the right click lands on
    // the line itself.
    Mouse(wxEVT_RIGHT_DOWN, wxPoint(70, 45));
    Mouse(wxEVT_RIGHT_UP, wxPoint(70, 45));
    ASSERT_EQ(popup.Count(), 1);
    std::vector<wxString> labels;
    // Separators are skipped and submenu entries stay in the flat list in the order shown, so
    // Default Color and Default Line Type appear once after each parameter entry.
    for (const PopupEntry& e : popup.shown[0])
        if (!e.separator) labels.push_back(e.label);
    const std::vector<wxString> expected = {"Line",
                                            "Position",
                                            "Size",
                                            "Center",
                                            "Color",
                                            "Line Properties...",
                                            "Informations...",
                                            "Layer",
                                            "Swap Ends",
                                            "Bring to Top",
                                            "Raise",
                                            "Lower",
                                            "Bring to Bottom",
                                            "Copy/Paste",
                                            "Delete",
                                            "Copy a Parameter to...",
                                            "Default Color",
                                            "Default Line Type",
                                            "Paste a Parameter from...",
                                            "Default Color",
                                            "Default Line Type"};
    EXPECT_EQ(labels, expected);
    auto* l = static_cast<TDataLine*>(line);
    // Swap Ends was chosen, so the first end is now the old second end.
    EXPECT_EQ(l->GetFirstEnd(), wxPoint(120, 70));
    const std::string swapped = Written();
    EXPECT_NE(swapped, before);
    // Undo must restore the exact bytes and redo the swapped bytes, which shows the swap is a
    // single undo entry.
    ASSERT_TRUE(canvas->CanUndo());
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), swapped);
}

TEST_F(ObjectCommandsTest, SelectionShowsOnlyItsMaskEntriesAndDeleteIsPostedToTheCanvas)
{
    AddRect(10, 10, 50, 40);
    TDataGroup group;
    group.Add(document->GetObject(0));
    {
        PopupScript popup([](TMenu&) { return 0; });
        // The group's menu comes up at once; the script answers 0, choosing nothing, and the call
        // then returns 0.
        EXPECT_EQ(group.DoCommand(canvas, 0), 0);
        ASSERT_EQ(popup.Count(), 1);
        for (const PopupEntry& e : popup.shown[0]) {
            EXPECT_NE(e.label, "Delete");
            EXPECT_NE(e.label, "Size");
        }
    }
    // The group lets go of the rectangle before the menu deletes it.
    group.Clear();
    // Delete from the menu runs after the menu, through the queue.
    PopupScript popup = PopupScript::Choose("Delete");
    Mouse(wxEVT_RIGHT_UP, wxPoint(30, 30));
    // Right after the menu the rectangle is still there; only YieldEvents runs the posted delete.
    EXPECT_EQ(document->GetCount(), 1);
    YieldEvents();
    EXPECT_EQ(document->GetCount(), 0);
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 1);
}

TEST_F(ObjectCommandsTest, ClickPicksTheSmallestObjectUnderThePointer)
{
    AddRect(10, 10, 200, 150);
    AddRect(40, 40, 30, 30);
    AddRect(45, 45, 80, 80);
    TDataGroup group;
    // Built before the call, so its timer ticks while SelectByClick waits for the click.
    InputScript script(canvas, {[&] { Click({50, 50}); }});
    EXPECT_EQ(canvas->SelectByClick(&group, "pick", 1, 0), 1);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetChild(0), document->GetObject(1));
}

TEST_F(ObjectCommandsTest, RubberBandSelectsExactlyTheObjectsInside)
{
    AddRect(20, 20, 40, 40);  // inside
    AddRect(100, 20, 40, 40); // partly
    TData* turned = AddRect(150, 150, 60, 10);
    turned->SetAngle(90, ID_ANGLE);
    TRect t;
    turned->GetBounds(&t, BOUNDS_ROTATED);
    ASSERT_GT(t.GetHeight(), t.GetWidth()) << "the turned object stands up";
    struct Case
    {
        wxPoint from;
        wxPoint to;
        std::vector<int> selected;
    };
    // Rectangle 0 spans 20..60 and 1 spans 100..140 in x. A band must hold an object whole: to x =
    // 120 it holds only 0, to x = 150 both.
    const std::vector<Case> cases = {
        {{10, 10}, {70, 70}, {0}},
        {{20, 20}, {60, 60}, {0}}, // edges on the bounds count
        {{10, 10}, {120, 70}, {0}},
        {{10, 10}, {150, 70}, {0, 1}},
        {{t.x1, t.y1}, {t.x2, t.y2}, {2}},
        {{t.x1, t.y1 + 1}, {t.x2, t.y2}, {}}, // the turned bounds, not the unturned, must fit
        {{10, 10}, {t.x2, t.y2}, {0, 1, 2}},
        {{250, 250}, {270, 270}, {}},
    };
    for (const Case& c : cases) {
        TDataGroup group;
        // The band starts 10 x 10 at the click; the drag moves its far corner.
        InputScript script(canvas, {[&] { Click(c.from); },
                                    [&] { Step(c.to.x - c.from.x - 10, c.to.y - c.from.y - 10); },
                                    [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
        const int result = canvas->SelectBySurround(&group, "band", 1, 0);
        std::vector<int> got;
        // Maps group members back to document indices in group order, so the expected lists also
        // check that members follow document order.
        for (int i = 0; i < group.GetCount(); ++i)
            for (int j = 0; j < document->GetCount(); ++j)
                if (group.GetChild(i) == document->GetObject(j)) got.push_back(j);
        EXPECT_EQ(got, c.selected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The command answers 1 when it selected something and 0 when the band held nothing.
        EXPECT_EQ(result, c.selected.empty() ? 0 : 1);
    }
}

TEST_F(ObjectCommandsTest, SurroundDeleteFarFromTheOriginTakesOnlyWhatTheBandHolds)
{
    // Spans x 200..240 and y 150..180, inside the band that ends at (245, 185); the neighbours
    // start at x = 260 and y = 200, outside it.
    AddRect(200, 150, 40, 30);
    AddRect(260, 150, 40, 30); // the neighbour on the right
    AddRect(200, 200, 40, 30); // the neighbour below
    // The band from (195, 145): it starts 10 x 10 there and the drag takes its corner to (245, 185).
    InputScript script(canvas, {[&] {
                                    Click({195, 145});
                                },
                                [&] { Step(40, 30); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    // Given no objects, the command asks for a band itself and deletes what it holds.
    EXPECT_EQ(canvas->DeleteObjects(nullptr), 1);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(document->GetCount(), 2);
    EXPECT_EQ(wxPoint(document->GetObject(0)->x1, document->GetObject(0)->y1), wxPoint(260, 150));
    EXPECT_EQ(wxPoint(document->GetObject(1)->x1, document->GetObject(1)->y1), wxPoint(200, 200));
    wxPoint pointer;
    canvas->GetMousePagePosition(&pointer);
    // After the loop the pointer is put on the page point where the band's corner ended.
    EXPECT_EQ(pointer, wxPoint(245, 185)) << "the pointer is back on the corner it dragged";
}

TEST_F(ObjectCommandsTest, ObjectCommandsOnASelectionUndoAndRedoToTheSameDocument)
{
    struct Case
    {
        const char* name;
        std::function<int(TClient*)> command;
    };
    const Case cases[] = {
        {"delete", [](TClient* c) { return c->DeleteObjects(nullptr); }},
        {"top", [](TClient* c) { return c->BringToTop(nullptr); }},
        {"raise", [](TClient* c) { return c->RaiseObjects(nullptr); }},
        {"lower", [](TClient* c) { return c->LowerObjects(nullptr); }},
        {"bottom", [](TClient* c) { return c->BringToBottom(nullptr); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the same four rectangles; the undo history is not cleared between
        // cases.
        document->DeleteAll();
        AddRect(20, 20, 30, 30);
        AddRect(200, 20, 30, 30);
        AddRect(30, 30, 30, 30);
        AddRect(210, 30, 30, 30);
        const std::string before = Written();
        // The band around the two on the left.
        InputScript script(canvas, {[&] {
                                        Click({10, 10});
                                    },
                                    [&] { Step(60, 60); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
        // Each command on the two selected objects answers 1 and must change the written bytes,
        // undo to the exact bytes before and redo to those after.
        EXPECT_EQ(c.command(canvas), 1) << c.name;
        const std::string after = Written();
        EXPECT_NE(after, before) << c.name;
        EXPECT_TRUE(canvas->Undo()) << c.name;
        EXPECT_EQ(Written(), before) << c.name;
        EXPECT_TRUE(canvas->Redo()) << c.name;
        EXPECT_EQ(Written(), after) << c.name;
        if (std::string(c.name) == "top") {
            // Both moved, keeping their order: 200, 210, 20, 30.
            EXPECT_EQ(document->GetObject(2)->x1, 20);
            EXPECT_EQ(document->GetObject(3)->x1, 30);
        }
    }
}

TEST_F(ObjectCommandsTest, CtrlRightClicksCycleAndUndoWaitsForTheCycle)
{
    AddRect(10, 10, 100, 100);
    AddRect(20, 20, 60, 60);
    AddRect(30, 30, 20, 20);
    AddRect(300, 200, 10, 10);
    // The delete that follows is then recorded as the one undo entry the test needs.
    document->SetUndoModule(undo.get(), UNDO_MODULE_MANAGER);
    document->DeleteObject(document->GetObject(3)); // one entry to undo
    std::vector<wxString> status;
    for (int i = 0; i < 4; ++i) {
        // (35, 35) lies in the first three rectangles, not in the one moved out at (300, 200), so
        // the count is 3 and the fourth click wraps to 1.
        Mouse(wxEVT_RIGHT_UP, wxPoint(35, 35), wxMOD_CONTROL);
        status.push_back(MainPrompt());
    }
    EXPECT_EQ(status, (std::vector<wxString>{"Rectangle : Object 1 of 3", "Rectangle : Object 2 of 3",
                                             "Rectangle : Object 3 of 3", "Rectangle : Object 1 of 3"}));
    EXPECT_EQ(canvas->GetOverlayObject(), document->GetObject(0));
    // While the cycle runs, undo does nothing and the deleted rectangle stays deleted.
    EXPECT_FALSE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 3);
    PopupScript popup([](TMenu&) { return 0; });
    // Releasing Ctrl ends the cycle and opens the picked object's menu, here dismissed with 0;
    // only then does undo work again.
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_CONTROL;
    canvas->GetEventHandler()->ProcessEvent(up);
    ASSERT_EQ(popup.Count(), 1);
    EXPECT_EQ(popup.shown[0][0].label, "Rectangle");
    EXPECT_FALSE(canvas->HasPickedObjects());
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 4);
}

TEST_F(ObjectCommandsTest, LineDrawnWithTheMouseEndsWhereTheMouseWasWithOneUndoEntry)
{
    // Steps add up from the clicked point: x 40 + 30 + 5 = 75 and y 50 + 20 − 4 = 66, the expected
    // second end.
    InputScript script(canvas, {[&] {
                                    Click({40, 50});
                                },
                                [&] { Step(30, 20); }, [&] { Step(5, -4); },
                                [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_EQ(canvas->AddObject(ID_TOOL_LINE, nullptr), 1);
    ASSERT_EQ(document->GetCount(), 1);
    auto* line = dynamic_cast<TDataLine*>(document->GetObject(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFirstEnd(), wxPoint(40, 50));
    EXPECT_EQ(line->GetSecondEnd(), wxPoint(75, 66));
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 0);
    // One undo removes the line and leaves no other entry, so drawing made a single entry.
    EXPECT_FALSE(canvas->CanUndo());
}

TEST_F(ObjectCommandsTest, TypedPositionAndSizeOfALineMoveItsEnds)
{
    TDataLine line(100, 50, 0, 80);
    // MoveTo places the bounds' top-left corner: the bounds start at (0, 50), so both ends move by
    // (10, −40).
    line.MoveTo(10, 10);
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(110, 10));
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(10, 40));
    // The first end stays, as when the size is dragged; the line keeps its direction.
    line.SetSize(50, 60);
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(110, 10));
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(60, 70));
    // x1 and y1 are the bounds' left and top here, not the first end.
    EXPECT_EQ(wxRect(line.x1, line.y1, line.x2 - line.x1, line.y2 - line.y1), wxRect(60, 10, 50, 60));
    TDataLine flat(0, 50, 100, 50);
    // A height of 1 leaves the flat line at y = 50 and only its length changes.
    flat.SetSize(40, 1);
    EXPECT_EQ(flat.GetSecondEnd(), wxPoint(40, 50));
}

TEST_F(ObjectCommandsTest, MoveThatEndsWhereItStartedRecordsNothing)
{
    AddLine(20, 20, 120, 70);
    // No click: the move starts at once, and +10 then −10 ends where it started, so MoveObjects
    // answers 0 and records nothing.
    InputScript script(
        canvas, {[&] { Step(10, 0); }, [&] { Step(-10, 0); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_EQ(canvas->MoveObjects(document->GetObject(0)), 0);
    EXPECT_FALSE(canvas->CanUndo());
}

// A selection accepted where it started: its move changes nothing and records nothing, its copies
// are placed over it.
TEST_F(ObjectCommandsTest, SelectionAcceptedWhereItStartedIsPastedButNotMoved)
{
    struct Case
    {
        const char* name;
        std::function<int(TClient*)> command;
        int result, count;
        bool undoable;
    };
    const Case cases[] = {
        {"move", [](TClient* c) { return c->MoveObjects(nullptr); }, 0, 2, false},
        {"copy/paste", [](TClient* c) { return c->CopyPasteObjects(nullptr); }, 1, 4, true},
    };
    for (const Case& c : cases) {
        document->DeleteAll();
        undo->Clear();
        AddRect(20, 20, 30, 30);
        AddRect(60, 20, 30, 30);
        InputScript script(canvas, {[&] {
                                        Click({10, 10});
                                    },
                                    [&] { Step(80, 60); }, [&] { Release(); }, [&] { Release(); }});
        EXPECT_EQ(c.command(canvas), c.result) << c.name;
        EXPECT_TRUE(script.Finished()) << c.name;
        ASSERT_EQ(document->GetCount(), c.count) << c.name;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(document->GetObject(i)->x1, i % 2 == 0 ? 20 : 60) << c.name << " " << i;
        EXPECT_EQ(canvas->CanUndo(), c.undoable) << c.name;
    }
}

// While a selection is dragged its ghost shows where its members go; they stay where they are until
// the release, and then all move by the drag, in one undo entry.
TEST_F(ObjectCommandsTest, DraggedSelectionShowsItsGhostWhereItGoesAndMovesOnRelease)
{
    AddRect(20, 20, 30, 30);
    AddRect(60, 20, 30, 30);
    canvas->Update();
    const std::string before = Written();
    std::string during;
    wxImage shown;
    InputScript script(canvas, {[&] {
                                    Click({10, 10});
                                },
                                [&] { Step(80, 60); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); },
                                [&] { Step(100, 50); },
                                [&] {
                                    // Taken before the release, the document must still hold the
                                    // old positions and the overlay the ghosts.
                                    during = Written();
                                    shown = canvas->GetOverlayPicture().ConvertToImage();
                                },
                                [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_EQ(canvas->MoveObjects(nullptr), 1);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(during, before) << "the members moved before the release";
    ASSERT_TRUE(shown.IsOk());
    // The ghosts' left edges at x = 120 and 160, from y = 70 down; nothing between them.
    const auto drawnNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if (PixelAt(shown, x + dx, y) != *wxWHITE) return true;
        return false;
    };
    EXPECT_TRUE(drawnNear(120, 85)) << "the first member's ghost";
    EXPECT_TRUE(drawnNear(160, 85)) << "the second member's ghost";
    EXPECT_FALSE(drawnNear(140, 85)) << "inside the first ghost";
    EXPECT_EQ(document->GetObject(0)->x1, 120);
    EXPECT_EQ(document->GetObject(1)->x1, 160);
    EXPECT_EQ(document->GetObject(1)->y1, 70);
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), before);
}

TEST_F(ObjectCommandsTest, LineStatusShowsItsEndsAndDirectionWhileSized)
{
    // The direction from the first end (100, 50) to the second (0, 50) points left, which the
    // status shows as 180.0 degrees.
    TDataLine line(100, 50, 0, 50);
    EXPECT_TRUE(line.ShowStatus(canvas, nullptr, ID_SIZE));
    EXPECT_TRUE(MainPrompt().StartsWith("X1= ")) << MainPrompt();
    EXPECT_TRUE(MainPrompt().EndsWith(" Angle = 180.0\u00ba")) << MainPrompt();
}

} // namespace

namespace {

// Same size and same RGB bytes, three per pixel; the alpha channel is not compared.
bool SamePicture(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}

TEST_F(ObjectCommandsTest, AfterAPickCycleTheCanvasIsBackAsItWasAndTheNextCycleStartsAnew)
{
    AddRect(10, 10, 100, 100);
    AddRect(20, 20, 60, 60);
    AddRect(30, 30, 20, 20);
    TData* alone = AddRect(300, 200, 40, 40);
    // A paint with all four rectangles is done before GetLastPaint is compared with the overlay.
    canvas->Refresh();
    canvas->Update();
    YieldEvents();
    // Ends a cycle by releasing Ctrl, dismisses the menu that opens with 0, and answers how many
    // menus were shown.
    auto release = [&] {
        PopupScript dismiss([](TMenu&) { return 0; });
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_CONTROL;
        canvas->GetEventHandler()->ProcessEvent(up);
        return dismiss.Count();
    };
    for (int i = 0; i < 2; ++i)
        Mouse(wxEVT_RIGHT_UP, wxPoint(35, 35), wxMOD_CONTROL);
    EXPECT_EQ(MainPrompt(), "Rectangle : Object 2 of 3");
    // During the cycle the overlay differs from the last paint because the picked object's ghost
    // is drawn on it.
    EXPECT_FALSE(SamePicture(canvas->GetOverlayPicture(), canvas->GetLastPaint())) << "the ghost shows";
    EXPECT_EQ(release(), 1);
    EXPECT_FALSE(canvas->HasPickedObjects());
    EXPECT_EQ(MainPrompt(), "");
    // After the release the overlay matches the last paint again, so the ghost leaves no trace.
    EXPECT_TRUE(SamePicture(canvas->GetOverlayPicture(), canvas->GetLastPaint())) << "the ghost is gone";
    // A new cycle starts from the lowest object again.
    Mouse(wxEVT_RIGHT_UP, wxPoint(35, 35), wxMOD_CONTROL);
    EXPECT_EQ(MainPrompt(), "Rectangle : Object 1 of 3");
    EXPECT_EQ(release(), 1);
    // One object under the pointer: every click shows it, 1 of 1.
    for (int i = 0; i < 3; ++i) {
        // (320, 220) lies only in the rectangle at 300..340 by 200..240, so each click shows that
        // one and the count never moves past 1 of 1.
        Mouse(wxEVT_RIGHT_UP, wxPoint(320, 220), wxMOD_CONTROL);
        EXPECT_EQ(MainPrompt(), "Rectangle : Object 1 of 1");
        EXPECT_EQ(canvas->GetOverlayObject(), alone);
    }
    EXPECT_EQ(release(), 1);
    EXPECT_FALSE(canvas->HasPickedObjects());
}

} // namespace
