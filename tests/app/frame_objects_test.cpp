#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/tool_panel.h"
#include "base/command_ids.h"
#include "base/preferences.h"
#include "canvas/default_parameters.h"
#include "canvas/document_window.h"
#include "canvas/input_loop.h"
#include "canvas/loop_fixture.h"
#include "dialogs/color.h"
#include "dialogs/default_data.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/pen.h"
#include "model/registry.h"
#include "model/symbol.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "modal_script.h"
#include "popup_script.h"
#include "wait_until.h"
#include "test_util.h"
#include "user_pointer.h"
#include "window_preferences_guard.h"

namespace {

struct FrameObjectsTest : ::testing::Test
{
    void SetUp() override
    {
        CreateDrawingResources();
        RegisterAllFactories();
        CreateAppPictures();
        frame = new MyFrame("Drevon2", wxPoint(10, 10), wxSize(900, 700));
        frame->Show();
        client = new MyClient(frame->GetNotebook(), 800, 1000, frame);
        frame->AddDocumentTab(client, "Document 1");
        frame->SendSizeEvent();
        // Shown by the X server and painted, as the user finds it.
        EXPECT_TRUE(WaitUntilPainted(client));
    }
    void TearDown() override
    {
        PrefRepeatAddObject = savedRepeat;
        frame->Destroy();
        YieldEvents();
        DeleteAppPictures();
        RegisterAllFactories();
        DeleteDrawingResources();
    }
    TDataManager* Document() const { return client->GetDocument(); }
    // A click on the tool button, as the tool panel delivers it.
    void ClickTool(int id)
    {
        wxBitmapButton* button = frame->GetToolPanel()->GetToolButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // The menu bar's own road: refused when the item is missing or disabled.
    void ChooseMenu(int id) { ASSERT_TRUE(frame->ProcessCommand(id)) << id; }
    void Send(int id, bool fromTool)
    {
        if (fromTool)
            ClickTool(id);
        else
            ChooseMenu(id);
    }
    void Mouse(wxEventType type, wxPoint page)
    {
        wxMouseEvent event(type);
        event.SetPosition(client->PageToDevice(page));
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
    }
    void Step(int dx, int dy)
    {
        const wxSize size = client->GetClientSize();
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(wxPoint(size.x / 2 + dx, size.y / 2 + dy));
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
    }
    // The steps of a rubber band from one page point to another.
    std::vector<InputScript::Step> Band(wxPoint from, wxPoint to)
    {
        return {[=] {
                    Mouse(wxEVT_LEFT_DOWN, from);
                    Mouse(wxEVT_LEFT_UP, from);
                },
                [=] { Step(to.x - from.x - 10, to.y - from.y - 10); },
                [=] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }};
    }
    // The steps of a line drawn from one page point, dragged by (dx, dy).
    std::vector<InputScript::Step> Drag(wxPoint from, int dx, int dy)
    {
        return {[=] {
                    Mouse(wxEVT_LEFT_DOWN, from);
                    Mouse(wxEVT_LEFT_UP, from);
                },
                [=] { Step(dx, dy); }, [=] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }};
    }
    // Whether two pictures of the window show the same around a page point.
    bool SameAround(const wxImage& a, const wxImage& b, wxPoint page) const
    {
        return ::SameAround(a, b, client->PageToDevice(page), 3);
    }
    // The left edges of the document's objects, bottom first.
    std::vector<int> Lefts() const
    {
        std::vector<int> lefts;
        for (int i = 0; i < Document()->GetCount(); ++i)
            lefts.push_back(Document()->GetObject(i)->x1);
        return lefts;
    }

    WindowPreferencesGuard preferences;
    bool savedRepeat = PrefRepeatAddObject;
    MyFrame* frame = nullptr;
    MyClient* client = nullptr;
};

