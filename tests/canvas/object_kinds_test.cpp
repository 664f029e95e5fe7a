// Every kind of drawing object through the same life: drawn with the mouse, created by typed
// values, changed by each of its commands, undone and redone. A kind is one row of the table.
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include "base/command_ids.h"
#include "canvas/input_loop.h"
#include "object_fixture.h"
#include "model/stream.h"
#include "shapes/arrow.h"
#include "shapes/circle.h"
#include "shapes/dimension.h"
#include "shapes/freehand.h"
#include "shapes/polygon.h"
#include "shapes/regular_polygon.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "typed_entries.h"
#include "units/preference_guard.h"
#include "units/unit.h"

// Failures show texts as the user reads them.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str().data() << '"';
}

namespace {

// Declared ahead because the Gesture and Check aliases below take the fixture by reference before
// its class body exists.
class ObjectKindsTest;

// One thing the user does while the canvas waits.
using Gesture = std::function<void(ObjectKindsTest&)>;
// What the object must be (and what the user saw) after a step.
using Check = std::function<void(ObjectKindsTest&, TData&)>;
using Entries = std::vector<std::vector<wxString>>;

// One command applied to a freshly drawn object in EachCommandUndoesAndRedoesToTheSameRecords. The
// input gestures replay inside the loop that EditObject opens. The number dialogs are answered
// from typed, unless dialog is set; in that case a ModalScript drives the command's dialog and
// typed is not used.
struct KindCommand
{
    // Passed to SCOPED_TRACE, so a failure names the command it came from.
    const char* name;
    // The id handed to document->EditObject.
    int command;
    std::vector<Gesture> input; // during the command's loop
    Entries typed;              // the number dialogs, answered in turn
    // Runs on the document's object 0 after the command ends, with statusSeen and dialogsSeen
    // already filled for this command.
    Check check;
    // When true, the written records must differ afterwards, and one Undo and Redo must restore
    // each state exactly. When false, the records must match the drawn state and the undo stack
    // must stay empty.
    bool changes = true; // false: no undo entry, the record stays as it was
    // Drives the command's own dialog instead of typed numbers.
    std::function<void(wxDialog*)> dialog = nullptr;
};

// One parameter of the suite. Its name becomes the test suffix after every non-alphanumeric
// character is replaced by '_'.
struct KindRow
{
    const char* name;
    // toolId and variant go to canvas->AddObject unchanged; a null variant asks for the tool's
    // default kind, and L"Rounded" selects the rounded rectangle.
    int toolId;
    const wxChar* variant;
    // The first gesture is reused alone in CancelledCreationAddsNothing, as the first point before
    // Escape.
    std::vector<Gesture> draw; // from the first click to the release
    Check drawn;
    // CreatedByTypedValues requires every entry to be consumed, so a dialog the creation never
    // opens shows up as a failure.
    Entries typedCreation; // "Position", then the size step's dialog
    Check typed;
    // Each command is checked against its own fresh drawing, never against the result of the
    // previous command.
    std::vector<KindCommand> commands;
    // The dialogs the creation opens before its first point, answered in turn.
    Entries drawEntries = {};
    // The input of the typed creation; empty: SPACE for the position, SPACE for the size step.
    std::vector<Gesture> typedInput = {};
};

// Parameterised on KindRow. Gestures and checks receive this fixture by reference, so they can use
// its input helpers and read what it recorded.
class ObjectKindsTest : public ObjectFixture, public ::testing::WithParamInterface<KindRow>
{
public:
    // Keeps the order of the gestures; each step captures this fixture and the gesture, so the
    // InputScript replays them in turn against the running canvas loop.
    std::vector<InputScript::Step> Steps(const std::vector<Gesture>& gestures)
    {
        std::vector<InputScript::Step> steps;
        for (const Gesture& g : gestures)
            steps.push_back([this, g] { g(*this); });
        return steps;
    }
    // The object drawn with the row's mouse gestures, added to the document with one undo entry.
    TData* Draw(const KindRow& row)
    {
        // The answerer for the dialogs that open before the first point (the regular polygon's
        // side count) must exist before AddObject runs; it stays alive until Draw returns.
        TypedEntries asked(row.drawEntries, false);
        InputScript script(canvas, Steps(row.draw), 5000, &CanvasReadyForInput);
        // The document must hold exactly this one object, so callers must start from an empty
        // document; EachCommand calls DeleteAll first for that reason. Any other outcome returns
        // null, and every caller ASSERTs on it.
        if (canvas->AddObject(row.toolId, row.variant) != 1 || document->GetCount() != 1) return nullptr;
        return document->GetObject(0);
    }

