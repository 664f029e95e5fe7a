// A freehand capture of 100,000 points (each step: the line sampled and the new piece of its
// ghost drawn), and one point of a 100,000-point polygon dragged (the point moved and the whole
// ghost drawn again). Prints the cost per step and the peak memory. Run under a display
// (xvfb-run).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "base/command_ids.h"
#include "canvas/client.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "shapes/freehand.h"
#include "shapes/polygon.h"

namespace {

// Sizes both the capture and the ring. The capture loop starts at 1 because the line already holds
// its start point, so it ends with kPoints points if every step is accepted.
constexpr uint32_t kPoints = 100000;
constexpr int kDragSteps = 200;

// Drains pending events, then runs idle processing, so that the paints and size events queued by
// Show, Refresh or Destroy are done before a timing starts or the program tears down.
void Pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    // The resources are deleted only after the inner block closes, so every window and object that
    // draws with them is gone first.
    CreateDrawingResources();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1024, 768));
        auto* client = new TClient(frame, 4000, 3000);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        // The document is a local of this block. Its objects and the client's reference to it end
        // before the drawing resources are deleted.
        TDataManager document;
        document.AddObserver(client);
        client->SetManager(&document);
        // The frame is shown, sized, refreshed, updated and pumped, so the first full paint is
        // over before the capture is timed.
        frame->Show();
        frame->SendSizeEvent();
        client->Refresh();
        client->Update();
        Pump();

        // The capture zigzags across the window, a point left behind at every step.
        const wxPoint start(50, 50);
        TDataFreehand line(&start, 1);
        line.BeginCapture(kPoints);
        client->SetOverlayObject(&line);
        // The whole ghost is drawn once here. After that, each step draws only its new segment
        // through DrawOverlaySegment, so step cost should not grow with the line's length.
        client->DrawOverlayObject(&line, DRAW_GHOST, ID_RESIZE_DIRECT);
        std::vector<double> firstSteps, lastSteps;
        int dx = 7;
        BenchTimer capture;
        for (uint32_t i = 1; i < kPoints; ++i) {
            const wxPoint at = line.GetPoint(line.GetPointCount() - 1);
            int stepX = dx, stepY = 0;
            // Zigzag: from x 50 with dx 7, x reaches 946. Since 953 > 950, dx flips to -7 and that
            // step goes 7 down instead. Once y + 7 would pass 700, the step jumps up by y - 50,
            // back to y 50.
            if (at.x + dx > 950 || at.x + dx < 50) {
                dx = -dx;
                stepX = 0;
                stepY = at.y + 7 > 700 ? -(at.y - 50) : 7;
            }
            BenchTimer step;
            // A step the page refuses leaves the line as it was, so the segment below is then
            // drawn from the last point to itself.
            if (line.CanResizeBy(client->GetPage(), stepX, stepY)) line.ResizeBy(stepX, stepY);
            client->DrawOverlaySegment(at, line.GetPoint(line.GetPointCount() - 1));
            const double seconds = step.Seconds();
            // Only the first and last 1000 steps are kept, so their medians show whether a step
            // costs more once the line is long.
            if (i <= 1000) firstSteps.push_back(seconds);
            if (i > kPoints - 1000) lastSteps.push_back(seconds);
        }
        const double captureSeconds = capture.Seconds();
        line.EndCapture();
        // Drawing with no mode ends the ghost before the overlay is cleared.
        client->DrawOverlayObject(&line, 0, 0);
        client->SetOverlayObject(nullptr);
        std::printf("freehand capture of %u points: %.3f s, %.2f us per point; median step of the first "
                    "1000 %.2f us, of the last 1000 %.2f us\n",
                    line.GetPointCount(), captureSeconds, captureSeconds / kPoints * 1e6,
                    Median(firstSteps) * 1e6, Median(lastSteps) * 1e6);

        // A ring of 100,000 points over the window, one of them dragged.
        std::vector<wxPoint> ring;
        ring.reserve(kPoints);
        for (uint32_t i = 0; i < kPoints; ++i) {
            // A ring of radius 330 around (500, 380). For example, i = 0 gives (830, 380) and i =
            // kPoints / 2 gives (170, 380).
            const double turn = 2 * M_PI * i / kPoints;
            ring.emplace_back(500 + static_cast<int>(std::lround(330 * std::cos(turn))),
                              380 + static_cast<int>(std::lround(330 * std::sin(turn))));
        }
        TDataPolygone polygon(ring.data(), kPoints);
        BenchTimer copying;
        // The working copy is what gets dragged. Its clone and the marking of the points inside
        // the zero-size rectangle at (170, 380) are timed together as the drag's start.
        std::unique_ptr<TDataPolygone> copy(static_cast<TDataPolygone*>(polygon.Clone(nullptr, 1)));
        copy->MarkPointsIn(TRect(ring[kPoints / 2], ring[kPoints / 2]));
        const double startSeconds = copying.Seconds();
        client->SetOverlayObject(copy.get());
        std::vector<double> modelSteps, drawnSteps;
        for (int i = 0; i < kDragSteps; ++i) {
            // The step is +2 for steps 0 to 19, -2 for 20 to 39, and so on. Over 200 steps the x
            // moves cancel out while y grows by one each step.
            const int step = (i / 20) % 2 == 0 ? 2 : -2;
            BenchTimer timer;
            if (copy->CanResizeBy(client->GetPage(), step, 1)) copy->ResizeBy(step, 1);
            // The timer is not restarted, so each drawn time includes the model time just taken.
            modelSteps.push_back(timer.Seconds());
            client->DrawOverlayObject(copy.get(), DRAW_GHOST, ID_SIZE);
            drawnSteps.push_back(timer.Seconds());
        }
        BenchTimer applying;
        // Hands the dragged copy's result back to the original polygon, timed on its own.
        polygon.ApplyCommand(ID_SIZE, copy.get());
        const double applySeconds = applying.Seconds();
        client->DrawOverlayObject(copy.get(), 0, 0);
        client->SetOverlayObject(nullptr);
        std::printf(
            "one point of a %u-point polygon moved: working copy and mark %.2f ms; step median "
            "%.3f ms (point moved and bounds), %.2f ms with the whole ghost drawn; taken back %.2f ms\n",
            kPoints, startSeconds * 1000, Median(modelSteps) * 1000, Median(drawnSteps) * 1000,
            applySeconds * 1000);
        std::printf("peak memory %.1f MiB\n", PeakMemoryMiB());
        // Clears the client's pointer to the document before the frame goes. Destroy only
        // schedules the frame's deletion, and the pump below carries it out.
        client->SetManager(nullptr);
        frame->Destroy();
        Pump();
    }
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
