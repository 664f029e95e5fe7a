// A typed text through the life of a document: wrapped, aligned, rotated, reframed, saved and read
// back; and the file-name text that follows the document's name.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "base/preferences.h"
#include "base/prompts.h"
#include "canvas/document_frame.h"
#include "canvas/document_window.h"
#include "tab_frame.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/stream.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/text.h"
#include "shapes/text_file_name.h"
#include "test_util.h"
#include "units/preference_guard.h"

namespace {

// The box of the dark pixels of a picture; empty when there are none.
wxRect InkBox(const wxImage& image)
{
    // Left and top start past the far edges and right and bottom at -1, so the first dark pixel
    // sets all four; if none is found, right stays -1 and an empty rect comes back.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Both edges are inclusive: ink in columns 10 to 12 gives a width of 3.
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

// Every test gets a frame of 600 by 500 at the origin, shown on screen, with the factories
// registered so that saved objects can be created again when a file is read back.
class TextObjectTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterAllFactories();
        frame = new TabFrame(wxSize(600, 500), wxPoint(0, 0));
        frame->Show();
    }
    void TearDown() override
    {
        // Clears the chooser so that one test's ChooseFile answer never answers a file dialog in a
        // later test.
        SetFileChooser(nullptr);
        frame->Destroy();
        // Lets the pending events run, including the frame's destruction, before the base fixture
        // releases its drawing resources.
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    // Deletes the frame's current client before making a new one, so pointers to the old client
    // and its objects are dangling after the call; the size event and the yield let the new window
    // lay itself out before use.
    MyClient* NewWindow()
    {
        delete frame->tab;
        frame->tab = new MyClient(frame, 800, 1000, frame);
        frame->SendSizeEvent();
        YieldEvents();
        return frame->tab;
    }
    void ChooseFile(const wxString& path)
    {
        // Captures the path by value, so the chooser outlives the argument and gives that path for
        // every request, returning true.
        SetFileChooser([path](const TFileChooserRequest&, wxString& chosen) {
            chosen = path;
            return true;
        });
    }
    static std::string Written(MyClient* client)
    {
        // The document's objects as bytes; tests compare these strings to check that a save, an
        // undo or a cancel left the document unchanged.
        return WrittenBytes([&](DStreamOut& out) { client->GetDocument()->WriteObjects(out); });
    }
    static wxImage Drawn(TDataTexte& text)
    {
        return Render(500, 400, [&](wxGCDC& dc) { text.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
    }

    TabFrame* frame = nullptr;
};

TEST_F(TextObjectTest, TypedTextIsWrappedAlignedRotatedAndReadBackIdentical)
{
    MyClient* client = NewWindow();
    auto* text = new TDataTexte(30, 40);
    client->GetDocument()->AddObject(text, NOTIFY_ADDED, true, false);
    {
        ModalScript modal;
        modal.Script([](wxDialog* d) {
            FindChild<wxTextCtrl>(d)->SetValue(
                "The quick brown fox jumps over the lazy dog\nand runs away\n");
            PressButton(d, wxID_OK);
        });
        // The text is typed with a trailing newline, and the check below shows the stored text
        // without it.
        ASSERT_TRUE(client->GetDocument()->EditObject(text, client, ID_EDIT_TEXT));
    }
    EXPECT_EQ(wxString(text->GetText()), "The quick brown fox jumps over the lazy dog\nand runs away");
    // Wrapped into the first width of 200, then the frame shrinks to the widest line.
    EXPECT_GE(text->GetLayout().GetLineCount(), 3u);
    EXPECT_LE(text->GetWidth(), TDataTexte::kInitialWidth + 1);
    // Height is the line count times the line step plus one: for example, 3 lines with a step of
    // 20 give 61.
    EXPECT_EQ(text->GetHeight(), int(text->GetLayout().GetLineCount()) * text->GetLineStep() + 1);

    struct Case
    {
        const char* name;
        int alignment;
        int angle;
    };
    const Case cases[] = {
        {"left", TEXT_ALIGN_LEFT, 0},
        {"centre", TEXT_ALIGN_CENTRE, 0},
        {"right", TEXT_ALIGN_RIGHT, 0},
        {"right, turned by 30 degrees", TEXT_ALIGN_RIGHT, 30},
    };
    // Holds the ink of the unturned cases, indexed by their alignment value.
    wxRect inkOf[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetAlignment(static_cast<uint16_t>(c.alignment));
        text->SetAngle(c.angle, ID_ANGLE);
        TRect frameBox;
        // The turned case asks for the wide rotated bounds, so the frame covers the text after the
        // turn.
        text->GetBounds(&frameBox, c.angle ? BOUNDS_ROTATED_WIDE : BOUNDS_RECT);
        // Smoothing and glyph overhang may reach a pixel or two past the measured widths.
        const wxRect frameRect =
            wxRect(frameBox.x1, frameBox.y1, frameBox.GetWidth() + 1, frameBox.GetHeight() + 1).Inflate(2);
        const wxRect ink = InkBox(Drawn(*text));
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_TRUE(frameRect.Contains(ink))
            << "ink " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height << " frame "
            << frameRect.x << "," << frameRect.y << " " << frameRect.width << "x" << frameRect.height;
        if (c.angle == 0) inkOf[c.alignment] = ink;

        // Each case saves to a new file and opens it in a new window, where the bytes and the ink
        // must both match; because NewWindow deletes the old client, the reopened client and its
        // object carry on into the next case.
        TempFile file("text.dv1");
        ChooseFile(file.Path());
        ASSERT_EQ(client->SaveAs(), SAVE_NEW_NAME);
        const std::string saved = Written(client);
        MyClient* reopened = NewWindow();
        ASSERT_EQ(reopened->Open(file.Path()), 1);
        EXPECT_EQ(Written(reopened), saved);
        auto* read = dynamic_cast<TDataTexte*>(reopened->GetDocument()->GetObject(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(InkBox(Drawn(*read)), ink);
        client = reopened;
        text = read;
    }
    // Left starts at the frame's left edge, right ends at its right edge, centre lies between.
    EXPECT_LT(inkOf[TEXT_ALIGN_LEFT].x - 30, 4);
    // text now points at the object read back in the last case, and its right edge x2 is the one
    // compared.
    EXPECT_LT(text->x2 - inkOf[TEXT_ALIGN_RIGHT].GetRight(), 4);
    EXPECT_GT(inkOf[TEXT_ALIGN_CENTRE].x, inkOf[TEXT_ALIGN_LEFT].x);
    EXPECT_LT(inkOf[TEXT_ALIGN_CENTRE].x, inkOf[TEXT_ALIGN_RIGHT].x);
}

TEST_F(TextObjectTest, FrameCommandsScaleOrRewrapAndLineSpacingIsAsked)
{
    MyClient* client = NewWindow();
    auto* text = new TDataTexte(20, 20);
    text->SetText("alpha beta gamma delta epsilon zeta eta theta");
    client->GetDocument()->AddObject(text, NOTIFY_ADDED, true, false);
    TDataManager* document = client->GetDocument();
    // The line count, font pixel height and width are taken before any frame command, as the
    // baselines for the checks below.
    const int lines = int(text->GetLayout().GetLineCount());
    const int pixelHeight = text->GetFont().GetRecordPixelSize().GetHeight();
    const int width = text->GetWidth();

    // Frame Text into a narrower frame: more lines, same font, the frame shrunk to the widest line.
    {
        TRect narrow(text->x1, text->y1, width / 2, text->GetHeight());
        // With PLACE_REWRAP the font stays the same and the lines are flowed again into the
        // narrower frame, whereas PLACE_COPY below scales the font instead.
        text->SetBounds(narrow, PLACE_REWRAP);
        EXPECT_GT(int(text->GetLayout().GetLineCount()), lines);
        EXPECT_EQ(text->GetFont().GetRecordPixelSize().GetHeight(), pixelHeight);
        EXPECT_LE(text->GetWidth(), width / 2 + 1);
    }
    // Size to twice the frame doubles the font's pixel height.
    {
        const int h = text->GetHeight();
        TRect doubled(text->x1, text->y1, text->GetWidth() * 2, h * 2);
        text->SetBounds(doubled, PLACE_COPY);
        // The font height follows the frame: for example, a pixel height of 16 becomes 32.
        EXPECT_EQ(text->GetFont().GetRecordPixelSize().GetHeight(), pixelHeight * 2);
    }
    // Line spacing: typed, one undo step, and the frame follows the new step.
    const std::string before = Written(client);
    {
        ModalScript modal;
        modal.Script([](wxDialog* d) {
            EXPECT_EQ(d->GetTitle(), "Line Spacing");
            FindChild<wxTextCtrl>(d)->SetValue("150");
            PressButton(d, wxID_OK);
        });
        ASSERT_TRUE(document->EditObject(text, client, ID_LINE_SPACING));
    }
    EXPECT_EQ(text->GetLineSpacing(), 150);
    EXPECT_EQ(text->GetHeight(), int(text->GetLayout().GetLineCount()) * text->GetLineStep() + 1);
    // A single undo brings the bytes back exactly, which shows the spacing change was one undo
    // step.
    ASSERT_TRUE(client->Undo());
    EXPECT_EQ(Written(client), before);
    // Cancelled: nothing changes, nothing to undo.
    {
        ModalScript modal;
        modal.Script([](wxDialog* d) { PressButton(d, wxID_CANCEL); });
        // When the dialog is cancelled, EditObject returns false and the document stays as it was.
        EXPECT_FALSE(document->EditObject(text, client, ID_LINE_SPACING));
    }
    EXPECT_EQ(Written(client), before);
}

TEST_F(TextObjectTest, InformationsAndStatusShowPlaceSizeAndAngle)
{
    MyClient* client = NewWindow();
    auto* text = new TDataTexte(12, 34);
    text->SetText("Informed");
    text->SetAngle(30, ID_ANGLE);
    client->GetDocument()->AddObject(text, NOTIFY_ADDED, true, false);
    {
        ModalScript modal;
        // Every modal is answered with OK; two are expected, the title and then the message.
        modal.Answer(wxID_OK);
        // The informations command returns false and leaves nothing to undo, as the CanUndo check
        // after the block confirms.
        EXPECT_FALSE(client->GetDocument()->EditObject(text, client, ID_INFORMATIONS));
        ASSERT_EQ(modal.Count(), 2);
        EXPECT_EQ(modal.seen[0], "Text");
        EXPECT_EQ(modal.seen[1],
                  wxString::Format(L"Position: 12, 34\nSize: %d x %d\nAngle: 30\u00ba\n",
                                   static_cast<int>(text->GetWidth()), static_cast<int>(text->GetHeight())));
    }
    EXPECT_FALSE(client->CanUndo());
    ASSERT_TRUE(text->ShowStatus(client, nullptr, ID_ANGLE));
    const wxString status = frame->GetStatusBar()->GetStatusText(0);
    EXPECT_TRUE(status.EndsWith(L" Angle = 30.0\u00ba")) << status;
}

// The angle in the status bar: a rectangle's and a text's are written with a point whatever the decimal
// separator, a line's with the separator.
TEST_F(TextObjectTest, TheStatusAngleOfRectanglesAndTextsKeepsItsPoint)
{
    MyClient* client = NewWindow();
    // Makes the decimal separator a comma, as the line's expected 45,0 shows, while rectangles and
    // texts must still write 5.0.
    SeparatorGuard comma(L',', L'-');
    TDataRectangle rectangle(20, 30, 100, 40);
    rectangle.SetAngle(5, ID_ANGLE);
    TDataTexte text(40, 50);
    text.SetText("Turned");
    text.SetAngle(5, ID_ANGLE);
    // The line has no set angle; its ends, 100 across and 100 up, give 45 degrees.
    TDataLine line(0, 100, 100, 0);
    const struct
    {
        const char* name;
        TData* object;
        int command;
        const wchar_t* ending;
    } cases[] = {
        {"rectangle", &rectangle, ID_POSITION, L" Angle = 5.0\u00ba"},
        {"rectangle while turned", &rectangle, ID_ANGLE, L" Angle = 5.0\u00ba"},
        {"text", &text, ID_SIZE, L" Angle = 5.0\u00ba"},
        {"line while sized", &line, ID_SIZE, L" Angle = 45,0\u00ba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.object->ShowStatus(client, nullptr, c.command));
        const wxString status = frame->GetStatusBar()->GetStatusText(0);
        EXPECT_TRUE(status.EndsWith(c.ending)) << status;
    }
}

TEST_F(TextObjectTest, FileNameTextShowsThePathAfterSaveAs)
{
    MyClient* client = NewWindow();
    auto* name = new TDataTexteNomFichier(nullptr, 10, 10);
    client->GetDocument()->AddObject(name, NOTIFY_ADDED, true, false);
    // Before the document has a name, the text shows a placeholder path.
    EXPECT_EQ(wxString(name->GetText()), "C:\\???");
    TempFile file("named.dv1");
    ChooseFile(file.Path());
    ASSERT_EQ(client->SaveAs(), SAVE_NEW_NAME);
    // The next repaint shows the new name.
    client->Refresh();
    client->Update();
    YieldEvents();
    EXPECT_EQ(wxString(name->GetText()), file.Path());
    // The width follows the same plus-one rule as the height, here applied to the layout width of
    // the new path.
    EXPECT_EQ(name->GetWidth(), name->GetLayout().GetWidth() + 1);
}

} // namespace
