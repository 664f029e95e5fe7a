/*
 * Checks that the rectangle writes version 5 records and reads them back byte for byte, reads
 * versions 0 to 4 and the legacy poly-rectangle record, and keeps its corner radius within half
 * the smaller side. Also covered are construction from another object, the factories, cloning and
 * taking an angle from a working copy, the information text, the command mask, hit testing and
 * drawing after a turn, and damaged input. The fixture supplies RecordOf, ReadInto, MemoryIn,
 * Render and PixelAt.
 */
#include <memory>

#include "base/command_ids.h"
#include "model/registry.h"
#include "shapes/rectangle.h"
#include "line_shapes_fixture.h"

namespace {

using RectangleTest = LineShapesTest;

// Pen and brush lines of the base part, the same for every rectangle built in these tests.
const std::string kBaseTail = "\tTPen 3 100 1 1 4278190080 0 0 130 122\n"
                              "\tTBrush 1 106 0 0\n";

TEST_F(RectangleTest, WritesVersionFiveAndReadsItBackIdentical)
{
    // Arguments are x, y, width and height, so the box line stores 10 20 110 60.
    TDataRectangle rectangle(10, 20, 100, 40);
    rectangle.SetCorner(5);
    rectangle.SetAngle(30, ID_ANGLE);
    const std::string expected =
        "TDataRectangle 5\n\tTData 3 0 8 0\n" + kBaseTail + "\tTRect 1 10 20 110 60 30 5\n";
    EXPECT_EQ(RecordOf(rectangle), expected);

    MemoryIn in(expected);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKind(), KIND_DATA_RECTANGLE);
    EXPECT_EQ(RecordOf(*read), expected);
}

TEST_F(RectangleTest, OlderVersionsTakeCornerAndAngleFromTheHeadLine)
{
    struct Case
    {
        const char* head;
        int corner, angle;
    } cases[] = {
        {"TDataRectangle 3 5 77 30\n", 5, 30},
        {"TDataRectangle 4 6 -45\n", 6, -45},
        {"TDataRectangle 2 7 77\n", 7, 0},
        {"TDataRectangle 4 6 400\n", 6, 40},
    };
    for (const Case& c : cases) {
        TDataRectangle rectangle;
        const std::string bytes =
            std::string(c.head) + "\tTData 3 0 8 0\n" + kBaseTail + "\tTRect 1 1 2 30 40 0 0\n";
        EXPECT_EQ(ReadInto(rectangle, bytes), 0u) << c.head;
        EXPECT_EQ(rectangle.corner, c.corner) << c.head;
        EXPECT_EQ(rectangle.angle, c.angle) << c.head;
        // Whatever the version, the box comes from the box line, so x2 is 30.
        EXPECT_EQ(rectangle.x2, 30);
    }
}

TEST_F(RectangleTest, VersionsZeroAndOneReadTheOldPenAndBrush)
{
    // In versions 0 and 1 the pen and brush lines come before the base record, and the line width
    // 3 comes from that old pen line.
    const std::string bytes = "TDataRectangle 1 4 0\n"
                              "\tTPen 3 100 3 1 4278190335 0 0 130 122\n"
                              "\tTBrush 1 100 4278255360 0\n"
                              "\tTData 2 0 0 0 3 0\n"
                              "\tTRect 0 0 0 50 50\n";
    TDataRectangle rectangle;
    EXPECT_EQ(ReadInto(rectangle, bytes), 0u);
    EXPECT_EQ(rectangle.GetLineWidth(), 3);
    EXPECT_EQ(rectangle.corner, 4);
    EXPECT_EQ(rectangle.x2, 50);
}

TEST_F(RectangleTest, LegacyPolyRectangleIsWrittenBackAsRectangle)
{
    const std::string legacy = "TPolyRectangle 4 30\n"
                               "\tTRect 1 5 6 105 56 0 0\n"
                               "\tTPolygone 1 4\n"
                               "\tpoints 5 6 105 6 105 56 5 56\n"
                               "\tTData 3 0 8 0\n" +
                               kBaseTail + "\tTRect 1 0 0 1 1 0 0\n";
    MemoryIn in(legacy);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    ASSERT_TRUE(read);
    auto* rectangle = dynamic_cast<TDataRectangle*>(read.get());
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->GetKind(), KIND_DATA_RECTANGLE);
    EXPECT_EQ(rectangle->x1, 5);
    EXPECT_EQ(rectangle->y2, 56);
    EXPECT_EQ(rectangle->corner, 0);
    EXPECT_EQ(rectangle->angle, 30);
    EXPECT_EQ(RecordOf(*rectangle),
              "TDataRectangle 5\n\tTData 3 0 8 0\n" + kBaseTail + "\tTRect 1 5 6 105 56 30 0\n");
}

TEST_F(RectangleTest, ConstructorsAndFactory)
{
    TDataRectangle blank;
    // A blank rectangle is 1 by 1.
    EXPECT_EQ(blank.GetWidth(), 1);
    EXPECT_EQ(blank.GetHeight(), 1);

    TData source;
    source.SetRect(TRect(-5, 7, 30, 20));
    source.SetAngle(45, ID_ANGLE);
    source.SetLayer(1);
    // Only the box is taken from the source; the angle and the layer are as on a new object.
    const TDataRectangle band(source);
    EXPECT_EQ(band.GetKind(), KIND_DATA_RECTANGLE);
    EXPECT_EQ(band.x1, -5);
    EXPECT_EQ(band.y1, 7);
    EXPECT_EQ(band.GetWidth(), 30);
    EXPECT_EQ(band.GetHeight(), 20);
    EXPECT_EQ(band.angle, 0) << "everything but the box is as a new object";
    EXPECT_EQ(band.GetLayer(), LAYER_DEFAULT);

    // Both kinds, the legacy one too, produce a plain rectangle.
    for (int kind : {KIND_DATA_RECTANGLE, KIND_POLY_RECTANGLE}) {
        std::unique_ptr<TStreamable> made(CreateObject(kind, nullptr, nullptr));
        ASSERT_TRUE(made) << kind;
        EXPECT_EQ(made->GetKind(), KIND_DATA_RECTANGLE);
    }
}