// What the creation of a kind was asked: the factories of the test stand in for the interactive
// creation and hand out real lines while they have some left.
struct CreationLog
{
    std::vector<int> kinds;
    std::vector<wxString> variants;
    int left = 1;
};
CreationLog* g_creationLog = nullptr;

template <int Kind> TStreamable* RecordingFactory(TClient* view, const wchar_t* option)
{
    if (!view || !g_creationLog) return nullptr;
    g_creationLog->kinds.push_back(Kind);
    g_creationLog->variants.push_back(option ? wxString(option) : wxString("(none)"));
    if (g_creationLog->left <= 0) return nullptr;
    --g_creationLog->left;
    return new TDataLine(10, 10 * static_cast<int>(g_creationLog->kinds.size()), 100, 10);
}

void InstallRecordingFactories()
{
    RegisterFactory(KIND_POLY_RECTANGLE, RecordingFactory<KIND_POLY_RECTANGLE>);
    RegisterFactory(KIND_DATA_POLYGONE, RecordingFactory<KIND_DATA_POLYGONE>);
    RegisterFactory(KIND_DATA_POLY_LINE, RecordingFactory<KIND_DATA_POLY_LINE>);
    RegisterFactory(KIND_DATA_CERCLE, RecordingFactory<KIND_DATA_CERCLE>);
}

} // namespace

TEST_F(FrameObjectsTest, ToolsAndNewObjectItemsCreateTheirKindWithTheRoundedVariants)
{
    struct Case
    {
        int id;
        bool fromTool;
        int kind;
        const char* variant;
    };
    const Case cases[] = {
        {ID_TOOL_RECTANGLE, true, KIND_POLY_RECTANGLE, "(none)"},
        {ID_TOOL_ROUNDED_RECTANGLE, true, KIND_POLY_RECTANGLE, "Rounded"},
        {ID_TOOL_ROUNDED_RECTANGLE, false, KIND_POLY_RECTANGLE, "Rounded"},
        {ID_TOOL_POLYGON, true, KIND_DATA_POLYGONE, "(none)"},
        {ID_TOOL_ROUNDED_POLYGON, true, KIND_DATA_POLYGONE, "Spline"},
        {ID_TOOL_MULTILINE, false, KIND_DATA_POLY_LINE, "(none)"},
        {ID_TOOL_ROUNDED_MULTILINE, true, KIND_DATA_POLY_LINE, "Spline"},
        {ID_TOOL_CIRCLE, false, KIND_DATA_CERCLE, "(none)"},
    };
    InstallRecordingFactories();
    PrefRepeatAddObject = false;
    for (const Case& c : cases) {
        CreationLog log;
        g_creationLog = &log;
        const int before = Document()->GetCount();
        Send(c.id, c.fromTool);
        g_creationLog = nullptr;
        EXPECT_EQ(log.kinds, std::vector<int>{c.kind}) << c.id << (c.fromTool ? " tool" : " menu");
        EXPECT_EQ(log.variants, std::vector<wxString>{c.variant}) << c.id;
        EXPECT_EQ(Document()->GetCount(), before + 1) << c.id;
    }
}

TEST_F(FrameObjectsTest, RepeatedCreationGoesOnUntilACreationIsCancelled)
{
    InstallRecordingFactories();
    struct Case
    {
        bool repeat;
        int asked;
        int added;
    };
    for (const Case& c : {Case{false, 1, 1}, Case{true, 4, 3}}) {
        Document()->DeleteAll();
        PrefRepeatAddObject = c.repeat;
        CreationLog log;
        log.left = 3; // the fourth creation is cancelled
        g_creationLog = &log;
        ClickTool(ID_TOOL_RECTANGLE);
        g_creationLog = nullptr;
        EXPECT_EQ(static_cast<int>(log.kinds.size()), c.asked) << c.repeat;
        EXPECT_EQ(Document()->GetCount(), c.added) << c.repeat;
    }
}

