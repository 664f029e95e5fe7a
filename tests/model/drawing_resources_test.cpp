/*
 * Checks the global drawing resources. CreateDrawingResources fills the global cursors, pens,
 * brushes, fonts, default page and text colours, and registers image handlers.
 * DeleteDrawingResources releases them and sets the checked pointers back to null, and both
 * functions report success as 1. Every use of the globals here lies between a create and a delete.
 */
#include <gtest/gtest.h>

#include <wx/image.h>

#include "model/drawing_resources.h"
#include "model/brush.h"
#include "model/font.h"
#include "model/page.h"
#include "model/pen.h"

namespace {

TEST(DrawingResources, BuiltInValues)
{
    ASSERT_EQ(CreateDrawingResources(), 1);
    // The cursors must exist and be valid before any of them is dereferenced.
    ASSERT_TRUE(PlaceCursor && SurroundCursor && PickCursor);
    EXPECT_TRUE(PlaceCursor->IsOk() && SurroundCursor->IsOk() && PickCursor->IsOk());
    EXPECT_EQ(*DefaultTextColour, wxColour(0, 0, 0, 255));
    EXPECT_EQ(*DimensionTextColour, wxColour(0, 0, 0, 255));

    struct PenCase
    {
        const char* name;
        const TPen* pen;
        wxColour colour;
        int width;
        wxPenStyle style;
    };
    const PenCase pens[] = {
        {"DefaultPen", DefaultPen, wxColour(0, 0, 0, 255), 1, wxPENSTYLE_SOLID},
        {"GhostPen", GhostPen, wxColour(0, 0, 255, 255), 0, wxPENSTYLE_SHORT_DASH},
        {"GridPen", GridPen, wxColour(192, 192, 192, 255), 0, wxPENSTYLE_SOLID},
        {"CrossPen", CrossPen, wxColour(0, 0, 0, 255), 1, wxPENSTYLE_SOLID},
        {"DimensionPen", DimensionPen, wxColour(0, 0, 0, 255), 1, wxPENSTYLE_SOLID},
    };
    for (const PenCase& c : pens) {
        ASSERT_TRUE(c.pen) << c.name;
        EXPECT_EQ(c.pen->GetColour(), c.colour) << c.name;
        EXPECT_EQ(c.pen->GetWidth(), c.width) << c.name;
        EXPECT_EQ(c.pen->GetStyle(), c.style) << c.name;
    }
    // Both default brushes are transparent with a fully transparent black colour.
    for (const TBrush* brush : {DefaultBrush, GhostBrush}) {
        EXPECT_EQ(brush->GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
        EXPECT_EQ(brush->GetColour(), wxColour(0, 0, 0, 0));
    }
    EXPECT_EQ(DefaultFont->GetRecordPixelSize().GetHeight(), 14);
    EXPECT_EQ(DimensionFont->GetRecordPixelSize().GetHeight(), 14);
    EXPECT_EQ(DefaultPage->GetWidth(), 800);
    EXPECT_EQ(DefaultPage->GetHeight(), 1000);
    // The resources are separate objects: changing one default leaves the others.
    DefaultPen->SetWidth(9);
    EXPECT_EQ(DimensionPen->GetWidth(), 1);
    EXPECT_EQ(CrossPen->GetWidth(), 1);

    // PNG, PCX and ANI handlers must be registered after the create.
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_PCX));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_ANI));

    ASSERT_EQ(DeleteDrawingResources(), 1);
    EXPECT_EQ(PlaceCursor, nullptr);
    EXPECT_EQ(DefaultPen, nullptr);
    EXPECT_EQ(DefaultPage, nullptr);
    EXPECT_EQ(DimensionTextColour, nullptr);
}

TEST(DrawingResources, CreatingTwiceDoesNotAddHandlersTwice)
{
    CreateDrawingResources();
    // Counts the handlers after a first create. A second create must leave that count unchanged
    // rather than registering them again.
    const size_t handlers = wxImage::GetHandlers().GetCount();
    CreateDrawingResources();
    EXPECT_EQ(wxImage::GetHandlers().GetCount(), handlers);
    DeleteDrawingResources();
}

} // namespace
