// What the input steps of the canvas tests wait for: a real move of the pointer sent through the X
// server is said to be handled only once the window has had it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "wait_until.h"

// The toolkit takes the events queued so far at the start of a drawing cycle and holds back the moves
// that come after, until the next cycle: a move sent in the middle of one waits for the next.
TEST(SentInput, AMoveSentInTheMiddleOfADrawingCycleIsHandledBeforeItIsSaidToBe)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "moves", wxPoint(0, 0), wxSize(300, 200));
    auto* area = new wxWindow(frame, wxID_ANY);
    frame->Show();
    ASSERT_TRUE(WaitUntilPainted(area));
    std::vector<std::string> moves;
    area->Bind(wxEVT_MOTION, [&moves](wxMouseEvent& event) {
        moves.push_back(std::to_string(event.GetX()) + "," + std::to_string(event.GetY()));
    });
    wxUIActionSimulator pointer;
    TSentInput input(area);
    pointer.MouseMove(area->ClientToScreen(wxPoint(10, 10)));
    input.Sent();
    ASSERT_TRUE(WaitUntil([&] { return input.Handled(); }));
    ASSERT_FALSE(moves.empty());
    ASSERT_EQ(moves.back(), "10,10");

    struct Middle
    {
        wxUIActionSimulator* pointer;
        TSentInput* input;
        wxPoint to;
        bool sent = false;
    } middle{&pointer, &input, area->ClientToScreen(wxPoint(60, 40))};
    GdkFrameClock* clock = gtk_widget_get_frame_clock(frame->GetHandle());
    ASSERT_NE(clock, nullptr);
    const gulong handler = g_signal_connect_swapped(clock, "before-paint", G_CALLBACK(+[](Middle* m) {
                                                        if (m->sent) return;
                                                        m->sent = true;
                                                        m->pointer->MouseMove(m->to);
                                                        m->input->Sent();
                                                    }),
                                                    &middle);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    const bool said = WaitUntil([&] { return middle.sent && input.Handled(); });
    g_signal_handler_disconnect(clock, handler);
    ASSERT_TRUE(said);
    EXPECT_EQ(moves.back(), "60,40") << "said to be handled before the window had the move";
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
