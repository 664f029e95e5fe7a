/*
 * Tests TDataDim, a measured line with arrow heads at both ends and a nested TDataTexte showing
 * its length: where heads and text go in each direction, how a wider pen enlarges them, the record
 * and a newer version of it, length text formatted for the owner view, and how clone, layer and
 * colour reach the text. The text is laid out again after changes such as ApplyCommand, ResizeBy
 * and SetOwner.
 */
#include <memory>

#include "base/command_ids.h"
#include "model/registry.h"
#include "shapes/dimension.h"
#include "line_shapes_fixture.h"

namespace {

using DimensionTest = LineShapesTest;

TEST_F(DimensionTest, HorizontalDimensionHeadsTextAndBounds)
{
    TDataDim dimension(25, 200, 225, 200);
    EXPECT_EQ(dimension.GetHeadSize(), 8);
    EXPECT_EQ(dimension.GetLength(), 200);
    // Heads reach 7 along the line and 4, half the head size 8, to each side: 25 + 7 = 32, 225 - 7
    // = 218, and 200 plus or minus 4.
    EXPECT_EQ(dimension.GetHeadPoint(1), wxPoint(32, 196));
    EXPECT_EQ(dimension.GetHeadPoint(2), wxPoint(32, 204));
    EXPECT_EQ(dimension.GetHeadPoint(3), wxPoint(218, 196));
    EXPECT_EQ(dimension.GetHeadPoint(4), wxPoint(218, 204));
    const TDataTexte& text = dimension.GetMeasureText();
    EXPECT_EQ(text.GetText(), wxString("200"));
    EXPECT_EQ(text.angle, 0);
    EXPECT_NEAR((text.x1 + text.x2) / 2.0, 125.0, 1.0) << "centred over the middle";
    EXPECT_LT(text.y2, 200) << "above the line";
    EXPECT_LE(dimension.y1, text.y1);
    EXPECT_EQ(dimension.x1, 25);
    // The bottom edge 204 comes from the head points, the top from the text above the line.
    EXPECT_EQ(dimension.y2, 204);
}

TEST_F(DimensionTest, RightToLeftPutsTheTextBelowTurnedOver)
{
    TDataDim dimension(225, 200, 25, 200);
    const TDataTexte& text = dimension.GetMeasureText();
    // Right to left, the text is turned 180 degrees and moves below the line, still inside the
    // dimension's bounds.
    EXPECT_EQ(text.angle, 180);
    EXPECT_GT(text.y1, 200);
    TRect turned;
    text.GetBounds(&turned, BOUNDS_ROTATED);
    EXPECT_GT(turned.y1, 200);
    EXPECT_GE(dimension.y2, turned.y2);
}

TEST_F(DimensionTest, WiderPenEnlargesHeadsAndMovesTheText)
{
    TDataDim dimension(0, 100, 200, 100);
    const int gapBefore = 100 - dimension.GetMeasureText().y2;
    dimension.SetPen(TPen(wxColour(0, 0, 0), 5, wxPENSTYLE_SOLID));
    // ID_LINE_PROPERTIES takes the pen width 5, doubling the head size to 16 and moving the text 2
    // further off the line.
    EXPECT_EQ(dimension.ApplyCommand(ID_LINE_PROPERTIES, nullptr), 1);
    EXPECT_EQ(dimension.GetHeadSize(), 16);
    EXPECT_EQ(100 - dimension.GetMeasureText().y2, gapBefore + 2);
}

TEST_F(DimensionTest, RecordRoundTripAndVersions)
{
    TDataDim dimension(10, 20, 110, 20);
    const std::string record = RecordOf(dimension);
    // Version 1, head size 8, then both ends; the measure text follows as a nested record.
    EXPECT_EQ(record.substr(0, record.find('\n')), "TDataDim 1 8 10 20 110 20");
    EXPECT_NE(record.find("\n\tTDataTexte "), std::string::npos);

    MemoryIn in(record);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    auto* copy = dynamic_cast<TDataDim*>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetMeasureText().GetText(), wxString("100"));
    EXPECT_EQ(copy->GetHeadPoint(3), dimension.GetHeadPoint(3));
    EXPECT_EQ(RecordOf(*copy), record);

