// Making a symbol from page objects, placing its instances with the symbol tool, and the
// instance's menu, driven with mouse events and real dialogs on a canvas.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "base/command_ids.h"
#include "every_kind_objects.h"
#include "keyboard.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "popup_script.h"
#include "shapes/arrow.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/polyline.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/text.h"
#include "test_util.h"

namespace {

// Gives the (x1, y1) corner of any rectangle. It is used alike on symbol children, instances and
// exploded pieces.
wxPoint TopLeft(const TRect* r)
{
    return wxPoint(r->x1, r->y1);
}

// The loop fixture with every object factory registered. Its helpers build rectangles, script
// rubber bands, answer dialogs and place instances with the symbol tool.
class SymbolToolTest : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
    }
    void AddRect(int x, int y, int w, int h)
    {
        ASSERT_TRUE(document->AddObject(new TDataRectangle(x, y, w, h), NOTIFY_ADDED, true, false));
    }
    // The whole document as its file holds it: symbols, then objects.
    std::string Written() const
    {
        // The written bytes serve as a snapshot: undo and redo are checked by comparing these
        // strings exactly.
        return WrittenBytes([&](DStreamOut& out) { document->WriteDocument(out); });
    }
    void Click(wxPoint p)
    {
        // Down and up at one point, with no move between them.
        Mouse(wxEVT_LEFT_DOWN, p);
        Mouse(wxEVT_LEFT_UP, p);
    }
    // A rubber band from `from` to `to` (the band starts 10 x 10 at the click).
    std::unique_ptr<InputScript> Band(wxPoint from, wxPoint to)
    {
        // The step subtracts 10 because the band already has its 10 x 10 size: a band from (10,10)
        // to (100,100) steps by (80,80). The release then ends the band.
        return std::make_unique<InputScript>(
            canvas,
            std::vector<InputScript::Step>{[this, from] { Click(from); },
                                           [this, from, to] { Step(to.x - from.x - 10, to.y - from.y - 10); },
                                           [this] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
    }
    static ModalScript::Match Question(const wxString& message)
    {
        return [message](wxDialog* d) {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            // Only a wxMessageDialog whose text equals `message` exactly matches, so any other
            // wording of the question leaves the dialog unanswered by this rule.
            return box && box->GetMessage() == message;
        };
    }
    static ModalScript::Run Type(const wxString& text)
    {
        return [text](wxDialog* dialog) {
            // The static_cast relies on the matching rule (Is<wxTextEntryDialog>) having checked
            // the type. The text is set before OK is pressed.
            static_cast<wxTextEntryDialog*>(dialog)->SetValue(text);
            EXPECT_TRUE(PressButton(dialog, wxID_OK));
        };
    }
    // Chooses the symbol, then lets `after` start the input that follows the dialog.
    static ModalScript::Run Choose(const wxString& name, std::function<void()> after = nullptr)
    {
        return [name, after](wxDialog* dialog) {
            auto* choice = static_cast<wxSingleChoiceDialog*>(dialog);
            auto* list = FindChild<wxListBox>(dialog);
            ASSERT_NE(list, nullptr);
            // FindString with true matches case-sensitively, so "Box" and "box" are different
            // symbols here.
            const int index = list->FindString(name, true);
            ASSERT_NE(index, wxNOT_FOUND) << name;
            choice->SetSelection(index);
            // `after` runs before OK, so input created there already exists when the tool's loop
            // starts once the dialog closes.
            if (after) after();
            EXPECT_TRUE(PressButton(choice, wxID_OK));
        };
    }
    // A definition of one rectangle, width x height, its reference point at its top-left corner.
    void AddPlate(const wxString& name, int width, int height)
    {
        auto* definition = new TDataGroupSymbol();
        definition->SetName(name);
        // The definition's extent is (0,0) to (width, height), and the one rectangle fills all of
        // it.
        definition->x2 = width;
        definition->y2 = height;
        definition->Add(new TDataRectangle(0, 0, width, height));
        ASSERT_TRUE(document->AddSymbol(definition));
    }
    std::vector<TDataSymbol*> Instances() const
    {
        std::vector<TDataSymbol*> out;
        for (int i = 0; i < document->GetCount(); ++i)
            if (auto* instance = dynamic_cast<TDataSymbol*>(document->GetObject(i))) out.push_back(instance);
        return out;
    }
    // Places an instance of `name` with the symbol tool: the pointer starts at `pointer`, the
    // drag moves it by (dx, dy).
    int PlaceInstance(const wxString& name, wxPoint pointer, int dx, int dy)
    {
        // The pointer is warped first, because the tool puts the new instance's reference point
        // under it.
        canvas->WarpPointerToPagePoint(pointer);
        std::unique_ptr<InputScript> drag;
        ModalScript modal;
        // The drag script is made inside the choice dialog, after the pointer has been placed. It
        // is one step of (dx, dy) followed by a release.
        modal.Script(Choose(name,
                            [&] {
                                drag = std::make_unique<InputScript>(
                                    canvas, std::vector<InputScript::Step>{
                                                [this, dx, dy] { Step(dx, dy); },
                                                [this] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }});
                            }),
                     ModalScript::Is<wxSingleChoiceDialog>(), 1);
        const int added = canvas->AddObject(ID_TOOL_SYMBOL, nullptr);
        // `drag` stays null if the choice dialog never showed, and then this expectation fails.
        EXPECT_TRUE(drag && drag->Finished());
        return added;
    }
};

