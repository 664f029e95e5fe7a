#include "canvas/input_loop.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace {

// The one loop that runs: another does not start inside it.
TInputLoop* runningLoop = nullptr;

// Whether a loop was told to end. The toolkit keeps this to its loops; a member pointer named
// through a derived class reads it without touching anything else.
class TLoopEndProbe : public wxEventLoopBase
{
public:
    static bool IsEnding(const wxEventLoopBase& loop) { return loop.*(&TLoopEndProbe::m_shouldExit); }
};

// Event processing has really ended: no application, or its main loop was told to end. A modal
// dialog's loop, when it ends, also asks the loop around it to stop and look whether it should
// end too; the toolkit then answers "stop" to every dispatch until control is back in that loop,
// which runs on. A wait nested in a handler must not take that for the end.
bool EventProcessingEnded()
{
    if (!wxTheApp) return true;
    const wxEventLoopBase* main = wxTheApp->GetMainLoop();
    return main && TLoopEndProbe::IsEnding(*main);
}

} // namespace

TInputLoop::TInputLoop(int& inputCode) : m_inputCode(inputCode)
{
    if (!wxTheApp || runningLoop) return;
    // Inside a yield the toolkit cannot run a nested loop either.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active->IsYielding()) return;
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    m_started = true;
    runningLoop = this;
}

TInputLoop::~TInputLoop()
{
    if (!m_started) return;
    runningLoop = nullptr;
    m_activator.reset();
    for (const std::function<void()>& whenOver : m_whenOver)
        whenOver();
}

bool TInputLoop::NextInput()
{
    if (!m_started || m_abandoned || m_endRequested) return false;
    m_inputCode = 0;
    while (m_inputCode == 0) {
        // Blocks until the toolkit has an event (input, timer, idle work) and handles it.
        // Its answer is not the end of event processing: without a running main loop (tests,
        // start-up) it answers false every time, and so it does after any modal dialog.
        m_loop->Dispatch();
        if (m_abandoned || m_endRequested || EventProcessingEnded()) return false;
    }
    return true;
}

void TInputLoop::EndRunning(std::function<void()> whenOver)
{
    if (!runningLoop) {
        if (whenOver) whenOver();
        return;
    }
    runningLoop->m_endRequested = true;
    if (whenOver) runningLoop->m_whenOver.push_back(std::move(whenOver));
}

bool TInputLoop::IsAnyRunning()
{
    return runningLoop != nullptr;
}
