/*
 * Tests the text object TDataTexte. It covers the initial frame, layout into lines with spacing
 * and wrapping, font scaling, and records read from current, older, newer and damaged versions. It
 * also covers cloning, messages and commands, the shared default text colour, the factory, drawing
 * and the edit dialog, and the cost of drawing very long words. ReadText reads one object from
 * bytes and keeps it only if it is a text. Render draws a text on a white 120 by 60 bitmap, and
 * InkColumns finds the first and last columns holding a dark pixel. Tests compare records byte for
 * byte through RecordOf.
 */
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "model/drawing_resources.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/register_texts.h"
#include "shapes/text.h"
#include "shape_fixture.h"
#include "test_util.h"
#include "modal_script.h"

#include <wx/textctrl.h>

namespace {

using TextTest = RegisteredShapeTest<&RegisterTextShapes>;

// The parts a text writes after its head line, from its own members.
std::string PartsOf(const TDataTexte& text)
{
    // The parts come in this order, each on a line of its own starting with a tab: the font, then
    // the string, then the base data part.
    return "\t" + RecordOf(text.GetFont()) + "\t" + RecordOf(text.GetText()) + "\t" +
           WrittenBytes([&](DStreamOut& out) { text.TData::Write(out); });
}

std::unique_ptr<TDataTexte> ReadText(const std::string& bytes)
{
    MemoryIn in(bytes);
    std::unique_ptr<TStreamable> object(ReadObject(in));
    auto* text = dynamic_cast<TDataTexte*>(object.get());
    // Ownership passes to the result only when the object is a text. Any other object is deleted
    // with the unique_ptr, and null is returned.
    if (text) object.release();
    return std::unique_ptr<TDataTexte>(text);
}

TEST_F(TextTest, NewTextHasTheInitialFrameAndDefaults)
{
    // A new text gets a 200 by 20 frame at the point given, with no lines until a text is set.
    TDataTexte text(10, 10);
    EXPECT_EQ(text.GetKind(), KIND_DATA_TEXTE);
    EXPECT_EQ(text.x1, 10);
    EXPECT_EQ(text.y1, 10);
    EXPECT_EQ(text.GetWidth(), 200);
    EXPECT_EQ(text.GetHeight(), 20);
    EXPECT_EQ(text.GetLayout().GetLineCount(), 0u);
    EXPECT_EQ(text.GetLineSpacing(), 100);
    EXPECT_EQ(text.GetColour(DATA_COLOUR_LINE), *DefaultTextColour);
    EXPECT_EQ(text.GetBrush().GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
}

TEST_F(TextTest, OneWordGetsItsWidthPlusOneAndOneLineStep)
{
    TDataTexte text(10, 10);
    text.SetText("Word");
    ASSERT_EQ(text.GetLayout().GetLineCount(), 1u);
    ASSERT_GT(text.GetLayout().GetWidth(), 0);
    // The frame is one pixel larger than the measured layout in each direction.
    EXPECT_EQ(text.GetWidth(), text.GetLayout().GetWidth() + 1);
    EXPECT_EQ(text.GetHeight(), text.GetLayout().GetLineHeight() + 1);
}

TEST_F(TextTest, LineSpacingSetsTheStepOfEveryLine)
{
    TDataTexte text(0, 0);
    text.SetLineSpacing(150);
    text.SetText("one\ntwo\nthree");
    ASSERT_EQ(text.GetLayout().GetLineCount(), 3u);
    // The spacing is a percentage of the line height, and the integer division truncates. A line
    // height of 14 at 150 gives a step of 21, and a height of 3·21 + 1 = 64.
    const int step = text.GetLayout().GetLineHeight() * 150 / 100;
    EXPECT_EQ(text.GetLineStep(), step);
    EXPECT_EQ(text.GetHeight(), 3 * step + 1);
}

TEST_F(TextTest, ARecordOfAnySpacingDoesNotOverflowTheFrame)
{
    TDataTexte text(0, 0);
    // At the largest spacing, 5000 empty lines must still leave y2 above y1, so the height
    // computation must not overflow.
    text.SetLineSpacing(65535);
    text.SetText(wxString('\n', 5000));
    EXPECT_GT(text.y2, text.y1);
}

TEST_F(TextTest, WrapsIntoTheFrameWidthAndRewrapsWhenReframed)
{
    TDataTexte text(0, 0);
    text.SetText("alpha beta gamma delta epsilon zeta eta theta");
    const unsigned wide = text.GetLayout().GetLineCount();
    TRect narrow(0, 0, 60, 20);
    // Placing into a 60-wide frame with PLACE_REWRAP wraps into more lines, and the frame width
    // then follows the new layout.
    text.SetBounds(narrow, PLACE_REWRAP);
    EXPECT_GT(text.GetLayout().GetLineCount(), wide);
    EXPECT_EQ(text.GetWidth(), text.GetLayout().GetWidth() + 1);
}

TEST_F(TextTest, ScalingTheFrameScalesTheFont)
{
    TDataTexte text(0, 0);
    text.SetText("Scaled");
    const wxSize before = text.GetFont().GetRecordPixelSize();
    TRect twice(0, 0, text.GetWidth() * 2, text.GetHeight() * 2);
    // A frame twice as large, placed with PLACE_COPY, doubles the font's pixel height, with 2 as
    // the smallest.
    text.SetBounds(twice, PLACE_COPY);
    const wxSize after = text.GetFont().GetRecordPixelSize();
    EXPECT_EQ(after.GetHeight(), std::max(before.GetHeight() * 2, 2));
    // A font without a pixel width gets the smallest one.
    EXPECT_EQ(after.GetWidth(), before.GetWidth() == 0 ? 2 : before.GetWidth() * 2);
}

TEST_F(TextTest, RecordIsWrittenAsTheHeadLineAndItsParts)
{
    TDataTexte text(5, 6);
    text.SetAlignment(TEXT_ALIGN_RIGHT);
    text.SetText("Hello");
    const std::string record = RecordOf(text);
    // The head line holds version 8, layout mode 0, alignment 2 for right, and spacing 100.
    EXPECT_EQ(record, "TDataTexte 8 0 2 100\n" + PartsOf(text));
    // The string part is version 2, then 0, then the length 5, then the characters.
    EXPECT_NE(record.find("\tTString 2 0 5 Hello\n"), std::string::npos);
}

// Texts of every shape come back byte for byte, and the object reads no further than its record.
TEST_F(TextTest, EveryTextReadsBackIdentical)
{
    const wxString texts[] = {
        "Hello",
        "two\nlines",
        "[PAGE TData]\nTDataLine 1 100 100 300 200\n\tTData 3 0 8 0",
        "  leading and trailing blanks  ",
        "ends with a line feed\n",
        "\n",
        "",
        wxString::FromUTF8("accents \xC3\xA9\xC3\xBC and \xE4\xB8\xAD"),
        "tabs\there\r\nand a carriage return",
    };
    for (const wxString& value : texts) {
        TDataTexte text(1, 2);
        text.SetText(value);
        const std::string record = RecordOf(text);
        // An image record follows each text, so reading must stop at the text's end and leave the
        // image's kind next in the stream.
        const std::string stream = record + "TDataImage 1 2 0 0 0 0\n";
        MemoryIn in(stream);
        std::unique_ptr<TStreamable> object(ReadObject(in));
        auto* read = dynamic_cast<TDataTexte*>(object.get());
        ASSERT_NE(read, nullptr) << value;
        EXPECT_EQ(wxString(read->GetText()), value);
        EXPECT_EQ(RecordOf(*read), record) << value;
        EXPECT_EQ(PeekKind(in), KIND_DATA_IMAGE) << value;
    }
}

TEST_F(TextTest, OlderVersionsReadAsTheyWereMeant)
{
    TDataTexte model(0, 0);
    const std::string font = "\t" + RecordOf(model.GetFont());
    std::string escapedFont = font;
    {
        // The same font with an escapement of 45 degrees.
        const size_t fields = escapedFont.find("TFont 1 ");
        ASSERT_NE(fields, std::string::npos);
        size_t pos = fields + 8;
        for (int i = 0; i < 2; ++i)
            pos = escapedFont.find(' ', pos) + 1;
        escapedFont.replace(pos, 1, "450");
    }
    const std::string data = "\tTData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n";
    const std::string rect = "\tTRect 1 10 20 30 40 0 0\n";
    const std::string rect30 = "\tTRect 1 10 20 30 40 30 0\n";
    const std::string string = "\tTString 2 0 3 abc\n";

    // Version 6 takes the angle from the font's escapement, 450 becoming 45. It takes alignment 1
    // and spacing 120 from the head line and passes over the TOld part.
    auto v6 = ReadText("TDataTexte 6 0 0 7 1 120\n" + escapedFont + string + "\tTOld 1 2 3\n" + data + rect);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->angle, 45);
    EXPECT_EQ(v6->GetAlignFlags(), 1);
    EXPECT_EQ(v6->GetLineSpacing(), 120);
    EXPECT_EQ(wxString(v6->GetText()), "abc");
    EXPECT_EQ(v6->x1, 10);

    // Version 7 takes the angle from the head line's last field, 15, and not the rectangle's 30.
    auto v7 = ReadText("TDataTexte 7 0 2 100 15\n" + font + string + data + rect30);
    ASSERT_TRUE(v7);
    EXPECT_EQ(v7->angle, 15);

    // Version 8 takes the angle from the rectangle's sixth field, 30.
    auto v8 = ReadText("TDataTexte 8 0 0 100\n" + font + string + data + rect30);
    ASSERT_TRUE(v8);
    EXPECT_EQ(v8->angle, 30);

    // Version 5 has no line spacing, version 2 neither flags nor spacing.
    auto v5 = ReadText("TDataTexte 5 0 0 9 3\n" + font + string + "\tTOld 1\n" + data + rect);
    ASSERT_TRUE(v5);
    EXPECT_EQ(v5->GetAlignFlags(), 3);
    EXPECT_EQ(v5->GetLineSpacing(), 100);
    EXPECT_EQ(v5->x1, 10);

    // The old single-line switch lays a text with line feeds out as one line.
    const std::string twoLines = "\tTString 2 0 7 abc\ndef\n";
    // In version 2 the third head field is the single-line switch. Set to 1 it gives one line, and
    // set to 0 it gives two.
    auto single = ReadText("TDataTexte 2 0 1\n" + font + twoLines + data + rect);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetLayout().GetLineCount(), 1u);
    auto wrapped = ReadText("TDataTexte 2 0 0\n" + font + twoLines + data + rect);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->GetLayout().GetLineCount(), 2u);

    // A newer record's extra fields are dropped.
    auto v9 = ReadText("TDataTexte 9 1 2 110 77 88\n" + font + string + data + rect);
    ASSERT_TRUE(v9);
    EXPECT_EQ(v9->GetLayoutMode(), 1);
    EXPECT_EQ(v9->GetAlignFlags(), 2);
    EXPECT_EQ(v9->GetLineSpacing(), 110);
}

