// The dialogs that take typed numbers, driven as a user drives them: the texts they open with,
// what is typed, the messages that refuse it, and what the caller gets back.
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/language_guard.h"
#include "base/dialog_runners.h"
#include "base/prompts.h"
#include "canvas/client.h"
#include "dialogs/angle.h"
#include "dialogs/choose_pen.h"
#include "dialogs/color.h"
#include "dialogs/layer.h"
#include "dialogs/options.h"
#include "dialogs/text_entry.h"
#include "dialogs/value_entry.h"
#include "base/command_ids.h"
#include "base/main_window.h"
#include "canvas/input_loop.h"
#include "keyboard.h"
#include "modal_script.h"
#include "model/pen.h"
#include "shapes/rectangle.h"
#include "units/preference_guard.h"

namespace {

// Depth-first: a child comes before its own descendants. Disabled and read-only texts count too,
// so opensWith and the field count in Check include fields the user cannot type in.
std::vector<wxTextCtrl*> TextsOf(wxWindow* root)
{
    std::vector<wxTextCtrl*> texts;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) texts.push_back(text);
        for (wxTextCtrl* inner : TextsOf(child))
            texts.push_back(inner);
    }
    return texts;
}

// Unlike TextsOf, keeps only enabled, editable fields, gathered by visiting each text with a
// predicate that never ends the search. This is the order TypeEntry fills them in.
std::vector<wxTextCtrl*> EnabledTexts(wxWindow* root)
{
    std::vector<wxTextCtrl*> texts;
    FindChild<wxTextCtrl>(root, [&](wxTextCtrl* text) {
        if (text->IsEnabled() && text->IsEditable()) texts.push_back(text);
        return false;
    });
    return texts;
}

// The control that has the keys in a dialog without text fields: its first radio box or check box.
wxWindow* FirstChoiceControl(wxWindow* dialog)
{
    // Radio box first; null if the dialog has neither.
    if (auto* radio = FindChild<wxRadioBox>(dialog)) return radio;
    return FindChild<wxCheckBox>(dialog);
}

// One run of a dialog: the texts it opens with, then the entries typed, one set of texts per press
// of OK; a refused entry brings a message (answered) or leaves the dialog open, and the next set
// is typed. With cancel, the last set is typed and Cancel pressed instead of OK.
struct EntryCase
{
    const char* name;
    // Opens the dialog on the case's start value; true when accepted, with the result in words.
    std::function<bool(wxString& result)> run;
    // Every text the dialog shows when first opened, in TextsOf order. It is compared only when
    // entries are set directly, so the keyboard cases leave it empty.
    std::vector<wxString> opensWith;
    // One set per press of OK or Enter. When entries are set directly, each set has one text per
    // field, empty texts included.
    std::vector<std::vector<wxString>> typed;
    bool cancel;
    // Whether run reports the dialog accepted. result is written either way.
    bool accepted;
    wxString result;
    // Titles and messages of every dialog shown, in order.
    std::vector<wxString> seen;
};

class EntryDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canvas is 2000 by 1000 pixels; each test sets the page ratio it needs.
        frame = new wxFrame(nullptr, wxID_ANY, "entry", wxDefaultPosition, wxSize(300, 200));
        canvas = new TClient(frame, 2000, 1000);
        frame->Show();
    }
    // The canvas is a child of the frame and is destroyed with it.
    void TearDown() override { frame->Destroy(); }

    // The texts of an entry typed into the enabled text fields in order (a field without one is left as
    // it is); in a dialog without text fields, typed on its first radio box or check box.
    static void TypeEntry(wxDialog* dialog, const std::vector<wxString>& entry)
    {
        // Each field is selected before its text is typed, so the keys replace what it showed. The
        // ASSERT_EQ then catches any key the field's filter dropped.
        const std::vector<wxTextCtrl*> texts = EnabledTexts(dialog);
        if (texts.empty()) {
            wxWindow* control = FirstChoiceControl(dialog);
            ASSERT_TRUE(FocusField(control)) << "the dialog's control never got the keyboard focus";
            if (!entry.empty()) TypeText(entry[0]);
            return;
        }
        // An entry with more texts than there are enabled fields stops the script.
        ASSERT_LE(entry.size(), texts.size());
        for (size_t i = 0; i < entry.size(); ++i) {
            if (entry[i].empty()) continue;
            ASSERT_TRUE(FocusField(texts[i])) << "field " << i << " never got the keyboard focus";
            texts[i]->SelectAll();
            TypeText(entry[i]);
            ASSERT_EQ(texts[i]->GetValue(), entry[i]);
        }
    }

    // With typedWithKeys, the entries are typed through the X server and each ends with Enter, the
    // cancelled one with Escape (TypeEntry); otherwise they are put in the fields and OK or Cancel is
    // clicked.
    void Check(const EntryCase& c, bool typedWithKeys = false)
    {
        SCOPED_TRACE(c.name);
        ModalScript script;
        // Refusal messages are answered OK. The dialog under test then either stays open or is
        // shown again, and the script below serves it in both cases.
        script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
        // next and first live outside the script. A dialog shown again after a refusal therefore
        // continues with the following entry and does not check its opening texts a second time.
        size_t next = 0;
        bool first = true;
        script.Script(
            [&](wxDialog* dialog) {
                const std::vector<wxTextCtrl*> texts = TextsOf(dialog);
                // Opening texts are checked only when entries are set directly, and only on the
                // first showing.
                if (first && !typedWithKeys) {
                    std::vector<wxString> shown;
                    for (wxTextCtrl* text : texts)
                        shown.push_back(text->GetValue());
                    EXPECT_EQ(shown, c.opensWith);
                    first = false;
                }
                while (next < c.typed.size() && dialog->IsModal()) {
                    const std::vector<wxString>& entry = c.typed[next++];
                    // next has already moved on, so this is true only for the last set of a cancel
                    // case.
                    const bool cancel = c.cancel && next == c.typed.size();
                    if (typedWithKeys) {
                        TypeEntry(dialog, entry);
                        PressKey(cancel ? WXK_ESCAPE : WXK_RETURN);
                        continue;
                    }
                    // Each set must name every field, disabled ones included, since SetValue is
                    // applied to each. SetValue does not go through the key filters, so a text
                    // such as 2x reaches the validator.
                    ASSERT_EQ(entry.size(), texts.size());
                    for (size_t i = 0; i < texts.size(); ++i)
                        texts[i]->SetValue(entry[i]);
                    // The dialog may now be closed by OK, closed and shown again after a refusal
                    // message, or kept open by a validator; the while condition handles all three.
                    PressButton(dialog, cancel ? wxID_CANCEL : wxID_OK);
                }
                // Every set used up and the dialog still open: Cancel closes it so that run can
                // return.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the dialog stayed open after the last entry";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
        wxString result;
        EXPECT_EQ(c.run(result), c.accepted);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(next, c.typed.size()) << "every entry was typed";
        EXPECT_EQ(script.seen, c.seen);
    }

    // The choice dialogs opened by their runners on a start choice: true when accepted, the choice in words.
    std::function<bool(wxString&)> SizingMode(uint16_t start)
    {
        // start is captured by value, so each call opens the dialog on the same start whatever an
        // earlier run chose.
        return [this, start](wxString& result) {
            uint16_t mode = start;
            const bool ok = RunSizingModeDialog(canvas, mode);
            result = wxString::Format("%d", mode);
            return ok;
        };
    }
    std::function<bool(wxString&)> CircleFormat(int startFormat, int startType)
    {
        return [this, startFormat, startType](wxString& result) {
            int format = startFormat, type = startType;
            const bool ok = RunCircleFormatDialog(canvas, format, type);
            result = wxString::Format("%d %d", format, type);
            return ok;
        };
    }
    std::function<bool(wxString&)> TextAlign(uint16_t start)
    {
        return [this, start](wxString& result) {
            uint16_t alignment = start;
            const bool ok = RunTextAlignDialog(canvas, alignment);
            result = wxString::Format("%d", alignment);
            return ok;
        };
    }

    // Line Properties opened by its runner on the canvas, on a pen of that width and style, round ends and
    // joins: true when accepted, the pen in words (width, style, cap, join).
    std::function<bool(wxString&)> LineProperties(int width, wxPenStyle style)
    {
        // The dialog runs through the pen's own RunDialog, so the result is the pen as the dialog
        // left it. Width, style, cap and join are all reported, so any unintended change shows.
        return [this, width, style](wxString& result) {
            TPen pen(*wxBLACK, width, style);
            const bool ok = pen.RunDialog(canvas);
            result = PenWords(pen.GetWidth(), pen.GetStyle(), pen.GetCap(), pen.GetJoin());
            return ok;
        };
    }
    static wxString PenWords(int width, wxPenStyle style, wxPenCap cap = wxCAP_ROUND,
                             wxPenJoin join = wxJOIN_ROUND)
    {
        // Styles, caps and joins are written as their enum numbers, so expected and actual values
        // compare as plain text.
        return wxString::Format("%d %d %d %d", width, int(style), int(cap), int(join));
    }

    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

// Each Words overload formats a result the way the case tables write it: 300, 100 200, 12 x 300.
wxString Words(int v)
{
    return wxString::Format("%d", v);
}
wxString Words(const wxPoint& p)
{
    return wxString::Format("%d %d", p.x, p.y);
}
wxString Words(const wxSize& s)
{
    return wxString::Format("%d x %d", s.x, s.y);
}

TEST_F(EntryDialogsTest, LoadChangeStoreRefuseAndCancel)
{
    canvas->GetPage()->SetRatio(0.01); // centimetres: 0.01 cm per pixel
    const wxString refusedLength = "You must give a number between -10000000 and 10000000";
    const wxString notANumber = "Please enter a number.";
    const wxString refusedAngle = "You must give an integer value between -359 and 359";
    const wxString refusedPage = "You must give an integer value between 1 and 100000";
    const wxString refusedSize = "You must give an integer value between -2147483648 and 2147483647";
    // A comma is the preferences' decimal separator for the rest of the test, which is why 3,5
    // reads as 3.5.
    SeparatorGuard separators(L',', L'-');

    // Each factory captures its start, so every case opens a fresh dialog on its own value. The
    // result is written whether or not the dialog was accepted.
    auto length = [this](int start) {
        return [this, start](wxString& result) {
            int value = start;
            const bool ok = canvas->RunValueDialog(value, "Corner", "Radius :");
            result = Words(value);
            return ok;
        };
    };
    auto point = [this](wxPoint start) {
        return [this, start](wxString& result) {
            wxPoint value = start;
            const bool ok = canvas->RunXYDialog(value, "Set Position", "X :", "Y :");
            result = Words(value);
            return ok;
        };
    };
    auto size = [this](wxSize start) {
        return [this, start](wxString& result) {
            wxSize value = start;
            // TDialogSizeInt shows whole numbers as they are, unscaled, unlike the lengths: 400
            // shows as 400.
            TDialogSizeInt dialog(canvas, "Size");
            const bool ok = dialog.Run(value);
            result = Words(value);
            return ok;
        };
    };
    auto angle = [this](int start) {
        return [this, start](wxString& result) {
            int value = start;
            const bool ok = RunAngleDialog(canvas, value);
            result = Words(value);
            return ok;
        };
    };
    auto text = [this](wxString start) {
        return [this, start](wxString& result) {
            result = start;
            // AskText edits result in place, so a cancelled case finds the start text still there.
            return AskText(canvas, result, "Symbol", "Name of the symbol", 40);
        };
    };
    auto integer = [this](int start) {
        return [this, start](wxString& result) {
            int value = start;
            // Accepted only when the answer is wxID_OK; the value is written into result either
            // way.
            const int answer = AskInteger(canvas, value, 3, 20, "Sides", "Number of sides", 2);
            result = Words(value);
            return answer == wxID_OK;
        };
    };
    // Reads the page bounds after the dialog, so a refused or cancelled entry leaves 2000 x 1000.
    auto pageSize = [this](wxString& result) {
        const bool ok = canvas->SetPageSizeInPixels();
        result = Words(wxSize(canvas->GetPage()->x2 - canvas->GetPage()->x1,
                              canvas->GetPage()->y2 - canvas->GetPage()->y1));
        return ok;
    };

    // At ratio 0.01, a length of 250 shows as 2.5, and 1e2 reads as 100, which is 10000. 123456789
    // shows with six significant digits as 1.23457e+06, and accepting that text gives 1234570 ×
    // 100 = 123457000, not the start value. An empty text keeps the start for lengths and sizes
    // but is refused for angles and integers. For sizes, 12,5 brings the range message, 3- is not
    // a number, and +4 reads as 4. Set straight into the field, 2x passes no key filter; the
    // validator refuses it and the dialog stays open for the Cancel.
    const EntryCase cases[] = {
        {"length in cm", length(250), {"2.5"}, {{"3"}}, false, true, "300", {"Corner"}},
        {"the decimal separator", length(250), {"2.5"}, {{"3,5"}}, false, true, "350", {"Corner"}},
        {"a text that is no number whole refused",
         length(250),
         {"2.5"},
         {{"2,5,1"}, {"2.5,1"}, {"1e"}, {"3.5"}},
         false,
         true,
         "350",
         {"Corner", "Error", notANumber, "Corner", "Error", notANumber, "Corner", "Error", notANumber,
          "Corner"}},
        {"exponent", length(250), {"2.5"}, {{"1e2"}}, false, true, "10000", {"Corner"}},
        {"empty keeps the start", length(250), {"2.5"}, {{""}}, false, true, "250", {"Corner"}},
        {"lone minus and lone point refused",
         length(-7),
         {"-0.07"},
         {{"-"}, {"."}, {""}},
         false,
         true,
         "-7",
         {"Corner", "Error", notANumber, "Corner", "Error", notANumber, "Corner"}},
        {"six significant digits",
         length(123456789),
         {"1.23457e+06"},
         {{"1.23457e+06"}},
         false,
         true,
         "123457000",
         {"Corner"}},
        {"overflow and out of range refused",
         length(250),
         {"2.5"},
         {{"1e999"}, {"1e8"}, {"-4"}},
         false,
         true,
         "-400",
         {"Corner", "Error", refusedLength, "Corner", "Error", refusedLength, "Corner"}},
        {"pasted letters refused by the filter",
         length(250),
         {"2.5"},
         {{"2x"}, {"7"}},
         true,
         false,
         "250",
         {"Corner", "Validation conflict", "'2x' contains invalid character(s)"}},
        {"cancel after typing", length(250), {"2.5"}, {{"7"}}, true, false, "250", {"Corner"}},
        {"point", point({250, -100}), {"2.5", "-1"}, {{"1", "2"}}, false, true, "100 200", {"Set Position"}},
        {"point: one coordinate kept",
         point({250, -100}),
         {"2.5", "-1"},
         {{"", "0.5"}},
         false,
         true,
         "250 50",
         {"Set Position"}},
        {"point: y out of range",
         point({250, -100}),
         {"2.5", "-1"},
         {{"1", "-1e9"}, {"1", "1"}},
         false,
         true,
         "100 100",
         {"Set Position", "Error", refusedLength, "Set Position"}},
        {"point: cancel",
         point({5, 6}),
         {"0.05", "0.06"},
         {{"9", "9"}},
         true,
         false,
         "5 6",
         {"Set Position"}},
        {"size", size({400, 300}), {"400", "300"}, {{"12", ""}}, false, true, "12 x 300", {"Size"}},
        {"size: a number that is not whole refused",
         size({400, 300}),
         {"400", "300"},
         {{"12.5", ""}, {"12,5", ""}, {"", "3-"}, {"13", "+4"}},
         false,
         true,
         "13 x 4",
         {"Size", "Error", refusedSize, "Size", "Error", refusedSize, "Size", "Error", notANumber, "Size"}},
        {"size: cancel", size({400, 300}), {"400", "300"}, {{"1", "1"}}, true, false, "400 x 300", {"Size"}},
        {"page size refused outside 1..100000",
         pageSize,
         {"2000", "1000"},
         {{"0", "10"}, {"100001", "10"}, {"500", "600"}},
         false,
         true,
         "500 x 600",
         {"Page Size", "Error", refusedPage, "Page Size", "Error", refusedPage, "Page Size"}},
        {"angle", angle(45), {"45"}, {{"359"}}, false, true, "359", {"Get Angle"}},
        {"angle: lowest", angle(-12), {"-12"}, {{"-359"}}, false, true, "-359", {"Get Angle"}},
        {"angle: minus zero", angle(10), {"10"}, {{"-0"}}, false, true, "0", {"Get Angle"}},
        {"angle: out of range and malformed refused",
         angle(10),
         {"10"},
         {{"360"}, {"-360"}, {""}, {"-"}, {"12-"}, {"90"}},
         false,
         true,
         "90",
         {"Get Angle", "Error", refusedAngle, "Get Angle", "Error", refusedAngle, "Get Angle", "Error",
          refusedAngle, "Get Angle", "Error", refusedAngle, "Get Angle", "Error", refusedAngle, "Get Angle"}},
        {"angle: cancel after a refusal",
         angle(10),
         {"10"},
         {{"400"}, {"20"}},
         true,
         false,
         "10",
         {"Get Angle", "Error", refusedAngle, "Get Angle"}},
        {"text", text("Old"), {"Old"}, {{"Roof"}}, false, true, "Roof", {"Symbol"}},
        {"text: empty refused",
         text("Old"),
         {"Old"},
         {{""}, {"Roof"}},
         false,
         true,
         "Roof",
         {"Symbol", "Error", "The text must not be empty or have more than 40 characters.", "Symbol"}},
        {"text: cancel", text("Old"), {"Old"}, {{"New"}}, true, false, "Old", {"Symbol"}},
        {"integer", integer(5), {"5"}, {{"12"}}, false, true, "12", {"Sides"}},
        {"integer: out of range and empty refused",
         integer(5),
         {"5"},
         {{"2"}, {"21"}, {""}, {"20"}},
         false,
         true,
         "20",
         {"Sides", "Error", "You must give an integer value between 3 and 20", "Sides", "Error",
          "You must give an integer value between 3 and 20", "Sides", "Error",
          "You must give an integer value between 3 and 20", "Sides"}},
        {"integer: cancel after a refusal",
         integer(5),
         {"5"},
         {{"99"}, {"7"}},
         true,
         false,
         "5",
         {"Sides", "Error", "You must give an integer value between 3 and 20", "Sides"}},
    };
    // Each case gets its own ModalScript inside Check, so no answer carries over to the next.
    for (const EntryCase& c : cases)
        Check(c);
}

// Under a numeric locale whose decimal mark is a comma, the texts still show and read the point.
TEST_F(EntryDialogsTest, NumbersIgnoreTheNumericLocale)
{
    // The name setlocale returns can be overwritten by its next call, so it is copied before the
    // locale changes.
    const char* current = setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current ? current : "C";
    // The test needs a locale whose decimal mark is a comma; the message names the locale that was
    // missing.
    ASSERT_TRUE(setlocale(LC_NUMERIC, "fr_FR.UTF-8") && localeconv()->decimal_point[0] == ',')
        << "fr_FR.UTF-8 is not installed (tools/install-deps.sh installs it)";
    // At ratio 0.01 the length 250 shows as 2.5 and the point 250,125 as 2.5 and 1.25, with points
    // whatever the locale.
    canvas->GetPage()->SetRatio(0.01);
    std::vector<wxString> opened;
    ModalScript script;
    // As opened shows, this script serves the Corner dialog, accepting it as it opened, and the
    // next one serves the Set Position dialog.
    script.Script(
        [&](wxDialog* d) {
            for (wxTextCtrl* text : TextsOf(d))
                opened.push_back(text->GetValue());
            PressButton(d, wxID_OK);
        },
        nullptr, 1);
    script.Script(
        [&](wxDialog* d) {
            const std::vector<wxTextCtrl*> texts = TextsOf(d);
            for (wxTextCtrl* text : texts)
                opened.push_back(text->GetValue());
            ASSERT_TRUE(FocusField(texts[0])) << "the field never got the keyboard focus";
            texts[0]->SelectAll();
            TypeText("3.5");
            // The keys come through the X server, so the field is awaited before OK.
            WaitUntil([&] { return texts[0]->GetValue() == "3.5"; });
            PressButton(d, wxID_OK);
        },
        nullptr, 1);
    int length = 250;
    const bool lengthAccepted = canvas->RunValueDialog(length, "Corner", "Radius :");
    wxPoint point(250, 125);
    const bool pointAccepted = canvas->RunXYDialog(point, "Set Position", "X :", "Y :");
    // Restored as soon as both dialogs are done, before any result is checked.
    setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(lengthAccepted);
    EXPECT_TRUE(pointAccepted);
    EXPECT_EQ(opened, (std::vector<wxString>{"2.5", "2.5", "1.25"}));
    EXPECT_EQ(length, 250) << "the text shown reads back as the length it came from";
    // 3.5 at ratio 0.01 gives x 350; y stays at 125.
    EXPECT_EQ(point, wxPoint(350, 125));
}

// Typed with the keys the way the program writes numbers, with the comma of the preferences, a size or
// a length is taken whole, not cut at the comma.
TEST_F(EntryDialogsTest, TypedNumbersTakeTheDecimalSeparatorOfThePreferences)
{
    SeparatorGuard comma(L',', L'-');
    canvas->GetPage()->SetRatio(0.1); // millimetres: 0.1 mm a pixel
    // Builds a script that types each key string into the field of the same index, waits until the
    // field shows exactly those keys, then presses OK.
    const auto typeAndAccept = [](const std::vector<const char*>& keys) {
        return [keys](wxDialog* d) {
            const std::vector<wxTextCtrl*> texts = TextsOf(d);
            ASSERT_EQ(texts.size(), keys.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                ASSERT_TRUE(FocusField(texts[i])) << "a field never got the keyboard focus";
                texts[i]->SelectAll();
                TypeText(keys[i]);
                ASSERT_TRUE(WaitUntil([&] { return texts[i]->GetValue() == keys[i]; })) << keys[i];
            }
            PressButton(d, wxID_OK);
        };
    };
    ModalScript script;
    // Each script is tied to one title and one showing, so the two dialogs are told apart by their
    // titles.
    script.Script(typeAndAccept({"8,5", "2.5"}), ModalScript::TitleIs("Set Size"), 1)
        .Script(typeAndAccept({"2,5"}), ModalScript::TitleIs("Corner"), 1);
    wxPoint size(10, 10);
    // At 0.1 mm per pixel, 8,5 gives 85 and 2.5 gives 25, so both the comma and the point are read
    // as the decimal mark.
    EXPECT_TRUE(canvas->EditPointXY(size, "Set Size", "Width :", "Height :"));
    int radius = 10;
    EXPECT_TRUE(canvas->RunValueDialog(radius, "Corner", "Radius :"));
    EXPECT_EQ(size, wxPoint(85, 25)) << "8,5 mm and 2.5 mm";
    EXPECT_EQ(radius, 25) << "2,5 mm";
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Set Size", "Corner"}));
}

TEST_F(EntryDialogsTest, ShowTheTitlesAndLabelsTheyAreGiven)
{
    // Built without being shown; the checks read the title and find each label among the children.
    TDialogScaledXY xy(canvas, "Shift Point(s)", "dX :", "dY :");
    EXPECT_EQ(xy.GetTitle(), "Shift Point(s)");
    EXPECT_NE(xy.FindWindowByLabel("dX :"), nullptr);
    EXPECT_NE(xy.FindWindowByLabel("dY :"), nullptr);
    // This dialog's labels have a space before and after the colon.
    TDialogSizeInt size(canvas, "Page Size");
    EXPECT_NE(size.FindWindowByLabel("Width : "), nullptr);
    EXPECT_NE(size.FindWindowByLabel("Height : "), nullptr);
    TDialogAngle angle(canvas);
    EXPECT_EQ(angle.GetTitle(), "Get Angle");
    EXPECT_NE(angle.FindWindowByLabel("Angle :"), nullptr);
}

} // namespace

namespace {

// Typed as a user types, through the X server: the filters drop what the field does not take.
TEST_F(EntryDialogsTest, TypingKeepsOnlyWhatTheFieldTakes)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* keys;
        wxString shown;
    };
    // Each dialog is cancelled, so these start values must come back unchanged.
    int angle = 0;
    int sides = 3;
    // The angle field takes a minus and digits, four characters at most: from -1a2.34 the a and
    // the point are dropped, and the 4 would be a fifth character, leaving -123. The integer
    // prompt drops the minus and the x, leaving 15.
    const Case cases[] = {
        {"angle: digits and minus, four at most", [&] { RunAngleDialog(canvas, angle); }, "-1a2.34", "-123"},
        {"integer prompt: digits only", [&] { AskInteger(canvas, sides, 3, 20, "Sides", "Sides", 2); },
         "-1x5", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString shown;
        ModalScript script;
        script.Script([&](wxDialog* dialog) {
            wxTextCtrl* text = FindChild<wxTextCtrl>(dialog);
            EXPECT_TRUE(FocusField(text)) << "the field never got the keyboard focus";
            // Cleared first, so the start value neither uses up the length limit nor appears in
            // the kept text.
            text->Clear();
            // Each key handled before the next is typed.
            TypeText(c.keys);
            // Read before Cancel, because the dialog and its field are gone once run returns.
            shown = text->GetValue();
            PressButton(dialog, wxID_CANCEL);
        });
        c.run();
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(sides, 3);
}

} // namespace

namespace {

// A text that is not a number is told so, in every number field; a number out of range is told the
// range, its limits written in full.
TEST_F(EntryDialogsTest, MalformedAndOutOfRangeEntriesAreToldWhatIsWrong)
{
    // Feet and inches at 1/8" = 1': half a foot a pixel, one decimal.
    canvas->GetPage()->SetRatio(0.5);
    canvas->GetPage()->SetDecimals(1);
    // Returns whether the dialog was accepted. Every case ends with Cancel, so false is expected.
    auto corner = [this] {
        int value = 10;
        return canvas->RunValueDialog(value, "Corner", "Radius :");
    };
    auto pageSize = [this] { return canvas->SetPageSizeInPixels(); };
    struct Case
    {
        const char* typed;
        std::function<bool()> run;
        const char* english;
        const char* french;
    };
    const char* lengthRange = "You must give a number between -500000000 and 500000000";
    const char* lengthRangeFr = "Vous devez donner un nombre compris entre -500000000 et 500000000";
    const char* notANumber = "Please enter a number.";
    const char* notANumberFr = "Veuillez saisir un nombre.";
    // Both dialogs refuse the same malformed texts. For the page size, 12.5 brings the integer
    // range message rather than the not-a-number one, and 1e999 counts as out of range for a
    // length.
    const Case cases[] = {
        {"2,5,0", corner, notANumber, notANumberFr},
        {"1e", corner, notANumber, notANumberFr},
        {"--3", corner, notANumber, notANumberFr},
        {"+-3", corner, notANumber, notANumberFr},
        {"2.5.", corner, notANumber, notANumberFr},
        {"1e999", corner, lengthRange, lengthRangeFr},
        {"-600000000", corner, lengthRange, lengthRangeFr},
        {"2,5,0", pageSize, notANumber, notANumberFr},
        {"1e", pageSize, notANumber, notANumberFr},
        {"0", pageSize, "You must give an integer value between 1 and 100000",
         "Vous devez donner un nombre entier compris entre 1 et 100000"},
        {"12.5", pageSize, "You must give an integer value between 1 and 100000",
         "Vous devez donner un nombre entier compris entre 1 et 100000"},
    };
    // The guard exists only for the French pass and is released when that pass ends; the English
    // pass runs without one.
    for (const bool french : {false, true}) {
        std::unique_ptr<LanguageGuard> language;
        if (french) language = std::make_unique<LanguageGuard>(DISPLAY_LANGUAGE_FRENCH);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (french ? " in French" : " in English"));
            ModalScript script;
            script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
            // The first showing types the case's text and presses OK. After the refusal message,
            // the dialog shown again is cancelled.
            bool typed = false;
            script.Script(
                [&](wxDialog* dialog) {
                    const std::vector<wxTextCtrl*> texts = TextsOf(dialog);
                    if (!typed) {
                        typed = true;
                        // SetValue bypasses the key filters, so texts such as --3 or +-3 reach the
                        // check made on OK.
                        texts[0]->SetValue(c.typed);
                        PressButton(dialog, wxID_OK);
                    } else {
                        PressButton(dialog, wxID_CANCEL);
                    }
                },
                [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
            EXPECT_FALSE(c.run());
            // The dialog, the refusal's title and message, the dialog again.
            ASSERT_EQ(script.seen.size(), 4u);
            // seen[2] is the refusal's message, coming after the dialog's title and the message
            // title.
            EXPECT_EQ(script.seen[2], french ? c.french : c.english);
        }
    }
}

} // namespace

namespace {

// Enter presses OK in every dialog that has one, after a field that checks itself on Enter has passed
// its check; Escape cancels. Typed as a user types, into the shown dialog.
TEST_F(EntryDialogsTest, EnterPressesOkAndEscapeCancels)
{
    // In key mode Check ignores opensWith, so every case leaves it empty. Each entry is typed and
    // ends with Enter, or with Escape for the last entry of a cancel case.
    canvas->GetPage()->SetRatio(0.01);
    const wxString pleaseEnter = "Please enter a number.";
    auto length = [this](int start) {
        return [this, start](wxString& result) {
            int value = start;
            const bool ok = canvas->RunValueDialog(value, "Corner", "Radius :");
            result = wxString::Format("%d", value);
            return ok;
        };
    };
    auto point = [this](const wxString& title) {
        return [this, title](wxString& result) {
            wxPoint value(250, -100);
            const bool ok = canvas->RunXYDialog(value, title, "X :", "Y :");
            result = wxString::Format("%d %d", value.x, value.y);
            return ok;
        };
    };
    auto pageSize = [this](wxString& result) {
        const bool ok = canvas->SetPageSizeInPixels();
        const TPage* page = canvas->GetPage();
        result = wxString::Format("%d x %d", page->x2 - page->x1, page->y2 - page->y1);
        return ok;
    };
    auto angle = [this](wxString& result) {
        int value = 10;
        const bool ok = RunAngleDialog(canvas, value);
        result = wxString::Format("%d", value);
        return ok;
    };
    auto penWidth = [this](wxString& result) {
        TPen pen;
        TDialogChoosePen dialog(canvas, &pen);
        const bool ok = dialog.Run();
        result = wxString::Format("%d", pen.GetWidth());
        return ok;
    };
    auto colour = [this](wxString& result) {
        wxColour value(0, 0, 0, 255);
        const bool ok = RunColorDialog(canvas, value, false);
        result = value.GetAsString(wxC2S_CSS_SYNTAX);
        return ok;
    };
    auto gridStep = [this](wxString& result) {
        const bool ok = RunGridSnapDialog(canvas);
        result = wxString::Format("%d", canvas->GetPage()->GetGridSize().x);
        return ok;
    };
    auto layerName = [this](wxString& result) {
        const bool ok = RunLayersDialog(canvas);
        result = canvas->GetPage()->GetLayerName(0);
        return ok;
    };
    auto resolution = [this](wxString& result) {
        // Units that match no preset: the custom fields are the ones to type in.
        TPage* page = canvas->GetPage();
        page->SetResolution(150);
        page->SetRatio(0.5);
        page->SetDecimals(1);
        page->SetUnitType(1);
        const bool ok = RunUnitsDialog(canvas);
        result = wxString::Format("%d", page->GetResolution());
        return ok;
    };
    auto layer = [this](wxString& result) {
        // The mask starts at 0x4, and Space on the first box adds 0x1, giving 5.
        uint16_t mask = 0x4;
        TDialog1Layer dialog(canvas);
        const bool ok = dialog.Run(mask);
        result = wxString::Format("%d", mask);
        return ok;
    };
    // Opened on 2, on 3 and 1, and on 2. With only Enter pressed, each returns its start.
    const auto sizingMode = SizingMode(2);
    const auto circleFormat = CircleFormat(3, 1);
    const auto textAlign = TextAlign(2);
    auto options = [this](wxString& result) {
        DDialogOptions dialog(canvas);
        const bool ok = dialog.Run() == wxID_OK;
        result = wxString::Format("%d", dialog.GetChanges());
        return ok;
    };

    // A refusal by message closes and reopens the dialog, so its title is seen twice. The pen
    // width and the resolution are refused by their field's own check, so the dialog stays open
    // and is seen once. Point cases start at 250,-100, so 1 and 2 give 100 200.
    const EntryCase cases[] = {
        {"length", length(250), {}, {{"3"}}, false, true, "300", {"Corner"}},
        {"length: no number, then one",
         length(250),
         {},
         {{"2,5,0"}, {"3"}},
         false,
         true,
         "300",
         {"Corner", "Error", pleaseEnter, "Corner"}},
        {"length: escape", length(250), {}, {{"3"}}, true, false, "250", {"Corner"}},
        {"Position", point("Position"), {}, {{"1", "2"}}, false, true, "100 200", {"Position"}},
        {"Set Size", point("Set Size"), {}, {{"", "0.5"}}, false, true, "250 50", {"Set Size"}},
        {"page size", pageSize, {}, {{"500", "600"}}, false, true, "500 x 600", {"Page Size"}},
        {"angle", angle, {}, {{"90"}}, false, true, "90", {"Get Angle"}},
        {"angle: escape", angle, {}, {{"90"}}, true, false, "10", {"Get Angle"}},
        {"line width, refused while out of range",
         penWidth,
         {},
         {{"0"}, {"7"}},
         false,
         true,
         "7",
         {"Line Properties", "Validation conflict", "Please enter a whole number from 1 to 100."}},
        {"colour: the red value", colour, {}, {{"25"}}, false, true, "rgb(25, 0, 0)", {"Color"}},
        {"colour: escape", colour, {}, {{"25"}}, true, false, "rgb(0, 0, 0)", {"Color"}},
        {"grid step", gridStep, {}, {{"0.25"}}, false, true, "25", {"Grid and Snap"}},
        {"layer name", layerName, {}, {{"walls"}}, false, true, "walls", {"Layers"}},
        // The field checks itself on Enter: a refused entry shows its message once and the dialog stays.
        {"units: resolution checked on Enter",
         resolution,
         {},
         {{"700"}, {"300"}},
         false,
         true,
         "300",
         {"Units", "Validation conflict", "Value is greater than: 600"}},
        {"layer: space ticks the first box", layer, {}, {{" "}}, false, true, "5", {"Layer"}},
        {"sizing mode", sizingMode, {}, {{}}, false, true, "2", {"Sizing Mode"}},
        {"circle format", circleFormat, {}, {{}}, false, true, "3 1", {"Circle / Ellipse Format"}},
        {"text alignment", textAlign, {}, {{}}, false, true, "2", {"Text Alignment"}},
        {"options", options, {}, {{}}, false, true, "0", {"Options"}},
    };
    // true: entries go through the keys, not through SetValue.
    for (const EntryCase& c : cases)
        Check(c, true);
}

} // namespace

namespace {

// A refused entry is corrected by typing straight on, as a user does after the message: the keys are
// back with the field that was refused, its text selected, so the correction replaces the refused text
// there and nowhere else. Typed through the X server into the shown dialog; "\b" deletes a character.
TEST_F(EntryDialogsTest, ACorrectionTypedAfterARefusalLandsInTheRefusedField)
{
    canvas->GetPage()->SetRatio(0.01); // centimetres: 0.01 cm a pixel
    auto pageSize = [this](wxString& result) {
        const bool ok = canvas->SetPageSizeInPixels();
        const TPage* page = canvas->GetPage();
        result = wxString::Format("%d x %d", page->x2 - page->x1, page->y2 - page->y1);
        return ok;
    };
    auto point = [this](const wxString& title) {
        return [this, title](wxString& result) {
            wxPoint value(250, -100);
            const bool ok = canvas->EditPointXY(value, title, "X :", "Y :");
            result = wxString::Format("%d %d", value.x, value.y);
            return ok;
        };
    };
    auto radius = [this](wxString& result) {
        int value = 10;
        const bool ok = canvas->RunValueDialog(value, "Corners Size", "Radius :");
        result = wxString::Format("%d", value);
        return ok;
    };
    // The rectangle refuses a radius it cannot take and asks again.
    auto rectangleCorner = [this](wxString& result) {
        // A 100 by 40 rectangle whose corner command asks for a radius. The run counts as accepted
        // when DoCommand returns that command's id.
        TDataRectangle rectangle(0, 0, 100, 40);
        const int answer = rectangle.DoCommand(canvas, ID_CORNERS_SIZE);
        result = wxString::Format("%d", rectangle.GetCorner());
        return answer == ID_CORNERS_SIZE;
    };
    auto gridAndSnap = [this](wxString& result) {
        const bool ok = RunGridSnapDialog(canvas);
        const wxSize grid = canvas->GetPage()->GetGridSize();
        const wxSize snap = canvas->GetPage()->GetSnapSize();
        // Grid before snap and width before height. This is also the order of the dialog's four
        // fields, which the field indexes 1 and 3 refer to.
        result = wxString::Format("%d %d %d %d", grid.x, grid.y, snap.x, snap.y);
        return ok;
    };
    auto angle = [this](wxString& result) {
        int value = 10;
        const bool ok = RunAngleDialog(canvas, value);
        result = wxString::Format("%d", value);
        return ok;
    };
    auto penWidth = [this](wxString& result) {
        TPen pen;
        TDialogChoosePen dialog(canvas, &pen);
        const bool ok = dialog.Run();
        result = wxString::Format("%d", pen.GetWidth());
        return ok;
    };
    auto resolution = [this](wxString& result) {
        TPage* page = canvas->GetPage();
        page->SetResolution(150);
        page->SetRatio(0.5);
        page->SetDecimals(1);
        page->SetUnitType(1);
        const bool ok = RunUnitsDialog(canvas);
        result = wxString::Format("%d", page->GetResolution());
        // The ratio goes back to 0.01 for any case run after this one.
        page->SetRatio(0.01);
        return ok;
    };
    const wxString notANumber = "Please enter a number.";
    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        size_t field; // which of the dialog's fields the refused text is typed into
        const char* refused;
        const char* correction;
        wxString result;
        std::vector<wxString> seen;
    } cases[] = {
        {"Page Size: height no number",
         pageSize,
         1,
         "1e",
         "600",
         "2000 x 600",
         {"Page Size", "Error", notANumber, "Page Size"}},
        {"Page Size: width out of range",
         pageSize,
         0,
         "0",
         "500",
         "500 x 1000",
         {"Page Size", "Error", "You must give an integer value between 1 and 100000", "Page Size"}},
        {"Position: y no number",
         point("Position"),
         1,
         "1e",
         "3",
         "250 300",
         {"Position", "Error", notANumber, "Position"}},
        {"Set Size: x no number",
         point("Set Size"),
         0,
         "2,5,1",
         "0.5",
         "50 -100",
         {"Set Size", "Error", notANumber, "Set Size"}},
        {"Corners Size: no number",
         radius,
         0,
         "1e",
         "0.3",
         "30",
         {"Corners Size", "Error", notANumber, "Corners Size"}},
        {"Corners Size: too large for the rectangle",
         rectangleCorner,
         0,
         "0.21",
         "0.2",
         "20",
         {"Corners Size", "Error", "This value is too large.", "Corners Size"}},
        {"Grid and Snap: grid height no number",
         gridAndSnap,
         1,
         "-",
         "0.25",
         "10 25 5 5",
         {"Grid and Snap", "Error", notANumber, "Grid and Snap"}},
        {"Grid and Snap: snap height no number",
         gridAndSnap,
         3,
         ".",
         "0.08",
         "10 10 5 8",
         {"Grid and Snap", "Error", notANumber, "Grid and Snap"}},
        {"angle out of range",
         angle,
         0,
         "400",
         "90",
         "90",
         {"Get Angle", "Error", "You must give an integer value between -359 and 359", "Get Angle"}},
        // Refused by the field's own check: the dialog stays open.
        {"line width out of range",
         penWidth,
         0,
         "0",
         "7",
         "7",
         {"Line Properties", "Validation conflict", "Please enter a whole number from 1 to 100."}},
        // Checked on Enter, the caret put where the entry is wrong (at the end of a number too large).
        {"units: resolution too high",
         resolution,
         0,
         "700",
         "\b\b\b300",
         "300",
         {"Units", "Validation conflict", "Value is greater than: 600"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same page, grid and snap, so untouched values in the results
        // read 2000 x 1000, 10 and 5.
        canvas->GetPage()->SetPageSize(wxSize(2000, 1000));
        canvas->GetPage()->SetGridSize(wxSize(10, 10));
        canvas->GetPage()->SetSnapSize(wxSize(5, 5));
        ModalScript script;
        script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
        // Counts showings of the dialog under test. The first is where the refused text goes; any
        // later one follows a refusal message.
        int openings = 0;
        // Types the correction without selecting or clicking first, so it replaces the refused
        // text only if the dialog left the keys in that field with its text selected.
        const auto typeCorrection = [&](wxDialog* dialog) {
            ASSERT_TRUE(WaitUntilShown(dialog));
            // The second function builds the failure text from whichever window has the focus.
            ASSERT_TRUE(WaitUntil([dialog] { return KeysAreIn(dialog); },
                                  [] { return "the keys are with " + FocusedName().utf8_string(); }))
                << "after the refusal the keys are nowhere in the dialog";
            TypeText(c.correction);
            PressKey(WXK_RETURN);
        };
        script.Script(
            [&](wxDialog* dialog) {
                if (openings++ == 0) {
                    const std::vector<wxTextCtrl*> texts = EnabledTexts(dialog);
                    ASSERT_LT(c.field, texts.size());
                    ASSERT_TRUE(FocusField(texts[c.field])) << "the field never got the keyboard focus";
                    texts[c.field]->SelectAll();
                    TypeText(c.refused);
                    // Enter submits the entry. A refusal by message ends this showing; a refusal
                    // by the field's own check keeps the dialog modal.
                    PressKey(WXK_RETURN);
                    // A field that checks itself keeps the dialog open.
                    if (dialog->IsModal()) typeCorrection(dialog);
                } else {
                    typeCorrection(dialog);
                }
                // Still open after the correction and its Enter means the correction was refused
                // too.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the correction was not taken";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
        wxString result;
        EXPECT_TRUE(c.run(result));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(script.seen, c.seen);
    }
}

} // namespace

namespace {

// Typed as the user types the moment a dialog is up, through the X server: each dialog whose first
// control is a field opens with the keys there and its text selected, so that the typed number replaces
// the entry it showed instead of going in front of it.
TEST_F(EntryDialogsTest, TypingAsADialogOpensReplacesItsFirstEntry)
{
    // Each case types 7 without selecting anything, so it replaces the shown value only if the
    // dialog opens with its first field focused and selected. The results therefore show 7 in the
    // first value alone.
    TPage* page = canvas->GetPage();
    auto pageSize = [this, page](wxString& result) {
        // An 800 by 1000 page, so the width shown is replaced by 7 while the height stays 1000.
        page->SetPageSize(wxSize(800, 1000));
        const bool ok = canvas->SetPageSizeInPixels();
        result = wxString::Format("%d x %d", page->x2 - page->x1, page->y2 - page->y1);
        return ok;
    };
    // SPACE while the canvas waits for a position, as a user types it.
    auto positionBySpace = [this](wxString& result) {
        // The main window is set for the length of the wait and cleared afterwards.
        SetMainWindow(frame);
        bool spaceReached = false;
        // Records that SPACE reached the canvas; Skip lets the canvas handle the key as well.
        const auto seen = [&spaceReached](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_SPACE) spaceReached = true;
            event.Skip();
        };
        canvas->Bind(wxEVT_CHAR, seen);
        // Pressed once the canvas waits, from a timer: the wait handles no other queued work. The wait
        // takes its keys one event at a time, as they come from the X server.
        wxTimer space, guard;
        // Fires 1 ms after starting, once WaitPosition is waiting. The frame is raised and the
        // canvas focused so that the simulated key lands there.
        space.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The keys come back to the document's window, as the window manager gives them back.
            frame->Raise();
            if (FocusField(canvas)) wxUIActionSimulator().Char(WXK_SPACE);
        });
        // If SPACE has not arrived by the time this fires, the wait is ended with a failure
        // instead of hanging.
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (spaceReached) return;
            ADD_FAILURE() << "SPACE never reached the waiting canvas";
            TInputLoop::EndRunning(nullptr);
        });
        space.StartOnce(1);
        guard.StartOnce(kWaitGuardSeconds * 1000);
        wxPoint point;
        // Accepted when WaitPosition returns 1. The SPACE brings up the dialog the script types
        // into while the wait is running.
        const bool ok = canvas->WaitPosition(&point) == 1;
        canvas->Unbind(wxEVT_CHAR, seen);
        SetMainWindow(nullptr);
        // The point comes back in canvas coordinates; subtracting the origin gives the typed
        // values, 7 and 0.
        point -= canvas->GetOrigin();
        result = wxString::Format("%d %d", point.x, point.y);
        return ok;
    };
    auto setSize = [this](wxString& result) {
        wxPoint value(148, 60);
        const bool ok = canvas->EditPointXY(value, "Set Size", "Width :", "Height :");
        result = wxString::Format("%d %d", value.x, value.y);
        return ok;
    };
    auto angle = [this](wxString& result) {
        int value = 45;
        const bool ok = RunAngleDialog(canvas, value);
        result = wxString::Format("%d", value);
        return ok;
    };
    auto corners = [this](wxString& result) {
        int value = 20;
        const bool ok = canvas->RunValueDialog(value, "Corners Size", "Radius :");
        result = wxString::Format("%d", value);
        return ok;
    };
    auto layerName = [this, page](wxString& result) {
        // A name is set first, so the field opens with a text for the 7 to replace.
        page->SetLayerName(0, "walls");
        const bool ok = RunLayersDialog(canvas);
        result = page->GetLayerName(0);
        return ok;
    };
    auto sides = [this](wxString& result) {
        int value = 5;
        const bool ok = AskInteger(canvas, value, 3, 20, "Polygon", "Number of sides", 2) == wxID_OK;
        result = wxString::Format("%d", value);
        return ok;
    };
    auto symbolName = [this](wxString& result) {
        result = "Door";
        return AskText(canvas, result, "Symbol", "Name of the symbol", 40);
    };
    auto text = [this](wxString& result) {
        result = "Kitchen";
        // Accepted only when RunTextDialog returns wxID_OK; result starts as Kitchen, and a
        // failure to select it would leave Kitchen in front of or behind the 7.
        return RunTextDialog(canvas, result, "Enter Text", nullptr) == wxID_OK;
    };
    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        wxString result;
    } cases[] = {
        {"Page Size", pageSize, "7 x 1000"}, {"Position (SPACE)", positionBySpace, "7 0"},
        {"Set Size", setSize, "7 60"},       {"Get Angle", angle, "7"},
        {"Corners Size", corners, "7"},      {"Layers", layerName, "7"},
        {"sides of a polygon", sides, "7"},  {"symbol name", symbolName, "7"},
        {"Enter Text", text, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Script(
            [](wxDialog* dialog) {
                ASSERT_TRUE(WaitUntilShown(dialog));
                // The second function names the focused window if the keys never reach the dialog.
                ASSERT_TRUE(WaitUntil([dialog] { return KeysAreIn(dialog); },
                                      [] { return "the keys are with " + FocusedName().utf8_string(); }));
                TypeText("7");
                PressButton(dialog, wxID_OK);
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the entry was not taken";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
        wxString result;
        EXPECT_TRUE(c.run(result));
        EXPECT_EQ(result, c.result);
        // A single showing: nothing was refused and shown again.
        EXPECT_EQ(script.Count(), 1);
    }
}

// The dialogs of a choice open with the keys on it, as a user finds them: Down goes from the first item to
// the second and chooses it, Space keeps it and Enter accepts it, typed through the X server into the
// shown dialog.
TEST_F(EntryDialogsTest, TheChoiceDialogsOpenWithTheKeysOnTheirChoice)
{
    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        wxString result;
    } cases[] = {
        {"Text Alignment", TextAlign(0), "1"},
        {"Sizing Mode", SizingMode(0), "1"},
        {"Circle / Ellipse Format", CircleFormat(0, 1), "1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        wxString focused;
        script.Script(
            [&](wxDialog* dialog) {
                ASSERT_TRUE(WaitUntilShown(dialog));
                ASSERT_TRUE(WaitUntil([dialog] { return KeysAreIn(dialog); }));
                // Kept for the failure messages, to name where the keys were when the dialog
                // opened.
                focused = FocusedName();
                PressKey(WXK_DOWN);
                // Space keeps the item Down chose, and Enter then accepts it.
                PressKey(WXK_SPACE);
                PressKey(WXK_RETURN);
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "Enter did not end the dialog";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            nullptr, 1);
        wxString result;
        EXPECT_TRUE(c.run(result)) << "opened with the keys on " << focused.utf8_string();
        EXPECT_EQ(result, c.result) << "opened with the keys on " << focused.utf8_string();
    }
}

// A key pressed as a user presses it, with its modifiers.
struct Key
{
    int code;
    // Wx modifier flags; the default 0 is a press without modifiers.
    int modifiers = 0;
};

// The arrow keys choose within a radio box, as in GTK's own dialogs: the item they move to is the choice,
// going round from the last item to the first and back, and Tab leaves the box with its choice. Typed
// through the X server into the shown dialog, in English and in French, then Enter accepts.
TEST_F(EntryDialogsTest, ArrowKeysChooseWithinARadioBox)
{
    // Shift+Tab moves back to the previous control.
    const Key down{WXK_DOWN}, up{WXK_UP}, tab{WXK_TAB}, backTab{WXK_TAB, wxMOD_SHIFT};
    const struct
    {
        const char* name;
        std::function<bool(wxString&)> run;
        std::vector<Key> keys;
        wxString result;
    } cases[] = {
        {"Text Alignment: Down, Down", TextAlign(0), {down, down}, "2"},
        {"Sizing Mode: Down, Down", SizingMode(0), {down, down}, "2"},
        {"Circle / Ellipse Format: Down, Down", CircleFormat(0, 0), {down, down}, "2 0"},
        // Opened with the keys in the width, the line style is the control before it.
        {"Line Properties: back to the line style, Down, Down",
         LineProperties(4, wxPENSTYLE_SOLID),
         {backTab, down, down},
         PenWords(4, wxPENSTYLE_SHORT_DASH)},
        {"Line Properties: the end style past the buttons, Down",
         LineProperties(4, wxPENSTYLE_DOT),
         {tab, tab, tab, down},
         PenWords(4, wxPENSTYLE_DOT, wxCAP_PROJECTING)},
        {"Text Alignment: Up at the first item chooses the last", TextAlign(0), {up}, "2"},
        {"Sizing Mode: Down at the last item chooses the first", SizingMode(2), {down}, "0"},
        {"Circle / Ellipse Format: Tab leaves the format for the type",
         CircleFormat(0, 0),
         {down, tab, down},
         "1 1"},
    };
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        // Each pass runs in one display language, which is restored when the guard ends with that
        // pass.
        LanguageGuard guard(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == DISPLAY_LANGUAGE_FRENCH ? " in French" : ""));
            ModalScript script;
            script.Script(
                [&](wxDialog* dialog) {
                    TypeThenPressEnter(dialog, [&] {
                        for (const Key& key : c.keys)
                            PressKey(key.code, key.modifiers);
                    });
                },
                nullptr, 1);
            wxString result;
            EXPECT_TRUE(c.run(result));
            // Compared as UTF-8 so that a mismatch prints as readable text.
            EXPECT_EQ(result.utf8_string(), c.result.utf8_string());
            EXPECT_EQ(script.Count(), 1);
        }
    }
}