// A snapshot is taken after each stage. Undo then walks back through every snapshot to the first
// and redo walks forward again, each one matching byte for byte.
TEST_F(SymbolToolTest, CreatePlaceRenameExplodeThenUndoAllAndRedoAll)
{
    AddRect(20, 20, 30, 30);
    AddRect(60, 20, 30, 30);
    AddRect(20, 60, 30, 30);
    AddRect(300, 200, 10, 10); // outside the band: stays
    std::vector<std::string> states{Written()};

    {
        // The band from (10,10) to (100,100) surrounds the three rectangles spanning 20..90 but
        // not the one at (300,200).
        auto band = Band({10, 10}, {100, 100});
        ModalScript modal;
        modal.Answer(wxID_YES, Question("Make symbol with those objects ?"), 1);
        modal.Script(Type("Box"), ModalScript::Is<wxTextEntryDialog>(), 1);
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 1);
        EXPECT_TRUE(band->Finished());
    }
    ASSERT_EQ(document->GetSymbolCount(), 1);
    TDataGroupSymbol* box = document->FindSymbol("Box");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetCount(), 3);
    // Children are stored relative to the symbol's corner: (20,20), (60,20) and (20,60) less
    // (20,20) give (0,0), (40,0) and (0,40).
    EXPECT_EQ(TopLeft(box->GetChild(0)), wxPoint(0, 0));
    EXPECT_EQ(TopLeft(box->GetChild(1)), wxPoint(40, 0));
    EXPECT_EQ(TopLeft(box->GetChild(2)), wxPoint(0, 40));
    ASSERT_EQ(document->GetCount(), 2) << "the three became one instance";
    ASSERT_EQ(Instances().size(), 1u);
    // The new instance comes after the rectangle that was left alone, which stays at index 0.
    EXPECT_EQ(document->GetObject(0)->x1, 300) << "the object left alone keeps its place";
    TRect covered;
    Instances()[0]->GetBounds(&covered, BOUNDS_RECT);
    EXPECT_EQ(covered.x1, 20);
    EXPECT_EQ(covered.y1, 20);
    // The instance spans 20 to 90 on each axis, so its width and height are both 70.
    EXPECT_EQ(covered.GetWidth(), 70);
    EXPECT_EQ(covered.GetHeight(), 70);
    states.push_back(Written());

    // The pointer at (150,100) with a drag of (30,20) takes the reference point to (180,120). The
    // second placement, at (100,200) with (-10,5), ends at (90,205).
    ASSERT_EQ(PlaceInstance("Box", {150, 100}, 30, 20), 1);
    states.push_back(Written());
    ASSERT_EQ(PlaceInstance("Box", {100, 200}, -10, 5), 1);
    std::vector<TDataSymbol*> placed = Instances();
    ASSERT_EQ(placed.size(), 3u);
    int referenceX = 0;
    int referenceY = 0;
    box->GetReference(referenceX, referenceY);
    EXPECT_EQ(TopLeft(placed[1]), wxPoint(180 - referenceX, 120 - referenceY))
        << "the reference point lands where the pointer took it";
    EXPECT_EQ(TopLeft(placed[2]), wxPoint(90 - referenceX, 205 - referenceY));
    // Every instance of one symbol has the same size wherever it is placed.
    EXPECT_EQ(placed[1]->GetSize(), placed[0]->GetSize());
    states.push_back(Written());

    {
        ModalScript modal;
        modal.Script(Choose("Box"), ModalScript::Is<wxSingleChoiceDialog>(), 1);
        modal.Script(Type("Crate"), ModalScript::Is<wxTextEntryDialog>(), 1);
        // The symbol to rename is picked in a choice dialog and the new name is typed in a text
        // dialog. Every instance then carries the new name.
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_RENAME, 0, 0, nullptr), 1);
    }
    ASSERT_NE(document->FindSymbol("Crate"), nullptr);
    for (TDataSymbol* instance : Instances())
        EXPECT_EQ(wxString(instance->GetName()), "Crate");
    states.push_back(Written());

    // Explode the first instance from its own menu.
    {
        PopupScript popup = PopupScript::Choose("Explode");
        // The point (22,22) lies on the first instance's first rectangle (20..50), so its menu
        // opens and the popup script picks Explode.
        Mouse(wxEVT_RIGHT_DOWN, wxPoint(22, 22));
        Mouse(wxEVT_RIGHT_UP, wxPoint(22, 22));
        ASSERT_EQ(popup.Count(), 1);
        std::vector<wxString> labels;
        for (const PopupEntry& e : popup.shown[0])
            if (!e.separator) labels.push_back(e.label);
        // Only the title's place is checked. The other entries are checked for presence, and Size
        // must be absent from an instance's menu.
        ASSERT_GE(labels.size(), 6u);
        EXPECT_EQ(labels[0], "Symbol");
        for (const char* entry : {"Position", "Angle", "Center", "Explode", "Reference Point"})
            EXPECT_NE(std::find(labels.begin(), labels.end(), entry), labels.end()) << entry;
        EXPECT_EQ(std::find(labels.begin(), labels.end(), "Size"), labels.end());
    }
    EXPECT_EQ(Instances().size(), 2u);
    // One rectangle left alone, two remaining instances and three pieces make 6.
    ASSERT_EQ(document->GetCount(), 6) << "three pieces, two instances and the one left alone";
    std::vector<wxPoint> pieces;
    for (int i = 0; i < document->GetCount(); ++i)
        if (dynamic_cast<TDataRectangle*>(document->GetObject(i)) && document->GetObject(i)->x1 < 300)
            pieces.push_back(TopLeft(document->GetObject(i)));
    EXPECT_EQ(pieces, (std::vector<wxPoint>{{20, 20}, {60, 20}, {20, 60}}));
    states.push_back(Written());

    // From the last snapshot down, each undo must give the one before it. At the end the four
    // rectangles are back and there is no symbol.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(canvas->Undo()) << "undo to state " << i - 1;
        EXPECT_EQ(Written(), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_EQ(document->GetSymbolCount(), 0);
    EXPECT_EQ(document->GetCount(), 4);
    // Creating the symbol was the first undoable step, so nothing is left to undo.
    EXPECT_FALSE(canvas->Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(canvas->Redo()) << "redo to state " << i;
        EXPECT_EQ(Written(), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(canvas->Redo());
}

// Every way of backing out must return 0 and leave both the written bytes and the undo history
// untouched.
TEST_F(SymbolToolTest, CancelledCreationsChangeNothing)
{
    AddRect(20, 20, 30, 30);
    const std::string before = Written();
    struct Case
    {
        const char* what;
        int answer;    // to the question
        bool typeName; // false: the name entry is cancelled
    };
    const Case cases[] = {{"No to the question", wxID_NO, false}, {"name cancelled", wxID_YES, false}};
    for (const Case& c : cases) {
        auto band = Band({10, 10}, {60, 60});
        ModalScript modal;
        // With one object surrounded, the question reads "this object", not "those objects".
        modal.Answer(c.answer, Question("Make symbol with this object ?"), 1);
        // The name dialog only comes after a yes, and here it is cancelled.
        if (c.answer == wxID_YES) modal.Answer(wxID_CANCEL, ModalScript::Is<wxTextEntryDialog>(), 1);
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 0) << c.what;
        EXPECT_EQ(Written(), before) << c.what;
        EXPECT_FALSE(canvas->CanUndo()) << c.what;
    }
    // An empty band selects nothing: no question at all.
    {
        // No object lies in (200,200) to (250,250).
        auto band = Band({200, 200}, {250, 250});
        ModalScript modal;
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 0);
        EXPECT_EQ(modal.Count(), 0);
    }
    // The symbol tool without symbols says so and places nothing.
    ModalScript modal;
    // With no symbol defined, the tool shows a box titled "Symbol Object", which is answered with
    // OK.
    modal.Answer(wxID_OK, ModalScript::TitleIs("Symbol Object"), 1);
    EXPECT_EQ(canvas->AddObject(ID_TOOL_SYMBOL, nullptr), 0);
    EXPECT_EQ(modal.Count(), 2);
    EXPECT_EQ(Written(), before);
}

