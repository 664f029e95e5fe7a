// One drag step of the edit loop (the object moved, its ghost drawn again over the last paint) on
// a page of 100,000 objects, beside a full repaint of the same window. Run under a display
// (xvfb-run).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "base/command_ids.h"
#include "canvas/client.h"
#include "canvas/yield.h"
#include "model/brush.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/pen.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kPageWidth = 4000;
constexpr int kPageHeight = 3000;
constexpr int kSteps = 200;

// Makes a bare TData with a one-pixel pen and a solid brush of the same colour; the caller owns
// it.
TData* MakeShape(int x, int y, int w, int h, const wxColour& colour)
{
    auto* shape = new TData();
    shape->x1 = x;
    shape->y1 = y;
    shape->x2 = x + w;
    shape->y2 = y + h;
    shape->SetPen(TPen(colour, 1, wxPENSTYLE_SOLID));
    shape->SetBrush(TBrush(colour, wxBRUSHSTYLE_SOLID));
    return shape;
}

void Pump()
{
    // Dispatches every pending event and then runs one idle pass, so the queued sizing and paints
    // are done before anything is timed.
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1024, 768));
        auto* client = new TClient(frame, kPageWidth, kPageHeight);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        TDataManager document;
        document.AddObserver(client);
        client->SetManager(&document);
        std::mt19937 random(11);
        // The ranges keep each object's corner inside the client area of the 1024 x 768 frame.
        std::uniform_int_distribution<int> px(0, 1000), py(0, 760), size(3, 30), channel(0, 200);
        // Every object lies in the visible window, the worst case for a repaint.
        for (int i = 0; i < kObjects; ++i)
            document.AddObject(MakeShape(px(random), py(random), size(random), size(random),
                                         wxColour(channel(random), channel(random), channel(random))),
                               NOTIFY_ADDED, false, false);
        frame->Show();
        // Gives the client its real size before GetClientSize is read; the pumping afterwards lets
        // the first paints finish.
        frame->SendSizeEvent();
        Pump();
        YieldEvents();
        const wxSize window = client->GetClientSize();
        std::printf("window %d x %d, %d objects in it\n", window.x, window.y, kObjects);

        wxBitmap picture(window.x, window.y, 24);
        double repaint = 1e9;
        // The best of three full paints of the client-sized area into a memory bitmap, as the
        // baseline for the drag steps.
        for (int run = 0; run < 3; ++run) {
            wxMemoryDC dc(picture);
            BenchTimer timer;
            client->PaintArea(dc, wxRect(window));
            repaint = std::min(repaint, timer.Seconds());
        }
        // The window's own paint fills the picture the overlay draws over.
        client->Refresh();
        client->Update();
        Pump();

        // The ghost is not in the document and is owned here; the client only holds a pointer to
        // it while it is the overlay object.
        std::unique_ptr<TData> ghost(MakeShape(300, 300, 120, 80, *wxBLACK));
        client->SetOverlayObject(ghost.get());
        // Drawn once before the loop, so each timed step redraws a ghost that is already shown
        // rather than drawing it for the first time.
        client->DrawOverlayObject(ghost.get(), DRAW_GHOST, ID_POSITION);
        std::vector<double> steps;
        steps.reserve(kSteps);
        for (int i = 0; i < kSteps; ++i) {
            BenchTimer timer;
            // The direction flips every 50 steps: steps 0 to 49 go right by 3, 50 to 99 go left
            // (75 / 50 = 1, which is odd), and so on. Each step also moves the ghost down by 1.
            const int dx = (i / 50) % 2 == 0 ? 3 : -3;
            // When the page refuses the move, the ghost is still redrawn in place, and that step
            // is timed all the same.
            if (ghost->CanMoveBy(client->GetPage(), dx, 1)) ghost->MoveBy(dx, 1);
            client->DrawOverlayObject(ghost.get(), DRAW_GHOST, ID_POSITION);
            steps.push_back(timer.Seconds());
        }
        client->DrawOverlayObject(ghost.get(), 0, 0);
        client->SetOverlayObject(nullptr);
        // Saved before the sort, which would lose which step came first.
        const double first = steps.front();
        std::sort(steps.begin(), steps.end());
        std::printf("full repaint of the window: %.2f ms\n", repaint * 1000);
        std::printf(
            "drag step (move and ghost redraw): first %.3f ms, median %.3f ms, 99th percentile %.3f ms, "
            "worst %.3f ms over %d steps\n",
            first * 1000, steps[steps.size() / 2] * 1000, steps[steps.size() * 99 / 100] * 1000,
            steps.back() * 1000, kSteps);

        // An object changed in the document: only its area is painted again, into the page picture
        // behind the window, at 100 % and zoomed in (where that picture is at its largest).
        // One in view at both zooms.
        TData* changed = nullptr;
        // Looks for the first object whose corner lies in 100..250 x 100..200, which stays on
        // screen at both zooms.
        for (int i = 0; i < kObjects && !changed; ++i)
            if (TData* object = document.GetObject(i);
                object->x1 > 100 && object->x1 < 250 && object->y1 > 100 && object->y1 < 200)
                changed = object;
        for (const double zoom : {1.0, 3.0}) {
            client->SetZoom(zoom);
            // Lets the repaint caused by the zoom change finish, so it is not counted in the first
            // timed edit.
            client->Update();
            Pump();
            std::vector<double> edits;
            for (int i = 0; i < 50; ++i) {
                BenchTimer timer;
                // The notifications before and after the move bracket it, so the client learns
                // both the old area and the new one. The following Update paints them inside the
                // timed step.
                document.NotifyObservers(changed, NOTIFY_BEFORE_CHANGE);
                // The offset alternates +2 and -2, so after the 50 edits the object is back where
                // it started for the next zoom.
                changed->MoveBy(i % 2 ? -2 : 2, 0);
                document.NotifyObservers(changed, NOTIFY_AFTER_CHANGE);
                client->Update();
                edits.push_back(timer.Seconds());
            }
            std::sort(edits.begin(), edits.end());
            std::printf(
                "an object changed and its area painted again at %.0f %%: median %.3f ms, worst %.3f ms\n",
                zoom * 100, edits[edits.size() / 2] * 1000, edits.back() * 1000);
        }
        client->SetZoom(1.0);
        std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
        // Detaches the client from the document before the frame goes, because the document is
        // destroyed at the end of this block.
        client->SetManager(nullptr);
        frame->Destroy();
        Pump();
    }
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
