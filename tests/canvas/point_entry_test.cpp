/*
 * Drives WaitPoint, the canvas's wait for the user to pick a point, by feeding it scripted mouse
 * and key steps that run while it waits. The tests check the value it returns and the point it
 * writes, how snapping rounds single points and carries moved deltas, which keys and releases end
 * the wait under which flags, and the prompt and coordinates shown in the main status pane. They
 * also cover a wait started inside another wait, a canvas destroyed mid-wait and a missing main
 * window. The last two tests send real pointer and keyboard input through the system's event
 * simulator.
 */
#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "base/command_ids.h"
#include "loop_fixture.h"
#include "units/preference_guard.h"

namespace {

using PointEntryTest = LoopTest;

TEST_F(PointEntryTest, ClickInsideThePageAnswersThePointAndSnapsWhenSnapIsOn)
{
    struct Case
    {
        int snapX, snapY;
        bool snapOn;
        wxPoint click, expected;
    };
    // With a 10 x 10 snap, (14, 25) goes to (10, 30) because 2.5 rounds away from zero to 3, and
    // (5, 4) goes to (10, 0) because 0.5 rounds up while 0.4 rounds down.
    const Case cases[] = {
        {10, 10, true, {14, 25}, {10, 30}},
        {10, 10, true, {5, 4}, {10, 0}},
        {10, 1, true, {14, 25}, {14, 25}},
        {10, 10, false, {14, 25}, {14, 25}},
    };
    for (const Case& c : cases) {
        canvas->GetPage()->SetSnapSizeXY(c.snapX, c.snapY);
        canvas->GetPage()->EnableSnap(c.snapOn);
        wxPoint answer(-1, -1);
        InputScript script(
            canvas, {[&] { Mouse(wxEVT_LEFT_DOWN, c.click); }, [&] { Mouse(wxEVT_LEFT_UP, c.click); }});
        // A click answers 1 and writes the snapped point into answer.
        EXPECT_EQ(canvas->WaitPoint(&answer, "Pick", nullptr, 1, 0), 1);
        EXPECT_EQ(answer, c.expected) << "click at " << c.click.x << ", " << c.click.y;
    }
}

TEST_F(PointEntryTest, SnapRoundsHalvesAwayFromZeroAndCarriesDeltas)
{
    canvas->GetPage()->SetSnapSizeXY(10, 10);
    int x = -5, y = 4;
    // -5 is -0.5 of a step and rounds away from zero to -10; 4 rounds down to 0.
    canvas->SnapXY(&x, &y);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 0);

    int carryX = 0, carryY = 0;
    std::vector<int> moved;
    // Running totals of 3, 7 and 12 move by 0, 0 and 10, leaving 2 carried; y mirrors x with the
    // sign flipped.
    for (int delta : {3, 4, 5}) {
        int dx = delta, dy = -delta;
        canvas->SnapDelta(&dx, &dy, &carryX, &carryY);
        moved.push_back(dx);
        EXPECT_EQ(dy, -dx);
    }
    EXPECT_EQ(moved, (std::vector<int>{0, 0, 10}));
    EXPECT_EQ(carryX, 2);
    EXPECT_EQ(carryY, -2);
}