    // Status texts and dialogs the user saw during the last step.
    std::vector<wxString> statusSeen;
    // Copied in EachCommand from whichever script answered the command's dialogs; checks compare
    // captions and message texts against it in order.
    std::vector<wxString> dialogsSeen;
};

// A click at an absolute canvas position, unlike Drag, which is relative.
Gesture ClickAt(int x, int y)
{
    return [x, y](ObjectKindsTest& t) { t.Click({x, y}); };
}
// A mouse move of (dx, dy) in the edit loop.
Gesture Drag(int dx, int dy)
{
    // Moves are relative and add up. For example, ClickAt(40, 50) followed by Drag(60, 30) and
    // Drag(5, -4) ends at 105, 76.
    return [dx, dy](ObjectKindsTest& t) { t.Step(dx, dy); };
}
// A release; it fixes the point or the change the current step is making.
Gesture Accept()
{
    return [](ObjectKindsTest& t) { t.Release(); };
}
Gesture Key(int code)
{
    return [code](ObjectKindsTest& t) { t.Char(code); };
}
// Placed between a Drag and its Accept, so the prompt is read while the change is still live. The
// size checks rely on this to see deltas such as "(+10)".
Gesture NoteStatus()
{
    return [](ObjectKindsTest& t) { t.statusSeen.push_back(t.MainPrompt()); };
}

// Compared as one wxRect so a failure prints all four values together. Width and height come from
// GetWidth and GetHeight, not from x2 and y2.
void ExpectBox(const TData& object, int x, int y, int width, int height)
{
    EXPECT_EQ(wxRect(object.x1, object.y1, object.GetWidth(), object.GetHeight()),
              wxRect(x, y, width, height));
}

bool Saw(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Every command starts from the drawn rectangle: a click at 40, 50, then moves adding to 65, 26,
// which gives the box 40, 50, 65 x 26.
std::vector<KindRow> RectangleRows()
{
    const std::vector<KindCommand> commands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) { ExpectBox(o, 55, 45, 65, 26); }},
        {"size",
         ID_SIZE,
         {Drag(10, 10), NoteStatus(), Accept()},
         {},
         [](ObjectKindsTest& t, TData& o) {
             // Drag(10, 10) grows the box from 65 x 26 to 75 x 36 while the corner stays at 40,
             // 50. The status then shows these values with their deltas from the start of the
             // step.
             ExpectBox(o, 40, 50, 75, 36);
             ASSERT_EQ(t.statusSeen.size(), 1u);
             EXPECT_EQ(t.statusSeen[0],
                       wxString(L"X= 40 (+0)  Y= 50 (+0)  L= 75 (+10)  H= 36 (+10) Angle = 0.0º"));
         }},
        {"typed size",
         ID_SIZE,
         {Key(WXK_SPACE)},
         {{"90", "30"}},
         [](ObjectKindsTest&, TData& o) { ExpectBox(o, 40, 50, 90, 30); }},
        {"rotation",
         ID_ANGLE,
         {Drag(30, -30), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             // After the rotation, the box still reports the unrotated 65 x 26 at 40, 50.
             EXPECT_EQ(o.GetAngle(ID_ANGLE), 30);
             ExpectBox(o, 40, 50, 65, 26);
         }},
        {"corners",
         ID_CORNERS_SIZE,
         {},
         {{"14"}, {"13"}},
         [](ObjectKindsTest& t, TData& o) {
             // The two answers are given in turn: "14" is refused and its error message lands in
             // dialogsSeen, then "13" is accepted.
             EXPECT_EQ(o.GetCorner(), 13) << "26 high takes at most 13";
             EXPECT_TRUE(Saw(t.dialogsSeen, "This value is too large."));
         }},
        {"corners unchanged",
         ID_CORNERS_SIZE,
         {},
         {{"0"}},
         [](ObjectKindsTest&, TData& o) { EXPECT_EQ(o.GetCorner(), 0); },
         false},
        {"size cancelled",
         ID_SIZE,
         {Drag(10, 10), Key(WXK_ESCAPE)},
         {},
         [](ObjectKindsTest&, TData& o) { ExpectBox(o, 40, 50, 65, 26); },
         false},
        {"informations",
         ID_INFORMATIONS,
         {},
         {},
         [](ObjectKindsTest& t, TData&) {
             // Takes no input and changes nothing. The recorded dialogs are the caption first,
             // then the full message text.
             EXPECT_EQ(
                 t.dialogsSeen,
                 (std::vector<wxString>{"Rectangle", L"Position: 40, 50\nSize: 65 x 26\nAngle: 0\u00ba\n"}));
         },
         false},
    };
    // The rounded rectangle has an empty command list, so the command loop does nothing for that
    // row.
    return {
        {"rectangle",
         ID_TOOL_RECTANGLE,
         nullptr,
         {ClickAt(40, 50), Drag(60, 30), Drag(5, -4), Accept()},
         [](ObjectKindsTest&, TData& o) {
             ExpectBox(o, 40, 50, 65, 26);
             EXPECT_EQ(o.GetCorner(), 0);
         },
         {{"30", "40"}, {"120", "70"}},
         [](ObjectKindsTest&, TData& o) { ExpectBox(o, 30, 40, 120, 70); },
         commands},
        // Starts at 20 x 20 with radius 10 and cannot shrink below it: the first drag is refused.
        {"rounded rectangle",
         ID_TOOL_RECTANGLE,
         L"Rounded",
         {ClickAt(40, 50), Drag(-5, -5), Drag(25, 6), Accept()},
         [](ObjectKindsTest&, TData& o) {
             // The Drag(-5, -5) is refused, so the size starts again from 20 x 20. Then Drag(25,
             // 6) gives 45 x 26, and the radius stays at its starting 10.
             ExpectBox(o, 40, 50, 45, 26);
             EXPECT_EQ(o.GetCorner(), 10);
         },
         {{"30", "40"}, {"50", "20"}},
         [](ObjectKindsTest&, TData& o) {
             ExpectBox(o, 30, 40, 50, 20);
             EXPECT_EQ(o.GetCorner(), 10);
         },
         {}},
    };
}

