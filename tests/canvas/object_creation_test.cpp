// Curves, texts, field texts and images made with the mouse and typed values, then edited by
// their own commands, undone and redone.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/quantize.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "base/preferences.h"
#include "base/prompts.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "model/stream.h"
#include "pictures/picture_decoder.h"
#include "popup_script.h"
#include "shapes/bezier.h"
#include "shapes/image.h"
#include "shapes/register_all.h"
#include "shapes/sine.h"
#include "shapes/text.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"
#include "test_util.h"
#include "units/dates.h"

namespace {

// Friday 5 January 2024, 9:05:04 local time.
time_t FixedClock()
{
    // The date row expects "2024-01-05" and the time row expects " 9:05" from this instant, with
    // the separator set in SetUp; the time row's seconds come out as ":04".
    return LocalTime(2024, 1, 5, 9, 5, 4);
}

// Types a value into a dialog's first text field and presses OK.
void TypeAndAccept(wxDialog* dialog, const wxString& value)
{
    // The dialog's first wxTextCtrl is taken, so this works only for dialogs with the value field
    // first. ASSERT_NE returns from this helper alone, so the caller keeps running without OK
    // being pressed.
    auto* field = FindChild<wxTextCtrl>(dialog);
    ASSERT_NE(field, nullptr);
    field->SetValue(value);
    PressButton(dialog, wxID_OK);
}

// Sets the first radio box of the dialog to item and presses OK; item is used as a radio index, so
// the alignment and sizing-mode constants passed in must match the box's order.
void PickRadio(wxDialog* dialog, int item)
{
    auto* box = FindChild<wxRadioBox>(dialog);
    ASSERT_NE(box, nullptr);
    box->SetSelection(item);
    PressButton(dialog, wxID_OK);
}

// A PNG of that size at path.
void WritePicture(const wxString& path, int width, int height)
{
    // Every pixel gets the same colour, so only the width and height matter to the tests that load
    // it, e.g. 40 x 20 gives the 2:1 ratio that proportional frames follow.
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 200, 30, 30);
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

// A dialog that is not a message box fails the dynamic_cast and never matches, so scripted answers
// skip other dialogs.
ModalScript::Match MessageStarts(const wxString& start)
{
    return [start](wxDialog* d) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(d);
        return box && box->GetMessage().StartsWith(start);
    };
}

// Clears the clipboard only when the lock was taken; a failed lock leaves it as it was, silently.
void EmptyClipboard()
{
    wxClipboardLocker locker;
    if (!!locker) wxTheClipboard->Clear();
}

// Each test gets a fresh loop fixture with every shape factory registered, a frozen clock, a fixed
// date separator and an empty clipboard; TearDown undoes the global settings so later tests see
// the defaults.
class ObjectCreationTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
        // PNG is the type the tests write. Handlers are added only when PNG is missing, so later
        // SetUp runs do not register them a second time.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        SetDateClock(&FixedClock);
        // The preference is global, so its value is kept here and put back in TearDown; '-' is
        // what the date row's "2024-01-05" depends on.
        savedSeparator = PrefDateSeparator;
        PrefDateSeparator = L'-';
        EmptyClipboard();
    }
    void TearDown() override
    {
        // The chooser lambda captures this, so it must be removed before the fixture is destroyed.
        SetFileChooser(nullptr);
        SetDateClock(nullptr);
        PrefDateSeparator = savedSeparator;
        LoopTest::TearDown();
    }
    // The file dialog answers path and remembers what it was asked.
    void ChooseFile(const wxString& path)
    {
        // An empty path makes the chooser answer as if cancelled, which the cancel tests rely on.
        // Every call, answered or not, is appended to asked, in order, for the tests that check
        // the dialog's title, filter, folder and file name.
        SetFileChooser([this, path](const TFileChooserRequest& request, wxString& chosen) {
            asked.push_back(request);
            if (path.empty()) return false;
            chosen = path;
            return true;
        });
    }
    // Builds an image outside the canvas tools, with the mode set before the file is loaded, and
    // puts it in the document so Written() and the edit commands see it.
    TImage* AddImage(const wxString& path, int x, int y, int width, int height, uint16_t mode)
    {
        auto* image = new TImage(x, y, width, height);
        image->SetSizingMode(mode);
        image->LoadFile(path);
        document->AddObject(image, NOTIFY_ADDED, true, false);
        return image;
    }

    // Overwritten in SetUp before use; the initializer only matters if TearDown runs without
    // SetUp.
    wchar_t savedSeparator = L'/';
    // Requests in call order; tests clear nothing between calls, so indexes count from the start
    // of the test.
    std::vector<TFileChooserRequest> asked;
};

// What a row does: the steps and dialogs of the creation, what it made, then one command.
struct CreationRow
{
    // Shown by SCOPED_TRACE, so a failing expectation names its row.
    const char* name;
    // Passed to canvas->AddObject; the create steps run while that call is in progress.
    int tool;
    // Mouse and key steps fed to the canvas, one by one, while the tool runs; they must all be
    // used up for script.Finished().
    std::vector<InputScript::Step> create;
    // Null when creating opens no dialog; otherwise it queues the answers for the dialogs the tool
    // opens.
    std::function<void(ModalScript&)> createDialogs;
    // Checks the single object created, before any edit.
    std::function<void(TData*)> created;
    // Given to document->EditObject; the edit steps, dialogs and menu choice serve this command.
    int command;
    std::vector<InputScript::Step> edit;
    std::function<void(ModalScript&)> editDialogs;
    // Returns the popup menu item to choose; only the Format rows use it.
    std::function<int(TMenu&)> editMenu;
    // Checks the object after the command; the test also expects its written form to differ from
    // before the edit.
    std::function<void(TData*)> edited;
};

