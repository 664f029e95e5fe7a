/*
 * Checks that TBrush writes itself as a one-line text record, byte for byte, and that reading the
 * record back gives the same style and colour. Further tests read records of an older and a newer
 * version, a record of another kind and a style no record can carry, and show that reading into a
 * copy or assigning between brushes leaves the source as it was.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/brush.h"
#include "model/colour.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

std::string Record(const TBrush& brush)
{
    return WrittenBytes([&](DStreamOut& out) { brush.Write(out); });
}

TBrush ReadBrush(const std::string& bytes)
{
    // Seeded with a cross hatch, which no case reads back, so a read that changes nothing shows as
    // a style still at cross hatch.
    TBrush brush(wxColour(1, 2, 3), wxBRUSHSTYLE_CROSS_HATCH);
    MemoryIn in(bytes);
    brush.Read(in);
    return brush;
}

} // namespace

TEST(TBrush, RecordsAreByteExactAndReadBack)
{
    struct Case
    {
        TBrush brush;
        std::string record;
    };
    // The colour is stored packed with red in the lowest byte and alpha in the highest: (1, 2, 3,
    // 4) is 0x04030201, which is 67305985, and opaque white is 0xFFFFFFFF.
    const Case cases[] = {
        {TBrush(), "TBrush 1 106 0 0\n"},
        {TBrush(wxColour(255, 255, 255, 255), wxBRUSHSTYLE_SOLID), "TBrush 1 100 4294967295 0\n"},
        {TBrush(wxColour(0, 0, 0, 255), wxBRUSHSTYLE_SOLID), "TBrush 1 100 4278190080 0\n"},
        {TBrush(wxColour(1, 2, 3, 4), wxBRUSHSTYLE_HORIZONTAL_HATCH), "TBrush 1 115 67305985 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.brush.GetKind(), KIND_BRUSH);
        EXPECT_EQ(Record(c.brush), c.record);
        const TBrush back = ReadBrush(c.record);
        EXPECT_EQ(back.GetStyle(), c.brush.GetStyle());
        EXPECT_EQ(StoredColour(back.GetColour()), StoredColour(c.brush.GetColour()));
        // Writing the read brush again must give the same bytes, so no field is lost on the way
        // back.
        EXPECT_EQ(Record(back), c.record);
    }
}

TEST(TBrush, OldVersionIsConverted)
{
    // Version 0: any non-zero style was "no fill"; colours had no alpha.
    TBrush brush = ReadBrush("TBrush 0 1 255 0\n");
    EXPECT_EQ(brush.GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    // The version-0 colour 255 (0x0000FF) gains an opaque alpha and becomes 0xFF0000FF; 65280
    // (0x00FF00) below becomes opaque green.
    EXPECT_EQ(StoredColour(brush.GetColour()), 0xFF0000FFu);
    brush = ReadBrush("TBrush 0 0 65280 0\n");
    EXPECT_EQ(brush.GetStyle(), wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(brush.GetColour(), wxColour(0, 255, 0, 255));
}

TEST(TBrush, NewerVersionMissingRecordAndBadStyle)
{
    MemoryIn in("TBrush 2 100 4278190335 0 extra\nTBrush 1 110 0 0\n");
    TBrush first, second;
    // The extra word on the newer record must not stop the record after it from being read.
    first.Read(in);
    second.Read(in);
    EXPECT_EQ(first.GetStyle(), wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(first.GetColour(), wxColour(255, 0, 0, 255));
    // A stipple needs a bitmap no record carries.
    EXPECT_EQ(second.GetStyle(), wxBRUSHSTYLE_SOLID);

    // A record of another kind is not taken: the brush keeps the cross hatch it was seeded with.
    const TBrush kept = ReadBrush("TPen 3 100 1 1 0 0 0 130 122\n");
    EXPECT_EQ(kept.GetStyle(), wxBRUSHSTYLE_CROSS_HATCH);
}

TEST(TBrush, CopiesShareAndReadingReplaces)
{
    TBrush original(wxColour(9, 9, 9), wxBRUSHSTYLE_SOLID);
    TBrush copy(original);
    EXPECT_TRUE(copy == original);
    MemoryIn in("TBrush 1 106 0 0\n");
    copy.Read(in);
    EXPECT_EQ(copy.GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    EXPECT_EQ(original.GetStyle(), wxBRUSHSTYLE_SOLID);
    TBrush target;
    // Assign must leave the target writing exactly the source's record.
    target.Assign(original);
    EXPECT_EQ(Record(target), Record(original));
}