TEST_F(TextTest, ADamagedTextLengthReadsWhatIsThereWithoutAHugeAllocation)
{
    // The length claims four billion characters, but only "short" and its line feed remain.
    // Reading takes those and no more.
    auto text = ReadText("TDataTexte 8 0 0 100\n\tTString 2 0 4000000000 short\n");
    ASSERT_TRUE(text);
    EXPECT_EQ(wxString(text->GetText()), "short\n");
}

TEST_F(TextTest, CloneIsIndependentOfTheOriginal)
{
    TDataTexte text(3, 4);
    text.SetAlignment(TEXT_ALIGN_CENTRE);
    text.SetLineSpacing(130);
    text.angle = 12;
    text.SetText("original text");
    // A clone made with 0 is a full copy. Changing its text must leave the original's text and
    // lines alone.
    std::unique_ptr<TData> clone(text.Clone(nullptr, 0));
    auto* copy = dynamic_cast<TDataTexte*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RecordOf(*copy), RecordOf(text));
    EXPECT_EQ(copy->GetLayout().GetLineCount(), text.GetLayout().GetLineCount());
    copy->SetText("changed");
    EXPECT_EQ(wxString(text.GetText()), "original text");
    EXPECT_NE(copy->GetLayout().GetLine(0), text.GetLayout().GetLine(0));
}

