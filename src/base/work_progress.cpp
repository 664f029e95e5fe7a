#include "base/work_progress.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "base/session_end_asked.h"
#include "base/work_progress_dialog.h"

namespace {

using TClock = std::chrono::steady_clock;

// What a user takes for the program at work rather than stuck; shorter work shows no dialog.
constexpr std::chrono::milliseconds kMoment{400};
// How often the dialog shows how far the work is: a smooth gauge, a step back and forth of a pulse.
constexpr std::chrono::milliseconds kLookEvery{40};
// How long work that waits is left before it is called again without being woken: what it waits for
// (a process's answer, the session's end) is looked at that often.
constexpr std::chrono::milliseconds kWaitAtMost{50};

bool WorkLogOn()
{
    static const bool on = std::getenv("DREVON_WORK_LOG") != nullptr;
    return on;
}

void LogWork(const char* what, const char* detail)
{
    if (!WorkLogOn()) return;
    std::fprintf(stderr, "work %s: %s\n", what, detail);
    std::fflush(stderr);
}

// The part of the work that HoldWorkAt names, shared by every piece of work.
struct THold
{
    std::mutex mutex;
    std::condition_variable changed;
    std::string phase;
    // Whether a piece of work has stood at that part since it was named.
    bool reached = false;
    THold()
    {
        if (const char* held = std::getenv("DREVON_WORK_HOLD")) phase = held;
    }
};

THold& Hold()
{
    static THold hold;
    return hold;
}

bool IsHeld(const char* phase)
{
    THold& hold = Hold();
    const std::lock_guard<std::mutex> lock(hold.mutex);
    const bool held = !hold.phase.empty() && phase && hold.phase == phase;
    // Asked only by the work that stands there, or is about to wait there.
    if (held) hold.reached = true;
    return held;
}

// The runs under way, and what waits for their end. GUI thread.
int RunsUnderWay = 0;

std::vector<std::function<void()>>& AfterRuns()
{
    static std::vector<std::function<void()>> commands;
    return commands;
}

// Whether the work can run from a loop of events with its dialog: a toolkit that shows windows, on
// its GUI thread, and not inside a pass of event processing that cannot hold another loop.
bool CanRunEvents()
{
    // Asked of the application as it is: a process that started only the toolkit's base has no wxApp.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || !app->IsGUI() || !wxThread::IsMain()) return false;
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return !active || !active->IsYielding();
}

} // namespace

// What the work, its dialog and its threads share.
struct TWorkProgressState : std::enable_shared_from_this<TWorkProgressState>
{
    wxString title;
    wxWeakRef<wxWindow> parent;
    TClock::time_point begun = TClock::now();
    TClock::time_point looked = begun;

    std::atomic<bool> cancelled{false};
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
    std::atomic<const char*> phase{""};
    std::atomic<bool> woken{false};

    std::mutex mutex;
    std::condition_variable wake;
    wxString message;
    bool messageChanged = false;

    // GUI thread alone.
    TWorkProgressDialog* dialog = nullptr;
    TWorkEnd end = TWorkEnd::Done;
    bool holdsCommands = true;