// The tail (or first end) and the tip (or second end) of the two-point kinds.
template <typename T> void ExpectEnds(TData& object, wxPoint first, wxPoint second)
{
    // A failed ASSERT returns only from this helper; the calling check continues and reports its
    // own expectations.
    auto* typed = dynamic_cast<T*>(&object);
    ASSERT_NE(typed, nullptr);
    // Arrows name their ends tail and tip. The other two-point kinds, such as the dimension, use
    // first and second end.
    if constexpr (std::is_same_v<T, TDataFleche>) {
        EXPECT_EQ(typed->GetTail(), first);
        EXPECT_EQ(typed->GetTip(), second);
    } else {
        EXPECT_EQ(typed->GetFirstEnd(), first);
        EXPECT_EQ(typed->GetSecondEnd(), second);
    }
}

// The drawn arrow runs from 40, 50 to 100, 80, since its moves add up to 60, 30.
std::vector<KindRow> ArrowRows()
{
    using A = TDataFleche;
    const std::vector<KindCommand> commands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             // The move of 15, -5 shifts both ends: 40, 50 becomes 55, 45, and 100, 80 becomes
             // 115, 75.
             ExpectEnds<A>(o, {55, 45}, {115, 75});
         }},
        // The typed corner of the box carries the shaft with it.
        {"typed position",
         ID_POSITION,
         {Key(WXK_SPACE)},
         {{"10", "20"}},
         [](ObjectKindsTest&, TData& o) {
             // The typed corner 10, 20 takes the tail there, and the tip keeps its 60, 30 offset,
             // landing at 70, 50.
             ExpectEnds<A>(o, {10, 20}, {70, 50});
         }},
        {"size",
         ID_SIZE,
         {Drag(10, 10), NoteStatus(), Accept()},
         {},
         [](ObjectKindsTest& t, TData& o) {
             // Drag(10, 10) moves the tip to 110, 90. The status reports the box, 60 + 10 by 30 +
             // 10, as L= 70 and H= 40.
             ExpectEnds<A>(o, {40, 50}, {110, 90});
             ASSERT_EQ(t.statusSeen.size(), 1u);
             EXPECT_EQ(t.statusSeen[0], "X= 40 (+0)  Y= 50 (+0)  L= 70 (+10)  H= 40 (+10)");
         }},
        {"typed size",
         ID_SIZE,
         {Key(WXK_SPACE)},
         {{"120", "60"}},
         [](ObjectKindsTest&, TData& o) {
             // The typed size is measured from the tail: 40 + 120 and 50 + 60 give a tip at 160,
             // 110.
             ExpectEnds<A>(o, {40, 50}, {160, 110});
         }},
        {"size cancelled",
         ID_SIZE,
         {Drag(10, 10), Key(WXK_ESCAPE)},
         {},
         [](ObjectKindsTest&, TData& o) {
             ExpectEnds<A>(o, {40, 50}, {100, 80});
         },
         false},
    };
    return {{"arrow",
             ID_TOOL_ARROW,
             nullptr,
             {ClickAt(40, 50), Drag(50, 20), Drag(10, 10), Accept()},
             [](ObjectKindsTest&, TData& o) {
                 ExpectEnds<A>(o, {40, 50}, {100, 80});
                 // Drawn with the default head size of 8.
                 EXPECT_EQ(static_cast<A&>(o).GetHeadSize(), 8);
             },
             {{"30", "40"}, {"100", "0"}},
             [](ObjectKindsTest&, TData& o) {
                 // The typed height of 0 gives a horizontal shaft from 30, 40 to 130, 40. Its box
                 // is still 8 high, reaching 4 above the shaft, which matches the head size
                 // checked above.
                 ExpectEnds<A>(o, {30, 40}, {130, 40});
                 ExpectBox(o, 30, 36, 100, 8);
             },
             commands}};
}

// The drawn dimension runs from 40, 100 to 140, 100 and reads "100". The page ratio of 1 and 0
// decimals from ObjectFixture make the text equal the length in pixels.
std::vector<KindRow> DimensionRows()
{
    using D = TDataDim;
    const auto measure = [](TData& o) { return static_cast<D&>(o).GetMeasureText().GetText(); };
    const std::vector<KindCommand> commands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             // Both ends move by 15, -5, to y 95.
             ExpectEnds<D>(o, {55, 95}, {155, 95});
         }},
        {"size",
         ID_SIZE,
         {Drag(10, 0), NoteStatus(), Accept()},
         {},
         [measure](ObjectKindsTest& t, TData& o) {
             // Drag(10, 0) moves only the second end, giving a length of 110 and the text "110".
             ExpectEnds<D>(o, {40, 100}, {150, 100});
             EXPECT_EQ(measure(o), "110");
             ASSERT_EQ(t.statusSeen.size(), 1u);
             // Only the end of the status is compared; the part before L= is not checked.
             EXPECT_TRUE(t.statusSeen[0].EndsWith("  L= 110")) << t.statusSeen[0];
         }},
        // The box holds the measure text too; the ends are scaled in what is left of it.
        {"typed size",
         ID_SIZE,
         {Key(WXK_SPACE)},
         {{"50", "22"}},
         [measure](ObjectKindsTest&, TData& o) {
             // The typed width of 50 puts the second end at 90, so the measure reads "50".
             ExpectEnds<D>(o, {40, 100}, {90, 100});
             EXPECT_EQ(measure(o), "50");
         }},
        {"size cancelled",
         ID_SIZE,
         {Drag(10, 0), Key(WXK_ESCAPE)},
         {},
         [](ObjectKindsTest&, TData& o) {
             ExpectEnds<D>(o, {40, 100}, {140, 100});
         },
         false},
    };
    return {{"dimension",
             ID_TOOL_DIMENSION,
             nullptr,
             {ClickAt(40, 100), Drag(100, 0), Accept()},
             [measure](ObjectKindsTest&, TData& o) {
                 // The midpoint of 40 and 140 is 90. The tolerance of 1 allows for integer halving
                 // of the text's bounds.
                 ExpectEnds<D>(o, {40, 100}, {140, 100});
                 EXPECT_EQ(measure(o), "100");
                 // Centred above the line.
                 const TDataTexte& text = static_cast<D&>(o).GetMeasureText();
                 EXPECT_LT(text.y2, 100);
                 EXPECT_NEAR((text.x1 + text.x2) / 2, 90, 1);
             },
             {{"30", "40"}, {"80", "0"}},
             [measure](ObjectKindsTest&, TData& o) {
                 // The typed start is 30, 40 and the size is 80, 0, so the second end lands at
                 // 110, 40 and the text reads "80".
                 ExpectEnds<D>(o, {30, 40}, {110, 40});
                 EXPECT_EQ(measure(o), "80");
             },
             commands}};
}