TEST_F(ObjectCreationTest, EachKindIsMadeEditedUndoneAndRedone)
{
    // Written 40 x 20, so proportional frames get half their width as height, as in the image
    // row's 80 x 40.
    TempFile picture("picture.png");
    WritePicture(picture.Path(), 40, 20);
    // Only for rows whose object is a text; any other kind would make the cast yield null.
    const auto text = [](TData* o) { return wxString(dynamic_cast<TDataTexte*>(o)->GetText()); };
    const std::vector<CreationRow> rows = {
        {"bezier: end point, then control point from the middle; Curve Shape moves only the control point",
         ID_TOOL_BEZIER,
         {[&] {
              // Press at the start point; the drag of (60, 20) puts the end at (100, 70). After
              // release, the second drag starts from the midpoint (70, 60), so (0, -30) puts the
              // control point at (70, 30).
              Click({40, 50});
          },
          [&] { Step(60, 20); }, [&] { Release(); }, [&] { Step(0, -30); }, [&] { Release(); }},
         nullptr,
         [](TData* o) {
             // Start, end and control point come back through out-pointers.
             wxPoint s, e, c;
             dynamic_cast<TDataBezier*>(o)->GetPoints(&s, &e, &c);
             EXPECT_EQ(s, wxPoint(40, 50));
             EXPECT_EQ(e, wxPoint(100, 70));
             EXPECT_EQ(c, wxPoint(70, 30));
         },
         ID_CURVE_SHAPE,
         {[&] { Step(10, 15); }, [&] { Release(); }},
         nullptr,
         nullptr,
         [](TData* o) {
             // Curve Shape's drag of (10, 15) moves the control point from (70, 30) to (80, 45);
             // both ends are checked to stay where they were.
             wxPoint s, e, c;
             dynamic_cast<TDataBezier*>(o)->GetPoints(&s, &e, &c);
             EXPECT_EQ(s, wxPoint(40, 50));
             EXPECT_EQ(e, wxPoint(100, 70));
             EXPECT_EQ(c, wxPoint(80, 45));
         }},
        {"sine: 10 x 10 at the click, sized by the drag; Number of Cycles typed",
         ID_TOOL_SINE,
         {[&] {
              // The sine starts 10 x 10 at (30, 30); the drag of (50, 20) adds to that, making 60
              // x 30.
              Click({30, 30});
          },
          [&] { Step(50, 20); }, [&] { Release(); }},
         nullptr,
         [](TData* o) {
             EXPECT_EQ(wxRect(o->x1, o->y1, o->GetWidth(), o->GetHeight()), wxRect(30, 30, 60, 30));
             EXPECT_EQ(dynamic_cast<TDataSin*>(o)->GetQuarterCycles(), 4);
         },
         ID_NUMBER_OF_CYCLES,
         {},
         [](ModalScript& m) { m.Script([](wxDialog* d) { TypeAndAccept(d, "8"); }); },
         nullptr,
         [](TData* o) { EXPECT_EQ(dynamic_cast<TDataSin*>(o)->GetQuarterCycles(), 8); }},
        {"text: typed at the click, one trailing line feed dropped; aligned right",
         ID_TOOL_TEXT,
         {[&] {
             // One click; the text comes from the dialog, and its size from what was typed.
             Click({20, 20});
         }},
         [](ModalScript& m) { m.Script([](wxDialog* d) { TypeAndAccept(d, "Hello world\n"); }); },
         [&](TData* o) {
             EXPECT_EQ(text(o), "Hello world");
             EXPECT_EQ(wxPoint(o->x1, o->y1), wxPoint(20, 20));
             // The frame is shrunk to the typed text, so it is narrower than the initial width the
             // tool starts from.
             EXPECT_LT(o->GetWidth(), TDataTexte::kInitialWidth);
         },
         ID_TEXT_ALIGN,
         {},
         [](ModalScript& m) { m.Script([](wxDialog* d) { PickRadio(d, TEXT_ALIGN_RIGHT); }); },
         nullptr,
         [](TData* o) { EXPECT_EQ(dynamic_cast<TDataTexte*>(o)->GetAlignment(), TEXT_ALIGN_RIGHT); }},
        {"text: Frame Text into a narrower frame wraps into more lines at the same font size",
         ID_TOOL_TEXT,
         {[&] {
             // Eight words, which the created check expects to fit on at most two lines.
             Click({20, 100});
         }},
         [](ModalScript& m) {
             // Frame Text's drag of -100 narrows the frame, so the same words must take at least
             // three lines, in a frame under 110 wide, with the font left at its default size.
             m.Script([](wxDialog* d) { TypeAndAccept(d, "alpha beta gamma delta epsilon zeta eta theta"); });
         },
         [](TData* o) { EXPECT_LE(dynamic_cast<TDataTexte*>(o)->GetLayout().GetLineCount(), 2u); },
         ID_FRAME_TEXT,
         {[&] { Step(-100, 0); }, [&] { Release(); }},
         nullptr,
         nullptr,
         [](TData* o) {
             auto* t = dynamic_cast<TDataTexte*>(o);
             EXPECT_GE(t->GetLayout().GetLineCount(), 3u);
             EXPECT_LT(o->GetWidth(), 110);
             EXPECT_EQ(t->GetFont().GetRecordPixelSize(), DefaultFont->GetRecordPixelSize());
         }},
        {"text: Size keeps the proportions and scales the font",
         ID_TOOL_TEXT,
         {[&] {
             // Size with a drag of 60 to the right: the proportions are kept, so the font's record
             // height must grow past the default.
             Click({20, 100});
         }},
         [](ModalScript& m) { m.Script([](wxDialog* d) { TypeAndAccept(d, "Scaled"); }); },
         [](TData*) {},
         ID_SIZE,
         {[&] { Step(60, 0); }, [&] { Release(); }},
         nullptr,
         nullptr,
         [](TData* o) {
             EXPECT_GT(dynamic_cast<TDataTexte*>(o)->GetFont().GetRecordPixelSize().GetHeight(),
                       DefaultFont->GetRecordPixelSize().GetHeight());
         }},
        {"date: today at once; Format gives the month's name",
         ID_TOOL_CURRENT_DATE,
         {[&] {
             // No dialog: the date comes from FixedClock at once, "-" separated as set in SetUp.
             Click({10, 200});
         }},
         nullptr,
         [&](TData* o) { EXPECT_EQ(text(o), "2024-01-05"); },
         ID_FORMAT,
         {},
         nullptr,
         [](TMenu&) { return int(VS_DATE_D_MON_YYYY); },
         [&](TData* o) { EXPECT_EQ(text(o), "5 Jan 2024"); }},
        {"time: hours and minutes; Format shows the seconds and widens the frame",
         ID_TOOL_CURRENT_TIME,
         {[&] {
             // Hours and minutes only, with the hour padded by a space to " 9".
             Click({10, 230});
         }},
         nullptr,
         [&](TData* o) { EXPECT_EQ(text(o), " 9:05"); },
         ID_FORMAT,
         {},
         nullptr,
         [](TMenu&) { return int(VS_TIME_HMS); },
         [&](TData* o) {
             EXPECT_EQ(text(o), " 9:05:04");
             // After the Format change the frame is still wider than the text's own layout.
             EXPECT_GT(o->GetWidth(), dynamic_cast<TDataTexte*>(o)->GetLayout().GetWidth());
         }},
        {"file name: an unsaved document's; moved by Position",
         ID_TOOL_DOCUMENT_NAME,
         {[&] {
             // The document has not been saved, so the text holds the fixed name compared below;
             // Position's drag of (10, 5) moves it from (10, 260) to (20, 265).
             Click({10, 260});
         }},
         nullptr,
         [&](TData* o) { EXPECT_EQ(text(o), "C:\\???"); },
         ID_POSITION,
         {[&] { Step(10, 5); }, [&] { Release(); }},
         nullptr,
         nullptr,
         [](TData* o) { EXPECT_EQ(wxPoint(o->x1, o->y1), wxPoint(20, 265)); }},
        {"image: frame dragged, picture from the file chooser, proportional; Sizing Mode variable",
         ID_TOOL_IMAGE,
         {[&] {
              // The drag (70, 5) adds to the 10-wide starting frame, giving 80; the 40 x 20
              // picture sets the height to 40 whatever the vertical drag.
              Click({50, 50});
          },
          [&] { Step(70, 5); }, [&] { Release(); }},
         nullptr,
         [&](TData* o) {
             // The name must be the path the file chooser answered with, and the picture must have
             // loaded.
             auto* image = dynamic_cast<TImage*>(o);
             EXPECT_EQ(wxString(image->GetFileName()), picture.Path());
             EXPECT_TRUE(image->HasPicture());
             EXPECT_EQ(wxRect(o->x1, o->y1, o->GetWidth(), o->GetHeight()), wxRect(50, 50, 80, 40));
         },
         ID_SIZING_MODE,
         {},
         [](ModalScript& m) { m.Script([](wxDialog* d) { PickRadio(d, IMAGE_SIZE_VARIABLE); }); },
         nullptr,
         [](TData* o) { EXPECT_EQ(dynamic_cast<TImage*>(o)->GetSizingMode(), IMAGE_SIZE_VARIABLE); }},
    };
    // Set once for all rows; only the image row opens the chooser.
    ChooseFile(picture.Path());
    for (const CreationRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty document and undo stack, so two undos take it exactly back
        // to empty.
        document->DeleteAll();
        undo->Clear();
        // Written() gives the document's written form; the snapshots empty, made and changed are
        // compared after each undo and redo.
        const std::string empty = Written();
        {
            // The scripts live only in this block, so their destructors run before the object is
            // checked.
            ModalScript modal;
            if (row.createDialogs) row.createDialogs(modal);
            InputScript script(canvas, row.create);
            // AddObject returns 1 once the tool has made an object; the cancel test expects 0.
            ASSERT_EQ(canvas->AddObject(row.tool, nullptr), 1);
            EXPECT_TRUE(script.Finished());
        }
        ASSERT_EQ(document->GetCount(), 1);
        row.created(document->GetObject(0));
        const std::string made = Written();
        {
            // Dialogs, popup menu and mouse steps for the edit; a row without a menu leaves no
            // PopupScript to answer.
            ModalScript modal;
            if (row.editDialogs) row.editDialogs(modal);
            std::unique_ptr<PopupScript> menu;
            if (row.editMenu) menu = std::make_unique<PopupScript>(row.editMenu);
            InputScript script(canvas, row.edit);
            EXPECT_TRUE(document->EditObject(document->GetObject(0), canvas, row.command));
        }
        row.edited(document->GetObject(0));
        const std::string changed = Written();
        // An edit that left the written form unchanged would make the undo checks below prove
        // nothing.
        EXPECT_NE(changed, made);
        // The first undo takes back the edit and the second the creation; the two redos must give
        // exactly the edited form again.
        EXPECT_TRUE(canvas->Undo());
        EXPECT_EQ(Written(), made);
        EXPECT_TRUE(canvas->Undo());
        EXPECT_EQ(Written(), empty);
        EXPECT_TRUE(canvas->Redo());
        EXPECT_TRUE(canvas->Redo());
        EXPECT_EQ(Written(), changed);
    }
}