TEST_F(RectangleTest, CornerRadiusMustFitHalfTheSmallerSide)
{
    // The box is 100 by 40, so the radius may be at most 40 / 2 = 20.
    TDataRectangle rectangle(0, 0, 100, 40);
    EXPECT_TRUE(rectangle.SetCornerChecked(20));
    EXPECT_EQ(rectangle.corner, 20);
    // A rejected value leaves the corner at its previous 20.
    EXPECT_FALSE(rectangle.SetCornerChecked(21));
    EXPECT_FALSE(rectangle.SetCornerChecked(-1));
    EXPECT_EQ(rectangle.corner, 20);
    EXPECT_TRUE(rectangle.SetCornerChecked(0));
    EXPECT_EQ(rectangle.corner, 0);
}

TEST_F(RectangleTest, CloneAndAngleTakeover)
{
    TDataRectangle rectangle(0, 0, 50, 50);
    rectangle.SetCorner(4);
    rectangle.SetAngle(15, ID_ANGLE);
    std::unique_ptr<TData> clone(rectangle.Clone(nullptr, 1));
    EXPECT_EQ(RecordOf(*clone), RecordOf(rectangle));
    clone->SetAngle(60, ID_ANGLE);
    EXPECT_EQ(rectangle.angle, 15);
    // Taking the angle from the changed clone updates the original only now, and 1 is returned.
    EXPECT_EQ(rectangle.ApplyCommand(ID_ANGLE, clone.get()), 1);
    EXPECT_EQ(rectangle.angle, 60);

    // A plain object as target does not become a rectangle: a new one is made.
    TData plain;
    // A target of the wrong class is not reused; a fresh rectangle is returned.
    std::unique_ptr<TData> made(rectangle.Clone(&plain, 0));
    EXPECT_NE(made.get(), &plain);
    EXPECT_EQ(made->GetKind(), KIND_DATA_RECTANGLE);
}

TEST_F(RectangleTest, InformationTextAndMask)
{
    TDataRectangle rectangle(10, 20, 100, 40);
    rectangle.SetAngle(30, ID_ANGLE);
    EXPECT_EQ(rectangle.GetInformationText(),
              wxString(L"Position: 10, 20\nSize: 100 x 40\nAngle: 30\u00BA\n"));
    const uint64_t mask = rectangle.GetCommandMask();
    for (int bit : {0, 1, 2, 10, 21, 23, 28, 30, 36, 41})
        EXPECT_TRUE(mask & CommandBit(bit)) << bit;
}

TEST_F(RectangleTest, TurnedRectangleIsHitWhereItIsDrawn)
{
    // A box 40 wide and 10 high with its top-left corner at (50,50).
    TDataRectangle rectangle(50, 50, 40, 10);
    rectangle.SetPen(TPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID));
    rectangle.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 255, 0));
    rectangle.SetAngle(90, ID_ANGLE);
    // Turned counter-clockwise about the top-left corner, the body now stands above (50, 50).
    EXPECT_TRUE(rectangle.HitTest(55, 20));
    EXPECT_FALSE(rectangle.HitTest(70, 55));
    const wxImage image =
        Render(100, 100, [&](wxGCDC& dc) { EXPECT_TRUE(rectangle.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    EXPECT_EQ(PixelAt(image, 55, 30), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 70, 55), *wxWHITE);
}

TEST_F(RectangleTest, DrawsOutlineAndFill)
{
    TDataRectangle rectangle(10, 10, 40, 20);
    rectangle.SetPen(TPen(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID));
    rectangle.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 255));
    const wxImage image = Render(60, 40, [&](wxGCDC& dc) { rectangle.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
    // The 2-pixel red pen strokes the top edge at y = 10 and the blue brush fills the inside.
    EXPECT_EQ(PixelAt(image, 30, 20), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 30, 10), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 5, 5), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 55, 35), *wxWHITE);
}

TEST_F(RectangleTest, HostileRecordsReadWithoutHarm)
{
    // A bare name, extreme integers, a trailing stray byte and an overlong version number.
    const std::string cases[] = {
        "TPolyRectangle",
        "TPolyRectangle 0 2147483647\n\tTRect 1 -2147483648 0 2147483647 0 0 0\n\tx",
        "TDataRectangle 4 -2147483648 -2147483648\n",
        "TDataRectangle 99999999999 1 2 3\n",
    };
    for (const std::string& bytes : cases) {
        TDataRectangle rectangle;
        ReadInto(rectangle, bytes);
        TDataRectangle again;
        // Whatever was read must write a record that reads back whole and writes the same bytes
        // again.
        EXPECT_EQ(ReadInto(again, RecordOf(rectangle)), 0u);
        EXPECT_EQ(RecordOf(again), RecordOf(rectangle)) << bytes;
    }
}

} // namespace