// Picks the figure and type in the circle's format dialog and confirms.
std::function<void(wxDialog*)> ChooseFormat(int figure, int type)
{
    // Only direct children are searched, in the order GetChildren returns them; the first radio
    // box is taken as the figure and the second as the type. With any other count the dialog is
    // cancelled, so the modal loop still ends.
    return [figure, type](wxDialog* dialog) {
        std::vector<wxRadioBox*> boxes;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* box = dynamic_cast<wxRadioBox*>(child)) boxes.push_back(box);
        if (boxes.size() != 2) {
            ADD_FAILURE() << "the format dialog has " << boxes.size() << " choices";
            PressButton(dialog, wxID_CANCEL);
            return;
        }
        boxes[0]->SetSelection(figure);
        boxes[1]->SetSelection(type);
        PressButton(dialog, wxID_OK);
    };
}

// The drawn circle is centred on the click at 100, 100. The move of 30, 40 has length 50, which
// gives a 50 x 50 figure.
std::vector<KindRow> CircleRows()
{
    using C = TDataCercle;
    // Checks the pivot and size rather than box corners, since a circle is placed and sized about
    // its centre.
    const auto centred = [](TData& o, wxPoint centre, int width, int height) {
        EXPECT_EQ(o.GetPivot(), centre);
        EXPECT_EQ(o.GetSize(), wxSize(width, height));
    };
    const std::vector<KindCommand> commands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         [centred](ObjectKindsTest&, TData& o) {
             // Centre 100 + 15 and 100 - 5.
             centred(o, {115, 95}, 50, 50);
         }},
        {"typed position",
         ID_POSITION,
         {Key(WXK_SPACE)},
         {{"200", "150"}},
         [centred](ObjectKindsTest&, TData& o) {
             // Unlike the arrow's typed corner, the typed position here becomes the centre.
             centred(o, {200, 150}, 50, 50);
         }},
        // A circle grows by the length of the move and stays round.
        {"size",
         ID_SIZE,
         {Drag(30, 40), NoteStatus(), Accept()},
         {},
         [centred](ObjectKindsTest& t, TData& o) {
             // The same 30, 40 move, of length 50, takes the size from 50 to 100. The status shows
             // (+50) on both sides.
             centred(o, {100, 100}, 100, 100);
             ASSERT_EQ(t.statusSeen.size(), 1u);
             EXPECT_EQ(t.statusSeen[0], "X= 100 (+0)  Y= 100 (+0)  L= 100 (+50)  H= 100 (+50)");
         }},
        {"typed size",
         ID_SIZE,
         {Key(WXK_SPACE)},
         {{"70", "50"}},
         [centred](ObjectKindsTest&, TData& o) {
             // The typed height of 50 is not used; the figure stays 70 x 70.
             centred(o, {100, 100}, 70, 70);
         }},
        {"rotation",
         ID_ANGLE,
         {Drag(30, -30), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) { EXPECT_EQ(o.GetAngle(ID_ANGLE), 30); }},
        {"angle start",
         ID_ANGLE_START,
         {Drag(30, -30), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             // Only the start angle takes the 30 degrees; the end angle and the rotation stay 0.
             EXPECT_EQ(o.GetAngle(ID_ANGLE_START), 30);
             EXPECT_EQ(o.GetAngle(ID_ANGLE_END), 0);
             EXPECT_EQ(o.GetAngle(ID_ANGLE), 0);
         }},
        {"angle end",
         ID_ANGLE_END,
         {Key(WXK_SPACE)},
         {{"270"}},
         [](ObjectKindsTest&, TData& o) { EXPECT_EQ(o.GetAngle(ID_ANGLE_END), 270); }},
        {"format",
         ID_FORMAT,
         {},
         {},
         [](ObjectKindsTest& t, TData& o) {
             // ChooseFormat(1, 1) picks the second figure and the second type. The only dialog
             // recorded is the format dialog's caption.
             EXPECT_EQ(static_cast<C&>(o).GetFormat(), CIRCLE_SECTOR);
             EXPECT_EQ(static_cast<C&>(o).GetType(), 1u);
             EXPECT_EQ(t.dialogsSeen, std::vector<wxString>{"Circle / Ellipse Format"});
         },
         true,
         ChooseFormat(1, 1)},
        {"format unchanged",
         ID_FORMAT,
         {},
         {},
         [](ObjectKindsTest&, TData& o) { EXPECT_EQ(static_cast<C&>(o).GetFormat(), CIRCLE_FULL); },
         false,
         ChooseFormat(0, 0)},
    };
    // Typed creation answers the centre 150, 120 first, then a size of 60.
    return {{"circle",
             ID_TOOL_CIRCLE,
             nullptr,
             {ClickAt(100, 100), Drag(30, 40), Accept()},
             [centred](ObjectKindsTest&, TData& o) {
                 centred(o, {100, 100}, 50, 50);
             },
             {{"150", "120"}, {"60", "60"}},
             [centred](ObjectKindsTest&, TData& o) {
                 centred(o, {150, 120}, 60, 60);
             },
             commands}};
}