// A text clicked near the page's bottom or right edge gets its size from what is typed: it is moved up or
// left just as far as it needs to keep its centre on the page (400 x 300 here), as every object made with
// the mouse does; one that has its centre on the page stays at the click.
TEST_F(ObjectCreationTest, ANewTextKeepsItsCentreOnThePage)
{
    // movesUp and movesLeft tell which coordinates must change; an unmoved coordinate must equal
    // the click's exactly.
    const struct
    {
        const char* name;
        wxPoint click;
        const char* typed;
        bool movesUp, movesLeft;
    } cases[] = {
        {"several lines near the bottom",
         {200, 230},
         "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve\nthirteen\nfourteen",
         true,
         false},
        {"a long line near the right edge", {380, 20}, "a long line of text", false, true},
        {"both", {390, 290}, "a long line\nof text\nand more\nlines\nbelow", true, true},
        {"on the page", {20, 20}, "Hello", false, false},
    };
    // The document is emptied for each case but the undo stack is not, since undo is not checked
    // here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        {
            ModalScript modal;
            modal.Script([&](wxDialog* d) { TypeAndAccept(d, c.typed); });
            InputScript script(canvas, {[&] { Click(c.click); }});
            ASSERT_EQ(canvas->AddObject(ID_TOOL_TEXT, nullptr), 1);
            EXPECT_TRUE(script.Finished());
        }
        ASSERT_EQ(document->GetCount(), 1);
        const TData* text = document->GetObject(0);
        const TPage* page = canvas->GetPage();
        const wxPoint centre = text->GetCentre();
        // The centre must hit the page; the streamed message shows where it ended up.
        EXPECT_TRUE(page->HitTest(centre.x, centre.y)) << "centre " << centre.x << "," << centre.y;
        if (c.movesUp) {
            EXPECT_LT(text->y1, c.click.y);
            // Moved no further than needed means the centre sits on the page's bottom edge, not
            // inside it.
            EXPECT_EQ(centre.y, page->y2) << "moved up just as far as needed";
        } else {
            EXPECT_EQ(text->y1, c.click.y);
        }
        if (c.movesLeft) {
            EXPECT_LT(text->x1, c.click.x);
            // Likewise the centre lands on the right edge.
            EXPECT_EQ(centre.x, page->x2) << "moved left just as far as needed";
        } else {
            EXPECT_EQ(text->x1, c.click.x);
        }
    }
}