// The ghost pen is blue; the page and the rectangles' own black outlines have none.
int GhostPixelsOnTopEdge(const wxImage& window, const TRect& r)
{
    // Counts strongly blue pixels (blue above 150, red and green below 100) on the three rows
    // around the top edge, skipping any that fall outside the picture.
    int blue = 0;
    for (int y = r.y1 - 1; y <= r.y1 + 1; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (x >= 0 && y >= 0 && x < window.GetWidth() && y < window.GetHeight() &&
                window.GetBlue(x, y) > 150 && window.GetRed(x, y) < 100 && window.GetGreen(x, y) < 100)
                ++blue;
    return blue;
}

// One picture is taken while the question is open and after a forced repaint, another after it is
// answered with No. Ghosts must show on the three surrounded rectangles in the first picture only.
TEST_F(SymbolToolTest, TheSurroundedObjectsShowAsGhostsWhileTheQuestionIsUpAndAfterARepaint)
{
    AddRect(40, 40, 60, 40);
    AddRect(130, 40, 60, 40);
    AddRect(40, 110, 60, 40);
    AddRect(260, 30, 60, 40); // outside the band
    canvas->Refresh();
    canvas->Update();
    std::vector<TRect> rects;
    for (int i = 0; i < document->GetCount(); ++i)
        rects.push_back(*document->GetObject(i));

    wxImage asked;
    {
        auto band = Band({20, 20}, {220, 170});
        ModalScript modal;
        modal.Script(
            [&](wxDialog* box) {
                // The picture waits until the box is shown and comes after a fresh repaint, so the
                // ghosts must be drawn by that paint and not left over from before.
                ASSERT_TRUE(WaitUntil([box] { return MessageBoxIsShown(box); })) << "the question is shown";
                // Something uncovers the canvas while the question waits: it paints again.
                canvas->Refresh();
                ASSERT_TRUE(WaitForFrame(canvas));
                asked = ScreenPictureOf(canvas);
                // Answering No creates nothing, so DoCommand returns 0.
                EXPECT_TRUE(PressMessageBoxButton(box, wxID_NO));
            },
            Question("Make symbol with those objects ?"), 1);
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 0);
        EXPECT_TRUE(band->Finished());
        EXPECT_EQ(modal.Count(), 2) << "the question was asked once";
    }
    canvas->Refresh();
    canvas->Update();
    const wxImage answered = ScreenPictureOf(canvas);
    ASSERT_TRUE(asked.IsOk() && answered.IsOk()) << "the window could be photographed";

    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        // The first three rectangles are the surrounded ones. The fourth, at (260,30), lies
        // outside the band that ends at (220,170), and a ghost needs more than 10 blue pixels.
        if (i < 3)
            EXPECT_GT(GhostPixelsOnTopEdge(asked, rects[i]), 10) << "a surrounded object is drawn as a ghost";
        else
            EXPECT_EQ(GhostPixelsOnTopEdge(asked, rects[i]), 0) << "the object outside the band is not";
        EXPECT_EQ(GhostPixelsOnTopEdge(answered, rects[i]), 0) << "the ghosts go with the question";
    }
}

