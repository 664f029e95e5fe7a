/*
 * Checks TDataLine, a shape defined by two ends: the record it writes byte for byte, reading that
 * record back through the line or the registry, and how it copes with older, newer, foreign and
 * malformed records. Its bounding rectangle is always derived from the ends, and the tests trace
 * it through construction, reading, moves, resizes and end swaps. The tests then cover hit
 * tolerance and area as they depend on the pen, cloning and applying an edited clone, the command
 * mask, and drawing onto a bitmap. Each test runs on LineShapesTest, whose ReadInto answers the
 * bytes a reader left, so a test can check that a record was consumed exactly.
 */
#include <climits>
#include <memory>

#include "base/command_ids.h"
#include "model/registry.h"
#include "shapes/line.h"
#include "line_shapes_fixture.h"

namespace {

using LineTest = LineShapesTest;

// A freshly built line from (100,100) to (300,200) writes this record: a head line with version 1
// and the two ends, then tab-indented base, pen, brush and rectangle records.
const std::string kBlackLineRecord = "TDataLine 1 100 100 300 200\n"
                                     "\tTData 3 0 8 0\n"
                                     "\tTPen 3 100 1 1 4278190080 0 0 130 122\n"
                                     "\tTBrush 1 106 0 0\n"
                                     "\tTRect 1 100 100 300 200 0 0\n";

TEST_F(LineTest, WritesTheDocumentLineByteForByteAndReadsItBack)
{
    TDataLine line(100, 100, 300, 200);
    EXPECT_EQ(RecordOf(line), kBlackLineRecord);

    TDataLine read;
    // Zero remaining bytes means the reader consumed the whole record, including every nested
    // record.
    EXPECT_EQ(ReadInto(read, kBlackLineRecord), 0u);
    EXPECT_EQ(read.GetFirstEnd(), wxPoint(100, 100));
    EXPECT_EQ(read.GetSecondEnd(), wxPoint(300, 200));
    EXPECT_EQ(read.GetLayer(), 8);
    // Writing the read line reproduces the same bytes, so nothing in the record is lost in a round
    // trip.
    EXPECT_EQ(RecordOf(read), kBlackLineRecord);
}

TEST_F(LineTest, RegistryReadsALineFromItsRecord)
{
    MemoryIn in(kBlackLineRecord);
    // The registry builds the object from the record's head, and the result must be a TDataLine
    // that writes the same bytes again.
    std::unique_ptr<TStreamable> object(ReadObject(in));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetKind(), KIND_DATA_LINE);
    ASSERT_NE(dynamic_cast<TDataLine*>(object.get()), nullptr);
    EXPECT_EQ(RecordOf(*object), kBlackLineRecord);
}

TEST_F(LineTest, BlankFactoryOnlyWithoutView)
{
    // Even with both pointer arguments null, the factory yields a line whose two ends sit at the
    // origin.
    std::unique_ptr<TStreamable> blank(CreateObject(KIND_DATA_LINE, nullptr, nullptr));
    ASSERT_TRUE(blank);
    auto* line = dynamic_cast<TDataLine*>(blank.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetFirstEnd(), wxPoint(0, 0));
    EXPECT_EQ(line->GetSecondEnd(), wxPoint(0, 0));
    // Kind checks follow the class chain: a line is a data object and a line, but not a rectangle.
    EXPECT_TRUE(line->IsKindOf(KIND_DATA));
    EXPECT_TRUE(line->IsKindOf(KIND_DATA_LINE));
    EXPECT_FALSE(line->IsKindOf(KIND_DATA_RECTANGLE));
}

TEST_F(LineTest, VersionZeroReadsThePenBeforeTheBaseRecord)
{
    // In version 0, a pen record follows the head line before the base record, which brings a
    // second pen; reading to zero shows that both pens were consumed.
    const std::string old = "TDataLine 0 10 20 30 40\n"
                            "\tTPen 3 100 5 1 4278190335 0 0 130 122\n"
                            "\tTData 3 0 8 0\n"
                            "\tTPen 3 100 5 1 4278190335 0 0 130 122\n"
                            "\tTBrush 1 106 0 0\n"
                            "\tTRect 1 10 20 30 40 0 0\n";
    TDataLine line;
    EXPECT_EQ(ReadInto(line, old), 0u);
    EXPECT_EQ(line.GetLineWidth(), 5);
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(10, 20));

    // A version-0 line without a base record keeps the pen of its head line.
    TDataLine penOnly;
    // With only the early pen and no base record, the width 7 from that pen survives.
    ReadInto(penOnly, "TDataLine 0 1 2 3 4\n\tTPen 3 100 7 1 4278190335 0 0 130 122\n");
    EXPECT_EQ(penOnly.GetLineWidth(), 7);
    EXPECT_EQ(penOnly.GetSecondEnd(), wxPoint(3, 4));
}