// An image frame dragged up, to the left or both keeps its starting size on the side that went back,
// and the picture's proportions (40 x 20 here) set its height: never an object of no size.
TEST_F(ObjectCreationTest, AnImageFrameDraggedBackIsNeverEmpty)
{
    // 40 x 20, so every expected height is half the width: 10 x 5 and 70 x 35.
    TempFile picture("picture.png");
    WritePicture(picture.Path(), 40, 20);
    ChooseFile(picture.Path());
    const struct
    {
        const char* name;
        int dx, dy;
        wxSize size;
    } cases[] = {
        {"up and to the left", -30, -20, {10, 5}},
        {"to the left", -30, 20, {10, 5}},
        {"up", 60, -20, {70, 35}},
        {"just clicked", 0, 0, {10, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        // The chooser answers for the picture once the frame is dragged; no dialog script is
        // needed.
        InputScript script(canvas, {[&] { Click({50, 50}); }, [&] { Step(c.dx, c.dy); }, [&] { Release(); }});
        ASSERT_EQ(canvas->AddObject(ID_TOOL_IMAGE, nullptr), 1);
        EXPECT_TRUE(script.Finished());
        ASSERT_EQ(document->GetCount(), 1);
        auto* image = dynamic_cast<TImage*>(document->GetObject(0));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->HasPicture());
        EXPECT_EQ(wxRect(image->x1, image->y1, image->GetWidth(), image->GetHeight()),
                  wxRect(wxPoint(50, 50), c.size));
    }
}

// Each way of stopping a creation must leave the document empty and nothing to undo.
TEST_F(ObjectCreationTest, CancelledStepsMakeNoObject)
{
    struct Case
    {
        const char* name;
        int tool;
        std::vector<InputScript::Step> steps;
        std::function<void(ModalScript&)> dialogs;
    };
    const std::vector<Case> cases = {
        {"bezier: ESC while the end point is dragged",
         ID_TOOL_BEZIER,
         {[&] {
              // ESC during the first drag, before the end point is released.
              Click({40, 50});
          },
          [&] { Step(20, 20); }, [&] { Char(WXK_ESCAPE); }},
         nullptr},
        {"bezier: ESC while the control point is dragged",
         ID_TOOL_BEZIER,
         {[&] {
              // ESC after the end point is set, during the control point's drag.
              Click({40, 50});
          },
          [&] { Step(20, 20); }, [&] { Release(); }, [&] { Step(5, 5); }, [&] { Char(WXK_ESCAPE); }},
         nullptr},
        {"text: nothing typed",
         ID_TOOL_TEXT,
         {[&] {
             // An empty text made by accepting the dialog counts as cancelled.
             Click({20, 20});
         }},
         [](ModalScript& m) { m.Script([](wxDialog* d) { TypeAndAccept(d, ""); }); }},
        {"text: dialog cancelled",
         ID_TOOL_TEXT,
         {[&] {
             Click({20, 20});
         }},
         [](ModalScript& m) { m.Script([](wxDialog* d) { PressButton(d, wxID_CANCEL); }); }},
        {"image: file chooser cancelled",
         ID_TOOL_IMAGE,
         {[&] {
              // The frame is dragged in full; the empty chooser answer set below then stops the
              // creation.
              Click({20, 20});
          },
          [&] { Step(20, 20); }, [&] { Release(); }},
         nullptr},
    };
    // An empty path makes every chooser call answer as cancelled.
    ChooseFile(wxString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document stays empty across cases, so no DeleteAll is needed; a case that made an
        // object would fail the next cases too.
        ModalScript modal;
        if (c.dialogs) c.dialogs(modal);
        InputScript script(canvas, c.steps);
        EXPECT_EQ(canvas->AddObject(c.tool, nullptr), 0);
        EXPECT_EQ(document->GetCount(), 0);
        EXPECT_FALSE(canvas->CanUndo());
    }
}

TEST_F(ObjectCreationTest, ClipboardPictureIsOfferedSavedAsPngAndTheClipboardEmptiedOnRequest)
{
    {
        // Puts a 30 x 12 bitmap on the clipboard; the lock is released at the block's end, before
        // the code under test opens it.
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxBitmap bitmap(30, 12, 24);
        ASSERT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(bitmap)));
    }
    TempFile saved("clip.png");
    ChooseFile(saved.Path());
    ModalScript modal;
    // Yes to saving the picture as PNG, then Yes to emptying the clipboard; each answer is used
    // once.
    modal.Answer(wxID_YES, MessageStarts("A PNG bitmap image"), 1);
    modal.Answer(wxID_YES, MessageStarts("Do you want to empty"), 1);
    wxString path;
    // wxYES means the picture was taken and saved; path is set to the chosen file.
    EXPECT_EQ(TImage::TakeClipboardImage(canvas, path), wxYES);
    EXPECT_EQ(path, saved.Path());
    ASSERT_EQ(asked.size(), 1u);
    // Exactly one file dialog, a save dialog offering PNG only.
    EXPECT_EQ(asked[0].message, "Save Image File");
    EXPECT_EQ(asked[0].wildcard, "PNG Files (*.png)|*.png");
    // The saved file must decode as PNG at the clipboard bitmap's size.
    wxImage written(saved.Path(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(written.IsOk());
    EXPECT_EQ(written.GetSize(), wxSize(30, 12));
    // Each message box records its title and its message, so two questions make four entries;
    // entry 0 is the first title.
    EXPECT_EQ(modal.Count(), 4); // two questions: title and message each
    EXPECT_EQ(modal.seen[0], "Clipboard Image");
    // Emptied: nothing is offered the next time.
    path.clear();
    // Returns 0 and leaves path empty when no picture is on the clipboard.
    EXPECT_EQ(TImage::TakeClipboardImage(canvas, path), 0);
    EXPECT_TRUE(path.empty());
}

// A picture on the clipboard wider than cairo draws is refused by its header before it is
// decoded, with its message; the choice goes on as without a picture.
TEST_F(ObjectCreationTest, ClipboardPictureTooWideIsRefusedBeforeItIsDecoded)
{
    // 40000 pixels wide is over the limit of 32767 named in the expected message.
    wxImage wide(40000, 1);
    wxMemoryOutputStream png;
    ASSERT_TRUE(wide.SaveFile(png, wxBITMAP_TYPE_PNG));
    std::vector<char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        // The PNG bytes are put on the clipboard under the bitmap format, so the code reads a PNG
        // header rather than a bitmap it made itself.
        auto* data = new wxCustomDataObject(wxDataFormat(wxDF_BITMAP));
        data->SetData(bytes.size(), bytes.data());
        ASSERT_TRUE(wxTheClipboard->SetData(data));
    }
    ModalScript modal;
    // Only this warning is answered; its title and message make up the two entries checked below.
    modal.Answer(wxID_OK,
                 MessageStarts("The picture \"Clipboard Image\" is more than 32767 pixels wide or high"), 1);
    wxString path;
    EXPECT_EQ(TImage::TakeClipboardImage(canvas, path), 0);
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(modal.Count(), 2);
    EXPECT_EQ(modal.seen[0], "Clipboard Image");
    // The rejected picture is still on the clipboard, so it is cleared here for the tests that
    // follow.
    EmptyClipboard();
}