TEST_F(TextTest, MessagesAndMasks)
{
    TDataTexte text(0, 0);
    // Only part of the value becomes the alignment: 0x1236 gives 2.
    EXPECT_EQ(text.HandleMessage(MSG_SET_TEXT_ALIGN, 0x1236, 0, nullptr), 1);
    EXPECT_EQ(text.GetAlignment(), 2);
    EXPECT_EQ(text.HandleMessage(MSG_SET_FONT, 0, 0, nullptr), 0);
    // Command bit 58 is offered in wrap mode and withdrawn in single-line mode.
    EXPECT_TRUE(text.GetCommandMask() & CommandBit(58));
    text.SetLayoutMode(TEXT_LAYOUT_SINGLE_LINE);
    EXPECT_FALSE(text.GetCommandMask() & CommandBit(58));
}

TEST_F(TextTest, DefaultColourCopyChangesTheTextDefaultNotTheObject)
{
    TDataTexte text(0, 0);
    const wxColour saved = *DefaultTextColour;
    text.SetColour(DATA_COLOUR_LINE, wxColour(10, 20, 30));
    // Copying returns 0 and changes only DefaultTextColour, not DefaultPen. That default is shared
    // state, so it is restored before pasting, and the paste then gives back the saved colour.
    EXPECT_EQ(text.DoCommand(nullptr, ID_COPY_TO_DEFAULT_COLOR), 0);
    EXPECT_EQ(*DefaultTextColour, wxColour(10, 20, 30));
    EXPECT_NE(DefaultPen->GetColour(), wxColour(10, 20, 30));
    *DefaultTextColour = saved;
    EXPECT_EQ(text.DoCommand(nullptr, ID_PASTE_DEFAULT_COLOR), ID_PASTE_DEFAULT_COLOR);
    EXPECT_EQ(text.GetColour(DATA_COLOUR_LINE), saved);
}

