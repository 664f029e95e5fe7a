// Long work under its progress, as the user meets it: the windows repaint while it runs, its dialog
// shows after a moment, drawn on the screen with its message, a gauge that moves and a Cancel that a
// real click or Escape presses; work on a thread runs while the loop takes the events and wakes it
// when done.
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

#include "base/session_end_asked.h"
#include "base/work_progress.h"
#include "base/work_progress_dialog.h"
#include "keyboard.h"
#include "modal_script.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

// The progress dialog on the screen now, or null.
TWorkProgressDialog* ShownProgressDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TWorkProgressDialog*>(top); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

wxImage PartOf(const wxImage& picture, wxWindow* dialog, wxWindow* control)
{
    const wxRect at(dialog->ScreenToClient(control->GetScreenPosition()), control->GetSize());
    return picture.GetSubImage(at.Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight())));
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

// A guard on work that waits for something the test drives: past it, the test fails and the work ends.
class Guard
{
public:
    bool Expired() const
    {
        return std::chrono::steady_clock::now() - m_begun > std::chrono::seconds(kWaitGuardSeconds);
    }

private:
    std::chrono::steady_clock::time_point m_begun = std::chrono::steady_clock::now();
};

class WorkProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "work", wxDefaultPosition, wxSize(400, 300));
        panel = new wxPanel(frame);
        panel->Bind(wxEVT_PAINT, [counted = paints](wxPaintEvent& event) {
            wxPaintDC dc(static_cast<wxWindow*>(event.GetEventObject()));
            ++*counted;
        });
        frame->Show();
        ASSERT_TRUE(WaitUntilShown(frame));
    }
    void TearDown() override
    {
        HoldWorkAt(nullptr);
        frame->Destroy();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    // Shared with the paint handler, which may outlive the test while its window is being destroyed.
    std::shared_ptr<std::atomic<int>> paints = std::make_shared<std::atomic<int>>(0);
};

TEST_F(WorkProgressTest, AfterAMomentItsDialogIsDrawnItsGaugeMovesAndAClickOnCancelStopsTheWork)
{
    TWorkProgress progress("Test work", "Working for the test...", frame);
    progress.SetTotal(100);
    progress.SetDone(10);
    const Guard guard;
    enum
    {
        AWAIT_DIALOG,
        AWAIT_GAUGE,
        CLICK,
        AWAIT_CANCEL,
    } state = AWAIT_DIALOG;
    wxImage gaugeBefore;
    int slicesBeforeDialog = 0;
    const TWorkEnd end = progress.Run([&] {
        if (progress.Stopped()) return TWorkStep::Done;
        if (guard.Expired()) {
            ADD_FAILURE() << "the work was still at step " << state;
            return TWorkStep::Done;
        }
        TWorkProgressDialog* dialog = ShownProgressDialog();
        switch (state) {
        case AWAIT_DIALOG: {
            // The window is not taken from the user's input before it is the work's: it repaints.
            if (!dialog) {
                ++slicesBeforeDialog;
                return TWorkStep::More;
            }
            EXPECT_TRUE(progress.IsShown());
            EXPECT_FALSE(frame->IsEnabled()) << "the other windows take input while the work runs";
            EXPECT_TRUE(WaitUntilPainted(dialog));
            const wxImage picture = ShownPictureOf(dialog);
            EXPECT_TRUE(picture.IsOk());
            EXPECT_GE(ColoursOf(picture, dialog->GetMessage()), 2u) << "the message is not drawn";
            EXPECT_GE(ColoursOf(picture, dialog->GetGauge()), 2u) << "the gauge is not drawn";
            EXPECT_GE(ColoursOf(picture, dialog->GetCancelButton()), 2u) << "Cancel is not drawn";
            gaugeBefore = PartOf(picture, dialog, dialog->GetGauge());
            progress.SetDone(90);
            state = AWAIT_GAUGE;
            return TWorkStep::More;
        }
        case AWAIT_GAUGE: {
            // The loop shows what the work reports, between two of its slices.
            if (dialog->GetGauge()->GetValue() < 900) return TWorkStep::More;
            EXPECT_TRUE(WaitUntilOnScreen(dialog, [&] {
                return !SamePixels(PartOf(ShownPictureOf(dialog), dialog, dialog->GetGauge()), gaugeBefore);
            })) << "the gauge's pixels did not change";
            state = CLICK;
            return TWorkStep::More;
        }
        case CLICK: {
            ClickMiddleOf(dialog->GetCancelButton());
            state = AWAIT_CANCEL;
            return TWorkStep::More;
        }
        case AWAIT_CANCEL:
            // The click is taken by the loop, between two slices.
            return TWorkStep::More;
        }
        return TWorkStep::Done;
    });
    EXPECT_EQ(end, TWorkEnd::Cancelled);
    EXPECT_EQ(state, AWAIT_CANCEL);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_GT(slicesBeforeDialog, 0);
    EXPECT_TRUE(frame->IsEnabled()) << "the windows stay disabled after the work";
}