// The clipboard's picture is decoded by the picture decoder, as a file's is: a decoder that crashes
// on it leaves it refused, with its message, and the choice goes on as without a picture.
TEST_F(ObjectCreationTest, ClipboardPictureIsDecodedByThePictureDecoder)
{
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        ASSERT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(8, 8, 24))));
    }
    TempFile crashing("crashing-decoder.sh");
    // A script that kills itself with SIGSEGV, standing in for a decoder that crashes.
    crashing.Write("#!/bin/sh\nkill -SEGV $$\n");
    // 0700 makes the script executable by its owner, which running it as the decoder needs.
    ASSERT_EQ(chmod(crashing.Path().fn_str(), 0700), 0);
    // Set only for this call and put back to empty right after, before any check that might stop
    // the test.
    SetPictureDecoderProgram(crashing.Path());
    ModalScript modal;
    // The crash must be reported as a damaged picture, titled with the clipboard picture's name.
    modal.Answer(wxID_OK, MessageStarts("The picture \"Clipboard Image\" is damaged"), 1);
    wxString path;
    EXPECT_EQ(TImage::TakeClipboardImage(canvas, path), 0);
    SetPictureDecoderProgram(wxString());
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(modal.Count(), 2);
    EXPECT_EQ(modal.seen[0], "Clipboard Image");
    EmptyClipboard();
}