TEST_F(PointEntryTest, KeysAndReleasesAnswerByTheFlags)
{
    using Input = std::function<void(PointEntryTest*)>;
    const Input esc = [](PointEntryTest* t) { t->Char(WXK_ESCAPE); };
    const Input space = [](PointEntryTest* t) { t->Char(WXK_SPACE); };
    const Input enter = [](PointEntryTest* t) { t->Char(WXK_RETURN); };
    // The grey area right of the 400-wide page, and left of the window.
    const Input releaseOffPage = [](PointEntryTest* t) { t->Mouse(wxEVT_LEFT_UP, wxPoint(430, 100)); };
    // A release at a negative x lies outside the window.
    const Input releaseOffWindow = [](PointEntryTest* t) { t->Mouse(wxEVT_LEFT_UP, wxPoint(-5, 10)); };
    const Input rightUp = [](PointEntryTest* t) { t->Mouse(wxEVT_RIGHT_UP, wxPoint(50, 50)); };
    // Sent straight to the canvas handler, as if another window had taken the mouse.
    const Input lost = [](PointEntryTest* t) {
        wxMouseCaptureLostEvent event(t->canvas->GetId());
        t->canvas->GetEventHandler()->ProcessEvent(event);
    };
    struct Case
    {
        const char* what;
        unsigned short flags;
        std::vector<Input> inputs; // all but the last are ignored
        int expected;
    };
    // Flags 3 set both bits. Releases off the page or window are ignored even then. SPACE answers
    // 2 only with bit 1 set, and ENTER answers 3 only with bit 2 set.
    const std::vector<Case> cases = {
        {"ESC whatever the flags", 3, {releaseOffPage, releaseOffWindow, esc}, 0},
        {"SPACE and ENTER without their flags", 0, {space, enter, esc}, 0},
        {"SPACE with flag 1", 1, {enter, space}, 2},
        {"ENTER with flag 2", 3, {enter}, 3},
        {"right release", 0, {rightUp}, 0},
        {"lost capture", 0, {lost}, 0},
    };
    for (const Case& c : cases) {
        std::vector<InputScript::Step> steps;
        for (const Input& input : c.inputs)
            steps.push_back([this, input] { input(this); });
        InputScript script(canvas, steps);
        wxPoint answer(-1, -1);
        EXPECT_EQ(canvas->WaitPoint(&answer, "Pick", nullptr, 0, c.flags), c.expected) << c.what;
        // Finished proves that the earlier inputs were ignored, not answered.
        EXPECT_TRUE(script.Finished()) << c.what << ": answered before its last input";
        EXPECT_EQ(answer, wxPoint(-1, -1)) << c.what << ": no point is written";
    }
}

TEST_F(PointEntryTest, PromptThenCoordinatesFollowTheMouseAndThePaneIsEmptiedAfter)
{
    const SeparatorGuard separators(L'.', L'/');
    // At a ratio of 0.254 and origin (100, 50), a move to (200, 250) reads (200 - 100) x 0.254 =
    // 25.40 and (250 - 50) x 0.254 = 50.80, with two decimals.
    canvas->GetPage()->SetRatio(0.254);
    canvas->GetPage()->SetDecimals(2);
    canvas->SetOrigin(wxPoint(100, 50));
    wxString beforeMove, afterMove;
    InputScript script(canvas,
                       {[&] { beforeMove = MainPrompt(); }, [&] { Mouse(wxEVT_MOTION, wxPoint(200, 250)); },
                        [&] { afterMove = MainPrompt(); }, [&] { Char(WXK_ESCAPE); }});
    wxPoint answer;
    EXPECT_EQ(canvas->WaitPoint(&answer, "Click", nullptr, 1, 0), 0);
    EXPECT_EQ(beforeMove, "Click");
    EXPECT_EQ(afterMove, "Click X = 25.40  Y = 50.80");
    // Once the wait ends, the pane is emptied.
    EXPECT_EQ(MainPrompt(), "");
}