TEST_F(FrameObjectsTest, TheLineToolDrawsWhereTheMouseGoes)
{
    PrefRepeatAddObject = false;
    InputScript script(client, Drag({60, 80}, 90, 40));
    ClickTool(ID_TOOL_LINE);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(Document()->GetCount(), 1);
    auto* line = dynamic_cast<TDataLine*>(Document()->GetObject(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFirstEnd(), wxPoint(60, 80));
    EXPECT_EQ(line->GetSecondEnd(), wxPoint(150, 120));
    EXPECT_TRUE(client->IsModified());
}

// A polygon entered with the tool in the document's window: DEL from the keyboard takes the floating
// point back, and the window shows at once the outline without it, as it was before the point was
// taken (the page beneath where its edges were), before the pointer moves again.
TEST_F(FrameObjectsTest, DelDuringAPolygonShowsItsOutlineWithoutTheRemovedPointAtOnce)
{
    PrefRepeatAddObject = false;
    const auto waiting = [] { return TInputLoop::IsAnyRunning(); };
    const wxImage page = ShownPictureOf(client);
    wxImage floating, after;
    InputScript script(client,
                       {[&] {
                            Mouse(wxEVT_LEFT_DOWN, {100, 100});
                            Mouse(wxEVT_LEFT_UP, {100, 100});
                        },
                        [&] { Step(150, 0); },
                        [&] {
                            Mouse(wxEVT_LEFT_UP, {0, 0});
                        },
                        [&] { Step(0, 200); }, [&] { floating = ShownPictureOf(client); },
                        [&] {
                            frame->Raise();
                            wxUIActionSimulator().Char(WXK_DELETE);
                        },
                        [&] { after = ShownPictureOf(client); },
                        [&] { wxUIActionSimulator().Char(WXK_ESCAPE); }},
                       5000, waiting);
    ClickTool(ID_TOOL_POLYGON);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Document()->GetCount(), 0) << "two points and ESC make no polygon";
    ASSERT_TRUE(page.IsOk() && floating.IsOk() && after.IsOk()) << "no picture of the window";
    // The edge down to the floating point, and the edge that closed the outline back to the first point.
    for (const wxPoint at : {wxPoint(250, 200), wxPoint(175, 200)}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        EXPECT_FALSE(SameAround(floating, page, at)) << "the outline to the floating point was shown";
        EXPECT_TRUE(SameAround(after, page, at)) << "the removed point's edges still show";
    }
    EXPECT_FALSE(SameAround(after, page, {175, 100})) << "the edge between the clicked points shows";
}