TEST_F(WorkProgressTest, EscapePressesCancel)
{
    TWorkProgress progress("Test work", "Working for the test...", frame);
    const Guard guard;
    bool pressed = false;
    const TWorkEnd end = progress.Run([&] {
        if (progress.Stopped() || guard.Expired()) return TWorkStep::Done;
        TWorkProgressDialog* dialog = ShownProgressDialog();
        if (!dialog || pressed) return TWorkStep::More;
        pressed = true;
        EXPECT_TRUE(FocusField(dialog->GetCancelButton()));
        PressKey(WXK_ESCAPE);
        return TWorkStep::More;
    });
    EXPECT_EQ(end, TWorkEnd::Cancelled);
    EXPECT_FALSE(guard.Expired());
}

// Work that is done before a moment has passed shows no dialog; meanwhile the window repaints, and
// its other windows are given back their input afterwards.
TEST_F(WorkProgressTest, TheWindowsRepaintBetweenTheSlicesAndQuickWorkShowsNoDialog)
{
    TWorkProgress progress("Test work", "Working for the test...", frame);
    const Guard guard;
    const int before = *paints;
    panel->Refresh();
    int slices = 0;
    const TWorkEnd end = progress.Run([&] {
        ++slices;
        EXPECT_EQ(ShownProgressDialog(), nullptr);
        EXPECT_FALSE(frame->IsEnabled() && slices > 1);
        return *paints > before || guard.Expired() ? TWorkStep::Done : TWorkStep::More;
    });
    EXPECT_EQ(end, TWorkEnd::Done);
    EXPECT_GT(*paints, before) << "the window did not repaint while the work ran";
    EXPECT_GT(slices, 1);
    EXPECT_FALSE(progress.IsShown());
    EXPECT_TRUE(frame->IsEnabled());
}

// Work on a thread runs while the loop takes the events: here it waits for a paint of the window, which
// only the loop can bring; its end wakes the loop, which then answers at once.
TEST_F(WorkProgressTest, WorkOnAThreadRunsWhileTheWindowRepaintsAndItsEndWakesTheLoop)
{
    TWorkProgress progress("Test work", "Working for the test...", frame);
    const int before = *paints;
    panel->Refresh();
    std::atomic<bool> painted{false};
    const TWorkEnd end = progress.RunOnThread([&] {
        const auto begun = std::chrono::steady_clock::now();
        while (*paints <= before && !progress.Stopped() &&
               std::chrono::steady_clock::now() - begun < std::chrono::seconds(kWaitGuardSeconds))
            std::this_thread::yield();
        painted = *paints > before;
    });
    EXPECT_EQ(end, TWorkEnd::Done);
    EXPECT_TRUE(painted) << "the window did not repaint while the thread worked";
}

