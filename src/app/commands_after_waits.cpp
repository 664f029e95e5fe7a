#include "app/commands_after_waits.h"

#include <utility>

#include <wx/event.h>

#include "base/work_progress.h"
#include "canvas/input_loop.h"

TCommandsAfterWaits::TCommandsAfterWaits(wxEvtHandler* owner)
    : m_owner(owner), m_self(std::make_shared<TCommandsAfterWaits*>(this))
{
    Register();
}

TCommandsAfterWaits::~TCommandsAfterWaits()
{
    Unregister();
}

void TCommandsAfterWaits::Run(std::function<void()> command)
{
    if (m_held.empty() && !TInputLoop::IsAnyRunning() && !TWorkProgress::IsAnyRunning()) {
        command();
        return;
    }
    m_held.push_back(std::move(command));
    if (TInputLoop::IsAnyRunning())
        EndWait();
    else if (TWorkProgress::IsAnyRunning())
        AfterWork();
    else
        Schedule();
}

int TCommandsAfterWaits::Enter(wxDialog*)
{
    ++m_dialogs;
    return wxID_NONE;
}

void TCommandsAfterWaits::Exit(wxDialog*)
{
    if (m_dialogs > 0) --m_dialogs;
    if (!m_held.empty()) Schedule();
}

void TCommandsAfterWaits::EndWait()
{
    const std::weak_ptr<TCommandsAfterWaits*> self = m_self;
    TInputLoop::EndRunning([self] {
        if (const auto alive = self.lock()) (*alive)->Schedule();
    });
}

void TCommandsAfterWaits::AfterWork()
{
    const std::weak_ptr<TCommandsAfterWaits*> self = m_self;
    TWorkProgress::WhenNoneRuns([self] {
        if (const auto alive = self.lock()) (*alive)->Schedule();
    });
}

void TCommandsAfterWaits::Schedule()
{
    if (m_scheduled || !m_owner) return;
    m_scheduled = true;
    // Queued: it runs once the handler that ended the wait, and the command that waited, are back.
    const std::weak_ptr<TCommandsAfterWaits*> self = m_self;
    m_owner->CallAfter([self] {
        if (const auto alive = self.lock()) (*alive)->RunHeld();
    });
}

void TCommandsAfterWaits::RunHeld()
{
    m_scheduled = false;
    // A dialog still shown belongs to a command that has not returned: its end schedules again.
    if (m_held.empty() || m_dialogs > 0) return;
    // The command that waited began another wait on its way back: that one ends too.
    if (TInputLoop::IsAnyRunning()) {
        EndWait();
        return;
    }
    // Work under a progress holds the document too (an export drawing its objects): it is not ended,
    // but waited for.
    if (TWorkProgress::IsAnyRunning()) {
        AfterWork();
        return;
    }
    std::function<void()> command = std::move(m_held.front());
    m_held.pop_front();
    const std::weak_ptr<TCommandsAfterWaits*> self = m_self;
    command();
    // One at a time: each may show dialogs and start waits of its own.
    if (self.lock() && !m_held.empty()) Schedule();
}
