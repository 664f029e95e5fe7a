#include "canvas/input_loop.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace {

int runningLoops = 0;

} // namespace

TInputLoop::TInputLoop(int& inputCode) : m_inputCode(inputCode)
{
    if (!wxTheApp || runningLoops > 0) return;
    // Inside a yield the toolkit cannot run a nested loop either.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active->IsYielding()) return;
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    m_started = true;
    ++runningLoops;
}

TInputLoop::~TInputLoop()
{
    if (!m_started) return;
    --runningLoops;
    m_activator.reset();
}

bool TInputLoop::NextInput()
{
    if (!m_started || m_abandoned) return false;
    m_inputCode = 0;
    while (m_inputCode == 0) {
        // Blocks until the toolkit has an event (input, timer, idle work) and handles it.
        const bool goOn = m_loop->Dispatch();
        if (m_abandoned) return false;
        // Without a running main loop (tests, start-up) the toolkit answers false every time.
        if (!goOn && wxTheApp && wxTheApp->IsMainLoopRunning()) return false;
        if (!wxTheApp) return false;
    }
    return true;
}

bool TInputLoop::IsAnyRunning()
{
    return runningLoops > 0;
}
