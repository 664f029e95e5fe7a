/*
 * A canvas waiting for a point refuses to let the main frame close, and the refusal is shown in a
 * message box. Once the wait ends, the same close succeeds.
 */
#include <gtest/gtest.h>

#include <wx/timer.h>

#include "app/frame.h"
#include "window_preferences_guard.h"
#include "base/main_window.h"
#include "canvas/client.h"
#include "canvas/yield.h"
#include "modal_script.h"

namespace {

TEST(MainFrame, RefusesToCloseWhileACanvasLoopWaits)
{
    // No quit question: this test is about the loop's veto.
    WindowPreferencesGuard preferences;
    auto* frame = new MyFrame("Drevon2", wxPoint(0, 0), wxSize(400, 300));
    ASSERT_EQ(GetMainWindow(), frame);
    auto* canvas = new TClient(frame, 300, 200);
    frame->Show();
    YieldEvents();

    // The refusal is said.
    ModalScript modal;
    modal.Answer(wxID_OK, ModalScript::TitleIs("Command in progress"));
    bool closedDuringWait = true;
    wxTimer step;
    int ticks = 0;
    // The timer acts from inside the wait's event loop. Tick 1 tries to close the frame, and tick
    // 2 sends ESC to end the wait. The case past 200 ticks, about 3 seconds at 15 ms, only repeats
    // ESC if the wait ignored it.
    step.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks == 1) {
            closedDuringWait = frame->Close();
        } else if (ticks == 2 || ticks > 200) {
            if (ticks > 200) ADD_FAILURE() << "the wait did not end";
            wxKeyEvent escape(wxEVT_CHAR);
            escape.m_keyCode = WXK_ESCAPE;
            escape.m_uniChar = WXK_ESCAPE;
            canvas->GetEventHandler()->ProcessEvent(escape);
        }
    });
    step.Start(15);
    wxPoint point;
    // ESC cancels the wait, so WaitPoint is expected to return 0.
    EXPECT_EQ(canvas->WaitPoint(&point, "Wait", nullptr, 0, 0), 0);
    step.Stop();
    EXPECT_FALSE(closedDuringWait);
    EXPECT_EQ(modal.Count(), 2) << "the refusal gave no message";
    EXPECT_EQ(GetMainWindow(), frame) << "the frame is still there";
    EXPECT_TRUE(frame->Close());
    // The frame's destruction is deferred; yielding lets it run so the main window becomes null.
    YieldEvents();
    EXPECT_EQ(GetMainWindow(), nullptr);
}

} // namespace