    // A newer head line with an extra number still reads its measure text and its base record.
    std::string newer = record;
    // Version 2 with an extra 77 is read and written back as the original version 1 record.
    newer.replace(0, newer.find('\n'), "TDataDim 2 8 10 20 110 20 77");
    TDataDim fromNewer;
    EXPECT_EQ(ReadInto(fromNewer, newer), 0u);
    EXPECT_EQ(RecordOf(fromNewer), record);
}

TEST_F(DimensionTest, UnitsFollowTheOwnerView)
{
    TDataDim dimension(0, 0, 0, 50);
    // Without an owner there is no view to format the length for.
    EXPECT_EQ(dimension.HandleMessage(ID_UNITS_CHANGED, 0, 0, nullptr), 0) << "no view yet";
    SetDimensionLengthFormatter([](TClient*, int length, wxString* text) {
        *text = wxString::Format("%d mm", length / 2);
        return true;
    });
    auto* view = reinterpret_cast<TClient*>(&dimension); // only compared, never used
    dimension.SetOwner(view);
    // The formatter turns the length 50 into "25 mm" as soon as an owner is set.
    EXPECT_EQ(dimension.GetMeasureText().GetText(), wxString("25 mm"));
    EXPECT_EQ(dimension.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    EXPECT_EQ(dimension.HandleMessage(ID_COLOR, 0, 0, nullptr), 0);
    SetDimensionLengthFormatter([](TClient*, int, wxString*) { return false; });
    // The length becomes 100, but a formatter that returns false leaves the old text.
    dimension.ResizeBy(0, 50);
    EXPECT_EQ(dimension.GetMeasureText().GetText(), wxString("25 mm")) << "kept when formatting fails";
    SetDimensionLengthFormatter(nullptr);
    dimension.SetOwner(nullptr);
    // Without formatter and owner the text is the plain length.
    EXPECT_EQ(dimension.GetMeasureText().GetText(), wxString("100"));
}

TEST_F(DimensionTest, CloneLayerColourAndHits)
{
    TDataDim dimension(0, 50, 200, 50);
    dimension.SetLayer(4);
    EXPECT_EQ(dimension.GetMeasureText().GetLayer(), 4);
    dimension.SetColour(DATA_COLOUR_TEXT, wxColour(255, 0, 0));
    // DATA_COLOUR_TEXT colours the text's line but not the dimension's own line.
    EXPECT_EQ(dimension.GetMeasureText().GetColour(DATA_COLOUR_LINE), wxColour(255, 0, 0));
    EXPECT_NE(dimension.GetColour(DATA_COLOUR_LINE), wxColour(255, 0, 0));

    std::unique_ptr<TData> clone(dimension.Clone(nullptr, 1));
    EXPECT_EQ(RecordOf(*clone), RecordOf(dimension));
    clone->MoveBy(0, 100);
    EXPECT_EQ(dimension.GetFirstEnd(), wxPoint(0, 50));
    // ID_POSITION takes the clone's position, 100 lower; moving the clone first left the original
    // alone.
    EXPECT_EQ(dimension.ApplyCommand(ID_POSITION, clone.get()), 1);
    EXPECT_EQ(dimension.GetFirstEnd(), wxPoint(0, 150));

    const TDataTexte& text = dimension.GetMeasureText();
    EXPECT_TRUE(dimension.HitTest((text.x1 + text.x2) / 2, (text.y1 + text.y2) / 2)) << "the measure text";
    EXPECT_TRUE(dimension.HitTest(50, 150)) << "the line";
    EXPECT_FALSE(dimension.HitTest(50, 300));
}

TEST_F(DimensionTest, HostileRecordsReadWithoutHarm)
{
    const std::string cases[] = {
        "TDataDim 1 2147483647 -2147483648 -2147483648 2147483647 2147483647\n",
        "TDataDim 1 0 0 0 0 0\n\tTData 3 0 8 0\n\tTPen 3 100 2147483647 1 0 0 0 0 0\n",
        "TDataDim",
    };
    for (const std::string& bytes : cases) {
        TDataDim dimension;
        ReadInto(dimension, bytes);
        TDataDim again;
        ReadInto(again, RecordOf(dimension));
        EXPECT_EQ(RecordOf(again), RecordOf(dimension)) << bytes;
    }
}

} // namespace
