// The keys of the line and choice dialogs opened from the program's main window under a window manager,
// which gives the keyboard to each dialog as it maps it: typed through the X server as a user types them,
// in English and in French. Under a window manager the toolkit may show a dialog only after its opening
// has run, once the window manager has told it the size of the dialog's frame (here, the dialogs opened
// after the first ones), and GTK then gives the keys to a control of its own finding.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/language_guard.h"
#include "base/dialog_runners.h"
#include "canvas/document_window.h"
#include "keyboard.h"
#include "modal_script.h"
#include "model/pen.h"
#include "main_window_with_document.h"
#include "openbox.h"
#include "wait_until.h"

// Line Properties opens with the keys in its selected width, so "5" typed at once and Enter give the pen
// that width; in Text Alignment, Down, Down and Enter choose the third item.
TEST(DialogKeysUnderAWindowManager, TheWidthTypedAtOnceAndTheArrowsChoose)
{
    TOpenbox openbox;
    ASSERT_TRUE(openbox.Start());
    TMainWindowWithDocument window;
    ASSERT_TRUE(window.Open());
    MyClient* client = window.client;

    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        std::function<void()> type;
        wxString result;
    } cases[] = {
        {"Line Properties",
         [client](wxString& result) {
             TPen pen(*wxBLACK, 4, wxPENSTYLE_DOT);
             const bool ok = pen.RunDialog(client);
             result = wxString::Format("%d %d", pen.GetWidth(), int(pen.GetStyle()));
             return ok;
         },
         [] { TypeText("5"); }, wxString::Format("5 %d", int(wxPENSTYLE_DOT))},
        {"Text Alignment",
         [client](wxString& result) {
             uint16_t alignment = 0;
             const bool ok = RunTextAlignDialog(client, alignment);
             result = wxString::Format("%d", alignment);
             return ok;
         },
         [] {
             PressKey(WXK_DOWN);
             PressKey(WXK_DOWN);
         },
         "2"},
    };
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == DISPLAY_LANGUAGE_FRENCH ? " in French" : ""));
            ModalScript script;
            // The window manager gives the dialog the keyboard as it maps it.
            script.Script([&](wxDialog* dialog) { TypeThenPressEnter(dialog, c.type); }, nullptr, 1);
            wxString result;
            EXPECT_TRUE(c.run(result));
            EXPECT_EQ(result.utf8_string(), c.result.utf8_string());
            EXPECT_EQ(script.Count(), 1);
        }
    }
}