using Points = std::vector<wxPoint>;

// Copies GetPointCount points from the raw array into a vector, so the whole list is compared at
// once, in order.
void ExpectPoints(TData& object, const Points& expected)
{
    // The polygon, multiline, freehand and regular polygon rows all pass through this cast; any
    // other kind fails the ASSERT.
    auto* polygon = dynamic_cast<TDataPolygone*>(&object);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(Points(polygon->GetPointArray(), polygon->GetPointArray() + polygon->GetPointCount()),
              expected);
}

Check PointsAre(Points expected)
{
    return [expected](ObjectKindsTest&, TData& o) { ExpectPoints(o, expected); };
}

// Requires exactly two recorded dialogs: the caption, then the message.
Check InformationIs(const wxString& caption, const wxString& text)
{
    return [caption, text](ObjectKindsTest& t, TData&) {
        EXPECT_EQ(t.dialogsSeen, (std::vector<wxString>{caption, text}));
    };
}

// The polygon and the multiline are both drawn as the triangle: a click at 40, 50, then 60, 0 to
// reach 100, 50, then 0, 40 to reach 100, 90. The multiline's final Drag(5, 5) and Escape leave
// the pending point out.
std::vector<KindRow> PointListRows()
{
    const Points triangle = {{40, 50}, {100, 50}, {100, 90}};
    // "move a point" encloses 100, 90 with a band ending at 95, 85, then moves it by -10, -5 to
    // 90, 85. "shift a point" types the offset -10, 20 instead, which gives 90, 110. "add a point"
    // appends 70, 90, that is 30 left of the last point. The area of 1200 in the information text
    // is 60 x 40 / 2.
    const std::vector<KindCommand> polygonCommands = {
        {"position", ID_POSITION, {Drag(15, -5), Accept()}, {}, PointsAre({{55, 45}, {115, 45}, {115, 85}})},
        // A point inside the box moves: the bounds alone would not show the change. The bands start
        // at the bottom right of the points, where nothing else lies when they grow.
        {"move a point",
         ID_SIZE,
         {ClickAt(95, 85), Accept(), Drag(-10, -5), Accept()},
         {},
         PointsAre({{40, 50}, {100, 50}, {90, 85}})},
        {"shift a point",
         ID_SIZE,
         {ClickAt(95, 85), Accept(), Key(WXK_SPACE)},
         {{"-10", "20"}},
         PointsAre({{40, 50}, {100, 50}, {90, 110}})},
        {"no point surrounded", ID_SIZE, {ClickAt(150, 150), Accept()}, {}, PointsAre(triangle), false},
        {"add a point",
         ID_ADD_DELETE_POINTS,
         {Drag(-30, 0), Accept(), Key(WXK_RETURN)},
         {},
         PointsAre({{40, 50}, {100, 50}, {100, 90}, {70, 90}})},
        {"add and delete cancelled",
         ID_ADD_DELETE_POINTS,
         {Drag(-30, 0), Accept(), Key(WXK_DELETE), Key(WXK_ESCAPE)},
         {},
         PointsAre(triangle),
         false},
        {"swap ends", ID_SWAP_ENDS, {}, {}, PointsAre({{100, 90}, {100, 50}, {40, 50}})},
        {"rounding on",
         ID_ROUNDING_ON,
         {},
         {},
         [](ObjectKindsTest&, TData& o) { EXPECT_TRUE(dynamic_cast<TDataPolygone&>(o).IsSpline()); }},
        {"rotation",
         ID_ANGLE,
         {Drag(30, -30), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             // The stored points keep their unrotated values; only the angle and the bounds show
             // the turn.
             EXPECT_EQ(o.GetAngle(ID_ANGLE), 30);
             ExpectPoints(o, {{40, 50}, {100, 50}, {100, 90}});
             EXPECT_EQ(o.x1, 40);
             EXPECT_LT(o.y1, 50) << "turned counter-clockwise about point 0";
         }},
        {"informations",
         ID_INFORMATIONS,
         {},
         {},
         InformationIs("Polygon", L"Position : 40, 50\nArea : 1200\nPerimeter : 172\nAngle : 0\u00ba\n"),
         false},
    };
    // Here Escape after adding the point discards it and leaves nothing to undo, while Return
    // keeps it. Two segments of 60 and 40 give the length of 100.
    const std::vector<KindCommand> multilineCommands = {
        {"add a point",
         ID_ADD_DELETE_POINTS,
         {Drag(-30, 0), Accept(), Key(WXK_ESCAPE)},
         {},
         PointsAre(triangle),
         false},
        {"add a point and confirm",
         ID_ADD_DELETE_POINTS,
         {Drag(-30, 0), Accept(), Key(WXK_RETURN)},
         {},
         PointsAre({{40, 50}, {100, 50}, {100, 90}, {70, 90}})},
        {"swap ends", ID_SWAP_ENDS, {}, {}, PointsAre({{100, 90}, {100, 50}, {40, 50}})},
        {"informations",
         ID_INFORMATIONS,
         {},
         {},
         InformationIs("Multiline",
                       L"Position : 40, 50\nSegments : 2\nTotal Length : 100\nAngle : 0\u00ba\n"),
         false},
    };
    // The drawn freehand list has no point at 50, 50, and holds 60, 60 twice. Its segments of 20,
    // 10 and 0 give the 3 segments and length 30 in the information text. The band at 55, 55
    // encloses both copies of 60, 60, so the Drag(0, -10) moves both to 60, 50.
    const Points freehand = {{40, 50}, {60, 50}, {60, 60}, {60, 60}};
    const std::vector<KindCommand> freehandCommands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         PointsAre({{55, 45}, {75, 45}, {75, 55}, {75, 55}})},
        {"move a point",
         ID_SIZE,
         {ClickAt(55, 55), Accept(), Drag(0, -10), Accept()},
         {},
         PointsAre({{40, 50}, {60, 50}, {60, 50}, {60, 50}})},
        {"rotation",
         ID_ANGLE,
         {Drag(30, -30), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) { EXPECT_EQ(o.GetAngle(ID_ANGLE), 30); }},
        {"informations",
         ID_INFORMATIONS,
         {},
         {},
         InformationIs("Freehand Line",
                       L"Position : 40, 50\nSegments : 3\nTotal Length : 30\nAngle : 0\u00ba\n"),
         false},
    };
    // Checks the radius along with the points.
    auto regular = [](int radius, Points points) {
        return [radius, points](ObjectKindsTest&, TData& o) {
            auto& polygon = dynamic_cast<TDataPolygoneReg&>(o);
            EXPECT_EQ(polygon.GetRadius(), radius);
            ExpectPoints(o, points);
        };
    };
    // The drawn square has centre 200, 150 and radius 25, so its points lie 25 from the centre on
    // each axis. The area of 1250 is the diagonals 50 x 50 / 2.
    const std::vector<KindCommand> regularCommands = {
        {"position",
         ID_POSITION,
         {Drag(15, -5), Accept()},
         {},
         [](ObjectKindsTest&, TData& o) {
             EXPECT_EQ(dynamic_cast<TDataPolygoneReg&>(o).GetCentre(), wxPoint(215, 145));
             ExpectPoints(o, {{215, 120}, {190, 145}, {215, 170}, {240, 145}});
         }},
        {"size",
         ID_SIZE,
         {Drag(10, 0), Accept()},
         {},
         regular(30, {{200, 120}, {170, 150}, {200, 180}, {230, 150}})},
        {"shrinks to 2 at most",
         ID_SIZE,
         {Drag(-100, 0), Accept()},
         {},
         regular(2, {{200, 148}, {198, 150}, {200, 152}, {202, 150}})},
        {"number of sides",
         ID_NUMBER_OF_SIDES,
         {},
         {{"3"}},
         [](ObjectKindsTest&, TData& o) {
             // With 3 sides, the first point stays at the top, 25 above the centre.
             ASSERT_EQ(dynamic_cast<TDataPolygoneReg&>(o).GetPointCount(), 3u);
             EXPECT_EQ(dynamic_cast<TDataPolygoneReg&>(o).GetPoint(0), wxPoint(200, 125));
         }},
        {"same number of sides",
         ID_NUMBER_OF_SIDES,
         {},
         {{"4"}},
         regular(25, {{200, 125}, {175, 150}, {200, 175}, {225, 150}}),
         false},
        {"informations",
         ID_INFORMATIONS,
         {},
         {},
         InformationIs("Regular Polygon",
                       L"Position : 200, 150\nArea : 1250\nPerimeter : 140\nAngle : 0\u00ba\n"),
         false},
    };
    // Typed points after the first are offsets from the previous one. For the polygon, 30, 40 is
    // followed by 50, 0 giving 80, 40, then 0, 30 giving 80, 70. Each point takes a SPACE, and
    // Return closes the shape.
    return {
        {"polygon",
         ID_TOOL_POLYGON,
         nullptr,
         {ClickAt(40, 50), Drag(60, 0), Accept(), Drag(0, 40), Key(WXK_RETURN)},
         PointsAre(triangle),
         {{"30", "40"}, {"50", "0"}, {"0", "30"}},
         PointsAre({{30, 40}, {80, 40}, {80, 70}}),
         polygonCommands,
         {},
         {Key(WXK_SPACE), Key(WXK_SPACE), Key(WXK_SPACE), Key(WXK_RETURN)}},
        {"multiline",
         ID_TOOL_MULTILINE,
         nullptr,
         {ClickAt(40, 50), Drag(60, 0), Accept(), Drag(0, 40), Accept(), Drag(5, 5), Key(WXK_ESCAPE)},
         PointsAre(triangle),
         {{"30", "40"}, {"50", "0"}},
         PointsAre({{30, 40}, {80, 40}}),
         multilineCommands,
         {},
         {Key(WXK_SPACE), Key(WXK_SPACE), Key(WXK_RETURN)}},
        {"freehand line",
         ID_TOOL_FREEHAND,
         nullptr,
         {ClickAt(40, 50), Drag(10, 0), Drag(10, 0), Drag(0, 10), Accept()},
         PointsAre(freehand),
         {{"30", "40"}},
         PointsAre({{30, 40}, {40, 40}}),
         freehandCommands,
         {},
         {Key(WXK_SPACE), Drag(10, 0), Accept()}},
        {"regular polygon",
         ID_TOOL_REGULAR_POLYGON,
         nullptr,
         {ClickAt(200, 150), Drag(20, -20), Accept()},
         regular(25, {{200, 125}, {175, 150}, {200, 175}, {225, 150}}),
         {{"4"}, {"200", "150"}, {"30", "0"}},
         regular(20, {{200, 130}, {180, 150}, {200, 170}, {220, 150}}),
         regularCommands,
         {{"4"}}},
    };
}