    bool Stopped() const { return cancelled.load() || IsSessionEndAsked(); }
    void Cancel()
    {
        cancelled.store(true);
        NoteWoken();
        // A thread held at a part of the work goes on to give it up.
        Hold().changed.notify_all();
    }
    void NoteWoken()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            woken.store(true);
        }
        wake.notify_all();
    }
    // Waits for Wake(), or for at most a while, where no events can be taken.
    void WaitToBeWoken()
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, kWaitAtMost, [this] { return woken.load() || Stopped(); });
        woken.store(false);
    }
    bool IsPhaseHeld() const { return !Stopped() && IsHeld(phase.load()); }
    TWorkEnd EndNow() const
    {
        if (cancelled.load()) return TWorkEnd::Cancelled;
        return IsSessionEndAsked() ? TWorkEnd::SessionEnded : TWorkEnd::Done;
    }

    // The dialog, once the work has taken a moment, showing how far the work is. GUI thread.
    void Look(bool atOnce)
    {
        const TClock::time_point now = TClock::now();
        if (!atOnce && now - looked < kLookEvery) return;
        looked = now;
        if (!dialog && now - begun >= kMoment) ShowDialog();
        if (!dialog) return;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (messageChanged) dialog->SetMessage(message);
            messageChanged = false;
        }
        dialog->ShowProgress(done.load(), total.load());
    }
    void ShowDialog()
    {
        wxString shown;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            shown = message;
            messageChanged = false;
        }
        const std::weak_ptr<TWorkProgressState> self = weak_from_this();
        dialog = new TWorkProgressDialog(parent.get(), title, shown, [self] {
            if (const auto state = self.lock()) state->Cancel();
        });
        dialog->Show();
        dialog->Raise();
        dialog->GetCancelButton()->SetFocus();
        LogWork("shown", title.utf8_str().data());
    }
};

namespace {

// Runs a piece of work from a loop of events of its own: its slices between the events, its dialog
// after a moment. GUI thread.
class TProgressLoop : public wxEvtHandler
{
public:
    TProgressLoop(TWorkProgressState& state, const std::function<TWorkStep()>& step)
        : m_state(state), m_step(step), m_timer(this)
    {
    }

    void Run()
    {
        // A first slice at once: work that is soon done needs no loop.
        Advance();
        if (m_ended) return;
        // The other windows take no input while the work runs; its dialog, once shown, does.
        const std::unique_ptr<wxWindowDisabler> disabler =
            m_state.dialog ? std::make_unique<wxWindowDisabler>(m_state.dialog)
                           : std::make_unique<wxWindowDisabler>(true);
        wxTheApp->Bind(wxEVT_IDLE, &TProgressLoop::OnIdle, this);
        Bind(wxEVT_TIMER, &TProgressLoop::OnTimer, this);
        m_timer.Start(static_cast<int>(kLookEvery.count()));
        m_loop.Run();
        m_timer.Stop();
        wxTheApp->Unbind(wxEVT_IDLE, &TProgressLoop::OnIdle, this);
    }

private:
    bool IsOurs() const { return wxEventLoopBase::GetActive() == &m_loop && !m_inStep; }

    void Advance()
    {
        if (m_ended || m_inStep) return;
        if (m_state.IsPhaseHeld()) {
            m_waiting = true;
            return;
        }
        m_inStep = true;
        const TWorkStep answer = m_step();
        m_inStep = false;
        m_waiting = answer == TWorkStep::Wait;
        if (answer == TWorkStep::Done) {
            m_ended = true;
            if (m_loop.IsRunning()) m_loop.ScheduleExit();
        }
    }

    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        // Idle time of a dialog's loop that a slice opened belongs to that dialog.
        if (!IsOurs()) return;
        if (!m_waiting || m_state.woken.exchange(false)) Advance();
        if (!m_ended) m_state.Look(false);
        if (!m_ended && !m_waiting) event.RequestMore();
    }

    void OnTimer(wxTimerEvent&)
    {
        if (!IsOurs()) return;
        m_state.Look(true);
        // Work that waits is looked at again, woken or not.
        if (m_waiting) Advance();
    }

    TWorkProgressState& m_state;
    const std::function<TWorkStep()>& m_step;
    wxGUIEventLoop m_loop;
    wxTimer m_timer;
    bool m_inStep = false;
    bool m_waiting = false;
    bool m_ended = false;
};

// The same work where no events can be taken: its slices one after another, its waits on the clock.
void RunWithoutEvents(TWorkProgressState& state, const std::function<TWorkStep()>& step)
{
    for (;;) {
        if (state.IsPhaseHeld()) {
            state.WaitToBeWoken();
            continue;
        }
        const TWorkStep answer = step();
        if (answer == TWorkStep::Done) return;
        if (answer == TWorkStep::Wait) state.WaitToBeWoken();
    }
}

} // namespace