TEST_F(PointEntryTest, ALoopStartedInsideAnotherIsRefusedAndCommandsWaitForTheEnd)
{
    int inner = -1;
    int canCloseDuring = -1;
    int deleted = -1;
    auto* target = new TData();
    document->AddObject(target, NOTIFY_ADDED, true, true);
    const int undoEntries = undo->GetUndoCount();
    // The first step runs inside the outer wait: a nested wait, a close query, a delete and a
    // posted undo are all tried there.
    InputScript script(canvas, {[&] {
                                    wxPoint p;
                                    inner = canvas->WaitPoint(&p, "Inner", nullptr, 0, 0);
                                    canCloseDuring = canvas->CanClose();
                                    deleted = canvas->DoCommand(ID_DELETE, 0, 0, target);
                                    canvas->PostCommand(ID_UNDO, 0, 0, nullptr);
                                },
                                [] {}, [&] { Char(WXK_ESCAPE); }});
    wxPoint p;
    EXPECT_EQ(canvas->WaitPoint(&p, "Outer", nullptr, 0, 0), 0);
    EXPECT_EQ(inner, 0) << "answered at once, without waiting";
    EXPECT_EQ(canCloseDuring, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(document->GetCount(), 1) << "neither the delete nor the queued undo ran";
    EXPECT_EQ(undo->GetUndoCount(), undoEntries);
    EXPECT_EQ(canvas->CanClose(), 1);
    // After the wait the same delete returns 1 and empties the document.
    EXPECT_EQ(canvas->DoCommand(ID_DELETE, 0, 0, target), 1) << "after the loop the command runs";
    EXPECT_EQ(document->GetCount(), 0);
}

TEST_F(PointEntryTest, ACanvasDestroyedDuringTheWaitEndsIt)
{
    auto* doomed = new TClient(frame, 200, 200);
    doomed->SetSize(0, 0, 200, 200);
    // The canvas is deleted from inside its own wait; the wait returns 0, leaves p untouched and
    // clears the prompt.
    InputScript script(doomed, {[&] { delete doomed; }});
    wxPoint p(-1, -1);
    EXPECT_EQ(doomed->WaitPoint(&p, "Pick", nullptr, 0, 0), 0);
    EXPECT_EQ(p, wxPoint(-1, -1));
    EXPECT_EQ(MainPrompt(), "");
}

TEST_F(PointEntryTest, NoMainWindowAnswersAtOnce)
{
    // Without a main window the wait returns 0 at once, with no input given.
    SetMainWindow(nullptr);
    wxPoint p;
    EXPECT_EQ(canvas->WaitPoint(&p, "Pick", nullptr, 0, 0), 0);
}

// The real pointer, through the X server: press, drag and release where the mouse is.
TEST_F(PointEntryTest, SimulatedPressDragReleaseGivesThePointUnderTheMouse)
{
    canvas->GetPage()->SetSnapSizeXY(10, 10);
    canvas->GetPage()->EnableSnap(1);
    wxUIActionSimulator simulator;
    // The simulator works in screen coordinates, so client points are converted first.
    const wxPoint start = canvas->ClientToScreen(wxPoint(40, 40));
    const wxPoint end = canvas->ClientToScreen(wxPoint(123, 87));
    InputScript script(canvas,
                       {[&] { simulator.MouseMove(start); }, [&] { simulator.MouseDown(); },
                        [&] { simulator.MouseMove(start + wxPoint(30, 20)); },
                        [&] { simulator.MouseMove(end); }, [&] { simulator.MouseUp(); }},
                       10000);
    wxPoint answer;
    ASSERT_EQ(canvas->WaitPoint(&answer, "Drag", nullptr, 1, 0), 1);
    // The release at (123, 87) snaps to (120, 90): 12.3 rounds to 12 and 8.7 to 9.
    EXPECT_EQ(answer, wxPoint(120, 90));
}

} // namespace

namespace {

TEST_F(PointEntryTest, SimulatedEscapeFromTheKeyboardCancels)
{
    wxUIActionSimulator simulator;
    // The pointer over the canvas, so the keys go to its window.
    InputScript script(canvas,
                       {[&] { simulator.MouseMove(canvas->ClientToScreen(wxPoint(60, 60))); },
                        [&] { simulator.Char(WXK_ESCAPE); }},
                       10000);
    wxPoint answer(-1, -1);
    EXPECT_EQ(canvas->WaitPoint(&answer, "Keys", nullptr, 0, 0), 0);
    // The key that ended the wait can still be read from the canvas afterwards.
    EXPECT_EQ(canvas->GetKeyChar(), WXK_ESCAPE);
    EXPECT_EQ(answer, wxPoint(-1, -1));
}

} // namespace
