// The main window started maximised, as the stored geometry asks, under a window manager: only one
// maximises a window, so the test starts openbox on its display when none runs there.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/image.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/status_bar.h"
#include "base/preferences.h"
#include "canvas/document_window.h"
#include "openbox.h"
#include "test_util.h"
#include "wait_until.h"
#include "app/window_preferences_guard.h"

TEST(MaximisedStart, TheStatusPanesShowTheirTextsAndNothingElse)
{
    TOpenbox openbox;
    ASSERT_TRUE(openbox.Start());
    // The geometry a frame closed maximised stores: the screen area it covered.
    WindowPreferencesGuard preferences;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    preferences.Place(screen, true);
    CreateAppPictures();
    // Made, shown and raised as the start does.
    MyFrame* frame = CreateMainFrame("Drevon2");
    wxTheApp->SetTopWindow(frame);
    frame->Raise();
    ASSERT_TRUE(WaitUntilShown(frame));
    ASSERT_TRUE(WaitUntil([&] { return frame->IsMaximized(); }, [] { return std::string("not maximised"); }));
    TStatusBar* bar = frame->GetPaneBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntilPainted(bar));
    // Then a document fills the panes, as one named on the command line does.
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    page->UpdateStatusPanes();
    ASSERT_TRUE(WaitUntilPainted(bar));
    const wxImage shown = ShownPictureOf(bar);
    ASSERT_TRUE(shown.IsOk()) << "the X server gave no picture of the status bar";

    // Each pane lies over its field, and the field shows the pane's text alone: no ink beside it, where
    // the bar's own text underneath or an earlier paint would show.
    for (int i = 1; i < 5; ++i) {
        TStatusPane* pane = bar->GetPane(i);
        const std::string label = pane->GetLabel().utf8_string();
        SCOPED_TRACE(label);
        ASSERT_FALSE(label.empty());
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(i, field));
        field.Deflate(TStatusBar::PaneInset);
        EXPECT_EQ(pane->GetRect(), field);
        field.Intersect(wxRect(shown.GetSize()));
        const int textWidth = pane->GetTextExtent(pane->GetLabel()).x;
        const int textLeft = field.x + (field.width - textWidth) / 2;
        // The paper of the field inside the pane's margins: its most common colour.
        std::map<unsigned long, int> counts;
        for (int y = field.y; y <= field.GetBottom(); ++y)
            for (int x = field.x; x <= field.GetRight(); ++x)
                ++counts[PixelAt(shown, x, y).GetRGB()];
        unsigned long paper = 0;
        int most = 0;
        for (const auto& count : counts)
            if (count.second > most) {
                most = count.second;
                paper = count.first;
            }
        int inkLeft = field.GetRight() + 1, inkRight = field.x - 1;
        for (int y = field.y; y <= field.GetBottom(); ++y)
            for (int x = field.x; x <= field.GetRight(); ++x)
                if (PixelAt(shown, x, y).GetRGB() != paper) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        EXPECT_LE(inkLeft, inkRight) << "the text is not shown";
        // The glyphs' own margins and smoothing reach a pixel or two past the measured text.
        EXPECT_GE(inkLeft, textLeft - 2)
            << "ink left of the text in the field " << field.x << " to " << field.GetRight();
        EXPECT_LE(inkRight, textLeft + textWidth + 2)
            << "ink right of the text in the field " << field.x << " to " << field.GetRight();
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteAppPictures();
}

// Closed maximised, the window stores the screen area it covers with its window manager's frame: the
// work area it was maximised to, whether it started maximised or the user maximised it. The toolkit's
// own rectangle of it has its client's top with its frame's height.
TEST(MaximisedStart, ClosedMaximisedTheWindowStoresTheScreenAreaItCovers)
{
    TOpenbox openbox;
    ASSERT_TRUE(openbox.Start());
    WindowPreferencesGuard preferences;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    CreateAppPictures();
    for (const bool startedMaximised : {true, false}) {
        SCOPED_TRACE(startedMaximised ? "started maximised" : "maximised once shown");
        preferences.Place({100, 80, 700, 500}, startedMaximised);
        MyFrame* frame = CreateMainFrame("Drevon2");
        wxTheApp->SetTopWindow(frame);
        frame->Raise();
        ASSERT_TRUE(WaitUntilShown(frame));
        if (!startedMaximised) frame->Maximize();
        // Until the X server shows the window, its frame included, over the work area.
        const auto covered = [frame] {
            GdkRectangle extents = {};
            gdk_window_get_frame_extents(gtk_widget_get_window(frame->GetHandle()), &extents);
            return wxRect(extents.x, extents.y, extents.width, extents.height);
        };
        ASSERT_TRUE(WaitUntil([&] { return frame->IsMaximized() && covered() == screen; },
                              [&] {
                                  const wxRect r = covered();
                                  return "the window covers " + std::to_string(r.x) + ", " +
                                         std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
                                         std::to_string(r.height);
                              }));
        // File > Exit.
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        frame->GetEventHandler()->ProcessEvent(exit);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(wxRect(PrefFrameX, PrefFrameY, PrefFrameWidth, PrefFrameHeight), screen);
        EXPECT_TRUE(PrefFrameMaximized);
    }
    DeleteAppPictures();
}
