#include <memory>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "canvas/client.h"
#include "render/page_picture.h"
#include "render/paint_threads.h"
#include "model/drawing_resources.h"
#include "canvas/yield.h"
#include "model/brush.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/pen.h"
#include "model/symbol.h"
#include "model/undo.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

const wxColour kPaper(255, 255, 200);
const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kGreen(0, 160, 0);

} // namespace

// Colours print as their components in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << "(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
}

namespace {

// An object that tells which layer pass drew it and which messages it got.
class TProbe : public TData
{
public:
    TProbe(int x, int y, int w, int h, const wxColour& fill, uint16_t onLayer)
    {
        x1 = x;
        y1 = y;
        x2 = x + w;
        y2 = y + h;
        SetPen(TPen(fill, 1, wxPENSTYLE_SOLID));
        SetBrush(TBrush(fill, wxBRUSHSTYLE_SOLID));
        SetLayer(onLayer);
    }
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override
    {
        drawnInPass.push_back(page ? page->GetActiveLayer() : 0);
        return TData::Draw(dc, mode, code, page);
    }
    int HandleMessage(int code, int a, int b, void* data) override
    {
        messages.push_back(code);
        if (code == ID_UPDATE_FIELDS) drawnWhenUpdated = drawnInPass.size();
        return TData::HandleMessage(code, a, b, data);
    }
    std::vector<uint16_t> drawnInPass;
    std::vector<int> messages;
    size_t drawnWhenUpdated = 99;
};

// Records the window areas the canvas invalidates.
class TRecordingClient : public TClient
{
public:
    using TClient::TClient;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        refreshed.push_back(rect ? *rect : wxRect(GetClientSize()));
        TClient::Refresh(erase, rect);
    }
    std::vector<wxRect> refreshed;
};

// Two pictures of one size alike but for smoothing: cairo smooths a slanted edge a few levels
// differently when the paint is clipped to a part.
bool SameButForSmoothing(const wxImage& one, const wxImage& other)
{
    if (one.GetSize() != other.GetSize()) return false;
    const size_t bytes = size_t(one.GetWidth()) * one.GetHeight() * 3;
    return std::equal(one.GetData(), one.GetData() + bytes, other.GetData(),
                      [](unsigned char a, unsigned char b) { return std::abs(a - b) <= 24; });
}

class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDrawingResources();
        frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(420, 340));
        frame->CreateStatusBar(2);
    }
    void TearDown() override
    {
        if (client) client->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        DeleteDrawingResources();
    }
    TRecordingClient* MakeClient(int pageWidth, int pageHeight)
    {
        client = new TRecordingClient(frame, pageWidth, pageHeight);
        document = std::make_unique<TDataManager>();
        document->AddObserver(client);
        client->SetManager(document.get());
        frame->Show();
        frame->SendSizeEvent();
        // On the screen, where the real clicks and the toolkit's own paints reach it.
        EXPECT_TRUE(WaitUntilShown(frame));
        return client;
    }
    TProbe* Add(TProbe* object)
    {
        document->AddObject(object, NOTIFY_ADDED, true, false);
        return object;
    }
    // The canvas painted into a bitmap as large as the area, scroll and zoom as they are.
    wxImage PaintToImage(const wxRect& area)
    {
        wxBitmap bitmap(area.width, area.height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetDeviceOrigin(-area.x, -area.y);
            client->PaintArea(dc, area);
        }
        return bitmap.ConvertToImage();
    }
    void Repaint()
    {
        client->Refresh(false);
        client->Update();
        YieldEvents();
    }

    wxFrame* frame = nullptr;
    TRecordingClient* client = nullptr;
    std::unique_ptr<TDataManager> document;
};

TEST_F(ClientTest, ZoomIsClampedAndMarksTheDocument)
{
    MakeClient(10000, 8000);
    EXPECT_DOUBLE_EQ(client->GetZoom(), 1.0);
    EXPECT_EQ(client->IsModified(), 0);

    EXPECT_EQ(client->SetZoom(0.05), 1);
    EXPECT_DOUBLE_EQ(client->GetZoom(), 0.1);
    EXPECT_EQ(client->GetVirtualSize(), wxSize(1000, 800));
    EXPECT_EQ(client->IsModified(), 1);

    EXPECT_EQ(client->SetZoom(20), 1);
    EXPECT_DOUBLE_EQ(client->GetZoom(), 10.0);
    EXPECT_EQ(client->GetVirtualSize(), wxSize(100000, 80000));

    client->SetModified(0);
    client->refreshed.clear();
    EXPECT_EQ(client->SetZoom(10.0), 0) << "the current zoom again";
    EXPECT_EQ(client->IsModified(), 0);
    EXPECT_TRUE(client->refreshed.empty());

    EXPECT_EQ(client->SetZoom(2.5), 1);
    EXPECT_EQ(client->GetVirtualSize(), wxSize(25000, 20000));
}

TEST_F(ClientTest, PageAndDeviceConversionsRoundTripWithScrolling)
{
    MakeClient(20000, 20000);
    for (const double zoom : {0.1, 0.125, 1.0, 2.5, 10.0}) {
        SCOPED_TRACE(zoom);
        client->SetZoom(zoom);
        client->Scroll(7, 9); // 70, 90 pixels
        ASSERT_EQ(client->CalcUnscrolledPosition(wxPoint(0, 0)), wxPoint(70, 90));
        // The finer of the two grids always comes back exactly; the coarser within half a step.
        for (const wxPoint device : {wxPoint(0, 0), wxPoint(5, 5), wxPoint(133, 57), wxPoint(-3, 250)}) {
            const wxPoint back = client->PageToDevice(client->DeviceToPage(device));
            if (zoom <= 1.0) {
                EXPECT_EQ(back, device);
            } else {
                EXPECT_LE(std::abs(back.x - device.x), zoom / 2 + 0.5);
                EXPECT_LE(std::abs(back.y - device.y), zoom / 2 + 0.5);
            }
        }
        for (const wxPoint page : {wxPoint(0, 0), wxPoint(35, 45), wxPoint(1200, 880)}) {
            const wxPoint back = client->DeviceToPage(client->PageToDevice(page));
            if (zoom >= 1.0) {
                EXPECT_EQ(back, page);
            } else {
                EXPECT_LE(std::abs(back.x - page.x), 0.5 / zoom + 0.5);
                EXPECT_LE(std::abs(back.y - page.y), 0.5 / zoom + 0.5);
            }
        }
        const wxRect pageRect(40, 60, 300, 200);
        const wxRect device = client->PageRectToDevice(pageRect);
        EXPECT_EQ(device.GetPosition(), client->PageToDevice(pageRect.GetPosition()));
        if (zoom >= 1.0) {
            EXPECT_EQ(client->DeviceRectToPage(device), pageRect);
        }
    }

    client->SetZoom(1.0);
    client->Scroll(3, 4);
    EXPECT_EQ(client->DeviceToPage(wxPoint(5, 5)), wxPoint(35, 45));
    EXPECT_EQ(client->PageToDevice(wxPoint(35, 45)), wxPoint(5, 5));

    client->SetZoom(3.0);
    client->Scroll(0, 0);
    EXPECT_EQ(client->DeviceToPage(wxPoint(1, 0)).x, 0);
    EXPECT_EQ(client->DeviceToPage(wxPoint(2, 0)).x, 1);
    EXPECT_EQ(client->DeviceToPage(wxPoint(-2, 0)).x, -1);
    EXPECT_EQ(client->PageToDevice(wxPoint(1, 0)).x, 3);
}