TEST_F(LineTest, NewerVersionDropsTheRestOfItsHeadLine)
{
    // The version 2 head carries extra fields after the ends; the reader skips them to the end of
    // the line and still reads the nested records, which the layer 8 confirms.
    const std::string newer = "TDataLine 2 1 2 3 4 99 extra words\n"
                              "\tTData 3 0 8 0\n"
                              "\tTPen 3 100 1 1 4278190080 0 0 130 122\n"
                              "\tTBrush 1 106 0 0\n"
                              "\tTRect 1 1 2 3 4 0 0\n";
    TDataLine line;
    EXPECT_EQ(ReadInto(line, newer), 0u);
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(3, 4));
    EXPECT_EQ(line.GetLayer(), 8);
}

TEST_F(LineTest, ReaderTakesNothingOfAnotherRecord)
{
    const std::string other = "TDataRectangle 5\n\tTData 3 0 8 0\n";
    TDataLine line(1, 2, 3, 4);
    // A record of another class is left whole, so the remaining count equals its full size, and
    // the line keeps its ends.
    EXPECT_EQ(ReadInto(line, other), other.size());
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(1, 2));
}

TEST_F(LineTest, BoundsFollowTheEndsAndNeverCollapse)
{
    // A span of zero width or height grows by one on its far side, for example (7,7)-(7,7) gives
    // the bounds 7,7,8,8, while a sloped or reversed pair is only reordered.
    struct Case
    {
        wxPoint a, b;
        int left, top, right, bottom;
    } cases[] = {
        {{100, 50}, {0, 50}, 0, 50, 100, 51},
        {{7, 7}, {7, 7}, 7, 7, 8, 8},
        {{5, 40}, {5, -10}, 5, -10, 6, 40},
        {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        TDataLine line(c.a.x, c.a.y, c.b.x, c.b.y);
        EXPECT_EQ(line.x1, c.left);
        EXPECT_EQ(line.y1, c.top);
        EXPECT_EQ(line.x2, c.right);
        EXPECT_EQ(line.y2, c.bottom);
    }
}

TEST_F(LineTest, ReadingRecomputesBoundsFromTheEnds)
{
    // The rectangle part of a record is only a cache of the ends.
    TDataLine line;
    // The record's rectangle 0 0 999 999 is ignored: the ends (30,5) and (10,5) give left 10 and
    // right 30, and the flat height gives a bottom of 5 + 1 = 6.
    ReadInto(line, "TDataLine 1 30 5 10 5\n\tTData 3 0 8 0\n\tTRect 1 0 0 999 999 0 0\n");
    EXPECT_EQ(line.x1, 10);
    EXPECT_EQ(line.x2, 30);
    EXPECT_EQ(line.y1, 5);
    EXPECT_EQ(line.y2, 6);
}

TEST_F(LineTest, MoveResizeAndSwap)
{
    TDataLine line(0, 0, 10, 20);
    // A zero move still reports success.
    EXPECT_TRUE(line.MoveBy(0, 0));
    // A move shifts both ends: (0,0) becomes (5,-5), and (10,20) becomes (15,15).
    EXPECT_TRUE(line.MoveBy(5, -5));
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(5, -5));
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(15, 15));
    // A resize moves only the second end, 15 - 20 = -5, so the bounds reorder to left -5 and right
    // 5, which is the first end's x.
    EXPECT_TRUE(line.ResizeBy(-20, 0));
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(-5, 15));
    EXPECT_EQ(line.x1, -5);
    EXPECT_EQ(line.x2, 5);

    const TRect before(line);
    // Swapping the ends changes which end is first but leaves the bounds alone, and DoCommand
    // answers the id it handled.
    EXPECT_EQ(line.DoCommand(nullptr, ID_SWAP_ENDS), ID_SWAP_ENDS);
    EXPECT_EQ(line.GetFirstEnd(), wxPoint(-5, 15));
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(5, -5));
    EXPECT_EQ(line.x1, before.x1);
    EXPECT_EQ(line.y2, before.y2);
    // "Size" now drags the other end.
    line.ResizeBy(1, 1);
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(6, -4));

    TDataLine edge(INT_MAX - 1, 0, INT_MAX, 0);
    // A move that would carry x past INT_MAX stops at INT_MAX.
    edge.MoveBy(10, 0);
    EXPECT_EQ(edge.GetSecondEnd().x, INT_MAX) << "moves saturate instead of wrapping";
}

TEST_F(LineTest, HitToleranceGrowsWithThePen)
{
    TDataLine thin(0, 50, 100, 50);
    // With the default pen, a point one pixel off the horizontal line hits, while three pixels off
    // misses.
    EXPECT_TRUE(thin.HitTest(50, 51));
    EXPECT_FALSE(thin.HitTest(50, 53));

    TDataLine wide(0, 50, 100, 50);
    TPen pen;
    // A pen width of 6 widens the tolerance: four pixels off now hits, six pixels off still
    // misses.
    pen.SetWidth(6);
    wide.SetPen(pen);
    EXPECT_TRUE(wide.HitTest(50, 54));
    EXPECT_FALSE(wide.HitTest(50, 56));
    // The area is the length times the pen width: 100 × 6 = 600.
    EXPECT_DOUBLE_EQ(wide.GetArea(), 600.0);
}

