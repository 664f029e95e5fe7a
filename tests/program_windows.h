// Another program on this X display, followed as the X server sees it: its windows, what it draws, its
// end, and the sign that it has taken in the input sent to it. The server's own events, on a connection
// of this watch's own, tell when to look again; nothing here waits for a time on the clock.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

class TProgramWindows
{
public:
    // Watches the program of that process id; the files of the folder, when given, wake the waits too.
    explicit TProgramWindows(pid_t pid, const std::string& folder = "");
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // Why the watch cannot work (no display, no damage extension), or empty.
    const std::string& Error() const { return m_error; }

    // The program's windows the server shows, in the order the server stacks them, titled so when a
    // title is given (a whole title). Menus and tooltips are left out, and so are a window manager's
    // frames.
    std::vector<unsigned long> Shown(const std::string& title = "");
    // The menus and tooltips the program shows now, which Shown leaves out.
    std::vector<unsigned long> ShownPopups();
    // Where a window shows on the screen, its size included.
    wxRect Geometry(unsigned long window);
    // Whether the program has ended, as the kernel tells (its exit status is left to its parent).
    bool Ended();

    // Looks again each time the server or the kernel tells of a change (a window made, shown, hidden or
    // moved, anything drawn on the screen, a file of the folder written, the program's end) until the
    // condition holds; fails with what `seen` says after the guard.
    testing::AssertionResult WaitUntil(const std::function<bool()>& holds,
                                       const std::function<std::string()>& seen = nullptr);
    // The first of its shown windows titled so, once there is one (0 when the guard ran out or the
    // program ended).
    unsigned long WaitForWindow(const std::string& title);
    // Waits until the program has handled every input the server took before this call: a ping sent to
    // its window comes back once the program has read everything queued before it.
    testing::AssertionResult Sync(unsigned long window);
    // Gives the window the keyboard focus, then waits until the program has taken that in.
    testing::AssertionResult Focus(unsigned long window);

private:
    // Waits for the next event of the server or the kernel; false when none came before the deadline.
    bool WaitForEvent(long long deadlineMs);
    // Takes the server's events that arrived; true when there was any.
    bool TakeServerEvents();

    pid_t m_pid;
    void* m_display = nullptr;
    unsigned long m_root = 0;
    unsigned long m_damage = 0;
    int m_damageEvent = 0;
    int m_notify = -1;
    int m_process = -1;
    bool m_ended = false;
    long m_nextPing = 1;
    std::vector<long> m_pongs;
    std::string m_error;
};

// A copy of the program a test started, as a child of its own, with the watch of its windows: ended
// with the test if it still runs.
class TStartedProgram
{
public:
    TStartedProgram() = default;
    TStartedProgram(const TStartedProgram&) = delete;
    TStartedProgram& operator=(const TStartedProgram&) = delete;
    ~TStartedProgram()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running()
    {
        if (m_pid <= 0 || m_exited) return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return !m_exited;
    }
    testing::AssertionResult WaitForExit()
    {
        return windows->WaitUntil([this] {
            if (!windows->Ended()) return false;
            // Told ended, the program may not be reaped yet: nothing else will wake the wait, so it
            // is reaped here, which the kernel lets come at once.
            if (!m_exited && m_pid > 0) {
                int status = 0;
                if (waitpid(m_pid, &status, 0) == m_pid) {
                    m_exited = true;
                    m_status = status;
                }
            }
            return !Running();
        });
    }
    int ExitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    pid_t Pid() const { return m_pid; }

    std::unique_ptr<TProgramWindows> windows;

protected:
    pid_t m_pid = -1;

private:
    bool m_exited = false;
    int m_status = 0;
};