TEST_F(ClientTest, UnitConversionsFollowThePageRatio)
{
    MakeClient(100, 100);
    client->GetPage()->SetRatio(0.5);
    EXPECT_EQ(client->UnitsToPoint(wxRealPoint(1.25, -1.25)), wxPoint(3, -3));
    EXPECT_EQ(client->UnitsToSize(wxRealPoint(2.0, 0.7)), wxSize(4, 1));
    EXPECT_EQ(client->UnitsToPixels(-0.75), -2);
    EXPECT_DOUBLE_EQ(client->PointToUnits(wxPoint(10, -4)).x, 5.0);
    EXPECT_DOUBLE_EQ(client->PointToUnits(wxPoint(10, -4)).y, -2.0);
    EXPECT_DOUBLE_EQ(client->SizeToUnits(wxSize(6, 8)).y, 4.0);
    EXPECT_DOUBLE_EQ(client->PixelsToUnits(7), 3.5);
    EXPECT_DOUBLE_EQ(client->PixelsToUnitsD(0.5), 0.25);
    EXPECT_DOUBLE_EQ(client->AreaToUnits(100.0), 25.0);

    client->GetPage()->SetRatio(0.0);
    EXPECT_EQ(client->UnitsToPoint(wxRealPoint(1.5, -2.5)), wxPoint(2, -3)) << "a ratio of 0 divides by 1";
    EXPECT_EQ(client->UnitsToPixels(4.4), 4);
}

