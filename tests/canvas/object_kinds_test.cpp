// Every kind of drawing object through the same life: drawn with the mouse, created by typed
// values, changed by each of its commands, undone and redone. A kind is one row of the table.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include "base/command_ids.h"
#include "canvas/input_loop.h"
#include "loop_fixture.h"
#include "model/stream.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "test_util.h"
#include "typed_entries.h"

// Failures show texts as the user reads them.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str().data() << '"';
}

namespace {

class ObjectKindsTest;

// One thing the user does while the canvas waits.
using Gesture = std::function<void(ObjectKindsTest&)>;
// What the object must be (and what the user saw) after a step.
using Check = std::function<void(ObjectKindsTest&, TData&)>;
using Entries = std::vector<std::vector<wxString>>;

struct KindCommand
{
    const char* name;
    int command;
    std::vector<Gesture> input; // during the command's loop
    Entries typed;              // the number dialogs, answered in turn
    Check check;
    bool changes = true; // false: no undo entry, the record stays as it was
};

struct KindRow
{
    const char* name;
    int toolId;
    const wxChar* variant;
    std::vector<Gesture> draw; // from the first click to the release
    Check drawn;
    Entries typedCreation; // "Position", then the size step's dialog
    Check typed;
    std::vector<KindCommand> commands;
};

class ObjectKindsTest : public LoopTest, public ::testing::WithParamInterface<KindRow>
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
        // Typed values are whole pixels.
        canvas->GetPage()->SetRatio(1.0);
        canvas->GetPage()->SetDecimals(0);
    }

public:
    std::string Written() const
    {
        return WrittenBytes([&](DStreamOut& out) { document->WriteObjects(out); });
    }
    void Click(wxPoint p)
    {
        Mouse(wxEVT_LEFT_DOWN, p);
        Mouse(wxEVT_LEFT_UP, p);
    }
    void Release() { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }
    // Input goes to a waiting loop, never to a dialog in front of it.
    static bool ReadyForInput()
    {
        if (!TInputLoop::IsAnyRunning()) return false;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) return false;
        return true;
    }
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
        InputScript script(canvas, Steps(row.draw), 5000, &ReadyForInput);
        if (canvas->AddObject(row.toolId, row.variant) != 1 || document->GetCount() != 1) return nullptr;
        return document->GetObject(0);
    }

    // Status texts and dialogs the user saw during the last step.
    std::vector<wxString> statusSeen;
    std::vector<wxString> dialogsSeen;
};

Gesture ClickAt(int x, int y)
{
    return [x, y](ObjectKindsTest& t) { t.Click({x, y}); };
}
// A mouse move of (dx, dy) in the edit loop.
Gesture Drag(int dx, int dy)
{
    return [dx, dy](ObjectKindsTest& t) { t.Step(dx, dy); };
}
Gesture Accept()
{
    return [](ObjectKindsTest& t) { t.Release(); };
}
Gesture Key(int code)
{
    return [code](ObjectKindsTest& t) { t.Char(code); };
}
Gesture NoteStatus()
{
    return [](ObjectKindsTest& t) { t.statusSeen.push_back(t.MainPrompt()); };
}

void ExpectBox(const TData& object, int x, int y, int width, int height)
{
    EXPECT_EQ(wxRect(object.x1, object.y1, object.GetWidth(), object.GetHeight()),
              wxRect(x, y, width, height));
}

bool Saw(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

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
             EXPECT_EQ(o.GetAngle(ID_ANGLE), 30);
             ExpectBox(o, 40, 50, 65, 26);
         }},
        {"corners",
         ID_CORNERS_SIZE,
         {},
         {{"14"}, {"13"}},
         [](ObjectKindsTest& t, TData& o) {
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
             EXPECT_EQ(t.dialogsSeen,
                       (std::vector<wxString>{"Rectangle", L"Position: 40, 50\nSize: 65 x 26\nAngle: 0\u00ba\n"}));
         },
         false},
    };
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

std::vector<KindRow> AllRows()
{
    std::vector<KindRow> rows;
    for (auto* part : {&RectangleRows})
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
    const std::string drawn = Written();
    EXPECT_TRUE(canvas->Undo());
    EXPECT_EQ(document->GetCount(), 0);
    EXPECT_FALSE(canvas->CanUndo());
    EXPECT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), drawn);
}

TEST_P(ObjectKindsTest, CreatedByTypedValues)
{
    const KindRow& row = GetParam();
    TypedEntries typed(row.typedCreation, false);
    InputScript script(canvas, Steps({Key(WXK_SPACE), Key(WXK_SPACE)}), 5000, &ReadyForInput);
    ASSERT_EQ(canvas->AddObject(row.toolId, row.variant), 1);
    ASSERT_EQ(document->GetCount(), 1);
    EXPECT_EQ(typed.next, row.typedCreation.size());
    row.typed(*this, *document->GetObject(0));
}

TEST_P(ObjectKindsTest, CancelledCreationAddsNothing)
{
    const KindRow& row = GetParam();
    // Escape at the first point, and in the step after it.
    for (const std::vector<Gesture>& input :
         {std::vector<Gesture>{Key(WXK_ESCAPE)}, std::vector<Gesture>{row.draw[0], Key(WXK_ESCAPE)}}) {
        InputScript script(canvas, Steps(input), 5000, &ReadyForInput);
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
        document->DeleteAll();
        TData* object = Draw(row);
        ASSERT_NE(object, nullptr);
        // The command's own entry only.
        undo = std::make_unique<DModuleUndo>(32);
        document->SetUndoModule(undo.get(), UNDO_MODULE_MANAGER);
        canvas->SetUndoModule(undo.get(), UNDO_MODULE_VIEW);
        const std::string before = Written();
        statusSeen.clear();
        {
            TypedEntries typed(c.typed, false);
            InputScript script(canvas, Steps(c.input), 5000, &ReadyForInput);
            document->EditObject(object, canvas, c.command);
            dialogsSeen = typed.script.seen;
            EXPECT_TRUE(script.Finished());
        }
        c.check(*this, *document->GetObject(0));
        const std::string after = Written();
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
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
