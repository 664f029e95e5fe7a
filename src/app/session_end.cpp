#include "app/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtk/gtk.h>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include "base/session_end_asked.h"

namespace {
int SignalPipe[2] = {-1, -1};

std::function<void()>& EndAction()
{
    static std::function<void()> action;
    return action;
}

// Only what is safe in a signal handler: one byte into a non-blocking pipe.
void OnSessionEndSignal(int)
{
    const int saved = errno;
    // A paint running now stops at once and lets the loop read the pipe.
    NoteSessionEndAsked();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
    errno = saved;
}

class TSignalPipeHandler : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override
    {
        char bytes[64];
        bool came = false;
        while (read(SignalPipe[0], bytes, sizeof bytes) > 0)
            came = true;
        if (came && EndAction()) EndAction()();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};
} // namespace

bool WatchSessionEndSignals(std::function<void()> end)
{
    EndAction() = std::move(end);
    if (SignalPipe[0] >= 0) return true;
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    static TSignalPipeHandler handler;
    if (!wxEventLoopBase::AddSourceForFD(SignalPipe[0], &handler, wxEVENT_SOURCE_INPUT)) {
        close(SignalPipe[0]);
        close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnSessionEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

bool ALoopOverTheMainOneRuns()
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && !active->IsMain()) return true;
    // A command that yields to the loop while it works (a progress dialog, a download, printing) has
    // its handler below this one: GLib then dispatches from inside a dispatch, whoever asked for it.
    if (g_main_depth() > 1) return true;
    // GTK's message boxes and file choosers run a loop the toolkit does not see; their windows are
    // modal while it runs, as the toolkit's own modal dialogs are.
    bool modal = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && gtk_window_get_modal(window)) modal = true;
    }
    g_list_free(windows);
    return modal;
}
