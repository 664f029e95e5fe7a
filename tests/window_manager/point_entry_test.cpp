// The point entry of the polygon, the multiline and their rounded kinds in the program's main window
// under a window manager, driven as a user drives it: a real click on the tool's button, real moves
// and clicks of the pointer, real keys.
#include <string>

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/uiaction.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/tool_panel.h"
#include "base/command_ids.h"
#include "base/preferences.h"
#include "canvas/document_window.h"
#include "canvas/input_loop.h"
#include "canvas/loop_fixture.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "shapes/register_all.h"
#include "main_window_with_document.h"
#include "openbox.h"
#include "test_util.h"
#include "wait_until.h"
#include "app/window_preferences_guard.h"

// DEL takes the floating point back: the window shows the outline without it before the pointer moves
// again, the page where the removed point's edges went as it was.
TEST(PointEntryUnderAWindowManager, DelShowsTheOutlineWithoutTheFloatingPointAtOnce)
{
    TOpenbox openbox;
    ASSERT_TRUE(openbox.Start());
    const bool savedRepeat = PrefRepeatAddObject;
    PrefRepeatAddObject = false;
    TMainWindowWithDocument window;
    ASSERT_TRUE(window.Open());
    MyFrame* frame = window.frame;
    MyClient* client = window.client;

    wxUIActionSimulator pointer;
    const auto screenOf = [client](wxPoint page) {
        return client->ClientToScreen(client->PageToDevice(page));
    };
    const auto same = [client](const wxImage& a, const wxImage& b, wxPoint page) {
        return SameAround(a, b, client->PageToDevice(page), 3);
    };
    const wxImage page = ShownPictureOf(client);
    ASSERT_TRUE(page.IsOk()) << "no picture of the window";
    for (int tool :
         {ID_TOOL_POLYGON, ID_TOOL_ROUNDED_POLYGON, ID_TOOL_MULTILINE, ID_TOOL_ROUNDED_MULTILINE}) {
        SCOPED_TRACE(tool);
        wxImage floating, after;
        // First point (100, 100), then (250, 100), the floating point led on to (250, 300).
        InputScript script(client,
                           {[&] {
                                pointer.MouseMove(screenOf({100, 100}));
                            },
                            [&] { pointer.MouseClick(); },
                            [&] { pointer.MouseMove(AnchorOnScreen(client) + wxPoint(150, 0)); },
                            [&] { pointer.MouseClick(); },
                            [&] { pointer.MouseMove(AnchorOnScreen(client) + wxPoint(0, 200)); },
                            [&] { floating = ShownPictureOf(client); }, [&] { pointer.Char(WXK_DELETE); },
                            [&] { after = ShownPictureOf(client); }, [&] { pointer.Char(WXK_ESCAPE); }},
                           10000, &CanvasReadyForInput);
        wxBitmapButton* button = frame->GetToolPanel()->GetToolButton(tool);
        ASSERT_NE(button, nullptr);
        pointer.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
        HandleServerEvents();
        pointer.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return script.Finished() && !TInputLoop::IsAnyRunning(); }))
            << "the entry did not take its input";
        ASSERT_TRUE(floating.IsOk() && after.IsOk()) << "no picture of the window";
        // The edge to the floating point and the floating point's cross, then none of them.
        for (const wxPoint at : {wxPoint(250, 200), wxPoint(250, 300)}) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            EXPECT_FALSE(same(floating, page, at)) << "the outline to the floating point was not shown";
            EXPECT_TRUE(same(after, page, at)) << "the removed point's outline still shows";
        }
        EXPECT_FALSE(same(after, page, {175, 100})) << "the edge between the clicked points is gone";
        // Two clicked points and ESC make nothing.
        EXPECT_EQ(client->GetDocument()->GetCount(), 0);
    }
    PrefRepeatAddObject = savedRepeat;
}
