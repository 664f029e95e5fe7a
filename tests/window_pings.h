// Pings a top-level window of this program as a window manager does (_NET_WM_PING), from a thread of
// its own over a connection of its own to the X server, each ping as soon as the last one was answered:
// GDK answers on the GUI thread when its loop takes the server's events, so the longest wait for an
// answer is the longest time the window did not answer its user. Shared by the tests and the
// benchmarks.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class wxWindow;
struct xcb_connection_t;

class TWindowPings
{
public:
    // Starts pinging the window, which is shown; Error() says at once why it could not.
    explicit TWindowPings(wxWindow* window);
    ~TWindowPings();
    TWindowPings(const TWindowPings&) = delete;
    TWindowPings& operator=(const TWindowPings&) = delete;

    // Stops pinging: a ping still unanswered counts as waiting until now.
    void Stop();
    // The longest wait for an answer, in seconds; read after Stop(), as Answered().
    double LongestWait() const { return m_longest; }
    int Answered() const { return m_answered; }
    // Why no ping could be sent (no display), or empty.
    const std::string& Error() const { return m_error; }

private:
    // On the pinging thread, which has the connection alone.
    void Ping(xcb_connection_t* connection, unsigned long window, uint32_t protocols, uint32_t ping);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_stopped = -1; // readable once stopped
    double m_longest = 0;
    int m_answered = 0;
    std::string m_error;
};