// Refusing the clipboard picture must not save anything: the only file dialog is the open dialog.
TEST_F(ObjectCreationTest, ClipboardPictureRefusedLeadsToTheOpenFileDialog)
{
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        ASSERT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(8, 8, 24))));
    }
    TempFile other("other.png");
    WritePicture(other.Path(), 16, 16);
    ChooseFile(other.Path());
    ModalScript modal;
    // No to the PNG offer and No to emptying; the picture is left on the clipboard and cleared at
    // the end.
    modal.Answer(wxID_NO, MessageStarts("A PNG bitmap image"), 1);
    modal.Answer(wxID_NO, MessageStarts("Do you want to empty"), 1);
    wxString path;
    EXPECT_TRUE(TImage::AskImageFile(canvas, path));
    EXPECT_EQ(path, other.Path());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "Open Image File");
    // Only the start is checked; the full filter is tested in
    // ThePictureChooserOffersOnlyTheTypesThatLoad.
    EXPECT_TRUE(asked[0].wildcard.StartsWith("Image Files ")) << asked[0].wildcard;
    EmptyClipboard();
}

// The picture's file dialog opens in the folder of the picture chosen last, whichever dialog chose it:
// one opened, or one a clipboard picture was saved into; with no name filled in.
TEST_F(ObjectCreationTest, ThePictureDialogOpensInTheFolderOfTheLastPictureChosen)
{
    wxString folders[2];
    for (wxString& folder : folders) {
        // mkdtemp replaces the trailing XXXXXX in place, so the array must be writable and fresh
        // for each folder.
        char name[] = "/tmp/drevon2-picturesXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    const wxString opened = folders[0] + "/plan.png";
    const wxString saved = folders[1] + "/pasted.png";
    WritePicture(opened, 4, 4);
    wxString path;
    // asked[0]: the open dialog that picks a file in the first folder.
    ChooseFile(opened);
    ASSERT_TRUE(TImage::AskImageFile(canvas, path));
    EXPECT_EQ(path, opened);
    // A clipboard picture saved in the second folder.
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxImage picture(8, 8);
        picture.SetRGB(wxRect(0, 0, 8, 8), 200, 30, 30);
        // An 8 x 8 picture for AskImageFile to offer; answering Yes below leads to asked[1], the
        // save dialog.
        ASSERT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture))));
    }
    ChooseFile(saved);
    {
        ModalScript modal;
        modal.Answer(wxID_YES, MessageStarts("A PNG bitmap image"), 1);
        modal.Answer(wxID_YES, MessageStarts("Do you want to empty"), 1);
        ASSERT_TRUE(TImage::AskImageFile(canvas, path));
    }
    EXPECT_EQ(path, saved);
    // asked[2]: an open dialog, cancelled, whose only use is to show the folder it opened in.
    ChooseFile("");
    EXPECT_FALSE(TImage::AskImageFile(canvas, path)) << "cancelled";
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].message, "Save Image File");
    // The save dialog opened where the last opened picture was.
    EXPECT_EQ(asked[1].directory, folders[0]) << "after a picture opened in the first folder";
    EXPECT_EQ(asked[2].message, "Open Image File");
    // The open dialog then opened where the clipboard picture was saved.
    EXPECT_EQ(asked[2].directory, folders[1]) << "after a picture saved in the second folder";
    // No dialog proposes a file name, whether it opens or saves.
    for (const TFileChooserRequest& request : asked)
        EXPECT_TRUE(request.fileName.empty()) << request.fileName;
    // Removed with their contents; the files were written straight into these folders, not as
    // TempFile.
    for (const wxString& folder : folders)
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// The picture chooser's filter names the extensions whose files load, and no others: cursors and
// animated cursors, which the toolkit has handlers for, never load as pictures.
TEST_F(ObjectCreationTest, ThePictureChooserOffersOnlyTheTypesThatLoad)
{
    TempFile chosen("chosen.png");
    WritePicture(chosen.Path(), 4, 4);
    ChooseFile(chosen.Path());
    wxString path;
    ASSERT_TRUE(TImage::AskImageFile(canvas, path));
    ASSERT_EQ(asked.size(), 1u);
    const wxString wildcard = asked[0].wildcard;
    ASSERT_TRUE(wildcard.StartsWith("Image Files (")) << wildcard;
    // The patterns after '|'; '\0' as escape means no character escapes a ';'.
    const wxArrayString patterns = wxSplit(wildcard.AfterFirst('|'), ';', '\0');
    // The shown name must list exactly the patterns used, in the same order.
    EXPECT_EQ(wildcard, "Image Files (" + wxJoin(patterns, ';', '\0') + ")|" + wxJoin(patterns, ';', '\0'));
    wxArrayString extensions;
    for (const wxString& pattern : patterns) {
        ASSERT_TRUE(pattern.StartsWith("*.")) << pattern;
        extensions.Add(pattern.Mid(2));
    }
    // The offered extensions, in order; no cursor type appears among them.
    EXPECT_EQ(wxJoin(extensions, ' ', '\0'), "pcx png gif jpg jpeg jpe bmp ico tif tiff tga tpic");
    wxImage picture(6, 4);
    picture.SetRGB(wxRect(0, 0, 6, 4), 0, 0, 255);
    wxImage paletted;
    // A quantized copy for GIF; every other type gets the plain picture.
    ASSERT_TRUE(wxQuantize::Quantize(picture, paletted));
    for (const wxString& extension : extensions) {
        SCOPED_TRACE(extension);
        TempFile file("offered." + extension);
        // The bitmap type is taken from the file's extension, so each offered extension is written
        // as its own type.
        const wxBitmapType type = GetImageFileType(file.Path());
        ASSERT_TRUE((type == wxBITMAP_TYPE_GIF ? paletted : picture).SaveFile(file.Path(), type));
        TImage image(0, 0, 60, 10);
        // Every offered type must load back; on failure the load error is printed.
        EXPECT_TRUE(image.LoadFile(file.Path())) << image.GetLoadError();
    }
}

