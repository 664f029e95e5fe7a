/*
 * Checks that SPACE, pressed while the canvas waits for a position or runs an edit loop, opens a
 * number dialog whose typed values take the place of the pointer's. Each test sets up TypedEntries
 * or a ModalScript to answer the dialogs and an InputScript to feed keys and mouse steps. It then
 * calls the canvas's wait or loop and compares the result code, the dialog titles seen, the values
 * each dialog opened with and the object's geometry. The last test repeats a typed line in
 * true-scale units and looks at the painted pixels.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "keyboard.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "typed_entries.h"
#include "model/data.h"
#include "model/drawing_resources.h"
#include "model/geometry.h"
#include "shapes/line.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "units/unit.h"

namespace {

// The caller owns the returned object; corners come from a corner plus width and height, so (100,
// 100, 40, 30) gives x2 = 140 and y2 = 130.
TData* MakeRect(int x, int y, int w, int h)
{
    auto* r = new TData();
    r->x1 = x;
    r->y1 = y;
    r->x2 = x + w;
    r->y2 = y + h;
    return r;
}

class TypedValuesTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        // A ratio of 1 with no decimals makes one typed unit one pixel and shows fields as whole
        // numbers, so a size of 40 reads back as "40".
        canvas->GetPage()->SetRatio(1.0);
        canvas->GetPage()->SetDecimals(0);
    }
};

// The typed position is relative to the origin: with origin (100, 50), typing 10 and 20 gives
// (110, 70).
TEST_F(TypedValuesTest, SpaceWhileWaitingForAPositionTypesItFromTheOrigin)
{
    canvas->SetOrigin(wxPoint(100, 50));
    {
        // The block ends the first TypedEntries and InputScript before the cancelled run sets up
        // its own.
        TypedEntries typed({{"10", "20"}}, false);
        InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
        wxPoint p;
        EXPECT_EQ(canvas->WaitPosition(&p), 1);
        EXPECT_EQ(p, wxPoint(110, 70));
        EXPECT_EQ(typed.script.seen, std::vector<wxString>{"Position"});
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0", "0"}}));
    }
    // With one entry and cancelLast set, the only dialog is cancelled, so WaitPosition returns 0
    // and leaves p at (-1, -1).
    TypedEntries cancelled({{"10", "20"}}, true);
    InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
    wxPoint p(-1, -1);
    EXPECT_EQ(canvas->WaitPosition(&p), 0);
    EXPECT_EQ(p, wxPoint(-1, -1));
}

TEST_F(TypedValuesTest, ASizeThatLeavesThePageIsRefusedAndAskedAgain)
{
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    {
        // The first OK with a width of 900 is refused and the dialog comes back holding 900; the
        // second entry is cancelled, which ends the loop with 0.
        TypedEntries typed({{"900", "30"}, {"900", "30"}}, true);
        InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), 0) << "Cancel ends the loop";
        // The refusal message is recorded as two entries, its title and then its text, between the
        // two size dialogs.
        EXPECT_EQ(typed.script.seen,
                  (std::vector<wxString>{"Set Size", "Error",
                                         "This size is too large,\nthe object would overflow the page",
                                         "Set Size"}));
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"40", "30"}, {"900", "30"}}))
            << "first the size from before the drag, then the refused one";
    }
    // Without a drag, a size that fits is accepted at once and the loop returns 1.
    TypedEntries typed({{"50", "60"}}, false);
    InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), 1);
    EXPECT_EQ(object->GetSize(), wxSize(50, 60));
}

TEST_F(TypedValuesTest, SpaceOnAPolygonUndoesTheDragThenShiftsItsPoints)
{
    std::unique_ptr<TData> polygon(MakeRect(100, 100, 40, 30));
    polygon->SetFlag(DATA_POLYGON, true);
    // On a polygon the dialog is "Shift Point(s)" and opens at 0, 0; the typed 5 and 6 are added
    // to the size from before the drag, 40 + 5 = 45 and 30 + 6 = 36.
    TypedEntries typed({{"5", "6"}}, false);
    InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(polygon.get(), ID_SIZE, nullptr), 1);
    EXPECT_EQ(typed.script.seen, std::vector<wxString>{"Shift Point(s)"});
    EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0", "0"}}));
    EXPECT_EQ(polygon->GetSize(), wxSize(45, 36)) << "the shift applies to the size from before the drag";
}

TEST_F(TypedValuesTest, SpaceTypesThePositionInPageCoordinatesAndTheAngle)
{
    canvas->SetOrigin(wxPoint(30, 30));
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    {
        TypedEntries typed({{"20", "35"}}, false);
        InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
        EXPECT_EQ(canvas->EditLoop(object.get(), ID_POSITION, nullptr), 1);
        // The position dialog opens at the pivot in page coordinates, (100, 100), and not at the
        // pivot less the origin (30, 30).
        EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"100", "100"}}));
        EXPECT_EQ(object->GetPivot(), wxPoint(20, 35)) << "not moved by the origin";
    }
    TypedEntries typed({{"30"}}, false);
    // The angle dialog has a single field; after a horizontal drag it still opens at 0, and the
    // typed 30 becomes the angle.
    InputScript input(canvas, {[&] { Step(10, 0); }, [&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_ANGLE, nullptr), 1);
    EXPECT_EQ(typed.openedWith, (std::vector<std::vector<wxString>>{{"0"}})) << "the angle before the drag";
    EXPECT_EQ(object->GetAngle(ID_ANGLE), 30);
}

// SPACE during the point entry and during a sizing drag opens the dialogs; the values typed there with
// the keys and Enter are taken as OK takes them.
TEST_F(TypedValuesTest, TypedKeysAndEnterAnswerTheDialogsOfSpace)
{
    // Returns a dialog handler that focuses each field, selects its text and types the key text
    // over it, then presses Enter; the number of fields must equal the number of key strings.
    const auto typeAndEnter = [](std::vector<const char*> keys) {
        return [keys](wxDialog* dialog) {
            std::vector<wxTextCtrl*> texts;
            CollectTexts(dialog, texts);
            ASSERT_EQ(texts.size(), keys.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                ASSERT_TRUE(FocusField(texts[i])) << "a field never got the keyboard focus";
                texts[i]->SelectAll();
                TypeText(keys[i]);
            }
            PressKey(WXK_RETURN);
            // A dialog still modal after Enter is cancelled by hand, so the wait does not hang
            // after the failure is recorded.
            if (dialog->IsModal()) {
                ADD_FAILURE() << "Enter left \"" << dialog->GetTitle().utf8_str().data() << "\" open";
                PressButton(dialog, wxID_CANCEL);
            }
        };
    };
    canvas->SetOrigin(wxPoint(100, 50));
    {
        ModalScript script;
        script.Script(typeAndEnter({"10", "20"}), ModalScript::TitleIs("Position"), 1);
        InputScript input(canvas, {[&] { Char(WXK_SPACE); }});
        wxPoint p;
        EXPECT_EQ(canvas->WaitPosition(&p), 1);
        EXPECT_EQ(p, wxPoint(110, 70));
        EXPECT_EQ(script.seen, std::vector<wxString>{"Position"});
    }
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    ModalScript script;
    script.Script(typeAndEnter({"50", "60"}), ModalScript::TitleIs("Set Size"), 1);
    InputScript input(canvas, {[&] { Step(8, 4); }, [&] { Char(WXK_SPACE); }});
    EXPECT_EQ(canvas->EditLoop(object.get(), ID_SIZE, nullptr), 1);
    EXPECT_EQ(object->GetSize(), wxSize(50, 60));
    EXPECT_EQ(script.seen, std::vector<wxString>{"Set Size"});
}

TEST_F(TypedValuesTest, AReferencePointOfATurnedObjectIsTakenBackIntoItsFrame)
{
    std::unique_ptr<TData> object(MakeRect(100, 100, 40, 30));
    object->SetAngle(90, ID_ANGLE);
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
    // Turned by 90 degrees about (100, 100), the object's point (110, 100) lies at (100, 90).
    InputScript input(canvas, {[&] { Mouse(wxEVT_LEFT_UP, wxPoint(100, 90)); }});
    int dx = 0, dy = 0;
    // The offset comes back in the object's unturned frame: the click maps back to (110, 100),
    // less the corner (100, 100), which gives 10 and 0.
    EXPECT_EQ(canvas->AskReferencePoint(object.get(), &dx, &dy, true), 1);
    // Two messages come before the click: one with an empty title, then the prompt.
    EXPECT_EQ(script.seen, (std::vector<wxString>{"", "Now, give the reference point"}));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 0);
}

} // namespace

namespace {

TEST_F(TypedValuesTest, ALineTypedAsFiftyMillimetresAtThirtyDegreesLandsOnItsPixels)
{
    // Registers the factories so the line tool can create a TDataLine.
    RegisterAllFactories();
    canvas->GetPage()->SetExtent(wxSize(1000, 700));
    // Half zoom makes the painted line half size; PageToDevice below maps page points onto the
    // painted picture.
    canvas->SetZoom(0.5);
    // Units of true scale: ratio = the unit's length of one pixel at the page's resolution.
    struct Case
    {
        const char* name;
        int unitType;
        int resolution;
        double millimetresPerUnit;
    };
    const Case cases[] = {
        {"millimetres at 254 dpi", UNIT_MILLIMETER, 254, 1.0},
        {"millimetres at 100 dpi", UNIT_MILLIMETER, 100, 1.0},
        {"millimetres at 72 dpi", UNIT_MILLIMETER, 72, 1.0},
        {"centimetres at 254 dpi", UNIT_CENTIMETER, 254, 10.0},
        {"inches at 200 dpi", UNIT_INCH_DECIMAL, 200, 25.4},
    };
    const double pi = std::acos(-1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->DeleteAll();
        TPage* page = canvas->GetPage();
        page->SetUnitType(c.unitType);
        page->SetResolution(c.resolution);
        // The ratio is the unit's length of one pixel: at 254 dpi in millimetres it is 25.4 / 254
        // = 0.1, and for inches at 200 dpi it is 25.4 / 200 / 25.4 = 0.005.
        page->SetRatio(25.4 / c.resolution / c.millimetresPerUnit);
        page->SetDecimals(4);
        // At 254 dpi this gives 10 pixels per millimetre, so the start (20 mm, 60 mm) lands on
        // pixel (200, 600).
        const double pixelsPerMillimetre = c.resolution / 25.4;
        // From (20 mm, 60 mm), 50 mm long, up and to the right at 30 degrees.
        auto typed = [&](double millimetres) {
            // Converts millimetres into the page unit, four decimals: 20 mm in centimetres is
            // typed as "2.0000".
            return wxString::Format("%.4f", millimetres / c.millimetresPerUnit);
        };
        // The 50 mm line at 30 degrees runs about 43.30 mm across and 25 mm up.
        const double across = 50 * std::cos(30 * pi / 180), up = 50 * std::sin(30 * pi / 180);
        // Two dialogs in turn: the start position, then the size as the across and up lengths.
        TypedEntries entries({{typed(20), typed(60)}, {typed(across), typed(up)}}, false);
        // The drag up and to the right gives the direction, the typed size the length.
        InputScript input(canvas,
                          {[&] { Char(WXK_SPACE); }, [] {}, [&] { Step(8, -4); }, [&] { Char(WXK_SPACE); }},
                          5000, &CanvasReadyForInput);
        const int added = canvas->AddObject(ID_TOOL_LINE, nullptr);
        ASSERT_EQ(added, 1);
        EXPECT_EQ(entries.script.seen, (std::vector<wxString>{"Position", "Set Size"}));
        ASSERT_EQ(document->GetCount(), 1);
        auto* line = dynamic_cast<TDataLine*>(document->GetObject(0));
        ASSERT_NE(line, nullptr);
        const wxPoint start(std::lround(20 * pixelsPerMillimetre), std::lround(60 * pixelsPerMillimetre));
        EXPECT_EQ(line->GetFirstEnd(), start);
        // Page y grows downwards, so "up" is subtracted: at 254 dpi the end is (200 + 433, 600 -
        // 250) = (633, 350).
        EXPECT_EQ(line->GetSecondEnd(), start + wxPoint(std::lround(across * pixelsPerMillimetre),
                                                        -std::lround(up * pixelsPerMillimetre)));
        const wxPoint end = line->GetSecondEnd();
        // The 0.3 degree tolerance absorbs the rounding of both ends to whole pixels.
        EXPECT_NEAR(GetVectorAngleD(start.x, start.y, end.x, end.y), 30.0, 0.3);

        // On screen at half size (a thin grey there): the line's pixels run from one end to the other.
        canvas->Refresh();
        canvas->Update();
        YieldEvents();
        const wxImage picture = canvas->GetLastPaint().ConvertToImage();
        // Samples points at 10, 50 and 90 percent along the line; a red value below 230 anywhere
        // in the 3 by 3 pixels around each point counts as drawn.
        for (double t : {0.1, 0.5, 0.9}) {
            const wxPoint device = canvas->PageToDevice(wxPoint(
                std::lround(start.x + t * (end.x - start.x)), std::lround(start.y + t * (end.y - start.y))));
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    darkest = std::min<int>(darkest, PixelAt(picture, device.x + dx, device.y + dy).Red());
            EXPECT_LT(darkest, 230) << "line pixel near " << device.x << "," << device.y << " at " << t;
        }
        // A point 20 device pixels above the start must stay white, so the line does not spread
        // where it should not.
        EXPECT_EQ(PixelAt(picture, canvas->PageToDevice(start).x, canvas->PageToDevice(start).y - 20),
                  *wxWHITE)
            << "nothing drawn off the line";
    }
}

} // namespace
