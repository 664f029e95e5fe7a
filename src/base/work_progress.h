// Work that may take more than a moment (an export, a print, a command over many objects, a download, a
// document's pictures) runs under a progress: the command that runs the work owns it and hands it to
// the work, which reports how far it is and asks it whether to stop. The work runs from a loop of the
// progress's own, in which the windows go on repainting: either in bounded slices on the GUI thread,
// called between events, or on worker threads, the loop being woken when they are done. Once the work
// has taken a moment, a dialog shows it: its message, a gauge that moves (back and forth when the total
// is not known) and a Cancel that a click or Escape presses. The other windows take no input meanwhile.
// The session's end (SIGTERM, SIGHUP) stops the work too, and is taken by the loop at once.
//
// Use, for work in slices:
//     TWorkProgress progress(_("Export"), _("Exporting the page..."), window);
//     progress.SetTotal(count);
//     const TWorkEnd end = progress.Run([&] {
//         if (progress.Stopped()) return TWorkStep::Done;   // give up what was made
//         ...a bounded part of the work...; progress.SetDone(done);
//         return finished ? TWorkStep::Done : TWorkStep::More;
//     });
// and for work on a thread, from plain values: progress.RunOnThread([&] { ... }).
//
// Where no window can be shown (a process that started only the toolkit's base, no display), the same
// work runs without a dialog and without events.
#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>

#include <wx/string.h>

class wxWindow;

// What a slice of work answers the loop that calls it.
enum class TWorkStep
{
    More, // call again, once the events that came meanwhile are handled
    Wait, // the work waits for a thread or a process: call again once Wake() is called, or after a while
    Done, // finished, or given up after Stopped(): not called again
};

// How a run ended.
enum class TWorkEnd
{
    Done,
    Cancelled,    // the user pressed Cancel
    SessionEnded, // the session's end was asked
};

struct TWorkProgressState;

class TWorkProgress
{
public:
    // title and message: the dialog's, translated. parent: the window the dialog is centred on (null:
    // the main window). The moment after which the dialog shows is counted from here.
    TWorkProgress(const wxString& title, const wxString& message, wxWindow* parent = nullptr);
    // Takes the dialog away. Never while Run runs.
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // Any thread may call these.
    //
    // Whether the work is to stop: cancelled, or the session's end asked.
    bool Stopped() const;
    bool Cancelled() const;
    // As the dialog's Cancel does.
    void Cancel();
    // How far the work is: done of total. A total of 0 is not known: the gauge moves back and forth.
    void SetTotal(uint64_t total);
    void SetDone(uint64_t done);
    void AddDone(uint64_t count);
    uint64_t GetDone() const;
    uint64_t GetTotal() const;
    // The dialog's message from now on (a new part of the work).
    void SetMessage(const wxString& message);
    // Which part of the work runs now, a short name of the work's own ("drawing", "writing"), kept by
    // pointer: a literal. Those who watch the work (tests, DREVON_WORK_LOG) are told. Where the part is
    // held (HoldWorkAt), a thread other than the GUI thread waits here, and the loop calls the GUI
    // thread's slices no more, until the work is to stop.
    void SetPhase(const char* phase);
    const char* GetPhase() const;
    // Work on another thread tells the loop to call the work again now (it has finished).
    void Wake();

    // GUI thread.
    //
    // Runs the work: step is called until it answers Done. Once the work is to stop, step is still
    // called until then: it gives up what it made (a thread it started is joined). Whether the dialog
    // shows depends on the clock alone; how much a slice does is measured in work.
    TWorkEnd Run(const std::function<TWorkStep()>& step);
    // Runs body on a thread of its own (inline where no thread can be had) while the loop runs; body
    // asks Stopped() as it goes and hands back plain values.
    TWorkEnd RunOnThread(const std::function<void()>& body);
    // For work that holds nothing a command could take away (a download): the commands that wait for
    // work (WhenNoneRuns) do not wait for this one. Before Run.
    void LeaveCommandsFree();
    // Whether the dialog is on the screen now.
    bool IsShown() const;
    // How the last run ended.
    TWorkEnd GetEnd() const;

    // Whether work runs under a progress now, and a command to run once none does (at once when none
    // does): commands that would take a document away from under the work wait for it. Work that
    // leaves the commands free is not counted.
    static bool IsAnyRunning();
    static void WhenNoneRuns(std::function<void()> command);

private:
    std::shared_ptr<TWorkProgressState> m_state;
};

// A thread that runs a part of a piece of work from inside a slice: started once, then looked at by
// the slices that follow; joined at the latest when it goes. Its end wakes the progress's loop.
class TWorkThread
{
public:
    explicit TWorkThread(TWorkProgress& progress);
    ~TWorkThread();
    TWorkThread(const TWorkThread&) = delete;
    TWorkThread& operator=(const TWorkThread&) = delete;

    // Runs body on a thread of its own, or here, at once, where no thread can be had. GUI thread.
    void Start(std::function<void()> body);
    bool IsStarted() const { return m_started; }
    // Whether body has returned; the thread is then joined. GUI thread.
    bool IsFinished();
    // For work given up while its thread is in a part that nothing stops at once (a library's own
    // work): the thread is waited for no more, and the work may end. Once body has returned, the
    // thread is joined and release runs, on the GUI thread: it lets go of what body used. From here
    // on body touches nothing of the work but what release keeps (it learns that from what it
    // shares with the work, under a lock of its own). GUI thread.
    void LetGo(std::function<void()> release);

private:
    struct TShared;
    std::shared_ptr<TShared> m_shared;
    std::thread m_thread;
    bool m_started = false;
};

// Holds every piece of work when it reaches the named part (SetPhase), until it is to stop: for those
// who must catch the work at a given moment (the tests; the program reads DREVON_WORK_HOLD once). Null
// or empty holds nothing.
void HoldWorkAt(const char* phase);
// Whether a piece of work has reached the part that HoldWorkAt named last, and so was held there. Any
// thread.
bool HasWorkReachedHold();