// While an instance is moved, the status bar reads its reference point and its own width and height,
// which a move leaves as they were, as it reads any other object's.
TEST_F(SymbolToolTest, AMovedInstanceShowsItsWidthAndHeightInTheStatusBar)
{
    // A ratio of 1 and no decimals make the status bar show whole pixels, so the prompt can be
    // compared as text.
    canvas->GetPage()->SetRatio(1.0);
    canvas->GetPage()->SetDecimals(0);
    AddRect(40, 40, 289, 90);
    {
        auto band = Band({30, 30}, {340, 140});
        ModalScript modal;
        modal.Answer(wxID_YES, Question("Make symbol with this object ?"), 1);
        modal.Script(Type("Wide"), ModalScript::Is<wxTextEntryDialog>(), 1);
        ASSERT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 1);
    }
    ASSERT_EQ(Instances().size(), 1u);
    TDataSymbol* instance = Instances()[0];
    // The instance takes the 289 x 90 size of the one rectangle it was made from.
    EXPECT_EQ(wxSize(instance->GetWidth(), instance->GetHeight()), wxSize(289, 90));
    int referenceX = 0;
    int referenceY = 0;
    instance->GetReference(referenceX, referenceY);
    // The reference point on the page is the instance's corner plus the symbol's reference offset.
    const wxPoint reference(instance->x1 + referenceX, instance->y1 + referenceY);
    std::vector<wxString> seen;
    {
        // The prompt is read between the move and the release, while the drag is still under way.
        InputScript script(canvas,
                           {[&] { Step(10, 0); }, [&] { seen.push_back(MainPrompt()); }, [&] { Release(); }},
                           5000, &CanvasReadyForInput);
        document->EditObject(instance, canvas, ID_POSITION);
        EXPECT_TRUE(script.Finished());
    }
    ASSERT_EQ(seen.size(), 1u);
    // With the reference point at (rx, ry), a step of 10 reads X= rx+10 (+10) and Y= ry (+0). L
    // and H show the size, which the move leaves unchanged.
    EXPECT_EQ(seen[0], wxString::Format("X= %d (+10)  Y= %d (+0)  L= 289 (+0)  H= 90 (+0)", reference.x + 10,
                                        reference.y));
    ASSERT_EQ(Instances().size(), 1u);
    TDataSymbol* moved = Instances()[0];
    EXPECT_EQ(wxPoint(moved->x1 + referenceX, moved->y1 + referenceY), reference + wxPoint(10, 0));
    EXPECT_EQ(wxSize(moved->GetWidth(), moved->GetHeight()), wxSize(289, 90));
}