// Moves every row out of each temporary list into one vector. Their order sets the order in which
// the suite is instantiated.
std::vector<KindRow> AllRows()
{
    std::vector<KindRow> rows;
    // All five builders share the type std::vector<KindRow>(*)(), so they can sit in one
    // initializer list.
    for (auto* part : {&RectangleRows, &ArrowRows, &DimensionRows, &CircleRows, &PointListRows})
        for (KindRow& row : part())
            rows.push_back(std::move(row));
    return rows;
}

TEST_P(ObjectKindsTest, DrawnWithTheMouseIsOneUndoableAddition)
{
    const KindRow& row = GetParam();
    TData* object = Draw(row);
    ASSERT_NE(object, nullptr);
    row.drawn(*this, *object);
    // This snapshot must come back exactly after Redo.
    const std::string drawn = Written();
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 0);
    // Nothing left to undo after one Undo proves the whole drawing made a single entry.
    EXPECT_FALSE(canvas->CanUndo());
    EXPECT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), drawn);
}

TEST_P(ObjectKindsTest, CreatedByTypedValues)
{
    const KindRow& row = GetParam();
    TypedEntries typed(row.typedCreation, false);
    InputScript script(
        canvas,
        Steps(row.typedInput.empty() ? std::vector<Gesture>{Key(WXK_SPACE), Key(WXK_SPACE)} : row.typedInput),
        5000, &CanvasReadyForInput);
    ASSERT_EQ(canvas->AddObject(row.toolId, row.variant), 1);
    ASSERT_EQ(document->GetCount(), 1);
    // Every prepared answer must have been used.
    EXPECT_EQ(typed.next, row.typedCreation.size());
    row.typed(*this, *document->GetObject(0));
}