// A part of the work that is held waits there until the work is to stop: on a thread, SetPhase
// returns only then; on the GUI thread, the loop calls no more slices. The dialog shows meanwhile, and
// its Cancel ends the hold. Whether the work has been held there is known from the moment it stands
// there.
TEST_F(WorkProgressTest, AHeldPartWaitsUntilTheWorkIsToStop)
{
    HoldWorkAt("held part");
    {
        const CancelShownProgress user;
        TWorkProgress progress("Test work", "Working for the test...", frame);
        std::atomic<bool> passed{false};
        TWorkThread thread(progress);
        const TWorkEnd end = progress.Run([&] {
            if (!thread.IsStarted()) {
                thread.Start([&] {
                    progress.SetPhase("another part");
                    EXPECT_FALSE(HasWorkReachedHold());
                    progress.SetPhase("held part");
                    passed = true;
                });
                return TWorkStep::Wait;
            }
            if (thread.IsFinished()) return TWorkStep::Done;
            EXPECT_FALSE(passed && !progress.Stopped());
            return TWorkStep::Wait;
        });
        EXPECT_EQ(end, TWorkEnd::Cancelled);
        EXPECT_TRUE(user.Shown());
        EXPECT_TRUE(passed);
        EXPECT_TRUE(HasWorkReachedHold());
    }
    // Named again, the part has not been reached yet.
    HoldWorkAt("held part");
    EXPECT_FALSE(HasWorkReachedHold());
    {
        const CancelShownProgress user;
        TWorkProgress progress("Test work", "Working for the test...", frame);
        int slices = 0;
        const TWorkEnd end = progress.Run([&] {
            if (++slices == 1) {
                progress.SetPhase("held part");
                return TWorkStep::More;
            }
            // Called again only once the work is to stop.
            EXPECT_TRUE(progress.Stopped());
            EXPECT_TRUE(HasWorkReachedHold());
            return TWorkStep::Done;
        });
        EXPECT_EQ(end, TWorkEnd::Cancelled);
        EXPECT_TRUE(user.Shown());
        EXPECT_EQ(slices, 2);
    }
}

// The session's end stops the work as Cancel does, and the run says so.
TEST_F(WorkProgressTest, TheSessionsEndStopsTheWork)
{
    TWorkProgress progress("Test work", "Working for the test...", frame);
    int slices = 0;
    const TWorkEnd end = progress.Run([&] {
        if (progress.Stopped()) return TWorkStep::Done;
        if (++slices == 3) NoteSessionEndAsked();
        return TWorkStep::More;
    });
    SessionEndAskedFlag.store(false);
    EXPECT_EQ(end, TWorkEnd::SessionEnded);
    EXPECT_EQ(slices, 3);
}

// Work given up while its thread is in a part that nothing stops (a library's own work) lets the
// thread go: the run ends at once, and once the thread has ended, it is joined and what it used is
// let go on the GUI thread.
TEST_F(WorkProgressTest, AThreadLetGoOfEndsTheRunAtOnceAndIsReleasedWhenItEnds)
{
    // What the thread shares with the test, which ends it.
    struct TShared
    {
        std::atomic<bool> inPart{false};
        std::atomic<bool> endPart{false};
    };
    const auto shared = std::make_shared<TShared>();
    bool released = false, releasedOnTheGuiThread = false;
    {
        TWorkProgress progress("Test work", "Working for the test...", frame);
        TWorkThread thread(progress);
        const Guard guard;
        const TWorkEnd end = progress.Run([&] {
            if (!thread.IsStarted()) {
                thread.Start([shared] {
                    shared->inPart = true;
                    while (!shared->endPart)
                        std::this_thread::yield();
                });
                return TWorkStep::Wait;
            }
            if (shared->inPart && !progress.Stopped()) progress.Cancel();
            if (progress.Stopped() || guard.Expired()) {
                thread.LetGo([&, shared] {
                    released = true;
                    releasedOnTheGuiThread = wxThread::IsMain() && shared->endPart;
                });
                return TWorkStep::Done;
            }
            return TWorkStep::Wait;
        });
        EXPECT_EQ(end, TWorkEnd::Cancelled);
        EXPECT_FALSE(guard.Expired());
    }
    EXPECT_FALSE(released) << "the run waited for the thread";
    shared->endPart = true;
    EXPECT_TRUE(WaitUntil([&] { return released; })) << "what the thread used was not let go";
    EXPECT_TRUE(releasedOnTheGuiThread);
}

} // namespace