TEST_F(FrameObjectsTest, ObjectCommandsAndUndoReachTheCurrentDocument)
{
    // Two squares on the left, one on the right; a band selects either side.
    for (const wxRect& r : {wxRect(20, 20, 30, 30), wxRect(30, 30, 30, 30), wxRect(300, 20, 30, 30)})
        Document()->AddObject(new TDataRectangle(r.x, r.y, r.width, r.height), NOTIFY_ADDED, true, false);
    struct Case
    {
        int id;
        bool fromTool;
        int band; // 0 none, 1 the left pair, 2 the right square
        std::vector<int> lefts;
    };
    const Case cases[] = {
        {ID_BRING_TO_TOP, false, 1, {300, 20, 30}}, {ID_BRING_TO_BOTTOM, false, 1, {20, 30, 300}},
        {ID_RAISE, false, 2, {20, 30, 300}}, // already on top
        {ID_LOWER, false, 2, {20, 300, 30}},        {ID_DELETE, true, 1, {300}},
        {ID_UNDO, true, 0, {20, 300, 30}},          {ID_REDO, true, 0, {300}},
        {ID_UNDO, true, 0, {20, 300, 30}},          {ID_DELETE, false, 2, {20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<InputScript::Step> steps;
        if (c.band == 1) steps = Band({10, 10}, {70, 70});
        if (c.band == 2) steps = Band({290, 10}, {340, 60});
        InputScript script(client, steps);
        Send(c.id, c.fromTool);
        EXPECT_TRUE(script.Finished()) << c.id;
        EXPECT_EQ(Lefts(), c.lefts) << c.id << (c.fromTool ? " tool" : " menu");
    }
}

TEST_F(FrameObjectsTest, CopyPasteFromTheToolbarPlacesACopy)
{
    Document()->AddObject(new TDataRectangle(20, 20, 30, 30), NOTIFY_ADDED, true, false);
    // The band picks the square, then the copy follows the pointer by (100, 50) and is dropped.
    std::vector<InputScript::Step> steps = Band({10, 10}, {70, 70});
    steps.push_back([this] { Step(100, 50); });
    steps.push_back([this] { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); });
    InputScript script(client, steps);
    ClickTool(ID_COPY_PASTE);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(Document()->GetCount(), 2);
    EXPECT_EQ(Document()->GetObject(0)->x1, 20);
    EXPECT_EQ(Document()->GetObject(1)->x1, 120);
    EXPECT_EQ(Document()->GetObject(1)->y1, 70);
}

namespace {

// A rectangle whose first copy, once armed, runs what the user does meanwhile.
class TRectangleCopiedMidWork : public TDataRectangle
{
public:
    using TDataRectangle::TDataRectangle;
    TData* Clone(TData* target, int flag) const override
    {
        if (duringCopy) std::exchange(duringCopy, nullptr)();
        return TDataRectangle::Clone(target, flag);
    }
    mutable std::function<void()> duringCopy;
};

} // namespace

// Copy/Paste... and Move... of half a million objects from the menu, with the real pointer: the band
// takes them all, the user clicks a little further on while the program is still copying them, and
// they are placed by that click, the work taking at most about a second; Undo gives back the
// document as it was.
TEST_F(FrameObjectsTest, HalfAMillionObjectsArePlacedByTheClickMadeWhileTheCommandWorks)
{
    constexpr int kColumns = 1000, kRows = 500, kCount = kColumns * kRows;
    const auto placeOf = [](int i) { return wxPoint(500 + 6 * (i % kColumns), 500 + 8 * (i / kColumns)); };
    client = new MyClient(frame->GetNotebook(), 7000, 5000, frame);
    ASSERT_TRUE(frame->AddDocumentTab(client, "Many"));
    client->SetZoom(0.1);
    auto* first = new TRectangleCopiedMidWork(placeOf(0).x, placeOf(0).y, 4, 4);
    Document()->AddObject(first, NOTIFY_ADDED, false, false);
    for (int i = 1; i < kCount; ++i)
        Document()->AddObject(new TDataRectangle(placeOf(i).x, placeOf(i).y, 4, 4), NOTIFY_ADDED, false,
                              false);
    const auto written = [this] {
        return WrittenBytes([this](DStreamOut& out) { Document()->WriteObjects(out); });
    };
    const std::string before = written();

    // The band from (400, 400) to (6600, 4600): moves of the hidden pointer within the window drag
    // its corner from (410, 410), the pixels of a move counting as page units; the window shows
    // where it ends. Each step waits until the pointer is where the last one left it: a move only
    // once the loop took the one before and brought the pointer back to the middle.
    const wxPoint bandFrom(400, 400), bandEnd(6600, 4600), moved(20, 15);
    const wxPoint fromOnScreen = client->ClientToScreen(client->PageToDevice(bandFrom));
    const wxPoint endOnScreen = client->ClientToScreen(client->PageToDevice(bandEnd));
    const wxPoint middle = AnchorOnScreen(client);
    ASSERT_TRUE(wxRect(client->GetClientSize()).Contains(client->PageToDevice(bandEnd + moved)));
    const auto pointerAt = [](wxPoint screen) {
        return [screen] { return CanvasReadyForInput() && wxGetMousePosition() == screen; };
    };
    wxUIActionSimulator pointer;
    std::vector<GatedStep> band = {{&CanvasReadyForInput, [&] { pointer.MouseMove(fromOnScreen); }},
                                   {pointerAt(fromOnScreen), [&] { pointer.MouseClick(); }}};
    const wxSize reach = client->GetClientSize() / 2 - wxSize(10, 10);
    for (wxPoint left = bandEnd - bandFrom - wxPoint(10, 10); left != wxPoint(0, 0);) {
        const wxPoint move(std::min(left.x, reach.x), std::min(left.y, reach.y));
        left -= move;
        band.push_back({pointerAt(middle), [&, move] { pointer.MouseMove(middle + move); }});
    }
    band.push_back({pointerAt(middle), [&] { pointer.MouseClick(); }});

    struct Case
    {
        const char* name;
        int id;
        int count;     // objects after the command
        int movedFrom; // the first object that the click placed
    };
    const Case cases[] = {{"Copy/Paste...", ID_COPY_PASTE, 2 * kCount, kCount},
                          {"Move...", ID_MOVE, kCount, 0}};
    TUserPointer hand;
    ASSERT_TRUE(hand.IsOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window shows the document, as the user finds it.
        ASSERT_TRUE(WaitUntilPainted(client));
        // While the program copies the first object, the user moves on from where the band left the
        // pointer and clicks.
        wxPoint handFrom = wxDefaultPosition;
        first->duringCopy = [&] {
            handFrom = hand.Position();
            hand.ClickAt(handFrom + moved);
        };
        const double start = ProcessorSeconds();
        {
            InputScript script(client, band, 60000);
            ChooseMenu(c.id);
            EXPECT_TRUE(script.Finished());
        }
        const double seconds = ProcessorSeconds() - start;
        EXPECT_EQ(handFrom, endOnScreen) << "the pointer was not left on the band's corner";
        ASSERT_EQ(Document()->GetCount(), c.count);
        int misplaced = 0;
        for (int i = 0; i < c.count; ++i) {
            const TData* object = Document()->GetObject(i);
            if (object->GetPivot() != placeOf(i % kCount) + (i >= c.movedFrom ? moved : wxPoint(0, 0)) ||
                object->GetSize() != wxSize(4, 4))
                ++misplaced;
        }
        EXPECT_EQ(misplaced, 0) << "objects not where the click put them";
        EXPECT_LT(seconds, 1.5 * kSanitizerSlowdown) << "processor seconds of the command";

        ClickTool(ID_UNDO);
        EXPECT_TRUE(written() == before) << "Undo did not give back the document's records";
    }
}

// The symbol tool, from the toolbar's button or the Objects menu: the new instance starts with its
// reference point under the pointer where the pointer is over the canvas, else at the page's
// centre, and follows the real pointer until the click.
TEST_F(FrameObjectsTest, TheSymbolToolsInstanceFollowsThePointerFromTheToolbarAndTheMenu)
{
    PrefRepeatAddObject = false;
    auto* definition = new TDataGroupSymbol();
    definition->SetName("Plate");
    definition->x2 = 60;
    definition->y2 = 40;
    definition->Add(new TDataRectangle(0, 0, 60, 40));
    ASSERT_TRUE(Document()->AddSymbol(definition));
    const TRect* page = client->GetPage();
    const wxPoint pageCentre = page->GetCentre();
    wxUIActionSimulator pointer;
    struct Case
    {
        const char* road;
        bool fromTool;
        bool overCanvas; // the pointer waits over the canvas when the tool starts
    };
    const Case cases[] = {{"toolbar button", true, false},
                          {"Objects menu, pointer over the canvas", false, true},
                          {"Objects menu, pointer away from the canvas", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        const wxPoint overCanvas(150, 120);
        if (c.overCanvas) client->WarpPointerToPagePoint(overCanvas);
        if (!c.fromTool && !c.overCanvas)
            pointer.MouseMove(frame->GetMenuBar()->GetScreenPosition() + wxPoint(20, 5));
        const wxPoint start = c.overCanvas ? overCanvas : pageCentre;
        const int before = Document()->GetCount();

        ModalScript modal;
        modal.Press(wxID_OK, ModalScript::Is<wxSingleChoiceDialog>(), 1);
        // Two real moves of the pointer away from where the drag keeps it, then a click.
        InputScript drag(client,
                         {[&] { pointer.MouseMove(AnchorOnScreen(client) + wxPoint(30, 20)); }, [] {},
                          [&] { pointer.MouseMove(AnchorOnScreen(client) + wxPoint(-5, 12)); }, [] {},
                          [&] { pointer.MouseClick(); }},
                         10000, &CanvasReadyForInput);
        if (c.fromTool) {
            wxBitmapButton* tool = frame->GetToolPanel()->GetToolButton(ID_TOOL_SYMBOL);
            ASSERT_NE(tool, nullptr);
            pointer.MouseMove(tool->ClientToScreen(wxPoint(tool->GetSize().x / 2, tool->GetSize().y / 2)));
            HandleServerEvents();
            pointer.MouseClick();
        } else {
            ChooseMenu(ID_TOOL_SYMBOL);
        }
        ASSERT_TRUE(WaitUntil([&] {
            return Document()->GetCount() == before + 1 && !TInputLoop::IsAnyRunning();
        })) << "no instance was placed";
        EXPECT_TRUE(drag.Finished());
        EXPECT_EQ(modal.Count(), 1);
        auto* placed = dynamic_cast<TDataSymbol*>(Document()->GetObject(before));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->GetPivot(), start + wxPoint(25, 32)) << "the instance did not follow the pointer";
    }
}

TEST_F(FrameObjectsTest, WithoutADocumentTheCommandsDoNothing)
{
    auto* notebook = frame->GetNotebook();
    notebook->DeletePage(notebook->GetPageIndex(client));
    client = nullptr;
    YieldEvents();
    ModalScript script; // no dialog, no loop
    for (int id : {ID_TOOL_LINE, ID_DELETE, ID_PASTE, ID_UNDO, ID_SYMBOL_IMPORT}) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
}

namespace {

// Sets the colour dialog to a colour and confirms it, or chooses "No Color".
ModalScript::Run ChooseColour(const wxColour& colour)
{
    return [colour](wxDialog* dialog) {
        if (!colour.IsOk()) {
            PressButton(dialog, ID_BUTTON_NO_COLOR);
            return;
        }
        const int ids[] = {ID_TEXT_RED, ID_TEXT_GREEN, ID_TEXT_BLUE};
        const int values[] = {colour.Red(), colour.Green(), colour.Blue()};
        for (int i = 0; i < 3; ++i)
            dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ids[i]))
                ->SetValue(wxString::Format("%d", values[i]));
        PressButton(dialog, wxID_OK);
    };
}