TEST_F(LineTest, ApplyTakesTheEndsOfTheEditedClone)
{
    TDataLine line(0, 0, 10, 10);
    std::unique_ptr<TData> clone(line.Clone(nullptr, 1));
    clone->ResizeBy(30, 0);
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(10, 10)) << "the clone is independent";
    // ID_SIZE copies the clone's ends into the line and recomputes its bounds, and the call
    // answers 1.
    EXPECT_EQ(line.ApplyCommand(ID_SIZE, clone.get()), 1);
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(40, 10));
    EXPECT_EQ(line.x2, 40);
    // ID_POSITION with a null clone also answers 1, but leaves the ends untouched.
    EXPECT_EQ(line.ApplyCommand(ID_POSITION, nullptr), 1);
    EXPECT_EQ(line.GetSecondEnd(), wxPoint(40, 10));
}

TEST_F(LineTest, CloneCopiesEndsPenAndLayer)
{
    TDataLine line(3, 4, 50, 60);
    line.SetLayer(2);
    TPen red(wxColour(255, 0, 0), 3, wxPENSTYLE_SOLID);
    line.SetPen(red);
    std::unique_ptr<TData> copy(line.Clone(nullptr, 0));
    auto* clone = dynamic_cast<TDataLine*>(copy.get());
    ASSERT_TRUE(clone);
    // Equal records show that the clone carries the ends, the red pen and layer 2.
    EXPECT_EQ(RecordOf(*clone), RecordOf(line));
    line.MoveBy(100, 100);
    // Moving the original afterwards leaves the clone's ends unchanged.
    EXPECT_EQ(clone->GetFirstEnd(), wxPoint(3, 4));
}

TEST_F(LineTest, MaskOffersSwapEndsButNoAngle)
{
    const uint64_t mask = TDataLine(0, 0, 1, 1).GetCommandMask();
    // CommandBit turns a bit index into a mask value, and the streamed index names any bit that
    // fails.
    for (int bit : {0, 1, 2, 10, 28, 30, 36, 54})
        EXPECT_TRUE(mask & CommandBit(bit)) << bit;
    EXPECT_FALSE(mask & CommandBit(21));
    EXPECT_FALSE(mask & CommandBit(23));
}

TEST_F(LineTest, DrawsTheSegmentWithItsPen)
{
    TDataLine line(10, 20, 50, 20);
    line.SetPen(TPen(wxColour(255, 0, 0), 3, wxPENSTYLE_SOLID));
    // Render gives a white 60×40 image with antialiasing off, so pixels can be compared as exact
    // colours.
    const wxImage image =
        Render(60, 40, [&](wxGCDC& dc) { EXPECT_TRUE(line.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    // The middle of the segment is red, while a point six pixels below it, beyond the 3-pixel pen,
    // and a point five pixels before the first end stay white.
    EXPECT_EQ(PixelAt(image, 30, 20), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 30, 26), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 5, 20), *wxWHITE);

    // The ghost uses the shared ghost pen, and the size edit marks the dragged end.
    const wxImage ghost = Render(60, 40, [&](wxGCDC& dc) { line.Draw(&dc, DRAW_GHOST, ID_SIZE, nullptr); });
    // The size edit marks the second end at (50,20) with a cross that reaches six pixels above it,
    // while the same spot above the first end stays white.
    EXPECT_NE(PixelAt(ghost, 50, 14), *wxWHITE) << "reference cross at the second end";
    EXPECT_EQ(PixelAt(ghost, 10, 14), *wxWHITE);
}

TEST_F(LineTest, HostileRecordsReadWithoutHarm)
{
    // The cases cover truncated heads, out-of-range and non-numeric fields, a negative version and
    // an extreme pen width.
    const std::string cases[] = {
        "TDataLine",
        "TDataLine 1",
        "TDataLine 1 2147483647 -2147483648 99999999999999 x\n\tTData",
        "TDataLine -5 1 2 3 4\n",
        "TDataLine 1 1 2 3 4\n\tTData 3 0 8 0\n\tTPen 3 100 2147483647 1 0 0 0 0 0\n",
    };
    for (const std::string& bytes : cases) {
        TDataLine line;
        ReadInto(line, bytes);
        // Whatever is read, the bounds stay ordered, and the line's own record reads back fully
        // and rewrites to identical bytes.
        EXPECT_GE(line.x2, line.x1);
        TDataLine again;
        EXPECT_EQ(ReadInto(again, RecordOf(line)), 0u);
        EXPECT_EQ(RecordOf(again), RecordOf(line)) << bytes;
    }
}

} // namespace