TEST(ClientHelpers, ClampAndRange)
{
    EXPECT_TRUE(IsInRange(1, 1, 9));
    EXPECT_TRUE(IsInRange(9, 1, 9));
    EXPECT_FALSE(IsInRange(10, 1, 9));
    EXPECT_DOUBLE_EQ(ClampDouble(0.05, 0.1, 10.0), 0.1);
    EXPECT_DOUBLE_EQ(ClampDouble(11.0, 0.1, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(ClampDouble(2.0, 0.1, 10.0), 2.0);
    EXPECT_EQ(ClampInt(-4, 0, 5), 0);
    EXPECT_EQ(ClampInt(6, 0, 5), 5);
}

TEST_F(ClientTest, PaintsPaperBorderAndGrid)
{
    MakeClient(100, 80);
    TPage* page = client->GetPage();
    page->SetBackgroundColour(kPaper);
    page->ShowGrid(1);
    page->SetGridSizeXY(10, 10);
    const wxImage image = PaintToImage(wxRect(0, 0, 120, 100));
    const wxColour grid = GridPen->GetColour();

    EXPECT_EQ(PixelAt(image, 110, 50), *wxLIGHT_GREY) << "the window around the page";
    EXPECT_EQ(PixelAt(image, 50, 90), *wxLIGHT_GREY);
    EXPECT_EQ(PixelAt(image, 0, 45), *wxBLACK) << "left border";
    EXPECT_EQ(PixelAt(image, 99, 45), *wxBLACK) << "right border";
    EXPECT_EQ(PixelAt(image, 45, 0), *wxBLACK) << "top border";
    EXPECT_EQ(PixelAt(image, 45, 79), *wxBLACK) << "bottom border";
    for (int x = 10; x <= 90; x += 10)
        EXPECT_EQ(PixelAt(image, x, 45), grid) << "vertical line at " << x;
    for (int y = 10; y <= 70; y += 10)
        EXPECT_EQ(PixelAt(image, 45, y), grid) << "horizontal line at " << y;
    EXPECT_EQ(PixelAt(image, 15, 15), kPaper);
    EXPECT_EQ(PixelAt(image, 95, 75), kPaper) << "no line at the page edge";
    EXPECT_EQ(PixelAt(image, 10, 3), grid) << "lines start inside the border";

    page->SetGridSizeXY(0, 10);
    const wxImage noStep = PaintToImage(wxRect(0, 0, 120, 100));
    EXPECT_EQ(PixelAt(noStep, 10, 45), kPaper);
    EXPECT_EQ(PixelAt(noStep, 45, 10), kPaper);
    EXPECT_EQ(PixelAt(noStep, 0, 45), *wxBLACK);

    page->SetGridSizeXY(10, 10);
    page->ShowGrid(0);
    const wxImage gridOff = PaintToImage(wxRect(0, 0, 120, 100));
    EXPECT_EQ(PixelAt(gridOff, 10, 45), kPaper);
}

TEST_F(ClientTest, GridAndPageFollowZoomAndScroll)
{
    MakeClient(2000, 2000);
    TPage* page = client->GetPage();
    page->SetBackgroundColour(kPaper);
    page->ShowGrid(1);
    page->SetGridSizeXY(50, 50);
    client->SetZoom(2.0);
    client->Scroll(10, 0); // 100 pixels: page x 50 is at device x 0
    const wxImage image = PaintToImage(wxRect(0, 0, 300, 200));
    const wxColour grid = GridPen->GetColour();
    EXPECT_NE(PixelAt(image, 100, 30), kPaper) << "page x 100 at device x 100";
    EXPECT_EQ(PixelAt(image, 50, 30), kPaper);
    EXPECT_NE(PixelAt(image, 30, 100), kPaper) << "page y 50 at device y 100";
    (void)grid;
}

TEST_F(ClientTest, LayersDrawFromTheEighthToTheFirstAndSkipHiddenOnes)
{
    MakeClient(200, 200);
    TPage* page = client->GetPage();
    page->SetBackgroundColour(*wxWHITE);
    page->SetActiveLayer(LAYER_5);
    // Listed first, on layer 1: drawn last, so on top of the layer-2 object listed after it.
    TProbe* top = Add(new TProbe(20, 20, 60, 60, kRed, LAYER_1));
    TProbe* below = Add(new TProbe(50, 50, 60, 60, kBlue, LAYER_2));
    TProbe* hidden = Add(new TProbe(120, 120, 40, 40, kGreen, LAYER_3));
    TProbe* twice = Add(new TProbe(150, 20, 20, 20, kGreen, LAYER_6 | LAYER_7));
    page->SetVisibleLayers(LAYER_MASK_ALL & ~LAYER_3);
    for (TProbe* p : {top, below, hidden, twice})
        p->drawnInPass.clear();

    const wxImage image = PaintToImage(wxRect(0, 0, 200, 200));
    EXPECT_EQ(PixelAt(image, 65, 65), kRed) << "layer 1 lies on top of layer 2";
    EXPECT_EQ(PixelAt(image, 100, 100), kBlue);
    EXPECT_EQ(PixelAt(image, 140, 140), *wxWHITE) << "a hidden layer is not drawn";
    EXPECT_TRUE(hidden->drawnInPass.empty());
    EXPECT_EQ(top->drawnInPass, std::vector<uint16_t>{LAYER_1});
    EXPECT_EQ(below->drawnInPass, std::vector<uint16_t>{LAYER_2});
    EXPECT_EQ(twice->drawnInPass, (std::vector<uint16_t>{LAYER_7, LAYER_6})) << "once in each pass";
    EXPECT_EQ(client->GetActiveLayer(), LAYER_5) << "the user's active layer is back";
}

TEST_F(ClientTest, AutomaticTextsAreUpdatedBeforeDrawing)
{
    MakeClient(200, 200);
    TProbe* field = Add(new TProbe(10, 10, 20, 20, kRed, LAYER_1));
    TProbe* plain = Add(new TProbe(40, 10, 20, 20, kRed, LAYER_1));
    field->SetFlag(DATA_FIELD_TEXT, true);
    for (TProbe* p : {field, plain}) {
        p->messages.clear();
        p->drawnInPass.clear();
    }
    PaintToImage(wxRect(0, 0, 100, 100));
    EXPECT_EQ(field->messages, std::vector<int>{ID_UPDATE_FIELDS});
    EXPECT_EQ(field->drawnWhenUpdated, 0u) << "the text is refreshed before it is drawn";
    EXPECT_TRUE(plain->messages.empty());
}

TEST_F(ClientTest, OnlyObjectsInTheRepaintedAreaAreDrawn)
{
    MakeClient(2000, 2000);
    TProbe* inside = Add(new TProbe(10, 10, 20, 20, kRed, LAYER_1));
    TProbe* outside = Add(new TProbe(900, 900, 20, 20, kRed, LAYER_1));
    TProbe* turned = Add(new TProbe(150, 40, 100, 4, kBlue, LAYER_1));
    turned->angle = 90; // turned about its pivot, it reaches into the area
    for (TProbe* p : {inside, outside, turned})
        p->drawnInPass.clear();
    PaintToImage(wxRect(0, 0, 150, 150));
    EXPECT_EQ(inside->drawnInPass.size(), 1u);
    EXPECT_TRUE(outside->drawnInPass.empty());
    TRect drawn;
    turned->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
    EXPECT_EQ(turned->drawnInPass.size(), drawn.x1 <= 150 ? 1u : 0u);

    // A moved object is measured again when the document is told of the change.
    outside->MoveBy(-880, -880);
    document->NotifyObservers(outside, NOTIFY_AFTER_CHANGE);
    outside->drawnInPass.clear();
    PaintToImage(wxRect(0, 0, 150, 150));
    EXPECT_EQ(outside->drawnInPass.size(), 1u);
}

TEST_F(ClientTest, ARegionPaintShowsWhatTheWholePagePaintShowsThere)
{
    MakeClient(400, 300);
    DModuleUndo stack(32);
    document->SetUndoModule(&stack, UNDO_MODULE_MANAGER);
    std::mt19937 random(5);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto add = [&] {
        auto* probe = new TProbe(uniform(-20, 380), uniform(-20, 280), uniform(1, 60), uniform(1, 60),
                                 wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), LAYER_1);
        probe->SetPen(TPen(*wxBLACK, uniform(1, 5), wxPENSTYLE_SOLID));
        document->AddObject(probe, NOTIFY_ADDED, true, true);
    };
    for (int i = 0; i < 50; ++i)
        add();
    for (int step = 0; step < 40; ++step) {
        TData* any = document->GetObject(uniform(0, document->GetCount() - 1));
        switch (uniform(0, 4)) {
        case 0:
            add();
            break;
        case 1:
            document->DeleteObject(any);
            break;
        case 2:
            any->MoveBy(uniform(-80, 80), uniform(-80, 80));
            any->SetPen(TPen(*wxBLACK, uniform(1, 9), wxPENSTYLE_SOLID));
            document->NotifyObservers(any, NOTIFY_AFTER_CHANGE);
            break;
        case 3:
            document->BringToBottom(any, false);
            break;
        default:
            document->UndoLast();
        }
        const wxImage whole = PaintToImage(wxRect(0, 0, 400, 300));
        const wxRect area(uniform(0, 300), uniform(0, 200), uniform(10, 100), uniform(10, 100));
        const wxImage region = PaintToImage(area);
        const wxImage crop = whole.GetSubImage(area);
        const size_t bytes = size_t(area.width) * area.height * 3;
        ASSERT_TRUE(std::equal(region.GetData(), region.GetData() + bytes, crop.GetData()))
            << "step " << step;
    }
    document->DeleteAll();
}

TEST_F(ClientTest, AScrollMovesTheLastPaintAndPaintsWhatCameIntoViewOrChanged)
{
    MakeClient(3000, 3000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    std::mt19937 random(11);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<TProbe*> probes;
    for (int i = 0; i < 400; ++i) {
        auto* probe = new TProbe(uniform(0, 900), uniform(0, 900), uniform(2, 50), uniform(2, 50),
                                 wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), LAYER_1);
        probe->SetPen(TPen(*wxBLACK, uniform(1, 4), wxPENSTYLE_SOLID));
        probes.push_back(Add(probe));
    }
    // Turned rectangles, so that smoothed edges of every slope are moved too.
    for (int i = 0; i < 60; ++i) {
        auto* turned = new TDataRectangle(uniform(0, 900), uniform(0, 900), uniform(5, 60), uniform(5, 60));
        turned->SetPen(TPen(wxColour(uniform(0, 255), 0, 0), uniform(1, 3), wxPENSTYLE_SOLID));
        turned->angle = uniform(1, 359);
        document->AddObject(turned, NOTIFY_ADDED, true, false);
    }
    Repaint();
    const wxSize size = client->GetLastPaint().GetSize();
    ASSERT_GT(size.y, 150);
    const wxRect middle = wxRect(size).Deflate(60);

    struct Step
    {
        int x, y; // scroll position in units of 10 pixels
        bool change;
        bool inView; // some of the picture stays in view
    };
    // Down, up, right with an object changed before the paint, diagonally, past the window and back.
    const Step steps[] = {{0, 3, false, true}, {0, 1, false, true},   {3, 1, true, true},
                          {5, 4, false, true}, {5, 60, false, false}, {0, 0, false, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "scrolled to " << step.x << ", " << step.y);
        TProbe* changed = nullptr;
        TRect changedArea; // in the page, before and after the change
        if (step.change) {
            // One in the middle of the window, away from what the scroll brings into view.
            for (TProbe* probe : probes)
                if (!changed && middle.Contains(client->PageRectToDevice(
                                    wxRect(probe->x1, probe->y1, probe->GetWidth(), probe->GetHeight()))))
                    changed = probe;
            ASSERT_NE(changed, nullptr);
            changed->GetBounds(&changedArea, BOUNDS_ROTATED_WIDE);
            document->NotifyObservers(changed, NOTIFY_BEFORE_CHANGE);
            changed->MoveBy(15, -10);
            changedArea.x1 -= 5;
            changedArea.y1 -= 15;
            changedArea.x2 += 20;
            changedArea.y2 += 5;
            changed->SetBrush(TBrush(kGreen, wxBRUSHSTYLE_SOLID));
            document->NotifyObservers(changed, NOTIFY_AFTER_CHANGE);
        }
        const wxPoint before = client->CalcUnscrolledPosition(wxPoint(0, 0));
        for (TProbe* probe : probes)
            probe->drawnInPass.clear();
        // The picture follows the scroll before the toolkit's paint comes, as for a drag in a
        // scrolled view; the toolkit's paint (which may ask for the whole window) follows below.
        client->Scroll(step.x, step.y);
        client->BringLastPaintUpToDate();
        const wxPoint shift = before - client->CalcUnscrolledPosition(wxPoint(0, 0));
        std::vector<bool> drawnByThePaint;
        for (TProbe* probe : probes)
            drawnByThePaint.push_back(!probe->drawnInPass.empty());

        const wxImage kept = client->GetLastPaint().ConvertToImage();
        const wxImage fresh = PaintToImage(wxRect(size));
        EXPECT_TRUE(SameButForSmoothing(kept, fresh)) << "the kept picture shows what a whole paint shows";

        // What stayed in view and did not change is not drawn again.
        if (step.inView) {
            ASSERT_TRUE(std::abs(shift.x) < size.x && std::abs(shift.y) < size.y);
            int drawnAgain = 0, there = 0;
            for (size_t i = 0; i < probes.size(); ++i) {
                TProbe* probe = probes[i];
                TRect drawn;
                probe->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
                if (changed && drawn.x1 <= changedArea.x2 && drawn.x2 >= changedArea.x1 &&
                    drawn.y1 <= changedArea.y2 && drawn.y2 >= changedArea.y1)
                    continue; // marked for repainting by the change
                const wxRect device = client->PageRectToDevice(
                    wxRect(drawn.x1, drawn.y1, drawn.GetWidth() + 1, drawn.GetHeight() + 1));
                if (!middle.Contains(device)) continue;
                ++there;
                drawnAgain += drawnByThePaint[i];
            }
            EXPECT_GT(there, 0);
            EXPECT_EQ(drawnAgain, 0);
        }
        client->Update();
        YieldEvents();
    }

    // Through the toolkit's own paints: the scrollbars do not ask for the page again once the
    // strip that came into view is painted.
    client->Scroll(0, 4);
    client->Update();
    YieldEvents();
    for (TProbe* probe : probes)
        probe->drawnInPass.clear();
    client->Scroll(0, 8);
    // The strip the scroll marked is drawn; then what the server answered to it (the areas it exposed)
    // is handled and drawn too.
    ASSERT_TRUE(WaitForFrame(client));
    HandleServerEvents();
    ASSERT_TRUE(WaitForFrame(client));
    int drawn = 0, inMiddle = 0;
    for (TProbe* probe : probes) {
        if (!middle.Contains(client->PageRectToDevice(
                wxRect(probe->x1, probe->y1, probe->GetWidth() + 1, probe->GetHeight() + 1))))
            continue;
        ++inMiddle;
        drawn += !probe->drawnInPass.empty();
    }
    EXPECT_GT(inMiddle, 0);
    EXPECT_EQ(drawn, 0) << "objects in view that did not move were painted again";
    document->DeleteAll();
}

struct ScrolledBackCase
{
    const char* name;
    int page;
    double zoom;
    wxPoint away;     // scroll position in units of 10 pixels
    int zoomsBetween; // zooms gone through while away, the change made at the last, and back
    bool kept;        // a page picture still holds the window's first place
};

class PagePictureTest : public ClientTest, public testing::WithParamInterface<ScrolledBackCase>
{
};

TEST_P(PagePictureTest, WhatScrollsBackIntoViewIsShownFromThePagePictureUnlessItChanged)
{
    const ScrolledBackCase& test = GetParam();
    {
        MakeClient(test.page, test.page);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        client->SetZoom(test.zoom);
        std::mt19937 random(5);
        auto uniform = [&random](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        std::vector<TProbe*> probes;
        for (int i = 0; i < 300; ++i)
            probes.push_back(Add(new TProbe(uniform(0, 150), uniform(0, 150), uniform(2, 20), uniform(2, 20),
                                            wxColour(uniform(0, 255), uniform(0, 255), 0), LAYER_1)));
        // Drawn last, so on top of the others.
        TProbe* changed = Add(new TProbe(60, 50, 12, 10, kRed, LAYER_1));
        probes.push_back(changed);
        client->Scroll(0, 0);
        Repaint();
        const wxSize size = client->GetLastPaint().GetSize();
        // The objects well inside the window at its first place.
        std::vector<TProbe*> inView;
        for (TProbe* probe : probes)
            if (wxRect(size).Deflate(4).Contains(client->PageRectToDevice(
                    wxRect(probe->x1, probe->y1, probe->GetWidth() + 1, probe->GetHeight() + 1))))
                inView.push_back(probe);

        client->Scroll(test.away.x, test.away.y);
        client->BringLastPaintUpToDate();
        ASSERT_NE(std::find(inView.begin(), inView.end(), changed), inView.end());
        // One object that is out of view changes, at another zoom where one is asked for.
        const auto change = [&] {
            document->NotifyObservers(changed, NOTIFY_BEFORE_CHANGE);
            changed->SetBrush(TBrush(kBlue, wxBRUSHSTYLE_SOLID));
            document->NotifyObservers(changed, NOTIFY_AFTER_CHANGE);
        };
        if (test.zoomsBetween > 0) {
            for (int step = 0; step < test.zoomsBetween; ++step) {
                client->SetZoom(test.zoom * (2 + step));
                client->BringLastPaintUpToDate();
            }
            change();
            client->BringLastPaintUpToDate();
            client->SetZoom(test.zoom);
            client->Scroll(test.away.x, test.away.y);
            client->BringLastPaintUpToDate();
        } else {
            change();
        }
        for (TProbe* probe : probes)
            probe->drawnInPass.clear();

        client->Scroll(0, 0);
        client->BringLastPaintUpToDate();
        int drawnAgain = 0, untouched = 0;
        TRect changedArea;
        changed->GetBounds(&changedArea, BOUNDS_ROTATED_WIDE);
        for (TProbe* probe : inView) {
            if (probe == changed) continue;
            // What the change's area takes with it: smoothing margins, and more for a mark made at another
            // zoom.
            const bool nearChange = probe->x1 <= changedArea.x2 + 12 && probe->x2 >= changedArea.x1 - 12 &&
                                    probe->y1 <= changedArea.y2 + 12 && probe->y2 >= changedArea.y1 - 12;
            if (nearChange) continue;
            ++untouched;
            drawnAgain += !probe->drawnInPass.empty();
        }
        EXPECT_FALSE(changed->drawnInPass.empty());
        ASSERT_GT(untouched, 20);
        if (test.kept)
            EXPECT_EQ(drawnAgain, 0) << "objects that did not change were drawn again";
        else
            EXPECT_EQ(drawnAgain, untouched) << "a picture the canvas gave up was shown";
        const wxImage shown = client->GetLastPaint().ConvertToImage();
        const wxImage fresh = PaintToImage(wxRect(size));
        EXPECT_TRUE(SameButForSmoothing(shown, fresh)) << "the window shows what a whole paint shows";
        const wxPoint inside = client->PageToDevice(wxPoint(changed->x1 + 5, changed->y1 + 5));
        EXPECT_EQ(PixelAt(shown, inside.x, inside.y), kBlue) << "the change shows";

        document->DeleteAll();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scrolls, PagePictureTest,
    testing::Values(
        ScrolledBackCase{"whole_page_in_the_picture", 900, 1.0, {0, 30}, 0, true},
        ScrolledBackCase{"zoomed_page_larger_than_the_picture_a_little_away", 3000, 4.0, {20, 30}, 0, true},
        ScrolledBackCase{"zoomed_page_larger_than_the_picture_far_away", 3000, 4.0, {900, 900}, 0, false},
        ScrolledBackCase{"zoomed_in_and_back", 900, 1.0, {0, 30}, 1, true},
        ScrolledBackCase{
            "zoomed_in_and_back_at_a_zoom_larger_than_the_picture", 3000, 2.0, {20, 30}, 1, true},
        ScrolledBackCase{"zoomed_in_twice_and_back", 900, 1.0, {0, 30}, 2, false}),
    [](const testing::TestParamInfo<ScrolledBackCase>& info) { return std::string(info.param.name); });

struct ScrolledViewCase
{
    const char* name;
    double zoom;
    bool pastTheBudget; // the zoomed page holds more pixels than the picture behind the window
    bool inTiles;       // painted on several threads
};

class ScrolledViewTest : public ClientTest, public testing::WithParamInterface<ScrolledViewCase>
{
};

// Scrolled with the scroll bars' events, the window as the X server shows it is what a canvas
// that paints the same view afresh shows (as Page > Redraw All paints it): where the zoomed page is
// larger than the picture the canvas keeps behind its window, that picture moves with the window
// and must keep each pixel it keeps at its own place.
TEST_P(ScrolledViewTest, TheWindowShowsWhatAFreshPaintShowsAfterEveryScroll)
{
    const ScrolledViewCase& test = GetParam();
    if (test.inTiles) {
        ASSERT_GE(GetPaintThreadCount(), 2)
            << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    }
    MakeClient(800, 1000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    client->SetPaintInTiles(test.inTiles);
    client->SetZoom(test.zoom);
    const wxSize virtualSize = client->GetVirtualSize();
    ASSERT_EQ(int64_t{virtualSize.x} * virtualSize.y > TPagePicture::kMaxPixels, test.pastTheBudget);
    // Shapes all over the page, each of its own colour, so that one shown at another's place shows.
    std::mt19937 random(23);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 600; ++i) {
        auto* probe = new TProbe(uniform(0, 780), uniform(0, 980), uniform(4, 40), uniform(4, 40),
                                 wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), LAYER_1);
        probe->SetPen(TPen(*wxBLACK, uniform(1, 3), wxPENSTYLE_SOLID));
        Add(probe);
    }
    // The view painted afresh, in a window of the same size beside this one.
    frame->Move(0, 0);
    auto* beside =
        new wxFrame(nullptr, wxID_ANY, "fresh", wxPoint(frame->GetSize().x + 20, 0), frame->GetSize());
    beside->CreateStatusBar(2);
    auto* fresh = new TClient(beside, 800, 1000);
    fresh->GetPage()->SetBackgroundColour(*wxWHITE);
    fresh->SetPaintInTiles(test.inTiles);
    fresh->SetZoom(test.zoom);
    fresh->SetManager(document.get());
    beside->Show();
    beside->SendSizeEvent();
    Repaint();
    YieldEvents();
    ASSERT_EQ(fresh->GetClientSize(), client->GetClientSize());

    const auto scrollTo = [&](int orientation, int position) {
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, position, orientation);
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
    };
    const auto page = [&](int orientation, bool down) {
        wxScrollWinEvent event(down ? wxEVT_SCROLLWIN_PAGEDOWN : wxEVT_SCROLLWIN_PAGEUP, 0, orientation);
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
    };
    // Down the page and back up a page at a time, across and back, then drags of the thumb by a few
    // pages and jumps anywhere: what the picture kept from before a move shows again on the way
    // back.
    struct TScroll
    {
        int orientation;
        int pages; // at a time; 0: a jump anywhere
        int times;
    };
    const TScroll walk[] = {{wxVERTICAL, 1, 9},    {wxVERTICAL, -1, 9}, {wxHORIZONTAL, 1, 7},
                            {wxHORIZONTAL, -1, 7}, {wxVERTICAL, 3, 2},  {wxVERTICAL, 0, 6}};
    int step = 0;
    for (const TScroll& part : walk)
        for (int i = 0; i < part.times; ++i) {
            ++step;
            if (part.pages == 0)
                scrollTo(part.orientation, uniform(0, client->GetScrollRange(part.orientation)));
            else if (part.pages == 1 || part.pages == -1)
                page(part.orientation, part.pages > 0);
            else
                scrollTo(part.orientation, client->GetScrollPos(part.orientation) +
                                               part.pages * client->GetScrollPageSize(part.orientation) +
                                               uniform(-3, 3));
            client->Update();
            const wxImage shown = ShownPictureOf(client);
            const wxPoint start = client->GetViewStart();
            fresh->Scroll(start.x, start.y);
            fresh->Refresh(true);
            fresh->Update();
            const wxImage painted = ShownPictureOf(fresh);
            ASSERT_TRUE(shown.IsOk() && painted.IsOk()) << "the X server gave no picture of the windows";
            ASSERT_EQ(fresh->CalcUnscrolledPosition(wxPoint(0, 0)),
                      client->CalcUnscrolledPosition(wxPoint(0, 0)));
            EXPECT_TRUE(SameButForSmoothing(shown, painted))
                << "step " << step << ", the window at " << start.x * 10 << ", " << start.y * 10
                << ": the window shows other places of the page than a fresh paint";
        }
    fresh->SetManager(nullptr);
    beside->Destroy();
    document->DeleteAll();
}

INSTANTIATE_TEST_SUITE_P(
    ZoomsAndThreads, ScrolledViewTest,
    testing::Values(ScrolledViewCase{"page_within_the_picture", 2.0, false, false},
                    ScrolledViewCase{"page_within_the_picture_in_tiles", 2.0, false, true},
                    ScrolledViewCase{"zoom_250_past_the_picture", 2.5, true, false},
                    ScrolledViewCase{"zoom_250_past_the_picture_in_tiles", 2.5, true, true},
                    ScrolledViewCase{"zoom_300_past_the_picture", 3.0, true, false},
                    ScrolledViewCase{"zoom_400_past_the_picture", 4.0, true, false},
                    ScrolledViewCase{"zoom_400_past_the_picture_in_tiles", 4.0, true, true}),
    [](const testing::TestParamInfo<ScrolledViewCase>& info) { return std::string(info.param.name); });

// An image without its picture shows its frame and its file name; a name longer than the frame
// stays within it, so that the strip a scroll brings into view shows what Page > Redraw All shows.
TEST_F(ClientTest, AnImageWithoutItsPictureShowsAfterAScrollWhatRedrawAllShows)
{
    MakeClient(1600, 1000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    const int windowWidth = client->GetClientSize().x;
    ASSERT_GT(windowWidth, 200);
    // The frame ends well inside the window; its name would run far past the window's right edge.
    auto* image = new TImage(windowWidth - 160, 60, 60, 40);
    EXPECT_FALSE(image->LoadFile("/nowhere/a-picture-file-whose-name-runs-far-out-of-its-frame-and-on.png"));
    image->SetLayer(LAYER_1);
    document->AddObject(image, NOTIFY_ADDED, true, false);
    Repaint();

    // A step of the scroll bar to the right at a time: each brings a strip of the name's row into view.
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(testing::Message() << "scroll step " << step);
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, step * 6, wxHORIZONTAL);
        event.SetEventObject(client);
        client->GetEventHandler()->ProcessEvent(event);
        client->Update();
        ASSERT_EQ(client->CalcUnscrolledPosition(wxPoint(0, 0)).x, step * 60);
        const wxImage shown = ShownPictureOf(client);
        // Page > Redraw All.
        client->Refresh(true);
        client->Update();
        const wxImage redrawn = ShownPictureOf(client);
        ASSERT_TRUE(shown.IsOk() && redrawn.IsOk()) << "the X server gave no picture of the window";
        ASSERT_EQ(shown.GetSize(), redrawn.GetSize());
        int differing = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                differing += PixelAt(shown, x, y) != PixelAt(redrawn, x, y);
        EXPECT_EQ(differing, 0) << "the window after the scroll is not what Redraw All shows";
        // The name shows in the frame and nowhere to the right of it.
        const wxRect frame =
            client->PageRectToDevice(wxRect(image->x1, image->y1, image->GetWidth(), image->GetHeight()));
        int inFrame = 0, pastFrame = 0;
        for (int y = frame.y + 2; y < frame.GetBottom() - 1; ++y)
            for (int x = 0; x < redrawn.GetWidth(); ++x) {
                const bool dark = PixelAt(redrawn, x, y).Red() < 128;
                if (x > frame.x + 2 && x < frame.GetRight() - 1) inFrame += dark;
                if (x > frame.GetRight() + 1) pastFrame += dark;
            }
        EXPECT_GT(inFrame, 0) << "the name is not written in the frame";
        EXPECT_EQ(pastFrame, 0) << "the name runs out of the frame";
    }
    document->DeleteAll();
}