wxButton* ButtonLabelled(wxWindow* dialog, const wxString& label)
{
    return FindChild<wxButton>(dialog, [&](wxButton* b) { return b->GetLabel() == label; });
}

void Click(wxButton* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

wxImage Sample(wxDialog* dialog)
{
    auto* data = dynamic_cast<TDialogDefaultData*>(dialog);
    wxBitmap bitmap(250, 220, 24);
    {
        wxMemoryDC dc(bitmap);
        data->PaintSample(dc);
    }
    return bitmap.ConvertToImage();
}

} // namespace

TEST_F(FrameObjectsTest, DefaultObjectsDialogShowsItsSampleAndGivesTheNextObjectItsValues)
{
    const wxColour red(200, 0, 0), blue(0, 0, 255);
    const wxColour penBefore = DefaultPen->GetColour();
    // Cancel after changes keeps every default.
    {
        ModalScript script;
        script.Script(ChooseColour(red), ModalScript::Is<TDialogColor>());
        script.Script(
            [&](wxDialog* dialog) {
                Click(ButtonLabelled(dialog, "Color"));
                PressButton(dialog, wxID_CANCEL);
            },
            ModalScript::Is<TDialogDefaultData>());
        ChooseMenu(ID_DEFAULT_OBJECTS);
        EXPECT_EQ(script.seen.front(), "Default Objects Parameters");
    }
    EXPECT_EQ(DefaultPen->GetColour(), penBefore);

    wxImage plain, changed, unfilled;
    {
        ModalScript script;
        script.Script(ChooseColour(wxNullColour), ModalScript::Is<TDialogColor>(), 1);
        script.Script(ChooseColour(red), ModalScript::Is<TDialogColor>(), 1);
        script.Script(ChooseColour(blue), ModalScript::Is<TDialogColor>(), 1);
        script.Script(
            [&](wxDialog* dialog) {
                plain = Sample(dialog);
                Click(ButtonLabelled(dialog, "Background Color")); // "No Color": stays unfilled
                unfilled = Sample(dialog);
                Click(ButtonLabelled(dialog, "Color"));
                Click(ButtonLabelled(dialog, "Background Color"));
                changed = Sample(dialog);
                PressButton(dialog, wxID_OK);
            },
            ModalScript::Is<TDialogDefaultData>());
        ChooseMenu(ID_DEFAULT_OBJECTS);
        EXPECT_EQ(script.Count(), 4);
    }
    ASSERT_TRUE(plain.IsOk());
    // The rounded rectangle (25, 25, 200 x 50): its inside, its left edge; the dimension on y = 200.
    EXPECT_EQ(PixelAt(plain, 125, 50), *wxWHITE);
    EXPECT_EQ(PixelAt(unfilled, 125, 50), *wxWHITE);
    EXPECT_EQ(PixelAt(changed, 125, 50), blue);
    EXPECT_EQ(PixelAt(plain, 5, 150), *wxWHITE);
    EXPECT_NE(PixelAt(plain, 25, 50), *wxWHITE);
    EXPECT_GT(PixelAt(changed, 25, 50).Red(), 100);
    EXPECT_LT(PixelAt(changed, 25, 50).Green(), 80);
    EXPECT_NE(PixelAt(changed, 125, 200), *wxWHITE) << "the sample dimension is drawn";
    int textPixels = 0;
    for (int y = 95; y < 130; ++y)
        for (int x = 25; x < 120; ++x)
            textPixels += PixelAt(changed, x, y) != *wxWHITE;
    EXPECT_GT(textPixels, 20) << "the sample text is drawn";

    EXPECT_EQ(DefaultPen->GetColour(), red);
    EXPECT_EQ(DefaultBrush->GetColour(), blue);
    EXPECT_EQ(DefaultBrush->GetStyle(), wxBRUSHSTYLE_SOLID);
    // The next line drawn takes the new pen.
    PrefRepeatAddObject = false;
    InputScript input(client, Drag({60, 80}, 90, 40));
    ClickTool(ID_TOOL_LINE);
    ASSERT_EQ(Document()->GetCount(), 1);
    EXPECT_EQ(Document()->GetObject(0)->GetPen().GetColour(), red);

    // The defaults reach the next run through the default-parameters file.
    const wxString path = wxFileName::CreateTempFileName("defaults");
    ASSERT_TRUE(WriteDefaultParameters(path));
    CreateDrawingResources();
    EXPECT_NE(DefaultPen->GetColour(), red);
    ASSERT_TRUE(ReadDefaultParameters(path));
    wxRemoveFile(path);
    EXPECT_EQ(DefaultPen->GetColour(), red);
    EXPECT_EQ(DefaultBrush->GetColour(), blue);
    EXPECT_EQ(DefaultBrush->GetStyle(), wxBRUSHSTYLE_SOLID);
}

