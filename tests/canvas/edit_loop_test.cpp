/*
 * Tests for the canvas's edit loop that feed it scripted input. Each InputScript step runs in turn
 * while EditLoop, DragInImage or EditObject is running, and the checks afterwards read the
 * object's state and the loop's result. The expected results are 1 for a left release, 3 for
 * ENTER, 4 for DEL, and 0 for ESC, a right release, a lost capture, a command that is not an edit
 * mode, or a null object. TMovable copies the drawing objects' pattern: the loop edits a clone,
 * and the original changes only on acceptance. MakeRect builds a plain TData from a position and a
 * size.
 */
#include <ctime>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "loop_fixture.h"
#include "model/data.h"
#include "shapes/image.h"

namespace {

// An object whose move command runs the edit loop on a clone and takes the clone's place over
// only when the loop accepts, as the drawing objects do.
class TMovable : public TData
{
public:
    // The second corner is the origin plus the size, so (100, 100, 40, 30) spans (100, 100) to
    // (140, 130).
    TMovable(int x, int y, int w, int h)
    {
        x1 = x;
        y1 = y;
        x2 = x + w;
        y2 = y + h;
    }
    // The loop edits the copy and is passed this as the reference, so the original changes through
    // ApplyCommand only when the result is nonzero, and an ESC leaves it untouched. The copy is
    // deleted on both paths, and the command comes back only on acceptance.
    int DoCommand(TClient* view, int command) override
    {
        TData* copy = Clone(nullptr, 0);
        const int result = view->EditLoop(copy, command, this);
        if (result != 0) ApplyCommand(command, copy);
        delete copy;
        return result != 0 ? command : 0;
    }
    TData* Clone(TData* target, int flag) const override
    {
        // A target that is given is cast to TMovable, so it must be one. Copying statusShown
        // shares the same vector, so records made on the clone can be read through the original.
        auto* copy = target ? static_cast<TMovable*>(target) : new TMovable(0, 0, 0, 0);
        copy->statusShown = statusShown;
        return TData::Clone(copy, flag);
    }
    bool ShowStatus(TClient*, TData* reference, int command) override
    {
        // Records which object the status was measured against and for which command.
        statusShown->push_back({reference, command});
        return true;
    }
    // Shared with the clones, which run the loop.
    std::shared_ptr<std::vector<std::pair<TData*, int>>> statusShown =
        std::make_shared<std::vector<std::pair<TData*, int>>>();
};

// The caller owns the result. A zero size gives a point, which the rubber band tests start from.
TData* MakeRect(int x, int y, int w, int h)
{
    auto* r = new TData();
    r->x1 = x;
    r->y1 = y;
    r->x2 = x + w;
    r->y2 = y + h;
    return r;
}

using EditLoopTest = LoopTest;

TEST_F(EditLoopTest, ShiftSlowsMovesDownUnlessAnotherModifierIsHeld)
{
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    InputScript script(canvas,
                       {[&] { Step(5, 0, wxMOD_SHIFT); }, [&] { Step(5, 0, wxMOD_SHIFT); },
                        [&] { Step(5, 0, wxMOD_SHIFT); }, [&] { Step(0, 7, wxMOD_SHIFT | wxMOD_CONTROL); },
                        [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    // The Shift+Control step of 7 counts at full size, so y moves the whole 7 pixels while x gains
    // only the one pixel from the Shift steps.
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 1);
    // 5 + 5 = 10 eighths make one pixel, the 2 left over are dropped, 5 more make none.
    EXPECT_EQ(object->GetPivot(), wxPoint(101, 107));
    EXPECT_EQ(object->GetSize(), wxSize(40, 30));
}

TEST_F(EditLoopTest, RotateTurnsHalfADegreePerPixelWithinOneTurn)
{
    struct Case
    {
        int start, dx, dy, expected;
    };
    // Each case is a start angle, a step and the expected angle. 10 pixels right give 5 and 10
    // down give -5. A single pixel gives 0. The diagonal (6, 6) gives 3, not the 0 that summing
    // the axes would give. 358 + 5 = 363 wraps to 3, and -358 - 5 wraps to -3, so the sign is
    // kept.
    const Case cases[] = {{0, 10, 0, 5}, {0, 0, 10, -5},  {0, 6, 6, 3},
                          {0, 1, 0, 0},  {358, 10, 0, 3}, {-358, -10, 0, -3}};
    for (const Case& c : cases) {
        // A fresh object for each case, because the loop edits the object in place.
        std::unique_ptr<TData> object(MakeRect(150, 100, 40, 30));
        object->SetAngle(c.start, ID_ANGLE);
        InputScript script(canvas, {[&] { Step(c.dx, c.dy); }, [&] { Char(WXK_RETURN); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_ANGLE, nullptr), 3);
        EXPECT_EQ(object->GetAngle(ID_ANGLE), c.expected)
            << c.start << " turned by (" << c.dx << ", " << c.dy << ")";
    }
}

TEST_F(EditLoopTest, SnapAlignsThePivotFirstThenMovesInWholeSteps)
{
    canvas->GetPage()->SetSnapSizeXY(10, 10);
    canvas->GetPage()->EnableSnap(1);
    std::unique_ptr<TData> object(MakeRect(113, 117, 40, 30));
    std::vector<wxPoint> pivots;
    // The first pivot is recorded before any step, so (113, 117) is already snapped to the
    // 10-pixel grid as (110, 120). Steps of 3 and 4 make 7, less than one grid step, so nothing
    // moves. 5 more make 12, one whole step to x = 120, and -12 takes y one step to 110.
    InputScript script(canvas, {[&] { pivots.push_back(object->GetPivot()); }, [&] { Step(3, 0); },
                                [&] { pivots.push_back(object->GetPivot()); }, [&] { Step(4, 0); },
                                [&] { pivots.push_back(object->GetPivot()); }, [&] { Step(5, -12); },
                                [&] { pivots.push_back(object->GetPivot()); },
                                [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 1);
    EXPECT_EQ(pivots, (std::vector<wxPoint>{{110, 120}, {110, 120}, {110, 120}, {120, 110}}));
}

TEST_F(EditLoopTest, RubberBandShowsANormalRectangleAndEndsNormalised)
{
    canvas->Update();
    // The band starts as a point at (200, 150). The first step puts the dragged corner at (140,
    // 110), above and left of the anchor.
    std::unique_ptr<TData> band(MakeRect(200, 150, 0, 0));
    wxColour ghostAtCorner;
    InputScript script(canvas, {[&] { Step(-60, -40); },
                                [&] {
                                    // The ghost is drawn at the normalised rectangle (140, 110)-(200, 150).
                                    const wxImage shown = canvas->GetOverlayPicture().ConvertToImage();
                                    // (140, 130) lies on the left edge of the normalised
                                    // rectangle, so a pixel there that is not white shows the
                                    // ghost was drawn normalised.
                                    ghostAtCorner = wxColour(shown.GetRed(140, 130), shown.GetGreen(140, 130),
                                                             shown.GetBlue(140, 130));
                                },
                                [&] { Step(-10, 0); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_EQ(canvas->EditLoop(band.get(), ID_RUBBER_BAND, nullptr), 1);
    EXPECT_NE(ghostAtCorner, *wxWHITE) << "the ghost's left edge";
    // After the further -10, the stored corners are ordered too: x1 = 130 < x2 = 200.
    EXPECT_EQ(wxPoint(band->x1, band->y1), wxPoint(130, 110));
    EXPECT_EQ(wxPoint(band->x2, band->y2), wxPoint(200, 150));
}

TEST_F(EditLoopTest, EndingKeysAndButtonsGiveTheirResultsAndKeepTheDraggedState)
{
    using Input = std::function<void(EditLoopTest*)>;
    struct Case
    {
        const char* what;
        Input end;
        int expected;
    };
    const std::vector<Case> cases = {
        {"ENTER", [](EditLoopTest* t) { t->Char(WXK_RETURN); }, 3},
        {"DEL", [](EditLoopTest* t) { t->Char(WXK_DELETE); }, 4},
        {"ESC", [](EditLoopTest* t) { t->Char(WXK_ESCAPE); }, 0},
        {"right release", [](EditLoopTest* t) { t->Mouse(wxEVT_RIGHT_UP, wxPoint(5, 5)); }, 0},
        {"lost capture",
         [](EditLoopTest* t) {
             // Sent straight through the canvas's handler, the way the system reports capture
             // taken away mid-drag.
             wxMouseCaptureLostEvent lost(t->canvas->GetId());
             t->canvas->GetEventHandler()->ProcessEvent(lost);
         },
         0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
        // Step (8, 4) turns 40 x 30 into 48 x 34. The size is expected to stay even when the
        // result is 0, so the loop itself does not roll the object back.
        InputScript script(canvas, {[&] { Step(8, 4); }, [&] { c.end(this); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), c.expected) << c.what;
        EXPECT_EQ(object->GetSize(), wxSize(48, 34)) << c.what;
        // Every ending must clear the edit mode and the overlay, or the next case would start
        // inside a stale drag.
        EXPECT_EQ(canvas->GetEditMode(), 0);
        EXPECT_EQ(canvas->GetOverlayObject(), nullptr);
    }
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    // ID_COLOR is not an edit mode, so the loop returns 0 without running.
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_COLOR, nullptr), 0) << "not an edit mode";
    EXPECT_EQ(canvas->EditLoop(nullptr, ID_POSITION, nullptr), 0);
}

TEST_F(EditLoopTest, ThePointerComesBackWhereTheObjectTookIt)
{
    canvas->WarpPointerToPagePoint(wxPoint(50, 60));
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    // From (50, 60) the steps move the pointer (10, 0) then (0, 5), and the expected (60, 65)
    // holds even though ESC ends the loop.
    InputScript script(canvas, {[&] { Step(10, 0); }, [&] { Step(0, 5); }, [&] { Char(WXK_ESCAPE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 0);
    wxPoint pointer;
    canvas->GetMousePagePosition(&pointer);
    EXPECT_EQ(pointer, wxPoint(60, 65));
}

TEST_F(EditLoopTest, EscapeHalfwayLeavesTheDocumentAsItWasWithoutAnUndoEntry)
{
    auto* object = new TMovable(100, 100, 40, 30);
    ASSERT_TRUE(document->AddObject(object, NOTIFY_ADDED, true, false));
    const int entries = undo->GetUndoCount();
    int closeAllowed = -1;
    // The second step asks whether the canvas can close and posts a delete and an undo while the
    // drag runs. The empty step gives those commands a turn before ESC ends the loop.
    InputScript cancelled(canvas, {[&] { Step(20, 10); },
                                   [&] {
                                       closeAllowed = canvas->CanClose();
                                       canvas->PostCommand(ID_DELETE, 0, 0, object);
                                       canvas->PostCommand(ID_UNDO, 0, 0, nullptr);
                                   },
                                   [] {}, [&] { Char(WXK_ESCAPE); }});
    // ESC makes EditObject report false, and the checks below find the position, the count and the
    // undo history unchanged.
    EXPECT_FALSE(document->EditObject(object, canvas, ID_POSITION));
    EXPECT_EQ(closeAllowed, 0) << "no close while the drag holds the document's object";
    ASSERT_EQ(document->GetCount(), 1) << "the delete posted during the drag was refused";
    EXPECT_EQ(object->GetPivot(), wxPoint(100, 100));
    EXPECT_EQ(undo->GetUndoCount(), entries);
    ASSERT_FALSE(object->statusShown->empty());
    EXPECT_EQ(object->statusShown->front(), std::make_pair(static_cast<TData*>(object), int(ID_POSITION)))
        << "the status compares the clone with the object it was made from";

    // An accepted drag of (20, 10) moves the pivot to (120, 110) and adds exactly one undo entry,
    // which canvas->Undo reverses.
    InputScript accepted(canvas, {[&] { Step(20, 10); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    EXPECT_TRUE(document->EditObject(object, canvas, ID_POSITION));
    EXPECT_EQ(object->GetPivot(), wxPoint(120, 110));
    EXPECT_EQ(undo->GetUndoCount(), entries + 1);
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(object->GetPivot(), wxPoint(100, 100));
}

TEST_F(EditLoopTest, SimulatedDragMovesTheRubberBandCorner)
{
    std::unique_ptr<TData> band(MakeRect(50, 40, 0, 0));
    wxUIActionSimulator simulator;
    const wxSize size = canvas->GetClientSize();
    // The anchor is the canvas centre in screen coordinates, where the simulated moves are aimed.
    const wxPoint anchor = canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    InputScript script(
        canvas,
        {[&] { simulator.MouseDown(); }, [&] { simulator.MouseMove(anchor + wxPoint(30, 20)); }, [] {},
         [&] { simulator.MouseMove(anchor + wxPoint(12, 0)); }, [] {}, [&] { simulator.MouseUp(); }},
        10000);
    ASSERT_EQ(canvas->EditLoop(band.get(), ID_RUBBER_BAND, nullptr), 1);
    // The expected corner (92, 60) is (50, 40) plus both moves' offsets from the anchor, (30, 20)
    // and (12, 0), added together.
    EXPECT_EQ(wxPoint(band->x2, band->y2), wxPoint(92, 60));
}

TEST_F(EditLoopTest, ImageDragIgnoresEscapeAndSendsEachStepToTheImage)
{
    class TRecordingImage : public TImage
    {
    public:
        int HandleMessage(int code, int a, int b, void* data) override
        {
            // Only ID_POSITION_IN_IMAGE messages are recorded, with a and b as the step and data
            // as the view.
            if (code == ID_POSITION_IN_IMAGE) steps.push_back({a, b, data});
            return 0;
        }
        struct Received
        {
            int dx, dy;
            void* view;
        };
        std::vector<Received> steps;
    } image;
    InputScript script(canvas, {[&] { Step(7, -3); }, [&] { Char(WXK_ESCAPE); }, [&] { Step(-2, 0); },
                                [&] { Char(WXK_RETURN); }});
    // ESC is skipped here, and ENTER ends the image drag with 1, not the 3 that EditLoop gives.
    EXPECT_EQ(canvas->DragInImage(&image, ID_POSITION_IN_IMAGE), 1);
    // Finished shows that all four steps ran, including the step after ESC.
    EXPECT_TRUE(script.Finished()) << "ESC did not end the drag";
    ASSERT_EQ(image.steps.size(), 2u);
    EXPECT_EQ(image.steps[0].dx, 7);
    EXPECT_EQ(image.steps[0].dy, -3);
    EXPECT_EQ(image.steps[1].dx, -2);
    EXPECT_EQ(image.steps[0].view, canvas);
    EXPECT_EQ(canvas->GetEditMode(), 0);
}

TEST_F(EditLoopTest, WaitingUsesNoProcessorTime)
{
    // One quiet second, then ESC (a busy loop would spend all of it): only this thread's time counts, so the
    // toolkit's and the sanitizer's own threads do not blur the figure.
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    // The timer sends ESC after one quiet second, so the loop has nothing to do until then.
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { Char(WXK_ESCAPE); });
    escape.StartOnce(1000);
    InputScript watchdog(canvas, std::vector<InputScript::Step>{}, 5000);
    timespec cpuBefore{}, cpuAfter{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    const wxLongLong wallBefore = wxGetLocalTimeMillis();
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
    // The nanosecond difference can be negative and is added as it stands. From 1.9 s to 2.1 s
    // this gives 1000 × 1 − 800 = 200 ms.
    const double cpuMs = 1000.0 * double(cpuAfter.tv_sec - cpuBefore.tv_sec) +
                         double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
    const double wallMs = (wxGetLocalTimeMillis() - wallBefore).ToDouble();
    EXPECT_GE(wallMs, 950.0);
    // Less than half the elapsed time spent on the processor means the loop slept while waiting
    // for events.
    EXPECT_LT(cpuMs, wallMs / 2) << "the loop blocks on events between the inputs";
}

} // namespace