TWorkProgress::TWorkProgress(const wxString& title, const wxString& message, wxWindow* parent)
    : m_state(std::make_shared<TWorkProgressState>())
{
    m_state->title = title;
    m_state->message = message;
    m_state->parent = parent;
}

TWorkProgress::~TWorkProgress()
{
    if (TWorkProgressDialog* dialog = m_state->dialog) {
        m_state->dialog = nullptr;
        dialog->Forget();
        dialog->Hide();
        dialog->Destroy();
    }
}

bool TWorkProgress::Stopped() const
{
    return m_state->Stopped();
}

bool TWorkProgress::Cancelled() const
{
    return m_state->cancelled.load();
}

void TWorkProgress::Cancel()
{
    m_state->Cancel();
}

void TWorkProgress::SetTotal(uint64_t total)
{
    m_state->total.store(total);
}

void TWorkProgress::SetDone(uint64_t done)
{
    m_state->done.store(done);
}

void TWorkProgress::AddDone(uint64_t count)
{
    m_state->done.fetch_add(count);
}

uint64_t TWorkProgress::GetDone() const
{
    return m_state->done.load();
}

uint64_t TWorkProgress::GetTotal() const
{
    return m_state->total.load();
}

void TWorkProgress::SetMessage(const wxString& message)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    // A copy of its own: the text goes to the GUI thread.
    m_state->message = wxString(message.wc_str());
    m_state->messageChanged = true;
}

void TWorkProgress::SetPhase(const char* phase)
{
    const char* before = m_state->phase.exchange(phase ? phase : "");
    // Told once per part: a slice may name its part every time.
    if (std::strcmp(before, phase ? phase : "") != 0) LogWork("phase", phase ? phase : "");
    // The GUI thread's slices are held by the loop that calls them; a thread of the work waits here.
    if (wxThread::IsMain() || !m_state->IsPhaseHeld()) return;
    THold& hold = Hold();
    std::unique_lock<std::mutex> lock(hold.mutex);
    // The session's end sets no condition: it is looked at from time to time.
    while (!hold.changed.wait_for(lock, kWaitAtMost, [&] {
        return hold.phase.empty() || !phase || hold.phase != phase || m_state->Stopped();
    })) {
    }
}

const char* TWorkProgress::GetPhase() const
{
    return m_state->phase.load();
}

void TWorkProgress::Wake()
{
    m_state->NoteWoken();
    if (wxTheApp) wxWakeUpIdle();
}

TWorkEnd TWorkProgress::Run(const std::function<TWorkStep()>& step)
{
    const bool counted = m_state->holdsCommands;
    if (counted) ++RunsUnderWay;
    if (CanRunEvents()) {
        TProgressLoop loop(*m_state, step);
        loop.Run();
    } else {
        RunWithoutEvents(*m_state, step);
    }
    m_state->end = m_state->EndNow();
    LogWork("ended", m_state->end == TWorkEnd::Done        ? "done"
                     : m_state->end == TWorkEnd::Cancelled ? "cancelled"
                                                           : "session end");
    // The session's end is taken where the work stands, before the command goes on to what it would
    // do next (the toolkit ending a print job with what was drawn so far).
    if (m_state->end == TWorkEnd::SessionEnded && CanRunEvents()) {
        const wxWindowDisabler noInput;
        wxTheApp->Yield(true);
    }
    if (counted && --RunsUnderWay == 0 && !AfterRuns().empty()) {
        std::vector<std::function<void()>> commands;
        commands.swap(AfterRuns());
        // After the command that ran the work has returned.
        for (std::function<void()>& command : commands)
            if (wxTheApp) wxTheApp->CallAfter(std::move(command));
    }
    return m_state->end;
}

TWorkEnd TWorkProgress::RunOnThread(const std::function<void()>& body)
{
    TWorkThread thread(*this);
    return Run([&] {
        if (!thread.IsStarted()) thread.Start(body);
        return thread.IsFinished() ? TWorkStep::Done : TWorkStep::Wait;
    });
}

