/*
 * Checks a pen's text record: the exact line it writes, how lines of every version read back, and
 * that pens copied from one another stay apart once either is read into or changed. Record returns
 * the bytes Write produces, so tests compare whole lines. ReadPen reads bytes into a pen seeded
 * with values that no test record holds, so any field a read leaves alone stays visible. Many
 * inputs end with a brush line, which shows that the reader stops at the end of its own line.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/brush.h"
#include "model/colour.h"
#include "model/pen.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

std::string Record(const TPen& pen)
{
    return WrittenBytes([&](DStreamOut& out) { pen.Write(out); });
}

TPen ReadPen(const std::string& bytes)
{
    // The seed is colour (1, 2, 3), width 9 and long dashes. No record below holds these values,
    // so a read that changes nothing shows up as them.
    TPen pen(wxColour(1, 2, 3), 9, wxPENSTYLE_LONG_DASH);
    MemoryIn in(bytes);
    pen.Read(in);
    return pen;
}

} // namespace

TEST(TPen, DefaultRecordIsByteExact)
{
    const TPen pen;
    EXPECT_EQ(pen.GetKind(), KIND_PEN);
    // The fields are the kind word, version 3, the style, the width twice, the colour, two zeros,
    // the cap and the join. The read-back checks show that 100, 130 and 122 are solid, round and
    // round.
    EXPECT_EQ(Record(pen), "TPen 3 100 1 1 4278190080 0 0 130 122\n");

    const TPen back = ReadPen(Record(pen));
    EXPECT_EQ(Record(back), Record(pen));
    EXPECT_EQ(back.GetColour(), wxColour(0, 0, 0, 255));
    EXPECT_EQ(back.GetWidth(), 1);
    EXPECT_EQ(back.GetStyle(), wxPENSTYLE_SOLID);
}

TEST(TPen, CurrentRecordKeepsEverything)
{
    TPen pen(wxColour(10, 20, 30, 0), 7, wxPENSTYLE_DOT_DASH);
    pen.SetCap(wxCAP_BUTT);
    pen.SetJoin(wxJOIN_MITER);
    const std::string record = Record(pen);
    // Alpha 0 gives a zero top byte: (10, 20, 30, 0) is 0x1E140A, which is 1971210. The codes 104,
    // 132 and 121 match the dot-dash, butt and miter checks below.
    EXPECT_EQ(record, "TPen 3 104 7 7 1971210 0 0 132 121\n");
    const TPen back = ReadPen(record);
    EXPECT_EQ(StoredColour(back.GetColour()), 1971210u); // alpha 0 stays
    EXPECT_EQ(back.GetStyle(), wxPENSTYLE_DOT_DASH);
    EXPECT_EQ(back.GetWidth(), 7);
    EXPECT_EQ(back.GetCap(), wxCAP_BUTT);
    EXPECT_EQ(back.GetJoin(), wxJOIN_MITER);
}

TEST(TPen, OldVersionsAreConverted)
{
    struct Case
    {
        std::string record;
        wxPenStyle style;
        uint32_t colour;
    };
    // Versions 0 and 1 map old style codes onto the toolkit's: 1 is short dash, 2 is dot, 3 and 4
    // are dot-dash, 5 is transparent, and 0 or an unknown code such as 100 is solid. Their colours
    // get a full alpha byte, so 305419896 (0x12345678) reads as 0xFF345678, while version 2 keeps
    // 0x12345678. Version 0 ends right after the colour.
    const Case cases[] = {
        // Versions 0 and 1: old style codes, colours without alpha, round cap and join.
        {"TPen 1 2 1 1 255 0 0\n", wxPENSTYLE_DOT, 0xFF0000FFu},
        {"TPen 1 1 1 1 255 0 0\n", wxPENSTYLE_SHORT_DASH, 0xFF0000FFu},
        {"TPen 1 3 1 1 255 0 0\n", wxPENSTYLE_DOT_DASH, 0xFF0000FFu},
        {"TPen 1 4 1 1 255 0 0\n", wxPENSTYLE_DOT_DASH, 0xFF0000FFu},
        {"TPen 1 5 1 1 255 0 0\n", wxPENSTYLE_TRANSPARENT, 0xFF0000FFu},
        {"TPen 1 0 1 1 255 0 0\n", wxPENSTYLE_SOLID, 0xFF0000FFu},
        {"TPen 1 100 1 1 255 0 0\n", wxPENSTYLE_SOLID, 0xFF0000FFu},
        {"TPen 1 2 1 1 16777215 0 0\n", wxPENSTYLE_DOT, 0xFFFFFFFFu},
        {"TPen 0 2 1 1 305419896\n", wxPENSTYLE_DOT, 0xFF345678u},
        // Version 2: the toolkit's styles and the alpha byte, but no cap or join yet.
        {"TPen 2 101 1 1 305419896 0 0\n", wxPENSTYLE_DOT, 0x12345678u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The brush line after each record checks that reading a short old line does not run on
        // into the next record.
        const TPen pen = ReadPen(c.record + "TBrush 1 100 0 0\n");
        EXPECT_EQ(pen.GetStyle(), c.style);
        EXPECT_EQ(StoredColour(pen.GetColour()), c.colour);
        EXPECT_EQ(pen.GetWidth(), 1);
        EXPECT_EQ(pen.GetCap(), wxCAP_ROUND);
        EXPECT_EQ(pen.GetJoin(), wxJOIN_ROUND);
    }
}

TEST(TPen, OldRedDottedPen)
{
    MemoryIn in("TPen 1 2 1 1 255 0 0\nTBrush 1 100 0 0\n");
    TPen pen;
    pen.Read(in);
    EXPECT_EQ(pen.GetColour(), wxColour(255, 0, 0, 255));
    EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_DOT);
    // The reader stopped at the next record.
    std::string word;
    // ReadRawWord takes the next word, so "TBrush" shows that the pen line was consumed up to its
    // newline and no further.
    in.ReadRawWord(word, 99);
    EXPECT_EQ(word, "TBrush");
}

TEST(TPen, NewerVersionDropsRestOfLine)
{
    // The first line is version 4 with two extra fields, 77 and 88. The second read finding width
    // 5 shows that those fields were skipped to the end of the line.
    MemoryIn in("TPen 4 103 2 2 4278190335 0 0 131 120 77 88\nTPen 3 100 5 5 0 0 0 130 122\n");
    TPen first, second;
    first.Read(in);
    second.Read(in);
    EXPECT_EQ(first.GetStyle(), wxPENSTYLE_SHORT_DASH);
    EXPECT_EQ(first.GetCap(), wxCAP_PROJECTING);
    EXPECT_EQ(first.GetJoin(), wxJOIN_BEVEL);
    EXPECT_EQ(second.GetWidth(), 5);
}

TEST(TPen, ValuesThatCannotBeDrawnBecomeDefaults)
{
    // User dashes and stipples need data no record carries; a negative width breaks drawing.
    const TPen pen = ReadPen("TPen 3 110 -4 -4 4278190080 0 0 999 5\n");
    EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_SOLID);
    EXPECT_EQ(pen.GetWidth(), 1);
    EXPECT_EQ(pen.GetCap(), wxCAP_ROUND);
    EXPECT_EQ(pen.GetJoin(), wxJOIN_ROUND);
    EXPECT_EQ(ReadPen("TPen 3 111 1 1 0 0 0 130 122\n").GetStyle(), wxPENSTYLE_BDIAGONAL_HATCH);
}

TEST(TPen, MissingRecordKeepsPen)
{
    // A brush line is not a pen record, so Read leaves every seeded field in place.
    const TPen pen = ReadPen("TBrush 1 100 0 0\n");
    EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_LONG_DASH);
    EXPECT_EQ(pen.GetWidth(), 9);
}

TEST(TPen, ReadingDoesNotChangeSharedCopies)
{
    TPen original(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID);
    TPen copy(original);
    MemoryIn in("TPen 3 101 8 8 4278190335 0 0 130 122\n");
    // copy starts as original. Reading into copy must change only copy, so original keeps width 3
    // and pure blue.
    copy.Read(in);
    EXPECT_EQ(copy.GetWidth(), 8);
    EXPECT_EQ(original.GetWidth(), 3);
    EXPECT_EQ(original.GetColour(), wxColour(0, 0, 255));
}

TEST(TPen, AssignSharesDataAndKind)
{
    const TPen source(wxColour(0, 128, 0), 4, wxPENSTYLE_DOT);
    TPen target;
    target.Assign(source);
    EXPECT_EQ(Record(target), Record(source));
    // Assigning a pen to itself keeps its values.
    target.Assign(target);
    EXPECT_EQ(target.GetWidth(), 4);
    const TPen copy(source);
    EXPECT_EQ(copy.GetKind(), KIND_PEN);
    EXPECT_TRUE(copy == source);
}

TEST(TPen, PensAndBrushesReadWithEqualValuesStayApartWhenOneChanges)
{
    TPen first, second, other;
    TBrush firstBrush, secondBrush;
    {
        MemoryIn in(
            "TPen 3 100 2 2 4278190335 0 0 130 122\nTPen 3 100 2 2 4278190335 0 0 130 122\n"
            "TPen 3 100 3 3 4278190335 0 0 130 122\nTBrush 1 100 4278255360 0\nTBrush 1 100 4278255360 0\n");
        first.Read(in);
        second.Read(in);
        other.Read(in);
        firstBrush.Read(in);
        secondBrush.Read(in);
    }
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == other);
    EXPECT_EQ(other.GetWidth(), 3);
    EXPECT_TRUE(firstBrush == secondBrush);

    // Changing one leaves the other as it was read.
    first.SetColour(*wxBLUE);
    firstBrush.SetColour(*wxBLUE);
    EXPECT_EQ(second.GetColour(), wxColour(255, 0, 0));
    EXPECT_EQ(second.GetWidth(), 2);
    EXPECT_EQ(second.GetCap(), wxCAP_ROUND);
    EXPECT_EQ(secondBrush.GetColour(), wxColour(0, 255, 0));
    EXPECT_EQ(first.GetColour(), *wxBLUE);
}

TEST(TPen, PensAndBrushesSharingDataWriteWhatEachHoldsNow)
{
    // Writing the same shared pen and brush again, then a copy changed after it was written, then
    // the original, then one in place of a freed one: each line must say what that value holds.
    TPen shared(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID);
    TBrush sharedBrush(wxColour(0, 255, 0), wxBRUSHSTYLE_SOLID);
    TPen changed = shared;
    TBrush changedBrush = sharedBrush;
    // The writes happen in order in one stream. changed is altered after shared's first two lines,
    // so its line must carry width 5 and blue, while shared's next line is back to width 2 and
    // green. gone is destroyed before next is built, and next must be written with its own values,
    // not gone's.
    const std::string bytes = WrittenBytes([&](DStreamOut& out) {
        shared.Write(out);
        sharedBrush.Write(out);
        shared.Write(out);
        sharedBrush.Write(out);
        changed.SetWidth(5);
        changedBrush.SetColour(*wxBLUE);
        changed.Write(out);
        changedBrush.Write(out);
        shared.Write(out);
        sharedBrush.Write(out);
        {
            const TPen gone(wxColour(1, 1, 1), 4, wxPENSTYLE_DOT);
            gone.Write(out);
        }
        const TPen next(wxColour(2, 2, 2), 6, wxPENSTYLE_SOLID);
        next.Write(out);
    });
    // Colours have alpha in the top byte and red in the low byte. Red (255, 0, 0) is 0xFF0000FF,
    // which is 4278190335, and blue is 0xFFFF0000, which is 4294901760.
    EXPECT_EQ(bytes, "TPen 3 100 2 2 4278190335 0 0 130 122\n"
                     "TBrush 1 100 4278255360 0\n"
                     "TPen 3 100 2 2 4278190335 0 0 130 122\n"
                     "TBrush 1 100 4278255360 0\n"
                     "TPen 3 100 5 5 4278190335 0 0 130 122\n"
                     "TBrush 1 100 4294901760 0\n"
                     "TPen 3 100 2 2 4278190335 0 0 130 122\n"
                     "TBrush 1 100 4278255360 0\n"
                     "TPen 3 101 4 4 4278255873 0 0 130 122\n"
                     "TPen 3 100 6 6 4278321666 0 0 130 122\n");
}
