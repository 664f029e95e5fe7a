// A canvas in a frame that is the program's main window, and a script of input steps that runs
// one step per timer tick while a waiting loop of the canvas runs, with a time-out that fails the
// test and cancels the loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "base/main_window.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "canvas/yield.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/stream.h"
#include "model/undo.h"
#include "test_util.h"
#include "wait_until.h"

// The modal dialog shown now, if any.
inline wxDialog* OpenModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

// Input goes to a waiting loop, never to a dialog in front of it.
inline bool CanvasReadyForInput()
{
    return TInputLoop::IsAnyRunning() && OpenModalDialog() == nullptr;
}

// Where the edit loop keeps the hidden pointer between moves, on the screen: the middle of the window.
inline wxPoint AnchorOnScreen(const wxWindow* canvas)
{
    return canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
}

// One thing the user does, held back until ready (when given) answers true.
struct GatedStep
{
    std::function<bool()> ready;
    std::function<void()> act;
};

class InputScript
{
public:
    using Step = std::function<void()>;
    // ready, when given, holds each step back until it answers true (a loop waiting, no dialog open).
    InputScript(TClient* canvas, std::vector<Step> steps, int timeoutMs = 5000,
                std::function<bool()> ready = nullptr)
        : InputScript(canvas, Gated(std::move(steps), std::move(ready)), timeoutMs)
    {
    }
    // Each step waits for its own condition, such as a dialog being shown or the canvas waiting.
    InputScript(TClient* canvas, std::vector<GatedStep> steps, int timeoutMs)
        : m_canvas(canvas), m_steps(std::move(steps)), m_input(canvas), m_ticksLeft(timeoutMs / kTickMs)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(kTickMs);
    }
    ~InputScript() { m_timer.Stop(); }
    bool Finished() const { return m_next >= m_steps.size(); }

private:
    static constexpr int kTickMs = 15;
    static std::vector<GatedStep> Gated(std::vector<Step> steps, const std::function<bool()>& ready)
    {
        std::vector<GatedStep> gated;
        for (Step& step : steps)
            gated.push_back({ready, std::move(step)});
        return gated;
    }
    void Tick()
    {
        // What a step sent through the X server (a simulated key, a move, a click) is handled before the
        // next step acts: the server is asked once for what it made of it, then the toolkit handles it.
        const bool handled = m_input.Handled();
        if (!m_timedOut && handled && m_next < m_steps.size() &&
            (!m_steps[m_next].ready || m_steps[m_next].ready())) {
            // The step may open a dialog or start a nested wait; the timer must not run the next one inside
            // it. What the canvas asked of the server before (a move of the pointer) is done first.
            SyncWithServer();
            const size_t index = m_next++;
            m_steps[index].act();
            m_input.Sent();
            return;
        }
        if (!m_timedOut && --m_ticksLeft > 0) return;
        if (!m_timedOut) {
            m_timedOut = true;
            if (!Finished())
                ADD_FAILURE() << "input step " << m_next << " of " << m_steps.size()
                              << " never became possible";
            else
                ADD_FAILURE() << "the canvas loop did not end after its input";
        }
        // What is still open is cancelled, one thing per tick, so that the test comes back.
        if (wxDialog* dialog = OpenModalDialog()) {
            dialog->EndModal(wxID_CANCEL);
        } else if (TInputLoop::IsAnyRunning()) {
            wxMouseCaptureLostEvent lost(m_canvas->GetId());
            lost.SetEventObject(m_canvas);
            m_canvas->GetEventHandler()->ProcessEvent(lost);
        } else {
            m_timer.Stop();
        }
    }
    TClient* m_canvas;
    std::vector<GatedStep> m_steps;
    size_t m_next = 0;
    TSentInput m_input;
    int m_ticksLeft;
    bool m_timedOut = false;
    wxTimer m_timer;
};

class LoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDrawingResources();
        frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(500, 400));
        frame->CreateStatusBar(2);
        SetMainWindow(frame);
        canvas = new TClient(frame, 400, 300);
        canvas->GetPage()->SetBackgroundColour(*wxWHITE);
        document = std::make_unique<TDataManager>();
        undo = std::make_unique<DModuleUndo>(32);
        document->SetUndoModule(undo.get(), UNDO_MODULE_MANAGER);
        canvas->SetUndoModule(undo.get(), UNDO_MODULE_VIEW);
        document->AddObserver(canvas);
        canvas->SetManager(document.get());
        frame->Show();
        frame->SendSizeEvent();
        // Shown by the X server and painted, as the user finds it.
        EXPECT_TRUE(WaitUntilPainted(canvas));
    }
    void TearDown() override
    {
        SetMainWindow(nullptr);
        if (canvas) canvas->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        DeleteDrawingResources();
    }

public:
    // Events as the toolkit delivers them to the canvas.
    void Mouse(wxEventType type, wxPoint device, int modifiers = 0)
    {
        wxMouseEvent event(type);
        event.SetPosition(device);
        event.SetShiftDown(modifiers & wxMOD_SHIFT);
        event.SetControlDown(modifiers & wxMOD_CONTROL);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    // A click at a page point (the page is unscrolled at zoom 1, so device = page).
    void Click(wxPoint p)
    {
        Mouse(wxEVT_LEFT_DOWN, p);
        Mouse(wxEVT_LEFT_UP, p);
    }
    void Release() { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }
    // The document's object records as the file holds them.
    std::string Written() const
    {
        return WrittenBytes([&](DStreamOut& out) { document->WriteObjects(out); });
    }
    void Char(int keyCode)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = keyCode;
        event.m_uniChar = static_cast<wxChar>(keyCode);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    // A move of the hidden pointer by (dx, dy) from the middle of the window, where the edit loop
    // keeps it.
    void Step(int dx, int dy, int modifiers = 0)
    {
        const wxSize size = canvas->GetClientSize();
        Mouse(wxEVT_MOTION, wxPoint(size.x / 2 + dx, size.y / 2 + dy), modifiers);
    }
    wxString MainPrompt() const { return frame->GetStatusBar()->GetStatusText(0); }

    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
    std::unique_ptr<TDataManager> document;
    std::unique_ptr<DModuleUndo> undo;
};