TEST_F(SymbolToolTest, ReferencePointMovesEveryInstanceDrawingAndUndoes)
{
    AddRect(40, 40, 20, 10);
    {
        // The band from (30,30) to (70,70) surrounds the 20 x 10 rectangle at (40,40).
        auto band = Band({30, 30}, {70, 70});
        ModalScript modal;
        modal.Answer(wxID_YES, Question("Make symbol with this object ?"), 1);
        modal.Script(Type("Tag"), ModalScript::Is<wxTextEntryDialog>(), 1);
        ASSERT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 1);
    }
    // A drag of zero leaves the second instance where the tool put it.
    ASSERT_EQ(PlaceInstance("Tag", {200, 150}, 0, 0), 1);
    ASSERT_EQ(Instances().size(), 2u);
    TDataSymbol* first = Instances()[0];
    TDataSymbol* second = Instances()[1];
    int oldX = 0;
    int oldY = 0;
    document->FindSymbol("Tag")->GetReference(oldX, oldY);
    const wxPoint secondBefore = TopLeft(second);
    const std::string before = Written();

    // The new reference point: 5, 3 inside the first instance's top-left corner.
    const wxPoint target(first->x1 + 5, first->y1 + 3);
    {
        PopupScript popup = PopupScript::Choose("Reference Point");
        ModalScript modal;
        modal.Answer(wxID_YES, Question("All symbols of this name will move\n\nDo you really want this ?"),
                     1);
        // The second box announces the wait for the point, and OK lets that wait begin.
        modal.Answer(wxID_OK, Question("Now, give the reference point"), 1);
        // Menu and questions are answered without showing: the click reaches the point wait.
        InputScript click(canvas, {[&] { Click(target); }});
        // The point (45,45) lies on the first instance (40..60 by 40..50), so its menu opens and
        // the popup script picks Reference Point.
        Mouse(wxEVT_RIGHT_DOWN, wxPoint(45, 45));
        Mouse(wxEVT_RIGHT_UP, wxPoint(45, 45));
        ASSERT_EQ(popup.Count(), 1);
        EXPECT_TRUE(click.Finished());
        EXPECT_EQ(modal.Count(), 4);
    }
    int newX = 0;
    int newY = 0;
    document->FindSymbol("Tag")->GetReference(newX, newY);
    // The target was 5, 3 past the first instance's corner, so the symbol's new offset is (5,3).
    EXPECT_EQ(wxPoint(newX, newY), wxPoint(5, 3));
    // Each instance keeps its reference point where it was, so its drawing moves.
    EXPECT_EQ(TopLeft(second), secondBefore + wxPoint(oldX - newX, oldY - newY));
    const std::string after = Written();
    EXPECT_NE(after, before);
    // A single undo restores the reference point and every instance's position together.
    ASSERT_TRUE(canvas->Undo());
    EXPECT_EQ(Written(), before);
    ASSERT_TRUE(canvas->Redo());
    EXPECT_EQ(Written(), after);
}