TEST_F(ClientTest, DashedLinesKeepEveryDashWhereAnEditPaintsANarrowPartAcrossThem)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    MakeClient(400, 400);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    // Dashed lines of every corner kind (the round one is every new pen's), upright and slanted,
    // and a thin line across them that is moved a pixel at a time: each move paints a narrow band.
    const wxPenJoin joins[] = {wxJOIN_ROUND, wxJOIN_BEVEL, wxJOIN_MITER};
    for (int i = 0; i < 12; ++i) {
        auto* dashed = new TDataLine(30 + i * 25, 5, 30 + i * 25 + (i % 3) * 7, 290);
        TPen pen(kBlue, 1 + i % 2, i % 2 ? wxPENSTYLE_LONG_DASH : wxPENSTYLE_SHORT_DASH);
        pen.SetJoin(joins[i % 3]);
        dashed->SetPen(pen);
        dashed->SetLayer(LAYER_1);
        document->AddObject(dashed, NOTIFY_ADDED, true, false);
    }
    auto* across = new TDataLine(10, 40, 390, 40);
    across->SetPen(TPen(kRed, 1, wxPENSTYLE_SOLID));
    across->SetLayer(LAYER_1);
    document->AddObject(across, NOTIFY_ADDED, true, false);
    Repaint();
    for (int step = 0; step < 60; ++step) {
        document->NotifyObservers(across, NOTIFY_BEFORE_CHANGE);
        across->MoveBy(0, 3);
        document->NotifyObservers(across, NOTIFY_AFTER_CHANGE);
        client->Update();
        YieldEvents();
    }
    const wxImage shown = client->GetLastPaint().ConvertToImage();
    EXPECT_TRUE(SameButForSmoothing(shown, PaintToImage(wxRect(shown.GetSize()))))
        << "a dash is missing where the moving line was";
    document->DeleteAll();
}