// Line Properties opens with the pen's width selected in its field, and the keys there: the width typed
// straight away replaces it, and OK gives the pen that width, its line style kept. In English and in
// French, typed through the X server into the shown dialog.
TEST_F(EntryDialogsTest, LinePropertiesOpensWithTheKeysInItsSelectedWidth)
{
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        SCOPED_TRACE(language == DISPLAY_LANGUAGE_FRENCH ? "in French" : "in English");
        wxString shown;
        // -1 stays if the focus is not in a text field, so the selection checks below fail.
        long from = -1, to = -1;
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                ASSERT_TRUE(WaitUntilShown(dialog));
                ASSERT_TRUE(WaitUntil([dialog] { return KeysAreIn(dialog); }));
                // The focused window is read when the keys arrive, before anything is typed.
                if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
                    shown = field->GetValue();
                    // For the width 4, the selection 0 to 1 covers the whole text, so typing 5
                    // replaces it.
                    field->GetSelection(&from, &to);
                }
                TypeText("5");
                PressButton(dialog, wxID_OK);
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the width was not taken";
                    PressButton(dialog, wxID_CANCEL);
                }
            },
            nullptr, 1);
        wxString result;
        EXPECT_TRUE(LineProperties(4, wxPENSTYLE_DOT)(result));
        EXPECT_EQ(shown.utf8_string(), "4") << "the keys are not in the width";
        EXPECT_EQ(from, 0) << "the whole width selected";
        EXPECT_EQ(to, 1) << "the whole width selected";
        // Width 5 from the keys, with the dot style, round cap and round join kept.
        EXPECT_EQ(result.utf8_string(), PenWords(5, wxPENSTYLE_DOT).utf8_string());
    }
}

} // namespace