TEST_F(ObjectCreationTest, SizingModesFitTheFrameToThePicture)
{
    TempFile picture("wide.png");
    WritePicture(picture.Path(), 40, 20);
    struct Case
    {
        const char* name;
        int item;
        wxRect frame;
        wxRect expectedFrame;
        wxRect expectedPart;
    };
    // With a 40 x 20 picture: normal size caps the frame at 40 x 20, or shows a 25 x 8 window from
    // the top left. Variable keeps any frame and shows all. Proportional keeps the width 100 and
    // makes the height 50.
    const Case cases[] = {
        {"normal size: never larger than the picture",
         IMAGE_SIZE_NORMAL,
         {10, 10, 100, 100},
         {10, 10, 40, 20},
         {0, 0, 40, 20}},
        {"normal size: a window of the frame's size",
         IMAGE_SIZE_NORMAL,
         {10, 10, 25, 8},
         {10, 10, 25, 8},
         {0, 0, 25, 8}},
        {"variable: any frame", IMAGE_SIZE_VARIABLE, {10, 10, 100, 30}, {10, 10, 100, 30}, {0, 0, 40, 20}},
        {"proportional: the width leads",
         IMAGE_SIZE_PROPORTIONAL,
         {10, 10, 100, 30},
         {10, 10, 100, 50},
         {0, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        TImage* image = AddImage(picture.Path(), c.frame.x, c.frame.y, c.frame.width, c.frame.height,
                                 IMAGE_SIZE_VARIABLE);
        // The dialog always changes something here: start from the other modes.
        image->SetSizingMode(c.item == IMAGE_SIZE_VARIABLE ? IMAGE_SIZE_NORMAL : IMAGE_SIZE_VARIABLE);
        // Puts the case's frame back after the mode switch, so each edit starts from exactly
        // c.frame.
        image->SetBounds(TRect(c.frame.x, c.frame.y, c.frame.width, c.frame.height), PLACE_COPY);
        ModalScript modal;
        modal.Script([&](wxDialog* d) { PickRadio(d, c.item); });
        // The frame and the shown part are then checked against the case's expected values.
        ASSERT_TRUE(document->EditObject(image, canvas, ID_SIZING_MODE));
        EXPECT_EQ(wxRect(image->x1, image->y1, image->GetWidth(), image->GetHeight()), c.expectedFrame);
        EXPECT_EQ(image->GetSourceRect(), c.expectedPart);
    }
}

TEST_F(ObjectCreationTest, DragsInsideThePictureMoveOrSizeTheShownPartAndRightButtonCancels)
{
    TempFile picture("drag.png");
    WritePicture(picture.Path(), 40, 20);
    struct Case
    {
        const char* name;
        int command;
        int dx, dy;
        bool accept;
        wxRect part;
    };
    // The frame is 60 x 30 and the picture 40 x 20, with the shown part starting at 20 x 10. A
    // drag of (5, 2) moves it 5 across only. (0, 30) stops at y 10, where the part meets the
    // picture's bottom. Size with (6, 1) makes it 26 wide.
    const Case cases[] = {
        {"position: the larger move counts", ID_POSITION_IN_IMAGE, 5, 2, true, {5, 0, 20, 10}},
        {"position: held inside the picture", ID_POSITION_IN_IMAGE, 0, 30, true, {0, 10, 20, 10}},
        {"size: wider", ID_SIZE_IN_IMAGE, 6, 1, true, {0, 0, 26, 10}},
        {"right button puts the part back", ID_POSITION_IN_IMAGE, 5, 0, false, {0, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        undo->Clear();
        TImage* image = AddImage(picture.Path(), 10, 10, 60, 30, IMAGE_SIZE_VARIABLE);
        // Set before the before snapshot, so undo must come back to this part.
        image->SetSourceRect(wxRect(0, 0, 20, 10));
        const std::string before = Written();
        // There is no press: the edit command follows the motion, then ends on a left-button
        // release or cancels on a right one.
        InputScript script(canvas,
                           {[&] { Step(c.dx, c.dy); },
                            [&] { Mouse(c.accept ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP, wxPoint(0, 0)); }});
        // The command returns whether the change was kept; a cancelled one must leave nothing to
        // undo.
        EXPECT_EQ(document->EditObject(image, canvas, c.command), c.accept);
        EXPECT_EQ(image->GetSourceRect(), c.part);
        EXPECT_EQ(canvas->CanUndo(), c.accept);
        if (c.accept) {
            EXPECT_TRUE(canvas->Undo());
            EXPECT_EQ(Written(), before);
        }
    }
}

TEST_F(ObjectCreationTest, FailedChangeFileKeepsThePictureAndNameAndSaysWhy)
{
    TempFile good("good.png");
    WritePicture(good.Path(), 40, 20);
    TempFile bad("bad.png");
    // A single byte in a .png file, which cannot load as a picture.
    bad.Write("x");
    TempFile next("next.png");
    WritePicture(next.Path(), 10, 30);
    TImage* image = AddImage(good.Path(), 10, 10, 80, 40, IMAGE_SIZE_PROPORTIONAL);
    const std::string before = Written();
    {
        ChooseFile(bad.Path());
        ModalScript modal;
        // The failure message is answered OK; its two entries are the title and a message naming
        // the file.
        modal.Answer(wxID_OK);
        EXPECT_FALSE(document->EditObject(image, canvas, ID_CHANGE_FILE));
        ASSERT_EQ(modal.Count(), 2);
        EXPECT_NE(modal.seen[1].Find("bad.png"), wxNOT_FOUND) << modal.seen[1];
    }
    // After the failed change, the name, picture, shown part and written form are all unchanged,
    // and nothing can be undone.
    EXPECT_EQ(wxString(image->GetFileName()), good.Path());
    EXPECT_TRUE(image->HasPicture());
    EXPECT_EQ(image->GetSourceRect(), wxRect(0, 0, 40, 20));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(canvas->CanUndo());
    // A good file replaces the picture and shows all of it.
    ChooseFile(next.Path());
    EXPECT_TRUE(document->EditObject(image, canvas, ID_CHANGE_FILE));
    EXPECT_EQ(wxString(image->GetFileName()), next.Path());
    // The new 10 x 30 picture is shown whole; the frame stays 80 wide and proportions make its
    // height 80 * 30 / 10 = 240.
    EXPECT_EQ(image->GetSourceRect(), wxRect(0, 0, 10, 30));
    EXPECT_EQ(wxRect(image->x1, image->y1, image->GetWidth(), image->GetHeight()), wxRect(10, 10, 80, 240));
    // One undo brings back the old picture's written form and its 40 x 20 part.
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(image->GetSourceRect(), wxRect(0, 0, 40, 20));
}

TEST_F(ObjectCreationTest, LinkedFilesListNamesEachPictureOnce)
{
    std::vector<std::unique_ptr<TempFile>> files;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        files.push_back(std::make_unique<TempFile>(name));
        WritePicture(files.back()->Path(), 4, 4);
        AddImage(files.back()->Path(), 10, 10, 20, 20, IMAGE_SIZE_VARIABLE);
    }
    // b.png is used by a second image, so the list shows b.png once.
    AddImage(files[1]->Path(), 50, 50, 20, 20, IMAGE_SIZE_VARIABLE);
    wxString shown;
    ModalScript modal;
    // Keeps the dialog's text and closes it with OK.
    modal.Script([&](wxDialog* d) {
        auto* text = FindChild<wxTextCtrl>(d);
        ASSERT_NE(text, nullptr);
        shown = text->GetValue();
        PressButton(d, wxID_OK);
    });
    canvas->ShowLinkedFiles();
    EXPECT_EQ(modal.Count(), 1);
    // Each path is on its own line ending in a line feed, in the order the pictures were first
    // added.
    EXPECT_EQ(shown, files[0]->Path() + "\n" + files[1]->Path() + "\n" + files[2]->Path() + "\n");
}

} // namespace