TEST_F(ClientTest, InstancesFarFromTheOriginAreDrawnWholeInAnyRepaintedPart)
{
    MakeClient(4000, 4000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    auto* definition = new TDataGroupSymbol();
    definition->SetName("box");
    definition->x2 = definition->y2 = 100;
    auto* box = new TDataRectangle(0, 0, 100, 100);
    box->SetPen(TPen(kBlue, 1, wxPENSTYLE_SOLID));
    box->SetBrush(TBrush(kBlue, wxBRUSHSTYLE_SOLID));
    box->SetFlag(DATA_NO_CROSS, true);
    definition->Add(box);
    ASSERT_TRUE(document->AddSymbol(definition));
    auto* instance = new TDataSymbol(document.get(), 3000, 2000, "box");
    instance->SetFlag(DATA_NO_CROSS, true);
    document->AddObject(instance, NOTIFY_ADDED, true, false);

    client->Scroll(295, 195); // page (2950, 1950) at the window's top-left corner
    // The whole window, then a part holding only the instance's lower right quarter.
    const wxImage whole = PaintToImage(wxRect(0, 0, 200, 200));
    EXPECT_EQ(PixelAt(whole, 100, 100), kBlue);
    EXPECT_EQ(PixelAt(whole, 40, 40), *wxWHITE);
    const wxImage part = PaintToImage(wxRect(110, 110, 60, 60));
    EXPECT_EQ(PixelAt(part, 20, 20), kBlue) << "no hole where the part lies inside the instance";
    EXPECT_EQ(PixelAt(part, 50, 50), *wxWHITE);
}

// Lines from inside the window to far off the page, at x = 10^7, 10^8 and 2,147,483,000, are drawn
// from their start to the window's edge, at 100 % and at 1000 %, in tiles and the usual way: cairo's
// numbers would wrap past 8,388,607 device pixels and draw a stub pointing the other way.
TEST_F(ClientTest, LinesRunningFarOffThePageAreDrawnFromTheirStartToTheWindowsEdge)
{
    MakeClient(4000, 4000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    const int far[] = {10000000, 100000000, 2147483000};
    const int rows[] = {6, 13, 20};
    std::vector<TDataLine*> lines;
    for (size_t i = 0; i < std::size(far); ++i) {
        auto* line = new TDataLine(10, rows[i], far[i], rows[i]);
        line->SetPen(TPen(kRed, 3, wxPENSTYLE_SOLID));
        line->SetFlag(DATA_NO_CROSS, true);
        document->AddObject(line, NOTIFY_ADDED, true, false);
        lines.push_back(line);
    }
    const int width = client->GetClientSize().x;
    for (const bool inTiles : {true, false}) {
        client->SetPaintInTiles(inTiles);
        for (const double zoom : {1.0, 10.0}) {
            SCOPED_TRACE(
                wxString::Format("zoom %g, %s", zoom, inTiles ? "tiles" : "usual way").ToStdString());
            client->SetZoom(zoom);
            client->Scroll(0, 0);
            Repaint();
            const wxImage shown = client->GetLastPaint().ConvertToImage();
            const int start = client->PageToDevice(wxPoint(10, 0)).x;
            // The round end reaches half the pen's width before the start.
            const int end = static_cast<int>(std::ceil(1.5 * zoom));
            for (size_t i = 0; i < std::size(far); ++i) {
                const int y = client->PageToDevice(wxPoint(0, rows[i])).y;
                SCOPED_TRACE(far[i]);
                int drawn = 0, before = 0;
                for (int x = start + 2; x < width; ++x)
                    drawn += PixelAt(shown, x, y) == kRed;
                for (int x = 0; x < start - end - 2; ++x)
                    before += PixelAt(shown, x, y) == kRed;
                EXPECT_EQ(width - start - 2, drawn) << "the line from its start to the window's edge";
                EXPECT_EQ(0, before) << "nothing left of its start";
            }
        }
    }
}

// An object reaching from one end of the device's reach to the other, at every zoom: its refresh is
// as wide as the window at least, and what it marks is painted.
TEST_F(ClientTest, AnObjectSpanningTheWholeReachRefreshesTheWindowAtEveryZoom)
{
    MakeClient(800, 600);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    // A thick line along page y = 150, from x = -1,000,000,000 to 1,000,000,000: past 2^29 device
    // pixels either way from 100 % on, past the int range itself from 250 % on.
    auto* wide = new TDataLine(-1000000000, 150, 1000000000, 150);
    wide->SetPen(TPen(kBlue, 40, wxPENSTYLE_SOLID));
    wide->SetFlag(DATA_NO_CROSS, true);
    document->AddObject(wide, NOTIFY_ADDED, true, false);
    const wxRect window(client->GetClientSize());
    wxColour colour = kBlue;
    for (const double zoom : {0.1, 0.25, 0.5, 1.0, 1.5, 2.0, 2.5, 4.0, 5.0, 7.5, 10.0}) {
        SCOPED_TRACE(zoom);
        client->SetZoom(zoom);
        // Page y = 150, the line's, in the window.
        client->Scroll(0, std::max(0, (static_cast<int>(150 * zoom) - 50) / 10));
        Repaint();
        // A colour that only the line's own refresh brings to the window.
        colour = colour == kBlue ? kGreen : kBlue;
        wide->SetPen(TPen(colour, 40, wxPENSTYLE_SOLID));
        client->refreshed.clear();
        client->RefreshObject(wide, false);
        ASSERT_EQ(1u, client->refreshed.size());
        const wxRect area = client->refreshed[0];
        EXPECT_GT(area.width, 0);
        EXPECT_GT(area.height, 0);
        EXPECT_LE(area.x, 0);
        EXPECT_GE(int64_t(area.x) + area.width, window.width);
        client->Update();
        YieldEvents();
        const wxImage shown = client->GetLastPaint().ConvertToImage();
        const int y = client->PageToDevice(wxPoint(0, 150)).y;
        ASSERT_LT(y, shown.GetHeight());
        for (const int x : {0, window.width / 2, window.width - 1})
            EXPECT_EQ(colour, PixelAt(shown, x, y)) << "at x = " << x;
        // Drawn over the window as it is while it is edited, and taken away again.
        EXPECT_TRUE(client->DrawOverlayObject(wide, DRAW_GHOST, ID_DRAW_OVERLAY));
        client->DrawOverlayObject(wide, 0, 0);
    }
}

TEST_F(ClientTest, NoticesAttachRefreshAndMarkModified)
{
    MakeClient(400, 400);
    TProbe* object = new TProbe(10, 10, 20, 20, kRed, LAYER_1);
    client->refreshed.clear();
    document->AddObject(object, NOTIFY_ADDED, true, false);
    EXPECT_EQ(object->GetOwner(), client);
    EXPECT_EQ(object->messages, std::vector<int>{ID_UPDATE_FIELDS});
    EXPECT_EQ(client->refreshed.size(), 1u);
    EXPECT_EQ(client->IsModified(), 1);

    client->SetModified(0);
    client->refreshed.clear();
    client->Notify(object, NOTIFY_SYMBOL_REFERENCE_MOVED);
    // A definition's notice repaints the whole window, where its instances may be; never the
    // definition's own rectangle, which is not on the page.
    ASSERT_EQ(client->refreshed.size(), 1u);
    EXPECT_EQ(client->refreshed[0], wxRect(client->GetClientSize()));
    EXPECT_EQ(client->IsModified(), 1);

    client->refreshed.clear();
    client->Notify(nullptr, NOTIFY_AFTER_CHANGE);
    EXPECT_TRUE(client->refreshed.empty());
}

TEST_F(ClientTest, MovingARotatedObjectRefreshesItsOldAndNewDrawnArea)
{
    MakeClient(600, 600);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    client->SetZoom(1.5);
    // A rectangle draws turned, as its drawn bounds are measured.
    auto* bar = new TDataRectangle(100, 100, 120, 10);
    bar->SetPen(TPen(kRed, 6, wxPENSTYLE_SOLID));
    bar->SetBrush(TBrush(kRed, wxBRUSHSTYLE_SOLID));
    bar->angle = 45;
    document->AddObject(bar, NOTIFY_ADDED, true, false);
    Repaint();

    const auto covers = [&](const TData& object) {
        TRect drawn;
        object.GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
        const wxRect device =
            client->PageRectToDevice(wxRect(drawn.x1, drawn.y1, drawn.GetWidth(), drawn.GetHeight()));
        for (const wxRect& r : client->refreshed)
            if (r.Contains(device)) return true;
        return false;
    };

    // The document's move: the old state, then the moved object.
    TDataRectangle before(0, 0, 1, 1);
    bar->Clone(&before, 1);
    bar->MoveBy(150, 60);
    client->refreshed.clear();
    client->Notify(&before, NOTIFY_BEFORE_CHANGE);
    document->NotifyObservers(bar, NOTIFY_AFTER_CHANGE); // measures the moved object again
    EXPECT_TRUE(covers(before)) << "the old drawn area";
    EXPECT_TRUE(covers(*bar)) << "the new drawn area";
    client->Update();
    YieldEvents();

    // No red pixel is left outside the object's new drawn area.
    const wxImage picture = client->GetLastPaint().ConvertToImage();
    TRect drawn;
    bar->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
    const wxRect now =
        client->PageRectToDevice(wxRect(drawn.x1, drawn.y1, drawn.GetWidth(), drawn.GetHeight()));
    int stale = 0, shown = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const bool reddish = picture.GetRed(x, y) > 200 && picture.GetGreen(x, y) < 150;
            if (!reddish) continue;
            if (now.Contains(x, y))
                ++shown;
            else
                ++stale;
        }
    EXPECT_EQ(stale, 0);
    EXPECT_GT(shown, 100);

    // The object's own refresh covers its drawn area too.
    client->refreshed.clear();
    client->RefreshObject(bar, false);
    EXPECT_TRUE(covers(*bar));
}

TEST_F(ClientTest, AnUncoveredPartIsShownFromThePictureAndAChangeRedrawsOnlyWhatIsAroundIt)
{
    MakeClient(1000, 1000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    std::mt19937 random(5);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<TProbe*> probes;
    for (int i = 0; i < 300; ++i)
        probes.push_back(Add(new TProbe(uniform(0, 380), uniform(0, 260), uniform(3, 30), uniform(3, 30),
                                        wxColour(uniform(0, 255), uniform(0, 255), 0), LAYER_1)));
    Repaint();
    const wxImage painted = client->GetLastPaint().ConvertToImage();
    const wxSize size = painted.GetSize();
    ASSERT_GE(size.x, 320);
    ASSERT_GE(size.y, 220);
    const auto drawnCount = [&probes] {
        int drawn = 0;
        for (TProbe* probe : probes)
            drawn += !probe->drawnInPass.empty();
        return drawn;
    };
    const auto forgetDraws = [&probes] {
        for (TProbe* probe : probes)
            probe->drawnInPass.clear();
    };

    // The window system asks for a part again when a menu or a dialog over it goes away; the
    // canvas itself marked nothing.
    forgetDraws();
    const wxRect uncovered(10, 10, 300, 200);
    client->wxWindow::Refresh(false, &uncovered);
    client->Update();
    YieldEvents();
    EXPECT_EQ(drawnCount(), 0) << "objects drawn again for an area that only was uncovered";
    const wxImage shown = client->GetLastPaint().ConvertToImage();
    EXPECT_TRUE(
        std::equal(painted.GetData(), painted.GetData() + size_t(size.x) * size.y * 3, shown.GetData()));

    // One object changes: what is around it is drawn again, not the whole uncovered part.
    TProbe* changed = probes[0];
    for (TProbe* probe : probes)
        if (std::abs(probe->x1 - 180) + std::abs(probe->y1 - 120) <
            std::abs(changed->x1 - 180) + std::abs(changed->y1 - 120))
            changed = probe;
    forgetDraws();
    document->NotifyObservers(changed, NOTIFY_BEFORE_CHANGE);
    changed->MoveBy(6, 4);
    changed->SetBrush(TBrush(kBlue, wxBRUSHSTYLE_SOLID));
    document->NotifyObservers(changed, NOTIFY_AFTER_CHANGE);
    client->wxWindow::Refresh(false, &uncovered);
    client->Update();
    YieldEvents();
    EXPECT_FALSE(changed->drawnInPass.empty());
    EXPECT_GT(drawnCount(), 0);
    EXPECT_LT(drawnCount(), static_cast<int>(probes.size()) / 4) << "far more drawn than the change touches";
    const wxImage after = client->GetLastPaint().ConvertToImage();
    const wxImage fresh = PaintToImage(wxRect(size));
    EXPECT_EQ(PixelAt(after, changed->x1 + 2, changed->y1 + 2),
              PixelAt(fresh, changed->x1 + 2, changed->y1 + 2));
    EXPECT_TRUE(SameButForSmoothing(after, fresh)) << "the picture shows what a whole paint shows";
    document->DeleteAll();
}

TEST_F(ClientTest, AClickMapsToTheObjectDrawnThere)
{
    MakeClient(3000, 3000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    client->SetZoom(2.5);
    client->Scroll(20, 30);
    TProbe* target = Add(new TProbe(150, 150, 30, 20, kBlue, LAYER_1));
    Add(new TProbe(100, 100, 20, 20, kRed, LAYER_1));
    Repaint();

    wxPoint clicked(-1, -1);
    client->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        clicked = event.GetPosition();
        event.Skip();
    });
    const wxPoint device = client->PageToDevice(wxPoint(172, 155));
    wxUIActionSimulator mouse;
    mouse.MouseMove(client->ClientToScreen(device));
    mouse.MouseDown();
    mouse.MouseUp();
    HandleServerEvents();
    ASSERT_EQ(clicked, device);
    const wxImage picture = client->GetLastPaint().ConvertToImage();
    EXPECT_EQ(PixelAt(picture, clicked.x, clicked.y), kBlue) << "the object is drawn under the pointer";
    const wxPoint page = client->DeviceToPage(clicked);
    EXPECT_TRUE(target->HitTestPoint(page));
    EXPECT_EQ(document->FindObjectAt(page, LAYER_MASK_ALL), target);
}

TEST_F(ClientTest, OverlayDrawsOverTheLastPaintAndGoesAway)
{
    MakeClient(400, 400);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    Add(new TProbe(20, 20, 40, 40, kRed, LAYER_1));
    Repaint();
    const wxImage painted = client->GetLastPaint().ConvertToImage();

    TProbe ghost(100, 100, 60, 40, kGreen, LAYER_1);
    ghost.SetPen(TPen(kGreen, 5, wxPENSTYLE_SOLID));
    EXPECT_TRUE(client->DrawOverlayObject(&ghost, DRAW_NORMAL, ID_DRAW_OVERLAY));
    const wxImage shown = client->GetOverlayPicture().ConvertToImage();
    EXPECT_EQ(PixelAt(shown, 130, 120), kGreen);
    EXPECT_EQ(PixelAt(shown, 40, 40), kRed) << "the page is under it";
    EXPECT_EQ(PixelAt(client->GetLastPaint().ConvertToImage(), 130, 120), *wxWHITE)
        << "the kept picture holds no ghost";

    // A highlight is drawn with every overlay drawing, in ghost mode.
    TProbe marked(200, 200, 40, 40, kGreen, LAYER_1);
    client->SetHighlightObject(&marked);
    EXPECT_EQ(client->GetHighlightObject(), &marked);
    ghost.MoveBy(-80, 0);
    client->DrawOverlayObject(&ghost, DRAW_NORMAL, ID_DRAW_OVERLAY);
    const wxImage both = client->GetOverlayPicture().ConvertToImage();
    EXPECT_EQ(PixelAt(both, 130, 120), *wxWHITE) << "the previous drawing is gone";
    EXPECT_EQ(PixelAt(both, 50, 120), kGreen);
    bool ghostPixels = false;
    for (int x = 198; x <= 242 && !ghostPixels; ++x)
        ghostPixels = PixelAt(both, x, 200) != *wxWHITE || PixelAt(both, x, 201) != *wxWHITE;
    EXPECT_TRUE(ghostPixels) << "the highlight's outline";

    EXPECT_FALSE(client->DrawOverlayObject(&ghost, 0, 0));
    client->SetHighlightObject(nullptr);
    EXPECT_EQ(client->GetHighlightObject(), nullptr);
    EXPECT_FALSE(client->DrawOverlayObject(nullptr, DRAW_GHOST, 0));
    EXPECT_FALSE(client->DrawObjectDirect(nullptr, DRAW_NORMAL, 0));
    EXPECT_EQ(client->Edit(nullptr, ID_POSITION), 0);
    const wxImage after = client->GetLastPaint().ConvertToImage();
    EXPECT_EQ(PixelAt(after, 40, 40), PixelAt(painted, 40, 40));
}

TEST_F(ClientTest, ScrollingRedrawsTheOverlayAfterThePaint)
{
    MakeClient(2000, 2000);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    Repaint();
    TProbe moving(100, 100, 40, 40, kGreen, LAYER_1);
    client->SetOverlayObject(&moving);
    client->DrawOverlayObject(&moving, DRAW_GHOST, ID_DRAW_OVERLAY);

    int redraws = 0;
    client->Bind(EVT_OVERLAY_REDRAW, [&](wxCommandEvent& event) {
        ++redraws;
        event.Skip();
    });
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    scroll.SetEventObject(client);
    client->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(redraws, 0) << "queued, not run at once";
    for (int i = 0; i < 20 && redraws == 0; ++i)
        YieldEvents();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(client->CalcUnscrolledPosition(wxPoint(0, 0)), wxPoint(0, 10));
    const wxImage shown = client->GetOverlayPicture().ConvertToImage();
    // The ghost's outline is now 10 pixels higher in the window.
    bool outline = false;
    for (int x = 98; x <= 142 && !outline; ++x)
        outline = PixelAt(shown, x, 90) != *wxWHITE || PixelAt(shown, x, 91) != *wxWHITE;
    EXPECT_TRUE(outline);
    client->SetOverlayObject(nullptr);
}

TEST_F(ClientTest, StatusTextGoesToTheOwnerFrame)
{
    MakeClient(100, 100);
    EXPECT_EQ(client->GetOwnerFrame(), frame);
    EXPECT_EQ(client->SetStatusText("X = 1  Y = 2", 0), 1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "X = 1  Y = 2");

    wxWindow* panel = new wxWindow(frame, wxID_ANY);
    TClient inner(panel, 50, 50);
    EXPECT_EQ(inner.GetOwnerFrame(), nullptr);
    EXPECT_EQ(inner.SetStatusText("nothing", 0), 0);
}

TEST_F(ClientTest, PaneCommandsRunLater)
{
    struct TCommandClient : TClient
    {
        using TClient::TClient;
        int DoCommand(int id, int value, int extra, TData* object) override
        {
            got = {id, value, extra};
            gotObject = object;
            return 1;
        }
        std::vector<int> got;
        TData* gotObject = nullptr;
    };
    auto* commands = new TCommandClient(frame, 100, 100);
    TProbe object(0, 0, 5, 5, kRed, LAYER_1);
    QueuePaneCommand(commands, ID_DELETE, 3, 4, &object);
    EXPECT_TRUE(commands->got.empty());
    for (int i = 0; i < 20 && commands->got.empty(); ++i)
        YieldEvents();
    EXPECT_EQ(commands->got, (std::vector<int>{ID_DELETE, 3, 4}));
    EXPECT_EQ(commands->gotObject, &object);
}

} // namespace