TEST_F(TextTest, BlankFactoryAndNoFactoryForTheReportBase)
{
    // The text kind gets a blank object from CreateObject, and the report base kind gets none.
    std::unique_ptr<TStreamable> blank(CreateObject(KIND_DATA_TEXTE, nullptr, nullptr));
    ASSERT_NE(dynamic_cast<TDataTexte*>(blank.get()), nullptr);
    EXPECT_EQ(CreateObject(KIND_DATA_TEXTE_RPT, nullptr, nullptr), nullptr);
}

wxImage Render(TDataTexte& text, int mode)
{
    // The memory DC and the wxGCDC live in an inner scope, so the bitmap is released from them
    // before ConvertToImage reads it.
    wxBitmap bitmap(120, 60, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        wxGCDC dc(memory);
        EXPECT_TRUE(text.Draw(&dc, mode, 0, nullptr));
    }
    return bitmap.ConvertToImage();
}

// The columns in which something darker than the background is drawn.
std::pair<int, int> InkColumns(const wxImage& image)
{
    // Each column is scanned downwards until its first pixel with red below 128. A column with no
    // such pixel is skipped, and a picture with none at all returns -1 for both.
    int first = -1, last = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(TextTest, DrawsItsLinesAlignedInsideTheFrame)
{
    TDataTexte text(10, 10);
    text.SetColour(DATA_COLOUR_LINE, *wxBLACK);
    text.SetText("III");
    // The frame is widened to 110 so that right alignment has room to move the ink more than 40
    // columns, while staying within x2.
    text.x2 = 110; // a wider frame than the line
    const auto left = InkColumns(Render(text, DRAW_NORMAL));
    ASSERT_GE(left.first, 10);
    EXPECT_LT(left.first, 20);
    text.SetAlignment(TEXT_ALIGN_RIGHT);
    const auto right = InkColumns(Render(text, DRAW_NORMAL));
    EXPECT_GT(right.first, left.first + 40);
    EXPECT_LE(right.second, text.x2);
}

// The typed text loses its one trailing line feed; a short one-line text stays on one line, a
// longer one is wrapped into the frame.
TEST_F(TextTest, EditTextTakesTheTypedTextWithoutItsTrailingLineFeed)
{
    TDataTexte text(10, 10);
    text.SetLayoutMode(TEXT_LAYOUT_SINGLE_LINE);
    text.SetText("old");
    const auto typing = [](const wxString& typed) {
        return [typed](wxDialog* d) {
            auto* field = FindChild<wxTextCtrl>(d);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetValue(), "old");
            field->SetValue(typed);
            EXPECT_TRUE(PressButton(d, wxID_OK));
        };
    };
    {
        ModalScript script;
        // A cancelled dialog returns 0 and leaves the text as it was.
        script.Answer(wxID_CANCEL, nullptr, 1);
        EXPECT_EQ(text.DoCommand(nullptr, ID_EDIT_TEXT), 0);
        EXPECT_EQ(wxString(text.GetText()), "old");
    }
    {
        ModalScript script;
        // Only the one trailing line feed is dropped, and the accented and euro characters are
        // kept.
        script.Script(typing(wxString::FromUTF8("Zoë €\n")), nullptr, 1);
        EXPECT_EQ(text.DoCommand(nullptr, ID_EDIT_TEXT), ID_EDIT_TEXT);
        EXPECT_EQ(wxString(text.GetText()), wxString::FromUTF8("Zoë €"));
        EXPECT_EQ(text.GetLayout().GetLineCount(), 1);
    }
    text.SetText("old");
    {
        ModalScript script;
        script.Script(typing("one two three four five six seven eight nine ten eleven twelve thirteen\nx"),
                      nullptr, 1);
        // Narrowing the frame to 80 pixels before the dialog makes the long text wrap into more
        // than two lines, even in single-line mode.
        text.x2 = text.x1 + 80;
        EXPECT_EQ(text.DoCommand(nullptr, ID_EDIT_TEXT), ID_EDIT_TEXT);
        EXPECT_GT(text.GetLayout().GetLineCount(), 2) << "wrapped into the 80 pixels of the frame";
        EXPECT_LE(text.GetWidth(), 81 + 60);
    }
}