// Two passes, each with a fresh answerer and script: Escape at the first point, then the row's
// first gesture followed by Escape. Both must leave AddObject returning 0, the document empty and
// nothing to undo.
TEST_P(ObjectKindsTest, CancelledCreationAddsNothing)
{
    const KindRow& row = GetParam();
    // Escape at the first point, and in the step after it.
    for (const std::vector<Gesture>& input :
         {std::vector<Gesture>{Key(WXK_ESCAPE)}, std::vector<Gesture>{row.draw[0], Key(WXK_ESCAPE)}}) {
        TypedEntries asked(row.drawEntries, false);
        InputScript script(canvas, Steps(input), 5000, &CanvasReadyForInput);
        EXPECT_EQ(canvas->AddObject(row.toolId, row.variant), 0);
        EXPECT_EQ(document->GetCount(), 0);
        EXPECT_FALSE(canvas->CanUndo());
    }
}

TEST_P(ObjectKindsTest, EachCommandUndoesAndRedoesToTheSameRecords)
{
    const KindRow& row = GetParam();
    for (const KindCommand& c : row.commands) {
        SCOPED_TRACE(c.name);
        // Clears the previous command's object, since Draw requires the document to hold only the
        // new one.
        document->DeleteAll();
        TData* object = Draw(row);
        ASSERT_NE(object, nullptr);
        // The command's own entry only.
        undo = std::make_unique<DModuleUndo>(32);
        document->SetUndoModule(undo.get(), UNDO_MODULE_MANAGER);
        canvas->SetUndoModule(undo.get(), UNDO_MODULE_VIEW);
        const std::string before = Written();
        // Cleared so the size checks can require exactly one status note from this command.
        statusSeen.clear();
        {
            // Exactly one answerer exists per command. The inner block destroys it and the script
            // before the check and the snapshots run.
            std::optional<TypedEntries> typed;
            std::optional<ModalScript> own;
            if (c.dialog)
                own.emplace().Script(c.dialog);
            else
                typed.emplace(c.typed, false);
            InputScript script(canvas, Steps(c.input), 5000, &CanvasReadyForInput);
            document->EditObject(object, canvas, c.command);
            dialogsSeen = own ? own->seen : typed->script.seen;
            // Every gesture must have been consumed by the command's loop.
            EXPECT_TRUE(script.Finished());
        }
        c.check(*this, *document->GetObject(0));
        const std::string after = Written();
        // A command that changes nothing must leave both the records and the new undo stack
        // untouched.
        if (!c.changes) {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(canvas->CanUndo());
            continue;
        }
        EXPECT_NE(after, before);
        ASSERT_TRUE(canvas->Undo());
        EXPECT_EQ(Written(), before);
        ASSERT_TRUE(canvas->Redo());
        EXPECT_EQ(Written(), after);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectKindsTest, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<KindRow>& info) {
                             // For example, "rounded rectangle" becomes "rounded_rectangle". The
                             // cast to unsigned char keeps isalnum defined for bytes above 127.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace

namespace {

// Builds on LoopTest rather than ObjectFixture, so each case sets its own unit type, ratio and
// decimals.
class MeasuresTest : public LoopTest
{
protected:
    void SetUnits(int unitType, double ratio, int decimals)
    {
        canvas->GetPage()->SetUnitType(unitType);
        canvas->GetPage()->SetRatio(ratio);
        canvas->GetPage()->SetDecimals(decimals);
    }
    // The buffer is zero-filled and FormatArea is given 99 of its 100 characters, so the last one
    // stays a terminator.
    std::wstring Area(double squarePixels) const
    {
        wchar_t buffer[100] = {};
        canvas->FormatArea(buffer, 99, squarePixels, 0, false);
        return buffer;
    }
    std::wstring Length(double pixels) const
    {
        wchar_t buffer[100] = {};
        canvas->FormatLengthD(buffer, 99, pixels, 0, false);
        return buffer;
    }
};

std::unique_ptr<TData> Figure(uint32_t format, int start, int end)
{
    auto circle = std::make_unique<TDataCercle>(wxPoint(100, 100), 50);
    circle->SetFormat(format);
    circle->SetAngle(start, ID_ANGLE_START);
    circle->SetAngle(end, ID_ANGLE_END);
    return circle;
}

TEST_F(MeasuresTest, AreasAndPerimetersInPixelsAndMillimetres)
{
    // The expected texts below are written with '.' as the decimal point, under these separators.
    const SeparatorGuard separators(L'.', L'/');
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<TData>()> make;
        const wchar_t* pixelArea;
        const wchar_t* pixelPerimeter;
        const wchar_t* mmArea; // at 100 pixels to the inch
        const wchar_t* mmPerimeter;
    };
    const auto circle = [](uint32_t format, int start, int end) {
        return [=] { return Figure(format, start, end); };
    };
    const Case cases[] = {
        {"rectangle 100 x 40", [] { return std::make_unique<TDataRectangle>(0, 0, 100, 40); }, L"4000.0",
         L"280.0", L"258.06", L"71.12"},
        {"full circle", circle(CIRCLE_FULL, 0, 0), L"7850.0", L"314.2", L"506.45", L"79.80"},
        {"quarter sector", circle(CIRCLE_SECTOR, 0, 90), L"1962.5", L"178.5", L"126.61", L"45.35"},
        {"quarter segment", circle(CIRCLE_SEGMENT, 0, 90), L"712.5", L"149.2", L"45.97", L"37.91"},
        // Past 180 degrees the chord's triangle adds to the sector.
        {"segment of 270 degrees", circle(CIRCLE_SEGMENT, 0, 270), L"7137.5", L"306.3", L"460.48", L"77.81"},
        {"open arc of 270 degrees", circle(CIRCLE_ARC, 90, 0), L"235.6", L"235.6", L"15.20", L"59.85"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TData> object = c.make();
        // Reset for every case before each pair of checks, so neither unit setting carries over
        // between figures.
        SetUnits(UNIT_PIXEL, 1.0, 1);
        EXPECT_EQ(Area(object->GetArea()), c.pixelArea) << c.name;
        EXPECT_EQ(Length(object->GetPerimeter()), c.pixelPerimeter) << c.name;
        // At 0.254 mm per pixel, areas scale by 0.254 squared. For example, 4000 x 0.064516 gives
        // 258.06, and 280 x 0.254 gives 71.12.
        SetUnits(UNIT_MILLIMETER, 0.254, 2);
        EXPECT_EQ(Area(object->GetArea()), c.mmArea) << c.name;
        EXPECT_EQ(Length(object->GetPerimeter()), c.mmPerimeter) << c.name;
    }
}

TEST_F(MeasuresTest, DimensionTextFollowsThePageUnits)
{
    const SeparatorGuard separators(L'.', L'/');
    struct Case
    {
        const char* page;
        int unitType;
        double ratio;
        int decimals;
        const wxString text; // of a 200-pixel dimension
    };
    // For a 200-pixel length: 200 x 0.254 gives 50.80 mm, 200 x 0.01 gives 2.00 inches, 200 inches
    // gives 16 feet 8 inches, and 200 x 0.05 gives 10.0 metres.
    const Case cases[] = {
        {"millimetres at 100 dpi", UNIT_MILLIMETER, 0.254, 2, "50.80"},
        {"inches at 100 dpi", UNIT_INCH_DECIMAL, 0.01, 2, "2.00"},
        {"feet and inches, a pixel an inch", UNIT_FEET_INCH, 1.0, 0, "16'-8\""},
        {"metres at 1 pixel for 5 cm", UNIT_METER, 0.05, 1, "10.0"},
    };
    TDataDim dimension(0, 50, 200, 50);
    EXPECT_EQ(dimension.GetMeasureText().GetText(), "200") << "whole pixels before it is on a page";
    // From here on, the text follows the canvas page's units, after each ID_UNITS_CHANGED message.
    dimension.SetOwner(canvas);
    for (const Case& c : cases) {
        SetUnits(c.unitType, c.ratio, c.decimals);
        // The handler must report the message as handled with 1, and the text must already show
        // the new units.
        EXPECT_EQ(dimension.HandleMessage(ID_UNITS_CHANGED, 0, 0, nullptr), 1) << c.page;
        EXPECT_EQ(dimension.GetMeasureText().GetText(), c.text) << c.page;
    }
}

} // namespace
