// Pings a top-level window of this program as a window manager does (_NET_WM_PING), from a thread of
// its own over a connection of its own to the X server, each ping as soon as the last one was answered:
// GDK answers on the GUI thread when its loop takes the server's events, so the longest wait for an
// answer is the longest time the window did not answer its user. Shared by the tests and the
// benchmarks.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class wxWindow;

class TWindowPings
{
public:
    // Starts pinging the window, which is shown.
    explicit TWindowPings(wxWindow* window);
    ~TWindowPings();
    TWindowPings(const TWindowPings&) = delete;
    TWindowPings& operator=(const TWindowPings&) = delete;

    // Stops pinging: a ping still unanswered counts as waiting until now.
    void Stop();
    // The longest wait for an answer, in seconds.
    double LongestWait() const { return m_longest; }
    int Answered() const { return m_answered; }
    // Why no ping could be sent (no display), or empty.
    const std::string& Error() const { return m_error; }

private:
    void Ping(unsigned long window);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_stopped = -1; // readable once stopped
    double m_longest = 0;
    int m_answered = 0;
    std::string m_error;
};
