// The object commands on a page of many objects, each over all of them, selected with a rubber band
// as the user draws it: every command's time, and the longest time in it that the window does not
// answer (the work between two inputs). Events reach the canvas as the toolkit delivers them, one
// per step of a timer while a loop waits. Run under a display (xvfb-run); "--sizes 100000,500000".
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "base/command_ids.h"
#include "base/main_window.h"
#include "base/popup_menu.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "canvas/yield.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/undo.h"
#include "shapes/rectangle.h"

namespace {

constexpr int kPageWidth = 10000;
constexpr int kPageHeight = 8000;
constexpr int kColumns = 1000;

// Steps of input, each given to the canvas once a waiting loop runs; the time of each is kept.
class StepScript
{
public:
    StepScript(std::vector<std::function<void()>> steps) : m_steps(std::move(steps))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_next < m_steps.size() && TInputLoop::IsAnyRunning()) {
                m_times.push_back(BenchTimer());
                m_steps[m_next++]();
            }
        });
        m_timer.Start(1);
    }
    bool Finished() const { return m_next == m_steps.size(); }
    const std::vector<BenchTimer>& Times() const { return m_times; }

private:
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    std::vector<BenchTimer> m_times;
    wxTimer m_timer;
};

struct Bench
{
    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
    TDataManager document;
    DModuleUndo undo{32};

    void Mouse(wxEventType type, wxPoint device)
    {
        wxMouseEvent event(type);
        event.SetPosition(device);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    void ClickAt(wxPoint page)
    {
        Mouse(wxEVT_LEFT_DOWN, canvas->PageToDevice(page));
        Mouse(wxEVT_LEFT_UP, canvas->PageToDevice(page));
    }
    // A move of the hidden pointer by (dx, dy) from where the edit loop keeps it.
    void Step(int dx, int dy)
    {
        const wxSize size = canvas->GetClientSize();
        Mouse(wxEVT_MOTION, wxPoint(size.x / 2 + dx, size.y / 2 + dy));
    }
    void Release() { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }
    // A band around every object (or the upper half of them): its corner clicked, its far corner
    // dragged, released.
    std::vector<std::function<void()>> Band(bool half = false)
    {
        const int height = half ? kPageHeight / 2 : kPageHeight - 20;
        return {[this] { ClickAt(wxPoint(2, 2)); }, [this, height] { Step(kPageWidth - 20, height); },
                [this] { Release(); }};
    }
    std::vector<std::function<void()>> Placed(std::vector<std::function<void()>> steps, int dx, int dy)
    {
        steps.push_back([this, dx, dy] { Step(dx, dy); });
        steps.push_back([this] { Release(); });
        return steps;
    }

    // Runs the command with its steps and prints its time and its longest stretch of work.
    void Measure(const char* name, std::vector<std::function<void()>> steps,
                 const std::function<int()>& command)
    {
        YieldEvents();
        StepScript script(std::move(steps));
        BenchTimer start;
        const int result = command();
        BenchTimer end;
        double longest = 0;
        double last = 0;
        for (const BenchTimer& at : script.Times()) {
            const double t = start.Seconds() - at.Seconds();
            longest = std::max(longest, t - last);
            last = t;
        }
        const double total = start.Seconds() - end.Seconds();
        longest = std::max(longest, total - last);
        std::printf("  %-26s %8.3f s, longest without an answer %8.3f s (result %d, %d objects)%s\n", name,
                    total, longest, result, document.GetCount(),
                    script.Finished() ? "" : " (input left over)");
        std::fflush(stdout);
    }
};

void Run(int count)
{
    Bench bench;
    bench.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1024, 768));
    bench.frame->CreateStatusBar(2);
    SetMainWindow(bench.frame);
    bench.canvas = new TClient(bench.frame, kPageWidth, kPageHeight);
    bench.canvas->GetPage()->SetBackgroundColour(*wxWHITE);
    bench.document.SetUndoModule(&bench.undo, UNDO_MODULE_MANAGER);
    bench.canvas->SetUndoModule(&bench.undo, UNDO_MODULE_VIEW);
    bench.document.AddObserver(bench.canvas);
    bench.canvas->SetManager(&bench.document);
    for (int i = 0; i < count; ++i)
        bench.document.AddObject(new TDataRectangle(10 + (i % kColumns) * 8, 10 + (i / kColumns) * 12, 6, 6),
                                 NOTIFY_ADDED, false, false);
    bench.frame->Show();
    bench.frame->SendSizeEvent();
    bench.canvas->Refresh();
    bench.canvas->Update();
    YieldEvents();
    std::printf("%d objects\n", count);
    TClient* canvas = bench.canvas;
    TDataManager& document = bench.document;
    TDataGroup selection;
    bench.Measure("select by band", bench.Band(), [&] {
        const int selected = canvas->SelectObjects(&selection, wxString(), wxString(), false);
        selection.Clear();
        return selected;
    });
    bench.Measure("Copy/Paste...", bench.Placed(bench.Band(), 100, 50),
                  [&] { return canvas->CopyPasteObjects(nullptr); });
    bench.Measure("undo paste", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("redo paste", {}, [&] { return canvas->Redo() ? 1 : 0; });
    bench.Measure("undo paste again", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("Move...", bench.Placed(bench.Band(), 100, 50),
                  [&] { return canvas->MoveObjects(nullptr); });
    bench.Measure("undo move", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("redo move", {}, [&] { return canvas->Redo() ? 1 : 0; });
    // The property menu of the selection, its Position command.
    SetPopupMenuAnswer([](TMenu&) { return ID_POSITION; });
    bench.Measure("Modify... (Position)", bench.Placed(bench.Band(), -100, -50),
                  [&] { return canvas->ModifyObjects(nullptr); });
    SetPopupMenuAnswer(nullptr);
    bench.Measure("undo modify", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("Copy", bench.Band(), [&] { return canvas->CopyObjects(nullptr); });
    bench.Measure("Paste", bench.Placed({}, 100, 50), [&] { return canvas->PasteObject(); });
    bench.Measure("undo paste", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("Bring to Top", bench.Band(true), [&] { return canvas->BringToTop(nullptr); });
    bench.Measure("Raise", bench.Band(true), [&] { return canvas->RaiseObjects(nullptr); });
    bench.Measure("Lower", bench.Band(true), [&] { return canvas->LowerObjects(nullptr); });
    bench.Measure("Bring to Bottom", bench.Band(true), [&] { return canvas->BringToBottom(nullptr); });
    bench.Measure("undo bring to bottom", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("Delete", bench.Band(), [&] { return canvas->DeleteObjects(nullptr); });
    bench.Measure("undo delete", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("redo delete", {}, [&] { return canvas->Redo() ? 1 : 0; });
    bench.Measure("undo delete again", {}, [&] { return canvas->Undo() ? 1 : 0; });
    bench.Measure("repaint of the window", {}, [&] {
        canvas->Refresh();
        canvas->Update();
        return 1;
    });
    // Zoomed out, the window shows every object: what the paint after a command over all of them costs.
    bench.Measure("repaint zoomed out to 0.1", {}, [&] {
        canvas->SetZoom(0.1);
        return 1;
    });
    canvas->SetZoom(1);
    std::printf("  peak memory %.1f MiB\n", PeakMemoryMiB());
    SetMainWindow(nullptr);
    canvas->SetManager(nullptr);
    document.DeleteAll();
    bench.frame->Destroy();
    YieldEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    std::vector<int> sizes = {100000, 500000};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sizes") sizes = ParseSizes(argv[i + 1]);
    for (const int count : sizes)
        Run(count);
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
