/*
 * Tests the base drawing object TData with a fixture that provides the shared DefaultPen,
 * DefaultBrush and CrossPen. They cover the defaults a new object copies, the text record it
 * writes and reads (including older record versions), colour routing between pen and brush, hit
 * testing, cloning, area and commands. Rendering tests draw into an image through Render and check
 * single pixels with PixelAt. The cross pen is the only shared default a test changes, and that
 * test restores it at its end.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "model/drawing_resources.h"
#include "render/graphics_context.h"
#include "model/data.h"
#include "model/page.h"
#include "model/stream.h"
#include "drawing_fixture.h"
#include "test_util.h"

namespace {

// The drawing objects take their pen and brush from the shared defaults.
using DataTest = DrawingResourcesTest;

TEST_F(DataTest, NewObjectHasTheDefaults)
{
    // The pen is copied from DefaultPen at construction, which the final check confirms by
    // changing the default afterwards.
    DefaultPen->SetColour(wxColour(10, 20, 30));
    TData data;
    EXPECT_EQ(data.GetKind(), KIND_DATA);
    EXPECT_EQ(data.x1, 0);
    EXPECT_EQ(data.y1, 0);
    EXPECT_EQ(data.GetWidth(), 10);
    EXPECT_EQ(data.GetHeight(), 10);
    EXPECT_EQ(data.GetLayer(), LAYER_DEFAULT);
    EXPECT_EQ(data.GetLayer(), 8);
    EXPECT_EQ(data.GetFlags(), 0);
    EXPECT_EQ(data.GetOwner(), nullptr);
    EXPECT_EQ(data.GetPen().GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(data.GetPen().GetWidth(), DefaultPen->GetWidth());
    EXPECT_EQ(data.GetBrush().GetStyle(), DefaultBrush->GetStyle());
    EXPECT_TRUE(data.IsKindOf(KIND_DATA));
    EXPECT_FALSE(data.IsKindOf(KIND_RECT));
    EXPECT_FALSE(data.IsKindOf(KIND_STREAMABLE));
    // A later change of the defaults does not reach an existing object.
    DefaultPen->SetColour(*wxBLACK);
    EXPECT_EQ(data.GetPen().GetColour(), wxColour(10, 20, 30));
}

TEST_F(DataTest, RecordIsWrittenAndReadBackByteExact)
{
    TData data;
    data.SetFlag(DATA_FIELD_TEXT | DATA_NO_CROSS, true);
    data.SetLayer(LAYER_2);
    data.SetPen(TPen(wxColour(255, 0, 0), 3, wxPENSTYLE_SOLID));
    data.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 255, 0));
    data.SetBounds(TRect(5, 6, 100, 50), PLACE_COPY);
    data.SetAngle(30, 0);
    data.SetCorner(4);

    // The numbers are checked only as text here: writing must give exactly this record, and
    // reading it back must write the same record again.
    const std::string expected = "TData 3 640 2 0\n"
                                 "\tTPen 3 100 3 3 4278190335 0 0 130 122\n"
                                 "\tTBrush 1 100 4278255360 0\n"
                                 "\tTRect 1 5 6 105 56 30 4\n";
    EXPECT_EQ(RecordOf(data), expected);

    // A second head line follows the record, so the reads below can show where the reader stopped.
    MemoryIn in(expected + "TData 3 0 8 0\n");
    TData back;
    back.Read(in);
    EXPECT_EQ(RecordOf(back), expected);
    EXPECT_EQ(back.GetPen().GetColour(), wxColour(255, 0, 0));
    EXPECT_EQ(back.GetBrush().GetStyle(), wxBRUSHSTYLE_SOLID);
    // The reader stops at the end of its own record.
    std::string word;
    // The first two words left are the second record's "TData" and "3", so the nested pen, brush
    // and rect lines were consumed with the first record.
    in.ReadRawWord(word, 20);
    EXPECT_EQ(word, "TData");
    in.ReadRawWord(word, 20);
    EXPECT_EQ(word, "3");
}

TEST_F(DataTest, AnotherRecordIsNotRead)
{
    // A rect record is refused before anything is read: the stream stays at 0 and x2 keeps its
    // default of 10.
    MemoryIn in("TRect 1 1 2 3 4 0 0\n");
    TData data;
    data.Read(in);
    EXPECT_EQ(in.Tell(), 0);
    EXPECT_EQ(data.x2, 10);
}

// Each case gives the old bytes and the values expected after reading them. following is the word
// that must come next, which shows how far the reader went.
struct OldRecord
{
    const char* name;
    std::string bytes;
    uint16_t flags;
    uint16_t layer;
    wxColour penColour;
    wxColour brushColour;
    int penWidth;
    int x2;
    const char* following; // the next word after the record
};

class DataOldRecordTest : public DataTest, public ::testing::WithParamInterface<OldRecord>
{
};

TEST_P(DataOldRecordTest, ReadsAsConverted)
{
    const OldRecord& c = GetParam();
    MemoryIn in(c.bytes + "NEXT\n");
    TData data;
    // The pen is set to width 7 first, so the cases whose record holds no pen record keep that
    // width.
    data.SetPen(TPen(wxColour(1, 2, 3), 7, wxPENSTYLE_SOLID));
    data.Read(in);
    EXPECT_EQ(data.GetFlags(), c.flags);
    EXPECT_EQ(data.GetLayer(), c.layer);
    EXPECT_EQ(data.GetPen().GetColour(), c.penColour);
    EXPECT_EQ(data.GetColour(DATA_COLOUR_BACKGROUND), c.brushColour);
    EXPECT_EQ(data.GetPen().GetWidth(), c.penWidth);
    EXPECT_EQ(data.x2, c.x2);
    std::string word;
    in.ReadRawWord(word, 20);
    EXPECT_EQ(word, c.following);
}

const wxColour kKeptPen(1, 2, 3);
// A fully transparent black, the background colour expected for the v4 case.
const wxColour kNoColour(0, 0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Versions, DataOldRecordTest,
    ::testing::Values(
        // Version 2: colours in the platform's RGB form (red low), then layer and spare; no pen or brush.
        OldRecord{"v2", "TData 2 16 255 16711680 2 0\n\tTRect 1 0 0 40 30 0 0\n", 16, 2, wxColour(255, 0, 0),
                  wxColour(0, 0, 255), 7, 40, "NEXT"},
        // Version 1 with the old layer 3: moved to the default layer.
        OldRecord{"v1 layer 3", "TData 1 0 65280 0 3 0\n\tTRect 1 0 0 20 20 0 0\n", 0, 8, wxColour(0, 255, 0),
                  wxColour(0, 0, 0), 7, 20, "NEXT"},
        // Version 2 keeps a layer 3 as it is.
        OldRecord{"v2 layer 3", "TData 2 0 0 0 3 0\n\tTRect 1 0 0 20 20 0 0\n", 0, 3, wxColour(0, 0, 0),
                  wxColour(0, 0, 0), 7, 20, "NEXT"},
        // Version 0: a dropped text line, a marker; a positive marker brings the layer.
        OldRecord{"v0 marker", "TData 0 0 some old text\n1 255 0 3 9\n\tTRect 0 0 0 15 15\n", 0, 8,
                  wxColour(255, 0, 0), wxColour(0, 0, 0), 7, 15, "NEXT"},
        // Version 0 with marker 0: no layer or spare number follows.
        OldRecord{"v0 no marker", "TData 0 0\n0 255 255\n\tTRect 0 0 0 12 12\n", 0, 8, wxColour(255, 0, 0),
                  wxColour(255, 0, 0), 7, 12, "NEXT"},
        // Version 4: the rest of the head line is skipped before the pen and brush records.
        OldRecord{"v4",
                  "TData 4 8 4 0 99 extra words\n\tTPen 3 100 2 2 4278190080 0 0 130 122\n"
                  "\tTBrush 1 106 0 0\n\tTRect 1 0 0 30 30 0 0\n",
                  8, 4, wxColour(0, 0, 0), kNoColour, 2, 30, "NEXT"}),
    [](const ::testing::TestParamInfo<OldRecord>& info) {
        // Spaces and other symbols become underscores to form the parameter name, so "v1 layer 3"
        // gives "v1_layer_3". The cast to unsigned char keeps isalnum defined for negative char
        // values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(DataTest, SetColourPicksPenOrBrush)
{
    TData data;
    // A background colour with alpha 0 turns the brush transparent, and an opaque one turns it
    // solid again.
    data.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 0, 0));
    EXPECT_EQ(data.GetBrush().GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    data.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 0, 255));
    EXPECT_EQ(data.GetBrush().GetStyle(), wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(data.GetColour(DATA_COLOUR_BACKGROUND), wxColour(0, 0, 0, 255));
    // The text colour goes to the pen, so the title colour reads red as well, while the background
    // stays as it was.
    data.SetColour(DATA_COLOUR_TEXT, *wxRED);
    EXPECT_EQ(data.GetPen().GetColour(), *wxRED);
    EXPECT_EQ(data.GetColour(DATA_COLOUR_TITLE), *wxRED);
    EXPECT_EQ(data.GetColour(DATA_COLOUR_BACKGROUND), wxColour(0, 0, 0, 255));
}

TEST_F(DataTest, SetColourDoesNotReachTheDefaultsOrAClone)
{
    TData data;
    // The clone is made before the change, and neither it nor DefaultPen picks up the red, so each
    // object holds its own pen.
    std::unique_ptr<TData> clone(data.Clone(nullptr, 1));
    data.SetColour(DATA_COLOUR_LINE, *wxRED);
    EXPECT_NE(DefaultPen->GetColour(), *wxRED);
    EXPECT_NE(clone->GetPen().GetColour(), *wxRED);
}

TEST_F(DataTest, HitTestWidensByTheLineWidthAndTurnsBack)
{
    TData data;
    data.SetBounds(TRect(0, 0, 100, 50), PLACE_COPY);
    data.SetPen(TPen(*wxBLACK, 3, wxPENSTYLE_SOLID));
    // With a 3 wide pen the hit area reaches 3 units past each edge: -3 hits and -4 misses, 103
    // hits and 104 misses.
    EXPECT_TRUE(data.HitTest(-3, 25));
    EXPECT_FALSE(data.HitTest(-4, 25));
    EXPECT_TRUE(data.HitTest(103, 53));
    EXPECT_FALSE(data.HitTest(104, 53));
    // After the 90 degree turn the rectangle covers (25, -50) and no longer (25, 50), so hit
    // testing follows the angle.
    data.SetAngle(90, 0);
    EXPECT_TRUE(data.HitTest(25, -50));
    EXPECT_FALSE(data.HitTest(25, 50));
}

TEST_F(DataTest, CloneCopiesTheObjectButNotRatioOrOwner)
{
    TData data;
    data.SetBounds(TRect(3, 4, 30, 40), PLACE_COPY);
    data.SetAngle(15, 0);
    data.SetCorner(2);
    data.SetLayer(LAYER_7);
    data.SetFlag(DATA_NO_COPY, true);
    data.SetPen(TPen(*wxRED, 5, wxPENSTYLE_DOT));
    data.SetColour(DATA_COLOUR_BACKGROUND, *wxGREEN);
    data.SetRectFlag(RECT_KEEP_RATIO, true);
    // The owner is set only so that it is non-null and the clone can be seen to drop it.
    data.SetOwner(reinterpret_cast<TClient*>(&data));

    std::unique_ptr<TData> clone(data.Clone(nullptr, 0));
    ASSERT_TRUE(clone);
    EXPECT_EQ(RecordOf(*clone), RecordOf(data));
    EXPECT_EQ(clone->TestRectFlag(RECT_KEEP_RATIO), 0);
    EXPECT_EQ(clone->GetOwner(), nullptr);

    TData target;
    EXPECT_EQ(data.Clone(&target, 1), &target);
    EXPECT_EQ(RecordOf(target), RecordOf(data));
}

TEST_F(DataTest, AreaPerimeterAndCommands)
{
    TData data;
    data.SetBounds(TRect(0, 0, 30, 20), PLACE_COPY);
    // 30 × 20 gives an area of 600, and 2 × (30 + 20) gives a perimeter of 100.
    EXPECT_DOUBLE_EQ(data.GetArea(), 600.0);
    EXPECT_DOUBLE_EQ(data.GetPerimeter(), 100.0);
    const uint64_t expected =
        (1ull << 0) | (1ull << 1) | (1ull << 2) | (1ull << 10) | (1ull << 23) | (1ull << 30) | (1ull << 36);
    EXPECT_EQ(data.GetCommandMask(), expected);
    // The base object returns 0 for this message.
    EXPECT_EQ(data.HandleMessage(6173, 0, 0, nullptr), 0);
}

TEST_F(DataTest, ApplyCommandTakesOverTheEditedGeometry)
{
    TData data;
    TData edited;
    edited.SetBounds(TRect(20, 30, 50, 60), PLACE_COPY);
    edited.SetAngle(45, 0);
    // Each command takes over one part of the edited object's geometry, as the checks show. The
    // first takes the position and keeps the width of 10, the next takes the width of 50, and the
    // last takes the 45 degree angle. A null edited object still returns 1.
    EXPECT_EQ(data.ApplyCommand(6080, &edited), 1);
    EXPECT_EQ(data.x1, 20);
    EXPECT_EQ(data.GetWidth(), 10);
    EXPECT_EQ(data.ApplyCommand(6081, &edited), 1);
    EXPECT_EQ(data.GetWidth(), 50);
    EXPECT_EQ(data.ApplyCommand(6082, &edited), 1);
    EXPECT_EQ(data.GetAngle(0), 45);
    EXPECT_EQ(data.ApplyCommand(6080, nullptr), 1);
}

TEST_F(DataTest, DrawsWithItsOwnPenOrTheGhostPen)
{
    TData data;
    data.SetBounds(TRect(10, 10, 40, 30), PLACE_COPY);
    data.SetPen(TPen(wxColour(255, 0, 0), 4, wxPENSTYLE_SOLID));
    data.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 255, 0));

    const wxImage normal = Render(80, 60, [&](wxGCDC& dc) {
        dc.SetPen(*wxBLACK_PEN);
        EXPECT_TRUE(data.Draw(&dc, DRAW_NORMAL, 0, nullptr));
        EXPECT_EQ(dc.GetPen().GetColour(), *wxBLACK) << "the DC's pen is restored";
    });
    // (10, 25) lies on the left edge and gets the red pen, (30, 25) lies inside and gets the green
    // fill, and (70, 25) lies outside the 10..50 span and stays white.
    EXPECT_EQ(PixelAt(normal, 10, 25), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(normal, 30, 25), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(normal, 70, 25), *wxWHITE);

    const wxImage ghost =
        Render(80, 60, [&](wxGCDC& dc) { EXPECT_TRUE(data.Draw(&dc, DRAW_GHOST, 0, nullptr)); });
    // The ghost pen is a thin blue dash and the ghost brush fills nothing.
    int blue = 0;
    for (int y = 0; y < ghost.GetHeight(); ++y) {
        for (int x = 0; x < ghost.GetWidth(); ++x) {
            const wxColour c = PixelAt(ghost, x, y);
            if (c == *wxWHITE) continue;
            // Every drawn ghost pixel must be blue with equal red and green. It must also lie
            // within the bounds widened by 2 on each side, 8..52 by 8..42. The white centre shows
            // that the ghost fills nothing.
            EXPECT_EQ(c.Blue(), 255) << x << "," << y;
            EXPECT_EQ(c.Red(), c.Green()) << x << "," << y;
            EXPECT_TRUE(x >= 8 && x <= 52 && y >= 8 && y <= 42) << x << "," << y;
            ++blue;
        }
    }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(PixelAt(ghost, 30, 25), *wxWHITE);
}

TEST_F(DataTest, ReferenceCrossUsesTheCrossPenUnlessSwitchedOff)
{
    TData data;
    CrossPen->SetWidth(3);
    CrossPen->SetColour(wxColour(0, 0, 255));
    const wxImage cross = Render(40, 40, [&](wxGCDC& dc) {
        dc.SetPen(*wxRED_PEN);
        data.DrawReferenceCross(&dc, 20, 20, 10);
        EXPECT_EQ(dc.GetPen().GetColour(), *wxRED);
    });
    // The cross is centred at (20, 20) with size 10, so (12, 20) and (20, 28) lie on its arms.
    // (35, 20) lies past the horizontal arm and (12, 12) lies off both arms.
    EXPECT_EQ(PixelAt(cross, 12, 20), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(cross, 20, 28), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(cross, 35, 20), *wxWHITE);
    EXPECT_EQ(PixelAt(cross, 12, 12), *wxWHITE);

    data.SetFlag(DATA_NO_CROSS, true);
    const wxImage none = Render(40, 40, [&](wxGCDC& dc) { data.DrawReferenceCross(&dc, 20, 20, 10); });
    EXPECT_EQ(PixelAt(none, 12, 20), *wxWHITE);
    // CrossPen is shared, so its width and colour are put back for later tests.
    CrossPen->SetWidth(1);
    CrossPen->SetColour(*wxBLACK);
}

TEST_F(DataTest, IsInDrawAreaUsesTheTurnedWideBounds)
{
    TData data;
    // With no page every object counts as in the draw area.
    EXPECT_TRUE(data.IsInDrawArea(nullptr));
    TPage page(800, 1000);
    data.SetBounds(TRect(900, 10, 50, 50), PLACE_COPY);
    EXPECT_FALSE(data.IsInDrawArea(&page));
    // The pen width reaches the page edge.
    data.SetBounds(TRect(803, 10, 50, 50), PLACE_COPY);
    data.SetPen(TPen(*wxBLACK, 3, wxPENSTYLE_SOLID));
    EXPECT_TRUE(data.IsInDrawArea(&page));
    data.SetPen(TPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    EXPECT_FALSE(data.IsInDrawArea(&page));
}

} // namespace