// The symbol tool puts a new instance with its reference point under the pointer; near the page's
// right or bottom edge it starts moved up or left just as far as its centre needs to lie on the
// page, and the drag moves it from there.
TEST_F(SymbolToolTest, AnInstanceStartedAtThePagesRightOrBottomEdgeHasItsCentreOnThePageAndFollowsTheDrag)
{
    const int width = 60, height = 40;
    // The reference point is the plate's corner, so its centre lies 30 right of it and 20 below
    // it.
    AddPlate("Plate", width, height);
    const TRect* page = canvas->GetPage();
    const int right = page->x2, bottom = page->y2;
    struct Case
    {
        const char* where;
        wxPoint pointer;
        wxPoint drag;
    };
    const Case cases[] = {{"right edge", {right - 5, 100}, {-20, 10}},
                          {"bottom edge", {100, bottom - 5}, {15, -15}},
                          {"bottom right corner", {right - 2, bottom - 2}, {-30, -30}},
                          {"right edge, dragged along it", {right - 1, 150}, {0, 25}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(PlaceInstance("Plate", c.pointer, c.drag.x, c.drag.y), 1);
        TDataSymbol* placed = Instances().back();
        // The start is clamped so that the centre fits: a pointer at right - 5 starts the
        // reference point at right - 30, and the drag is added to that.
        const wxPoint started(std::min(c.pointer.x, right - width / 2),
                              std::min(c.pointer.y, bottom - height / 2));
        EXPECT_EQ(placed->GetPivot(), started + c.drag)
            << "the drag moved the instance from where it started";
        const wxPoint centre = placed->GetCentre();
        // Checks, after the drag, that the centre lies on the page.
        EXPECT_TRUE(page->HitTest(centre.x, centre.y)) << centre.x << ", " << centre.y;
    }
}

// An instance whose centre lies off the page (the page was made smaller) is dragged back onto it:
// a step that brings the centre nearer is taken, one that takes it farther or along the edge is not.
TEST_F(SymbolToolTest, ADragStepBringingAnOffPageCentreNearerIsTaken)
{
    AddPlate("Plate", 60, 40);
    const int right = canvas->GetPage()->x2;
    auto* instance = new TDataSymbol(document.get(), right + 20, 100, "Plate"); // centre 50 px off
    ASSERT_TRUE(document->AddObject(instance, NOTIFY_ADDED, true, false));
    struct Case
    {
        wxPoint step;
        bool taken;
    };
    // Moving right or down is refused because it goes farther off or runs along the edge. Steps
    // with x decreasing are taken because they bring the centre nearer.
    const Case cases[] = {{{10, 0}, false}, {{0, 10}, false}, {{-10, 0}, true}, {{-15, 5}, true}};
    wxPoint expected = instance->GetPivot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.x << ", " << c.step.y);
        // The instance is fetched anew each round as the document's last object.
        TData* object = document->GetObject(document->GetCount() - 1);
        InputScript script(canvas, {[&] { Step(c.step.x, c.step.y); }, [&] { Release(); }}, 5000,
                           &CanvasReadyForInput);
        // EditObject's result says whether the move was taken, and only then does the expected
        // pivot advance.
        EXPECT_EQ(document->EditObject(object, canvas, ID_POSITION), c.taken);
        EXPECT_TRUE(script.Finished());
        if (c.taken) expected += c.step;
        EXPECT_EQ(document->GetObject(document->GetCount() - 1)->GetPivot(), expected);
    }
}

