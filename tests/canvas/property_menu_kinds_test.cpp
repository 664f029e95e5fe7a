// The property menu of every kind of drawing object: the entries its commands call for, in the
// order the user sees them, and the chosen entry's command run on the object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loop_fixture.h"
#include "popup_script.h"
#include "shapes/arrow.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/dimension.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"
#include "shapes/regular_polygon.h"
#include "shapes/register_all.h"
#include "shapes/sine.h"
#include "shapes/text.h"

namespace {

class PropertyMenuKindsTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
    }
};

// The entries before the document commands (Bring to Top... Delete), one text, as read.
std::string KindEntries(const std::vector<PopupEntry>& shown)
{
    std::string labels;
    for (const PopupEntry& e : shown) {
        if (e.label == "Bring to Top" || e.label == "Copy/Paste" || e.label == "Delete") break;
        if (!e.separator) labels += std::string(e.label.utf8_str()) + "|";
    }
    return labels;
}

std::string Joined(const std::vector<wxString>& labels)
{
    std::string text;
    for (const wxString& label : labels)
        text += std::string(label.utf8_str()) + "|";
    return text;
}

TEST_F(PropertyMenuKindsTest, EachKindShowsTheEntriesOfItsCommandsAndRunsTheChosenOne)
{
    struct Case
    {
        const char* kind;
        std::function<TData*()> make;
        std::vector<wxString> entries; // the title first
    };
    const Case cases[] = {
        {"line",
         [] { return new TDataLine(20, 20, 120, 70); },
         {"Line", "Position", "Size", "Center", "Color", "Line Properties...", "Informations...", "Layer",
          "Swap Ends"}},
        {"rectangle",
         [] { return new TDataRectangle(20, 20, 100, 50); },
         {"Rectangle", "Position", "Size", "Center", "Color", "Background Color", "Line Properties...",
          "Angle", "Informations...", "Layer", "Corners Size"}},
        {"arrow",
         [] { return new TDataFleche(20, 60, 120, 20); },
         {"Arrow", "Position", "Size", "Center", "Color", "Line Properties...", "Layer"}},
        {"dimension",
         [] { return new TDataDim(20, 60, 140, 60); },
         {"Dimension", "Position", "Size", "Center", "Color", "Line Properties...", "Font", "Layer",
          "Text Color"}},
        {"circle",
         [] { return new TDataCercle(wxPoint(80, 80), 40); },
         {"Circle / Ellipse", "Position", "Size", "Center", "Color", "Background Color", "Line Properties...",
          "Format", "Angle", "Informations...", "Layer"}},
        {"regular polygon",
         [] { return new TDataPolygoneReg(wxPoint(80, 80), 40, 6); },
         {"Regular Polygon", "Position", "Size", "Center", "Color", "Background Color", "Line Properties...",
          "Angle", "Informations...", "Layer", "Number of sides"}},
        {"Bezier",
         [] { return new TDataBezier(wxPoint(20, 80), wxPoint(140, 80), wxPoint(80, 20)); },
         {"Bezier", "Position", "Size", "Color", "Line Properties...", "Layer", "Curve Shape"}},
        // The sine leaves out "Curve Shape": it has nothing to change on a sine.
        {"sine",
         [] { return new TDataSin(20, 40, 120, 40); },
         {"Sine", "Position", "Size", "Color", "Line Properties...", "Angle", "Layer", "Number of Cycles",
          "Start Position"}},
        {"image without a picture",
         [] { return new TImage(20, 20, 60, 40); },
         {"Image", "Position", "Size", "Center", "Angle", "Sizing Mode", "Informations...", "Layer",
          "Change File"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        document->DeleteAll();
        undo->Clear();
        TData* object = c.make();
        ASSERT_TRUE(document->AddObject(object, NOTIFY_ADDED, true, false));
        const TRect before(*object);
        // "Position" chosen: the object follows the mouse and stays where the button is released.
        PopupScript popup = PopupScript::Choose("Position");
        InputScript input(canvas, {[&] { Step(10, 5); }, [&] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
        EXPECT_TRUE(document->EditObject(object, canvas, 0));
        ASSERT_EQ(popup.Count(), 1);
        EXPECT_EQ(KindEntries(popup.shown[0]), Joined(c.entries));
        // Bounds computed from a curve may round a pixel either way.
        EXPECT_NEAR(object->x1 - before.x1, 10, 1);
        EXPECT_NEAR(object->y1 - before.y1, 5, 1);
        EXPECT_TRUE(canvas->CanUndo()) << "the move is one undo entry";
    }
}

} // namespace
