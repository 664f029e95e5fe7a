// Waits for what the window system, another process or another thread does, never for a time on the
// clock: a test that waits so passes on a loaded machine as it does on an idle one.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

class wxWindow;

// A wait longer than this fails the test. It guards against a hang and never decides a pass, so it is
// far longer than any wait that succeeds, even under the sanitizers on a loaded machine.
constexpr int kWaitGuardSeconds = 90;

// Handles the toolkit's events as they arrive until the condition holds, sleeping in the event loop
// between them: a size, a paint, a focus, a timer, a process's end or a socket's data wakes it. A
// condition that another thread makes true is announced with wxWakeUpIdle(). Past the guard the test
// fails with what `seen` describes.
testing::AssertionResult WaitUntil(const std::function<bool()>& holds,
                                   const std::function<std::string()>& seen = nullptr,
                                   int guardSeconds = kWaitGuardSeconds);

// Waits until the file descriptor has data or its end to read (a child process that wrote or ended, a
// peer that answered), handling events meanwhile.
testing::AssertionResult WaitUntilReadable(int fd);

// Like WaitUntil, and looks again too each time a file of the folder is made, written, moved or deleted:
// for what another process leaves in the folder.
testing::AssertionResult WaitUntilInFolder(const std::string& folder, const std::function<bool()>& holds,
                                           const std::function<std::string()>& seen = nullptr);

// Handles every event the X server has made so far of this program's requests and of the input sent
// to it (the keys and clicks of wxUIActionSimulator, which reach the server on a connection of their
// own): one round trip to the server, then the events it queued before answering. A move of the pointer
// that came last is handled with the next event or drawing cycle.
void HandleServerEvents();

// One round trip to the X server: what this program asked of it is done, and the events it made so far
// are queued for the toolkit.
void SyncWithServer();

// What input sent through the X server has become, for code that runs inside a loop that handles the
// events itself (a timer's step while a wait loop of the canvas runs): Sent() after the input, then
// Handled() says when the toolkit has handled every event the server made of it. The toolkit holds a
// last move of the pointer back until a drawing cycle of the window's top-level window begins by taking
// the events queued, and hands it on in that cycle: one that began after Sent(), which asks for it, and
// has ended.
class TSentInput
{
public:
    explicit TSentInput(wxWindow* window);
    ~TSentInput();
    TSentInput(const TSentInput&) = delete;
    TSentInput& operator=(const TSentInput&) = delete;
    void Sent();
    bool Handled();

private:
    void* m_clock = nullptr;
    unsigned long m_begins = 0;
    unsigned long m_ends = 0;
    bool m_pending = false;
    bool m_begunSinceSent = false;
    bool m_cycleSinceSent = false;
};

// Whether a window manager runs on the display (one that says so, as the standard asks): it frames the
// top-level windows and may place and size them as it sees fit.
bool WindowManagerRuns();

// Waits until the X server shows the window's top-level window (where a window manager runs, once it
// has framed and placed it), then handles the events that came with that.
testing::AssertionResult WaitUntilShown(wxWindow* window);

// Waits until the X server shows the top-level window with that client size and the toolkit has laid
// it out for it. A window manager answers a new size in its own time, and the toolkit may first hear
// of an older one.
testing::AssertionResult WaitUntilSized(wxWindow* window, const wxSize& client);

// Waits for the next drawing cycle of the window's top-level window, in which every part of it marked
// for drawing until now is drawn, without marking anything itself; then what was drawn reaches the
// server.
testing::AssertionResult WaitForFrame(wxWindow* window);

// Waits until the window has been drawn again on the screen, whole: its top-level window is shown,
// the window is marked for drawing, and the next drawing of that top-level window has reached the
// server.
testing::AssertionResult WaitUntilPainted(wxWindow* window);

// Looks again after each drawing cycle of the window's top-level window, once what it drew has reached the
// server, until the condition holds: for what only the screen shows (a picture taken of it, a look the
// theme animates), which changes only when the window is drawn.
testing::AssertionResult WaitUntilOnScreen(wxWindow* window, const std::function<bool()>& holds,
                                           const std::function<std::string()>& seen = nullptr);