bool TWorkProgress::IsShown() const
{
    return m_state->dialog && m_state->dialog->IsShown();
}

void TWorkProgress::LeaveCommandsFree()
{
    m_state->holdsCommands = false;
}

TWorkEnd TWorkProgress::GetEnd() const
{
    return m_state->end;
}

bool TWorkProgress::IsAnyRunning()
{
    return RunsUnderWay > 0;
}

void TWorkProgress::WhenNoneRuns(std::function<void()> command)
{
    if (!command) return;
    if (RunsUnderWay == 0) {
        command();
        return;
    }
    AfterRuns().push_back(std::move(command));
}

// What a work thread shares with its body: the progress it wakes, until the thread is let go.
struct TWorkThread::TShared
{
    std::mutex mutex;
    TWorkProgress* progress;
    std::atomic<bool> finished{false};
};

namespace {

// Threads let go of, joined and their work's leftovers released once they have ended. Made on the GUI
// thread at the first; never destroyed, so that nothing waits for them when the program ends.
class TLetGoThreads
{
public:
    static TLetGoThreads& Get()
    {
        static auto* threads = new TLetGoThreads;
        return *threads;
    }
    void Add(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished,
             std::function<void()> release)
    {
        m_threads.push_back({std::move(thread), std::move(finished), std::move(release)});
        if (!m_looks.IsRunning()) m_looks.Start(static_cast<int>(kWaitAtMost.count()));
    }

private:
    TLetGoThreads()
    {
        m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
    }
    void Look()
    {
        for (size_t i = 0; i < m_threads.size();) {
            TThread& entry = m_threads[i];
            if (!entry.finished->load()) {
                ++i;
                continue;
            }
            entry.thread.join();
            const std::function<void()> release = std::move(entry.release);
            m_threads.erase(m_threads.begin() + static_cast<std::ptrdiff_t>(i));
            if (release) release();
        }
        if (m_threads.empty()) m_looks.Stop();
    }

    struct TThread
    {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> finished;
        std::function<void()> release;
    };
    std::vector<TThread> m_threads;
    wxTimer m_looks;
};

} // namespace

TWorkThread::TWorkThread(TWorkProgress& progress) : m_shared(std::make_shared<TShared>())
{
    m_shared->progress = &progress;
}

TWorkThread::~TWorkThread()
{
    if (m_thread.joinable()) m_thread.join();
}

void TWorkThread::Start(std::function<void()> body)
{
    if (m_started) return;
    m_started = true;
    const auto part = std::make_shared<std::function<void()>>(std::move(body));
    try {
        m_thread = std::thread([part, shared = m_shared] {
            (*part)();
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished.store(true);
            if (shared->progress) shared->progress->Wake();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the part runs here, the windows waiting for it.
        (*part)();
        m_shared->finished.store(true);
    }
}

bool TWorkThread::IsFinished()
{
    if (!m_started || !m_shared->finished.load()) return false;
    if (m_thread.joinable()) m_thread.join();
    return true;
}

void TWorkThread::LetGo(std::function<void()> release)
{
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->progress = nullptr;
    }
    if (!m_thread.joinable() || !wxTheApp || !wxThread::IsMain()) {
        if (m_thread.joinable()) m_thread.join();
        if (release) release();
        return;
    }
    const std::shared_ptr<TShared> shared = m_shared;
    TLetGoThreads::Get().Add(std::move(m_thread),
                             std::shared_ptr<const std::atomic<bool>>(shared, &shared->finished),
                             std::move(release));
}

void HoldWorkAt(const char* phase)
{
    THold& hold = Hold();
    {
        const std::lock_guard<std::mutex> lock(hold.mutex);
        hold.phase = phase ? phase : "";
        hold.reached = false;
    }
    hold.changed.notify_all();
}

bool HasWorkReachedHold()
{
    THold& hold = Hold();
    const std::lock_guard<std::mutex> lock(hold.mutex);
    return hold.reached;
}
