/*
 * Sends _NET_WM_PING client messages to a window from a separate thread and times each reply. The
 * constructor checks that the window is on X11, opens an xcb connection, selects substructure
 * notifications on the root so the reply reaches it, and starts the thread on Ping. Stop sets the
 * flag and writes the eventfd so a poll in progress returns, then joins. The results are written
 * only by that thread, so they are read after Stop.
 */
#include "window_pings.h"
// Before the X headers, whose macros clash with names of the test library it includes.
#include "wait_until.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <xcb/xcb.h>

#include <wx/window.h>

namespace {

using TClock = std::chrono::steady_clock;

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // XCB_ATOM_NONE when the request failed; free on a null reply does nothing.
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

TWindowPings::TWindowPings(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!shown || !GDK_IS_X11_WINDOW(shown)) {
        m_error = "the window is not shown on an X server";
        return;
    }
    // Connected here, so that Error() tells at once why no ping can be sent. xcb, unlike Xlib, keeps
    // to itself what one connection does on one thread: the pinging thread then has it alone.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        m_error = "no connection to the X server";
        xcb_disconnect(connection);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The answer goes to the root window, as a window manager asks for it.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // A client answers a ping by sending it back to the root window with substructure notify and
    // redirect masks, so only a client selecting one of them there receives it.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = AtomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = AtomNamed(connection, "_NET_WM_PING");
    const unsigned long id = GDK_WINDOW_XID(shown);
    // Made readable by Stop, which breaks the thread's poll at once instead of after the guard.
    m_stopped = eventfd(0, EFD_CLOEXEC);
    // The connection goes to the thread alone, which disconnects it when Ping returns.
    m_thread = std::thread([this, connection, id, protocols, ping] {
        Ping(connection, id, protocols, ping);
        xcb_disconnect(connection);
    });
}

TWindowPings::~TWindowPings()
{
    Stop();
    if (m_stopped >= 0) close(m_stopped);
}

void TWindowPings::Stop()
{
    // The flag is set before the write, so the thread, once woken, leaves through its loop
    // condition.
    m_stop.store(true);
    if (m_stopped >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stopped, &one, sizeof one);
    }
    if (m_thread.joinable()) m_thread.join();
}

void TWindowPings::Ping(xcb_connection_t* connection, unsigned long window, uint32_t protocols, uint32_t ping)
{
    const auto guard = std::chrono::seconds(kWaitGuardSeconds);
    for (uint32_t sent = 1; !m_stop.load(); ++sent) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = protocols;
        message.data.data32[0] = ping;
        // This ping's serial: an answer to an earlier, timed-out ping is not taken for this one.
        message.data.data32[1] = sent;
        message.data.data32[2] = static_cast<uint32_t>(window);
        // With no event mask, the message goes only to the client that created the window.
        xcb_send_event(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        const TClock::time_point asked = TClock::now();
        bool answered = false;
        // Woken by the server's events and by the stop.
        while (!answered && !m_stop.load() && TClock::now() - asked < guard &&
               !xcb_connection_has_error(connection)) {
            pollfd entries[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_stopped, POLLIN, 0}};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(guard - (TClock::now() - asked));
            // Remaining guard time, at least 1 ms: with 9.9996 s of 10 s gone, left is 0 ms, and 0
            // would make poll return at once.
            poll(entries, 2, static_cast<int>(std::max<long long>(left.count(), 1)));
            // One wake of poll may bring several events, so all queued ones are drained; any other
            // event is freed and dropped.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                // The mask clears the bit xcb sets on events sent with SendEvent, which is how the
                // answer arrives.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
                    answered = answer->type == protocols && answer->data.data32[0] == ping &&
                               answer->data.data32[1] == sent;
                }
                std::free(event);
                if (answered) break;
            }
        }
        // Measured whether answered or not, so a ping cut off by Stop or the guard counts until
        // now.
        m_longest = std::max(m_longest, std::chrono::duration<double>(TClock::now() - asked).count());
        // Timed out, stopped or connection lost: pinging ends, and only answered pings were
        // counted.
        if (!answered) break;
        ++m_answered;
    }
}