// The lines of a text are ranges of its own characters: a text read from a file and then given a
// new text lays out, draws and writes as a text made with that history, and its lines hold the
// new characters, whatever the old text was.
TEST_F(TextTest, ATextChangedAfterReadingIsLaidOutAndDrawnAsAFreshOne)
{
    // Each case gives a layout mode, the text written and read back, and the text both copies are
    // then given.
    struct Case
    {
        uint16_t layoutMode;
        const char* first;
        wxString next;
    };
    const Case cases[] = {
        {TEXT_LAYOUT_WRAP, "Room 12 of the plan, level 3", "Hall"},
        {TEXT_LAYOUT_WRAP, "Hall", "Room 12 of the plan, level 3 and a longer text after it"},
        {TEXT_LAYOUT_WRAP, "Label 4 of the plan\nsecond line", "one\n\ntwo  three\t\r\nfour "},
        {TEXT_LAYOUT_WRAP, "two\nlines", ""},
        {TEXT_LAYOUT_WRAP, "", wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end")},
        {TEXT_LAYOUT_WRAP, "short", "WMW" + wxString(1500, 'i') + " tail"}, // a long word, drawn in pieces
        {TEXT_LAYOUT_SINGLE_LINE, "Room 12", "Room 12 of the plan\nwith a line feed kept"},
        {TEXT_LAYOUT_SINGLE_LINE, "Room 12 of the plan, level 3", "WMW" + wxString(2000, 'l')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.Left(40));
        TDataTexte made(5, 6);
        made.SetColour(DATA_COLOUR_LINE, *wxBLACK);
        made.SetAlignment(TEXT_ALIGN_CENTRE);
        made.SetLayoutMode(c.layoutMode);
        made.SetText(c.first);
        // The read copy must write the same record as the text it was read from before either one
        // is changed.
        std::unique_ptr<TDataTexte> read = ReadText(RecordOf(made));
        ASSERT_TRUE(read);
        ASSERT_EQ(RecordOf(*read), RecordOf(made));

        made.SetText(c.next);
        read->SetText(c.next);
        const TTextLayout& lines = read->GetLayout();
        ASSERT_EQ(lines.GetLineCount(), made.GetLayout().GetLineCount());
        wxString shown;
        for (unsigned i = 0; i < lines.GetLineCount(); ++i) {
            EXPECT_EQ(lines.GetLine(i), made.GetLayout().GetLine(i)) << "line " << i;
            EXPECT_EQ(lines.GetLineWidth(i), made.GetLayout().GetLineWidth(i)) << "line " << i;
            shown += lines.GetLine(i);
        }
        wxString expected = c.next;
        // In wrap mode a line feed shows as a blank, so the lines joined together equal the new
        // text with its line feeds made blanks.
        if (c.layoutMode == TEXT_LAYOUT_WRAP) expected.Replace("\n", " ");
        EXPECT_EQ(shown, expected) << "the lines cover the new text and nothing else";
        // An empty new text must leave an empty wxString in the layout.
        EXPECT_EQ(lines.GetText(), c.next.empty() ? wxString() : c.next);
        const std::vector<TLayoutWord> words = lines.GetWords();
        const std::vector<TLayoutWord> madeWords = made.GetLayout().GetWords();
        ASSERT_EQ(words.size(), madeWords.size());
        for (size_t i = 0; i < words.size(); ++i) {
            // Words are compared by their characters and widths, because their offsets are taken
            // into the same text.
            EXPECT_EQ(c.next.Mid(words[i].start, words[i].length),
                      c.next.Mid(madeWords[i].start, madeWords[i].length));
            EXPECT_EQ(words[i].width, madeWords[i].width);
        }
        EXPECT_EQ((std::vector<int>{read->x1, read->y1, read->x2, read->y2}),
                  (std::vector<int>{made.x1, made.y1, made.x2, made.y2}));
        EXPECT_EQ(RecordOf(*read), RecordOf(made));
        const wxImage readPicture = Render(*read, DRAW_NORMAL);
        const wxImage madePicture = Render(made, DRAW_NORMAL);
        ASSERT_EQ(InkColumns(readPicture), InkColumns(madePicture));
        // Both pictures must match byte for byte, three bytes for each pixel.
        EXPECT_EQ(0, memcmp(readPicture.GetData(), madePicture.GetData(),
                            size_t(readPicture.GetWidth()) * readPicture.GetHeight() * 3));
    }
}

// A record may carry a layout mode no command stores (the remeasuring one): a new text, and a
// copy, are still laid out from their own characters, as a wrapped text is, and the mode is
// written back unchanged.
TEST_F(TextTest, ATextOfAnUnknownLayoutModeIsLaidOutAnewWithEachText)
{
    TDataTexte model(0, 0);
    const auto recordWithMode = [&](const char* mode) {
        // This builds a version 8 record whose second head field is the layout mode. A mode of "2"
        // reads as TEXT_LAYOUT_REMEASURE.
        return std::string("TDataTexte 8 ") + mode + " 0 100\n\t" + RecordOf(model.GetFont()) +
               "\tTString 2 0 3 abc\n\tTData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 "
               "106 0 "
               "0\n\tTRect 1 10 20 300 40 0 0\n";
    };
    std::unique_ptr<TDataTexte> read = ReadText(recordWithMode("2"));
    std::unique_ptr<TDataTexte> wrapped = ReadText(recordWithMode("0"));
    ASSERT_TRUE(read && wrapped);
    ASSERT_EQ(read->GetLayoutMode(), TEXT_LAYOUT_REMEASURE);
    ASSERT_EQ(read->GetLayout().GetLine(0), "abc");

    // For each new text, the remeasuring text must lay out and size its frame as the wrapped one
    // does.
    for (const char* next : {"new words", "x", "one\ntwo"}) {
        SCOPED_TRACE(next);
        read->SetText(next);
        wrapped->SetText(next);
        ASSERT_EQ(read->GetLayout().GetLineCount(), wrapped->GetLayout().GetLineCount());
        for (unsigned i = 0; i < read->GetLayout().GetLineCount(); ++i)
            EXPECT_EQ(read->GetLayout().GetLine(i), wrapped->GetLayout().GetLine(i));
        EXPECT_EQ(read->GetWidth(), wrapped->GetWidth()) << "the frame fits the new text";
        EXPECT_EQ(read->GetHeight(), wrapped->GetHeight());

        std::unique_ptr<TData> clone(read->Clone(nullptr, 0));
        auto* copy = dynamic_cast<TDataTexte*>(clone.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetLayout().GetLineCount(), read->GetLayout().GetLineCount())
            << "a copy has lines to draw";
        EXPECT_EQ(copy->GetLayout().GetLine(0), read->GetLayout().GetLine(0));
        EXPECT_EQ(RecordOf(*copy), RecordOf(*read));
    }
    // The written head line must still carry mode 2.
    EXPECT_EQ(RecordOf(*read).rfind("TDataTexte 8 2 0 100\n", 0), 0u);
}

TEST_F(TextTest, LongLinesDrawWhatShowsWhereTheWholeLineWould)
{
    // A word of a million letters: only its first pieces reach the picture, drawn where the
    // line's start is drawn, and the lines below the picture are not drawn at all.
    TDataTexte text(10, 10);
    text.SetColour(DATA_COLOUR_LINE, *wxBLACK);
    text.SetLayoutMode(TEXT_LAYOUT_SINGLE_LINE);
    // A single line of a million letters is drawn, and only this render is timed.
    text.SetText("WMW" + wxString(1000000, 'i'));
    const double start = ProcessorSeconds();
    const wxImage longLine = Render(text, DRAW_NORMAL);
    const double seconds = ProcessorSeconds() - start;
    text.SetText("WMW" + wxString(200, 'i'));
    const wxImage shortLine = Render(text, DRAW_NORMAL);
    // The first 40 by 40 pixels must match those of the same line with only 200 letters.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(longLine.GetRed(x, y) < 128, shortLine.GetRed(x, y) < 128) << x << ", " << y;
    EXPECT_LT(seconds, 2.0 * kSanitizerSlowdown);
}

// A wrapped line of one long word: each paint places the pieces it shows from the widths the
// layout measured once, not by measuring the whole word again.
TEST_F(TextTest, ALongWrappedWordIsDrawnWithoutMeasuringItAgain)
{
    const auto wrapped = [](int letters) {
        auto text = std::make_unique<TDataTexte>(10, 10);
        text->SetColour(DATA_COLOUR_LINE, *wxBLACK);
        // The long word and " tail" wrap into two lines.
        text->SetText("WMW" + wxString(letters, 'i') + " tail");
        EXPECT_EQ(text->GetLayout().GetLineCount(), 2u);
        return text;
    };
    std::unique_ptr<TDataTexte> longWord = wrapped(250000);
    const double start = ProcessorSeconds();
    wxImage longPicture;
    // Forty paints are timed together, so any remeasuring of the word on each paint would show in
    // the time.
    for (int paint = 0; paint < 40; ++paint)
        longPicture = Render(*longWord, DRAW_NORMAL);
    const double seconds = ProcessorSeconds() - start;
    const wxImage shortPicture = Render(*wrapped(2000), DRAW_NORMAL);
    // Every pixel must match the picture of a 2000-letter word.
    for (int x = 0; x < longPicture.GetWidth(); ++x)
        for (int y = 0; y < longPicture.GetHeight(); ++y)
            ASSERT_EQ(longPicture.GetRed(x, y) < 128, shortPicture.GetRed(x, y) < 128) << x << ", " << y;
    // kSanitizerSlowdown raises the time limit for slower builds.
    EXPECT_LT(seconds, 2.0 * kSanitizerSlowdown);
}

} // namespace