// Pixels of one that no pixel of other within one pixel of the same place comes near: what moved,
// not the smoothing of an edge that lies half a pixel elsewhere.
int PixelsAwayFrom(const wxImage& one, const wxImage& other)
{
    // For each pixel of `one`, searches the 3 x 3 neighbourhood in `other` for a pixel whose
    // channels each differ by at most 128.
    int away = 0;
    for (int y = 0; y < one.GetHeight(); ++y)
        for (int x = 0; x < one.GetWidth(); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int ox = x + dx, oy = y + dy;
                    if (ox < 0 || oy < 0 || ox >= other.GetWidth() || oy >= other.GetHeight()) continue;
                    near = std::abs(one.GetRed(x, y) - other.GetRed(ox, oy)) <= 128 &&
                           std::abs(one.GetGreen(x, y) - other.GetGreen(ox, oy)) <= 128 &&
                           std::abs(one.GetBlue(x, y) - other.GetBlue(ox, oy)) <= 128;
                }
            if (!near) ++away;
        }
    return away;
}

int InkedPixels(const wxImage& picture)
{
    // Counts pixels with any channel below 160, that is, pixels that are not near white.
    int inked = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            inked +=
                picture.GetRed(x, y) < 160 || picture.GetGreen(x, y) < 160 || picture.GetBlue(x, y) < 160;
    return inked;
}

// Exploding a turned instance leaves the page as it was: every piece is turned with the instance
// about its reference point, the objects made of points by their points, the others by their angle.
TEST_F(SymbolToolTest, AnExplodedTurnedInstanceLeavesThePageAsItWas)
{
    auto* definition = MakeBoxSymbol("Parts", "Tag"); // a group of a rectangle and its diagonal, a text
    // The box part gives two children: the group and the text. The six pieces added below bring
    // the count to 8, with the extent 90 x 70 and the reference point at (25,15).
    definition->x2 = 90;
    definition->y2 = 70;
    definition->SetReference(25, 15);
    auto* filled = new TDataRectangle(50, 0, 35, 20);
    filled->SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 200));
    definition->Add(filled);
    definition->Add(new TDataLine(0, 40, 80, 68));
    definition->Add(new TDataFleche(5, 62, 45, 48));
    definition->Add(new TDataCercle(wxPoint(70, 45), 12));
    const wxPoint corners[] = {{50, 25}, {88, 30}, {60, 60}};
    definition->Add(new TDataPolyLine(corners, 3));
    definition->Add(new TDataBezier(wxPoint(0, 32), wxPoint(40, 34), wxPoint(20, 70)));
    ASSERT_TRUE(document->AddSymbol(definition));
    ASSERT_EQ(definition->GetCount(), 8);

    // The turns are a small angle, a right angle and a negative angle beyond 90.
    for (int angle : {12, 90, -135}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees");
        auto* instance = new TDataSymbol(document.get(), 200, 150, "Parts");
        instance->SetAngle(angle, ID_ANGLE);
        ASSERT_TRUE(document->AddObject(instance, NOTIFY_ADDED, true, false));
        canvas->Refresh();
        canvas->Update();
        const wxImage before = ShownPictureOf(canvas);

        ASSERT_TRUE(document->EditObject(instance, canvas, ID_EXPLODE));
        EXPECT_TRUE(Instances().empty());
        // The explosion must leave at least as many objects as the definition has children.
        EXPECT_GE(document->GetCount(), definition->GetCount());
        canvas->Refresh();
        canvas->Update();
        const wxImage after = ShownPictureOf(canvas);
        ASSERT_TRUE(before.IsOk() && after.IsOk()) << "the X server gave no picture of the window";
        ASSERT_GT(InkedPixels(before), 1000) << "the instance is drawn";
        // Counting both ways catches both ink added and ink lost. Up to 5 stray pixels are
        // allowed, and the pictures are kept when there are more.
        const int away = PixelsAwayFrom(before, after) + PixelsAwayFrom(after, before);
        EXPECT_LE(away, 5) << KeepPictures("exploded_turned_instance_" + std::to_string(angle),
                                           {{"before", before}, {"after", after}}, away > 5);
        // The document is cleared for each angle, so each instance is drawn and exploded alone.
        document->DeleteAll();
    }
}

} // namespace