namespace {

// Red, green, blue and alpha as the colour dialog's value texts show them.
std::vector<wxString> ShownValues(wxDialog* dialog)
{
    std::vector<wxString> values;
    for (int id : {ID_TEXT_RED, ID_TEXT_GREEN, ID_TEXT_BLUE, ID_TEXT_ALPHA})
        values.push_back(dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id))->GetValue());
    return values;
}

} // namespace

// Background Color opens on the fill as the object has it: an unfilled object on the colour its fill
// keeps with no opacity, a half transparent fill with its opacity. A fill of no colour at all, (0, 0, 0)
// with no opacity, opens on opaque white, the colour dialog's own start for it.
TEST_F(FrameObjectsTest, TheColourDialogOpensOnTheFillsColourAndTransparency)
{
    struct Case
    {
        const char* name;
        TBrush fill;
        std::vector<wxString> shown;
    };
    const Case cases[] = {
        {"unfilled, keeping white",
         TBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_TRANSPARENT),
         {"255", "255", "255", "0"}},
        {"unfilled, keeping a red",
         TBrush(wxColour(200, 30, 30), wxBRUSHSTYLE_TRANSPARENT),
         {"200", "30", "30", "0"}},
        {"half transparent blue",
         TBrush(wxColour(0, 0, 255, 128), wxBRUSHSTYLE_SOLID),
         {"0", "0", "255", "128"}},
        {"no colour", TBrush(wxColour(0, 0, 0, 0), wxBRUSHSTYLE_TRANSPARENT), {"255", "255", "255", "255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window shows the document, as the user finds it.
        ASSERT_TRUE(WaitUntilPainted(client));
        Document()->DeleteAll();
        auto* square = new TDataRectangle(40, 40, 120, 80);
        square->SetBrush(c.fill);
        Document()->AddObject(square, NOTIFY_ADDED, true, false);
        const TBrush before = square->GetBrush();
        for (const int answer : {wxID_CANCEL, wxID_OK}) {
            std::vector<wxString> shown;
            ModalScript script;
            script.Script(
                [&](wxDialog* dialog) {
                    shown = ShownValues(dialog);
                    PressButton(dialog, answer);
                },
                ModalScript::Is<TDialogColor>(), 1);
            PopupScript popup = PopupScript::Choose("Background Color");
            Mouse(wxEVT_RIGHT_DOWN, wxPoint(100, 80));
            Mouse(wxEVT_RIGHT_UP, wxPoint(100, 80));
            EXPECT_EQ(popup.Count(), 1);
            EXPECT_EQ(script.Count(), 1);
            EXPECT_EQ(shown, c.shown) << (answer == wxID_OK ? "OK" : "Cancel");
            if (answer == wxID_CANCEL || c.shown[3] != "255") {
                // Confirmed as shown, the fill is what it was.
                EXPECT_EQ(square->GetBrush(), before) << (answer == wxID_OK ? "OK" : "Cancel");
            }
        }
    }

    // The default objects' fill opens the same way.
    const TBrush savedDefault = *DefaultBrush;
    DefaultBrush->Assign(TBrush(wxColour(200, 30, 30), wxBRUSHSTYLE_TRANSPARENT));
    std::vector<wxString> shown;
    ModalScript script;
    script.Script(
        [&](wxDialog* dialog) {
            shown = ShownValues(dialog);
            PressButton(dialog, wxID_CANCEL);
        },
        ModalScript::Is<TDialogColor>(), 1);
    script.Script(
        [&](wxDialog* dialog) {
            Click(ButtonLabelled(dialog, "Background Color"));
            PressButton(dialog, wxID_CANCEL);
        },
        ModalScript::Is<TDialogDefaultData>(), 1);
    ChooseMenu(ID_DEFAULT_OBJECTS);
    DefaultBrush->Assign(savedDefault);
    EXPECT_EQ(shown, (std::vector<wxString>{"200", "30", "30", "0"}));
}
